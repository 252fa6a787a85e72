// Start-up of the till against a bare Qt window: the time from starting the
// process to its empty sale painted, on the X server named by DISPLAY (run
// it under xvfb-run -a -s "-screen 0 1366x768x24"). The till is watched
// from outside through the damage extension, so nothing in it is changed
// for the measurement. Its login is answered with Enter through xdotool
// (operator "admin" with the empty password of a new installation), half a
// second after the login has painted; that wait, xdotool's own run up to
// its end (Enter pressed) and the splash's three seconds are taken off. The
// empty sale counts as painted at the main window's first paint after the
// start-up work gave it its title. A second figure takes off the time the
// splash was really on the screen (first paint to unmapping) instead of its
// three seconds. A second floor shows the till's own splash before the bare
// window, timed the same way, so that what the splash costs to build and
// paint counts on both sides; each figure is given against both floors.
// Runs are interleaved (bare, bare with splash, till) and the medians
// compared. Arguments: the number of rounds (default 11) and,
// optionally, the program folder of another build (an earlier version)
// whose till runs in the same rounds.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <poll.h>

#include "bench/xwatch.h"

using xwatch::median;
using xwatch::nowMs;

namespace {

constexpr double kSplashMs = 3000;
constexpr double kLoginSettleMs = 500;
constexpr double kTimeoutMs = 30000;
const char* const kLoginTitle = "操作员登录";
// The start-up's title step names the system; the window is "POS终端" before.
const char* const kStartedTitle = "POS管理系统";

// Milliseconds after the process was started; negative when not seen.
struct Run {
  double firstPaint = -1;    // any window: the bare window's only one
  double windowPainted = -1; // the bare window after the splash
  double splashPainted = -1; // the till's first window
  double splashGone = -1;
  double loginPainted = -1;
  double keySent = -1;       // xdotool started
  double keyDone = -1;       // xdotool ended: Enter was pressed
  double loginClosed = -1;
  double mainPainted = -1;   // the main window after its start-up title
};

class Watcher : public xwatch::Connection {
 public:
  // Starts the program in its folder and follows its windows: for the bare
  // window until its first paint (after the splash: the first paint of the
  // window after it), for the till through the login until the empty sale
  // has painted.
  Run run(const QString& exe, const QString& folder, bool till, bool bareSplash = false) {
    drain();
    windows_.clear();
    Run r;
    if (::chdir(QFile::encodeName(folder).constData()) != 0)
      throw std::runtime_error("cannot enter the program folder");
    const double start = nowMs();
    const pid_t pid = xwatch::spawnQuiet(QFile::encodeName(exe), bareSplash ? std::vector<QByteArray>{"window"}
                                                                          : std::vector<QByteArray>{});
    pid_t xdotool = 0;
    xcb_window_t login = 0, started = 0, splash = 0;
    const auto done = [&] {
      return till ? r.mainPainted >= 0 : bareSplash ? r.windowPainted >= 0 : r.firstPaint >= 0;
    };
    while (!done() && nowMs() - start < kTimeoutMs) {
      if (r.loginPainted >= 0 && r.keySent < 0 && nowMs() - start >= r.loginPainted + kLoginSettleMs) {
        r.keySent = nowMs() - start;
        xdotool = xwatch::spawnQuiet(
            "xdotool", {"windowfocus", "--sync", QByteArray::number(login), "key", "--clearmodifiers", "Return"});
      }
      if (xdotool && r.keyDone < 0 && ::waitpid(xdotool, nullptr, WNOHANG) == xdotool) {
        r.keyDone = nowMs() - start;
        xdotool = 0;
      }
      xcb_generic_event_t* e = xcb_poll_for_event(c_);
      if (!e) {
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&p, 1, xdotool ? 1 : 10);
        continue;
      }
      const double at = nowMs() - start;
      const uint8_t type = e->response_type & 0x7f;
      if (type == XCB_CREATE_NOTIFY) {
        const auto* ce = reinterpret_cast<xcb_create_notify_event_t*>(e);
        // Every paint reported, so that the one after the title is seen.
        xcb_damage_create(c_, xcb_generate_id(c_), ce->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, ce->window, XCB_CW_EVENT_MASK, &mask);
        windows_[ce->window] = Window{};
        xcb_flush(c_);
      } else if (type == XCB_MAP_NOTIFY) {
        const auto* me = reinterpret_cast<xcb_map_notify_event_t*>(e);
        if (auto it = windows_.find(me->window); it != windows_.end()) it->second.mapped = true;
      } else if (type == XCB_UNMAP_NOTIFY) {
        const auto* ue = reinterpret_cast<xcb_unmap_notify_event_t*>(e);
        if (login && ue->window == login && r.loginClosed < 0) r.loginClosed = at;
        if (splash && ue->window == splash && r.splashGone < 0) r.splashGone = at;
      } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto* pe = reinterpret_cast<xcb_property_notify_event_t*>(e);
        if (till && r.keySent >= 0 && !started && (pe->atom == netWmName_ || pe->atom == XCB_ATOM_WM_NAME) &&
            title(pe->window).find(kStartedTitle) != std::string::npos)
          started = pe->window;
      } else if (type == damageEvent_) {
        const auto* de = reinterpret_cast<xcb_damage_notify_event_t*>(e);
        auto it = windows_.find(de->drawable);
        if (it != windows_.end() && it->second.mapped) {
          if (r.firstPaint < 0) {
            r.firstPaint = at;
            if (till || bareSplash) {
              splash = de->drawable;
              r.splashPainted = at;
            }
          }
          if (till && !it->second.painted && r.loginPainted < 0 &&
              title(de->drawable).find(kLoginTitle) != std::string::npos) {
            r.loginPainted = at;
            login = de->drawable;
          }
          if (started && de->drawable == started) r.mainPainted = at;
          if (bareSplash && de->drawable != splash && r.windowPainted < 0) r.windowPainted = at;
          it->second.painted = true;
        }
      }
      free(e);
    }
    if (xdotool) ::waitpid(xdotool, nullptr, 0);
    xwatch::stopProgram(pid);
    return r;
  }

 private:
  struct Window {
    bool mapped = false;
    bool painted = false;
  };

  std::map<xcb_window_t, Window> windows_;
};

}  // namespace

