// Start-up of both programs against a bare Qt dialog: the time from
// starting the process to the first paint of the login dialog, on the X
// server named by DISPLAY (run it under xvfb-run -a -s "-screen 0
// 1366x768x24"). The programs are watched from outside through the damage
// extension, so nothing in them is changed for the measurement. The splash
// closes itself three seconds after it is shown; those three seconds are
// subtracted. A second figure takes off instead the time the splash was
// really on the screen (its first paint to its unmapping), so that neither
// its minimum duration nor its display counts against the programs. A
// second floor shows the programs' own splash before the bare dialog, timed
// the same way, so that what the splash costs to build and paint counts on
// both sides; each figure is given against both floors. Runs are
// interleaved (bare, bare with splash, back office, till) and the medians
// compared. Arguments: the number of rounds (default 11) and,
// optionally, the program folder of another build (an earlier version)
// whose two programs run in the same rounds.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/xwatch.h"

namespace {

constexpr double kSplashMs = 3000;
constexpr double kTimeoutMs = 30000;
const char* const kLoginTitle = "操作员登录";

// Milliseconds after the process was started; negative when not seen.
struct Run {
  double splashPainted = -1;
  double splashGone = -1;
  double loginPainted = -1;
};

class Watcher : public xwatch::Connection {
 public:
  // Starts the program and follows its windows until the login (or the
  // bare dialog, whose caption ends alike) has painted.
  Run run(const QString& exe, const QString& folder) {
    drain();
    windows_.clear();
    Run r;
    const QByteArray path = QFile::encodeName(exe);
    const QByteArray dir = QFile::encodeName(folder);
    const double start = xwatch::nowMs();
    // Relative to the program folder, where the tests start them too.
    if (::chdir(dir.constData()) != 0) throw std::runtime_error("cannot enter the program folder");
    const pid_t pid = xwatch::spawnQuiet(path);

    while (r.loginPainted < 0 && xwatch::nowMs() - start < kTimeoutMs) {
      xcb_generic_event_t* e = xcb_poll_for_event(c_);
      if (!e) {
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&p, 1, 50);
        continue;
      }
      const double at = xwatch::nowMs() - start;
      const uint8_t type = e->response_type & 0x7f;
      if (type == XCB_CREATE_NOTIFY) {
        const auto* ce = reinterpret_cast<xcb_create_notify_event_t*>(e);
        const xcb_damage_damage_t d = xcb_generate_id(c_);
        xcb_damage_create(c_, d, ce->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        windows_[ce->window] = Window{d};
        xcb_flush(c_);
      } else if (type == XCB_MAP_NOTIFY) {
        const auto* me = reinterpret_cast<xcb_map_notify_event_t*>(e);
        if (auto it = windows_.find(me->window); it != windows_.end()) it->second.mapped = true;
      } else if (type == XCB_UNMAP_NOTIFY) {
        const auto* ue = reinterpret_cast<xcb_unmap_notify_event_t*>(e);
        if (auto it = windows_.find(ue->window); it != windows_.end() && it->second.splash && r.splashGone < 0)
          r.splashGone = at;
      } else if (type == damageEvent_) {
        const auto* de = reinterpret_cast<xcb_damage_notify_event_t*>(e);
        auto it = windows_.find(de->drawable);
        if (it != windows_.end() && it->second.mapped && !it->second.painted) {
          it->second.painted = true;
          // The first window painted that is not the login is the splash:
          // the main window is shown only after the login.
          if (title(de->drawable).find(kLoginTitle) != std::string::npos) {
            r.loginPainted = at;
          } else if (r.splashPainted < 0) {
            it->second.splash = true;
            r.splashPainted = at;
          }
        }
      }
      free(e);
    }
    xwatch::stopProgram(pid);
    return r;
  }

 private:
  struct Window {
    xcb_damage_damage_t damage = 0;
    bool mapped = false;
    bool painted = false;
    bool splash = false;
  };

