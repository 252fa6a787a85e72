// Start-up of both programs against a bare Qt dialog: the time from
// starting the process to the first paint of the login dialog, on the X
// server named by DISPLAY (run it under xvfb-run -a -s "-screen 0
// 1366x768x24"). The programs are watched from outside through the damage
// extension, so nothing in them is changed for the measurement. The splash
// closes itself three seconds after it is shown; those three seconds are
// subtracted. Runs are interleaved (bare, back office, till) and the
// medians compared. Arguments: the number of rounds (default 11) and,
// optionally, the program folder of another build (an earlier version)
// whose two programs run in the same rounds.
#include <xcb/damage.h>
#include <xcb/xcb.h>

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

extern char** environ;

namespace {

constexpr double kSplashMs = 3000;
constexpr double kTimeoutMs = 30000;
const char* const kLoginTitle = "操作员登录";

double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Milliseconds after the process was started; negative when not seen.
struct Run {
  double splashPainted = -1;
  double splashGone = -1;
  double loginPainted = -1;
};

class Watcher {
 public:
  Watcher() {
    c_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c_)) throw std::runtime_error("cannot reach the X server of DISPLAY");
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_damage_id);
    if (!ext || !ext->present) throw std::runtime_error("the X server has no damage extension");
    damageEvent_ = ext->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    netWmName_ = atom("_NET_WM_NAME");
    xcb_flush(c_);
  }
  ~Watcher() { xcb_disconnect(c_); }

  // Starts the program and follows its windows until the login (or the
  // bare dialog, whose caption ends alike) has painted.
  Run run(const QString& exe, const QString& folder) {
    drain();
    windows_.clear();
    Run r;
    const QByteArray path = QFile::encodeName(exe);
    const QByteArray dir = QFile::encodeName(folder);
    const double start = nowMs();
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Relative to the program folder, where the tests start them too.
    if (::chdir(dir.constData()) != 0) throw std::runtime_error("cannot enter the program folder");
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    if (posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ) != 0)
      throw std::runtime_error("cannot start " + path.toStdString());
    posix_spawn_file_actions_destroy(&actions);

    while (r.loginPainted < 0 && nowMs() - start < kTimeoutMs) {
      xcb_generic_event_t* e = xcb_poll_for_event(c_);
      if (!e) {
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&p, 1, 50);
        continue;
      }
      const double at = nowMs() - start;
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
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) ::usleep(50000);
    if (::waitpid(pid, &status, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    return r;
  }

 private:
  struct Window {
    xcb_damage_damage_t damage = 0;
    bool mapped = false;
    bool painted = false;
    bool splash = false;
  };

  xcb_atom_t atom(const char* name) {
    auto* reply = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_atom_t a = XCB_ATOM_NONE;
    if (reply) a = reply->atom;
    free(reply);
    return a;
  }

  std::string title(xcb_window_t w) {
    for (const xcb_atom_t property : {netWmName_, xcb_atom_t(XCB_ATOM_WM_NAME)}) {
      auto* reply = xcb_get_property_reply(
          c_, xcb_get_property(c_, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
      if (!reply) continue;
      const std::string text(static_cast<const char*>(xcb_get_property_value(reply)),
                             size_t(xcb_get_property_value_length(reply)));
      free(reply);
      if (!text.empty()) return text;
    }
    return {};
  }

  void drain() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) free(e);
  }

  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t netWmName_ = XCB_ATOM_NONE;
  uint8_t damageEvent_ = 0;
  std::map<xcb_window_t, Window> windows_;
};

// A program folder of its own: the built one without its data, so the
// first start makes a new database as on a new installation.
QString installCopy(const QString& from, const QString& to) {
  QProcess cp;
  cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), from + QStringLiteral("/."), to});
  cp.waitForFinished(-1);
  QDir(to + QStringLiteral("/data")).removeRecursively();
  return to;
}

struct Program {
  const char* name;
  QString exe;
  bool splash;
  std::vector<double> total, splashPainted, afterSplash;
  QString folder;  // its program folder; the bare dialog runs in the first
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "no DISPLAY: run it as xvfb-run -a -s \"-screen 0 1366x768x24\" %s\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  const QString here = QCoreApplication::applicationDirPath();
  QTemporaryDir dir;
  const QString folder = installCopy(here + QStringLiteral("/../app"), dir.path());
  std::vector<Program> programs = {
      {"bare Qt dialog", here + QStringLiteral("/bench_startup_bare"), false, {}, {}, {}, {}},
      {"garmledge", folder + QStringLiteral("/garmledge"), true, {}, {}, {}, folder},
      {"garmtill", folder + QStringLiteral("/garmtill"), true, {}, {}, {}, folder},
  };
  QTemporaryDir otherDir;
  if (argc > 2) {
    const QString other = installCopy(QString::fromLocal8Bit(argv[2]), otherDir.path());
    programs.push_back({"garmledge (other)", other + QStringLiteral("/garmledge"), true, {}, {}, {}, other});
    programs.push_back({"garmtill (other)", other + QStringLiteral("/garmtill"), true, {}, {}, {}, other});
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
        }
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  const double floor = median(programs[0].total);
  std::printf("start to login painted, medians of %d interleaved runs (splash's %.0f ms taken off)\n", rounds,
              kSplashMs);
  std::printf("%-18s %10s %8s %16s %18s\n", "program", "ms", "ratio", "splash painted", "splash gone->login");
  for (const Program& p : programs) {
    const double m = median(p.total);
    if (p.splash)
      std::printf("%-18s %10.1f %7.2fx %16.1f %18.1f\n", p.name, m, floor > 0 ? m / floor : 0, median(p.splashPainted),
                  median(p.afterSplash));
    else
      std::printf("%-18s %10.1f %7.2fx %16s %18s\n", p.name, m, 1.0, "-", "-");
  }
  return 0;
}
