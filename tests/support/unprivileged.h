#pragma once
#include <QString>
#include <sys/fsuid.h>
#include <unistd.h>

namespace testsupport {

// Tests run as root, whom file modes do not stop. While this lives, this
// thread's file access is checked as the user nobody, so a folder or file
// made read-only with chmod is read-only for the code under test too.
class AsNobody {
 public:
  static constexpr uid_t kUid = 65534;
  AsNobody() : active_(::geteuid() == 0) {
    if (!active_) return;
    ::setfsgid(kUid);
    ::setfsuid(kUid);
  }
  ~AsNobody() {
    if (!active_) return;
    ::setfsuid(0);
    ::setfsgid(0);
  }
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;

 private:
  bool active_;
};

}  // namespace testsupport
