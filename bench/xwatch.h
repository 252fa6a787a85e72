#pragma once
// Watching another program's windows on the X server named by DISPLAY:
// window creation, mapping and paints (damage extension) and window titles,
// for the start-up benchmarks; and starting and ending the programs.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QtGlobal>
#include <QDir>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace xwatch {

inline double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Starts a program (found on PATH when no path is given) with the output
// thrown away; throws when it cannot be started.
inline pid_t spawnQuiet(const QByteArray& path, std::vector<QByteArray> args = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(path.constData())};
  for (QByteArray& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + path.toStdString());
  return pid;
}

// SIGTERM ends the programs through their event loop; SIGKILL after 5 s.
inline void stopProgram(pid_t pid) {
  ::kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) ::usleep(50000);
  if (::waitpid(pid, &status, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
}

// False, with the way to run it, when there is no X server to watch; else
// the Qt programs started from here are set to use it.
inline bool onXServer(const char* self) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "no DISPLAY: run it as xvfb-run -a -s \"-screen 0 1366x768x24\" %s\n", self);
    return false;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  return true;
}

// A program folder of its own: the built one without its data, so the
// first start makes a new database as on a new installation.
inline QString installCopy(const QString& from, const QString& to) {
  QProcess cp;
  cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), from + QStringLiteral("/."), to});
  cp.waitForFinished(-1);
  QDir(to + QStringLiteral("/data")).removeRecursively();
  return to;
}

// The connection, told of every window created on the root.
class Connection {
 public:
  Connection() {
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
  ~Connection() { xcb_disconnect(c_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

 protected:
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
};

}  // namespace xwatch
