#include "platform/device/device.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace device {

namespace {

// A device node open for one call; closed when it goes.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Non-blocking, so that a port waiting for carrier or a FIFO without a
// reader fails at once instead of hanging the worker; never our
// controlling terminal.
int openDevice(const QString& path, int access) {
  if (path.isEmpty()) return -1;
  const QByteArray p = path.toLocal8Bit();
  int fd;
  do {
    fd = ::open(p.constData(), access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A terminal another program holds exclusively is busy, also for a
// process whose privileges would let it open the node anyway.
bool heldExclusively(int fd) {
#ifdef TIOCGEXCL
  int excl = 0;
  if (::isatty(fd) && ::ioctl(fd, TIOCGEXCL, &excl) == 0 && excl) return true;
#else
  (void)fd;
#endif
  return false;
}

// Writes everything, waiting for the device to take more for at most two
// seconds at a time.
bool writeAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 2000) <= 0) return false;
      continue;
    }
    return false;
  }
  if (::isatty(fd)) ::tcdrain(fd);
  return true;
}

speed_t speedOf(int baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
  }
}

}  // namespace

bool SerialSink::configure(int baud) {
  const speed_t speed = speedOf(baud);
  if (speed == B0) return false;
  Fd fd(openDevice(path_, O_RDWR));
  if (!fd.ok() || heldExclusively(fd.get())) return false;
  termios t{};
  if (::tcgetattr(fd.get(), &t) != 0) return false;
  // Raw, set field by field: no translation of CR or LF, no echo, no
  // signals; the receiver on, modem lines ignored.
  t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
  t.c_oflag &= ~tcflag_t(OPOST);
  t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CREAD | CLOCAL;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  // A port that refuses the settings is still used as it is.
  ::tcsetattr(fd.get(), TCSANOW, &t);
  return true;
}

bool SerialSink::write(const QByteArray& bytes) {
  Fd fd(openDevice(path_, O_WRONLY));
  if (!fd.ok() || heldExclusively(fd.get())) return false;
  return writeAll(fd.get(), bytes);
}

bool PortSink::write(const QByteArray& bytes) {
  Fd fd(openDevice(path_, O_WRONLY));
  if (!fd.ok()) return false;
  return writeAll(fd.get(), bytes);
}

RawPrinterSink::RawPrinterSink(QString program, QStringList arguments)
    : program_(std::move(program)), arguments_(std::move(arguments)) {}

bool RawPrinterSink::installed() const {
  if (program_.contains('/')) {
    const QFileInfo f(program_);
    return f.isFile() && f.isExecutable();
  }
  return !QStandardPaths::findExecutable(program_).isEmpty();
}

bool RawPrinterSink::write(const QByteArray& bytes) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program_, arguments_);
  if (!p.waitForStarted(3000)) return false;
  p.write(bytes);
  p.closeWriteChannel();
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished(1000);
    return false;
  }
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

Writer::Writer() : thread_([this] { run(); }) {}

Writer::~Writer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Writer::post(std::function<void()> job, const QString& key) {
  {
    std::lock_guard lock(mutex_);
    bool replaced = false;
    if (!key.isEmpty()) {
      for (Job& queued : queue_)
        if (queued.key == key) {
          queued.work = std::move(job);
          replaced = true;
          break;
        }
    }
    if (!replaced) queue_.push_back({key, std::move(job)});
  }
  wake_.notify_one();
}

void Writer::waitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void Writer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) {
      if (stopping_) return;
      continue;
    }
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    try {
      job.work();
    } catch (...) {
      // A device job never takes the worker down.
    }
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace device