  std::map<xcb_window_t, Window> windows_;
};

struct Program {
  const char* name;
  QString exe;
  bool splash;
  std::vector<double> total, splashPainted, afterSplash, shownOff;
  QString folder;  // its program folder; the bare dialog runs in the first
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  if (!xwatch::onXServer(argv[0])) return 2;
  const QString here = QCoreApplication::applicationDirPath();
  QTemporaryDir dir;
  const QString folder = xwatch::installCopy(here + QStringLiteral("/../app"), dir.path());
  std::vector<Program> programs = {
      {"bare Qt dialog", here + QStringLiteral("/bench_startup_bare"), false, {}, {}, {}, {}, {}},
      {"bare splash+dialog", here + QStringLiteral("/bench_startup_bare_splash"), true, {}, {}, {}, {}, {}},
      {"garmledge", folder + QStringLiteral("/garmledge"), true, {}, {}, {}, {}, folder},
      {"garmtill", folder + QStringLiteral("/garmtill"), true, {}, {}, {}, {}, folder},
  };
  QTemporaryDir otherDir;
  if (argc > 2) {
    const QString other = xwatch::installCopy(QString::fromLocal8Bit(argv[2]), otherDir.path());
    programs.push_back({"garmledge (other)", other + QStringLiteral("/garmledge"), true, {}, {}, {}, {}, other});
    programs.push_back({"garmtill (other)", other + QStringLiteral("/garmtill"), true, {}, {}, {}, {}, other});
  }
  try {
    Watcher watcher;
    // The first start makes the database and fills the font caches.
    for (Program& p : programs) watcher.run(p.exe, p.folder.isEmpty() ? folder : p.folder);
    for (int round = 0; round < rounds; ++round) {
      for (size_t k = 0; k < programs.size(); ++k) {
        // A different program goes first in each round.
        Program& p = programs[(k + size_t(round)) % programs.size()];
        const Run r = watcher.run(p.exe, p.folder.isEmpty() ? folder : p.folder);
        if (r.loginPainted < 0) {
          std::fprintf(stderr, "%s: no login painted within %.0f s\n", p.name, kTimeoutMs / 1000);
          continue;
        }
        p.total.push_back(r.loginPainted - (p.splash ? kSplashMs : 0));
        if (p.splash && r.splashPainted >= 0 && r.splashGone >= 0) {
          p.splashPainted.push_back(r.splashPainted);
          p.afterSplash.push_back(r.loginPainted - r.splashGone);
          p.shownOff.push_back(r.splashPainted + r.loginPainted - r.splashGone);
        }
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  const double floor = xwatch::median(programs[0].total);
  const double splashFloor = xwatch::median(programs[1].total);
  const double splashFloorShown = xwatch::median(programs[1].shownOff);
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
  std::printf("start to login painted, medians of %d interleaved runs (splash's %.0f ms taken off)\n", rounds,
              kSplashMs);
  std::printf("ratios: against the bare dialog / against the bare splash + dialog\n");
  std::printf("%-20s %8s %15s %15s %18s %10s %15s\n", "program", "ms", "ratio", "splash painted", "splash gone->login",
              "shown off", "ratio");
  for (const Program& p : programs) {
    const double m = xwatch::median(p.total);
    const QByteArray both = QStringLiteral("%1x / %2x").arg(ratio(m, floor), 0, 'f', 2).arg(ratio(m, splashFloor), 0, 'f', 2).toLatin1();
    if (p.splash) {
      const double shown = xwatch::median(p.shownOff);
      const QByteArray shownBoth =
          QStringLiteral("%1x / %2x").arg(ratio(shown, floor), 0, 'f', 2).arg(ratio(shown, splashFloorShown), 0, 'f', 2).toLatin1();
      std::printf("%-20s %8.1f %15s %15.1f %18.1f %10.1f %15s\n", p.name, m, both.constData(),
                  xwatch::median(p.splashPainted), xwatch::median(p.afterSplash), shown, shownBoth.constData());
    } else {
      std::printf("%-20s %8.1f %15s %15s %18s %10s %15s\n", p.name, m, both.constData(), "-", "-", "-", "-");
    }
  }
  return 0;
}
