#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Output devices at the counter: a serial port, a parallel port (or any
// character device or FIFO) and the receipt printer's raw job, each behind
// one small interface that opens, writes and closes per call. Failures are
// reported as false, never thrown; what a failure means is the caller's.
namespace device {

class Sink {
 public:
  virtual ~Sink() = default;
  // Opens the device, writes every byte and closes it again.
  virtual bool write(const QByteArray& bytes) = 0;
};

// A serial line: 8 data bits, no parity, one stop bit, raw output.
class SerialSink : public Sink {
 public:
  explicit SerialSink(QString path) : path_(std::move(path)) {}
  // Opens the port, sets the line to `baud` and closes it again; false when
  // it cannot be opened (missing, or held exclusively by another program)
  // or the speed is not one the port takes.
  bool configure(int baud);
  bool write(const QByteArray& bytes) override;
  const QString& path() const { return path_; }

 private:
  QString path_;
};

// A printer port or any other device node written as a file.
class PortSink : public Sink {
 public:
  explicit PortSink(QString path) : path_(std::move(path)) {}
  bool write(const QByteArray& bytes) override;

 private:
  QString path_;
};

// A raw job on the default printer, handed to the print spooler's command
// untouched by any driver.
class RawPrinterSink : public Sink {
 public:
  // The command and its fixed arguments; the job's bytes go to its input.
  explicit RawPrinterSink(QString program = QStringLiteral("lp"),
                          QStringList arguments = {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("raw")});
  bool write(const QByteArray& bytes) override;
  // Whether the command is there to run (on the search path, or the file
  // it names).
  bool installed() const;

 private:
  QString program_;
  QStringList arguments_;
};

// Runs device writes on a worker thread in the order they were queued, so
// a slow line never holds the caller. A job queued with a key replaces a
// job of the same key that has not started yet (a newer total supersedes
// an unsent older one) and keeps that job's place in the queue.
class Writer {
 public:
  Writer();
  ~Writer();  // finishes the queued jobs
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void post(std::function<void()> job, const QString& key = {});
  // Returns once every job queued before has run.
  void waitIdle();

 private:
  void run();
  struct Job {
    QString key;
    std::function<void()> work;
  };
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace device