namespace {

// One till's figures over the rounds.
struct Till {
  const char* name;
  QString folder;
  std::vector<double> total, totalShownOff, login, loginShownOff, xdotool, afterKey, afterLogin;
  int missed = 0;

  void add(const Run& r) {
    if (r.mainPainted < 0) {
      ++missed;
      std::fprintf(stderr, "%s: no empty sale painted within %.0f s (login %s)\n", name, kTimeoutMs / 1000,
                   r.loginPainted < 0 ? "not seen" : "answered");
      return;
    }
    login.push_back(r.loginPainted - kSplashMs);
    if (r.splashPainted >= 0 && r.splashGone >= 0)
      loginShownOff.push_back(r.loginPainted - (r.splashGone - r.splashPainted));
    // xdotool's own start and focus wait are no part of the till's.
    const double key = r.keyDone >= 0 && r.keyDone < r.mainPainted ? r.keyDone : r.keySent;
    xdotool.push_back(key - r.keySent);
    afterKey.push_back(r.mainPainted - key);
    if (r.loginClosed >= 0) afterLogin.push_back(r.mainPainted - r.loginClosed);
    total.push_back(r.loginPainted - kSplashMs + r.mainPainted - key);
    if (r.splashPainted >= 0 && r.splashGone >= 0)
      totalShownOff.push_back(r.loginPainted - (r.splashGone - r.splashPainted) + r.mainPainted - key);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  if (!xwatch::onXServer(argv[0])) return 2;
  const QString here = QCoreApplication::applicationDirPath();
  // Program folders of their own without data/: the first start makes the
  // database of a new installation.
  QTemporaryDir dir, otherDir;
  // What the till would have told the operator goes to a file (questions
  // answered No), so that no message box stands in the way.
  const QString messages = dir.path() + QStringLiteral("/tmp/bench-messages.txt");
  qputenv("GARM_TEST_MESSAGE_LOG", QFile::encodeName(messages));
  const QString bare = here + QStringLiteral("/bench_tillstart_bare");
  std::vector<Till> tills;
  tills.push_back({"garmtill", xwatch::installCopy(here + QStringLiteral("/../app"), dir.path()), {}, {}, {}, {}, {}, {}, {}, 0});
  if (argc > 2)
    tills.push_back({"garmtill (other)", xwatch::installCopy(QString::fromLocal8Bit(argv[2]), otherDir.path()), {}, {}, {}, {},
                     {}, {}, {}, 0});
  const QString bareSplash = here + QStringLiteral("/bench_startup_bare_splash");
  std::vector<double> bareMs, splashMs, splashShownOffMs;
  try {
    Watcher watcher;
    // The first start makes the database and fills the font caches.
    for (const Till& t : tills) watcher.run(t.folder + QStringLiteral("/garmtill"), t.folder, true);
    watcher.run(bare, dir.path(), false);
    watcher.run(bareSplash, dir.path(), false, true);
    const size_t programs = tills.size() + 2;
    for (int round = 0; round < rounds; ++round) {
      for (size_t k = 0; k < programs; ++k) {
        // A different program goes first in each round.
        const size_t which = (k + size_t(round)) % programs;
        if (which == 0) {
          const Run r = watcher.run(bare, dir.path(), false);
          if (r.firstPaint >= 0) bareMs.push_back(r.firstPaint);
          continue;
        }
        if (which == 1) {
          const Run r = watcher.run(bareSplash, dir.path(), false, true);
          if (r.windowPainted >= 0) splashMs.push_back(r.windowPainted - kSplashMs);
          if (r.windowPainted >= 0 && r.splashPainted >= 0 && r.splashGone >= 0)
            splashShownOffMs.push_back(r.windowPainted - (r.splashGone - r.splashPainted));
          continue;
        }
        Till& t = tills[which - 2];
        t.add(watcher.run(t.folder + QStringLiteral("/garmtill"), t.folder, true));
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  if (QFile f(messages); f.open(QIODevice::ReadOnly) && f.size() > 0)
    std::fprintf(stderr, "the till said:\n%s\n", f.readAll().constData());
  const double floor = median(bareMs);
  std::printf("start to painted, medians of %d interleaved runs (splash's %.0f ms and the %.0f ms before Enter taken off)\n",
              rounds, kSplashMs, kLoginSettleMs);
  const double splashFloor = median(splashMs), splashFloorShown = median(splashShownOffMs);
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
  std::printf("%-40s %10.1f ms\n", "bare window to first paint", floor);
  std::printf("%-40s %10.1f ms\n", "bare splash + window to window painted", splashFloor);
  std::printf("%-40s %10.1f ms\n", "  the same, splash's shown time off", splashFloorShown);
  std::printf("ratios: against the bare window / against the bare splash + window\n");
  const auto line = [&](const char* what, const std::vector<double>& v, double splashSide) {
    const double m = median(v);
    std::printf("  %-38s %10.1f ms  %.2fx / %.2fx\n", what, m, ratio(m, floor), ratio(m, splashSide));
  };
  int missed = 0;
  for (const Till& t : tills) {
    std::printf("%s\n", t.name);
    line("start to login painted", t.login, splashFloor);
    line("  the same, splash's shown time off", t.loginShownOff, splashFloorShown);
    std::printf("  %-38s %10.1f ms (not counted)\n", "xdotool start to Enter pressed", median(t.xdotool));
    std::printf("  %-38s %10.1f ms\n", "Enter to empty sale painted", median(t.afterKey));
    std::printf("  %-38s %10.1f ms\n", "  of which login closed to painted", median(t.afterLogin));
    line("start to empty sale painted", t.total, splashFloor);
    line("  the same, splash's shown time off", t.totalShownOff, splashFloorShown);
    if (t.missed) std::printf("  %d of %d runs painted no empty sale\n", t.missed, rounds);
    missed += t.missed;
  }
  return missed ? 1 : 0;
}
