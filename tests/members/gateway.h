/*
 * Plays an HTTP gateway on the loopback address, so that code sending messages can be tested
 * without leaving the machine. The constructor opens the socket and starts a thread that handles
 * one connection at a time: it reads the request to its end, stores it, and answers according to
 * the mode. The stored requests are shared with the test's thread and guarded by a mutex.
 * Destroying the object ends the thread.
 */
#pragma once
#include <QByteArray>
#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

// A gateway on 127.0.0.1 that records each request and answers as told.
class Gateway {
 public:
  // Close hangs up without an answer; Silent keeps the connection open without one until the
  // gateway is destroyed, which lets a caller run into its timeout.
  enum class Mode { Ok, Error500, Close, Silent };
  explicit Gateway(Mode mode) : mode_(mode) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one and parallel runs do not collide.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    // Reads back the port the system chose, for port() to report.
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    // Started last, because the thread uses the listening socket at once.
    thread_ = std::thread([this] { serve(); });
  }
  ~Gateway() {
    // The flag goes first: it ends the waiting loop of Silent. Shutting the socket down then
    // releases a blocked accept, and only after that can the join return.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  int port() const { return port_; }
  std::vector<QByteArray> requests() {
    std::lock_guard<std::mutex> l(m_);
    // The caller gets a copy, so it can look at it while the thread goes on recording.
    return requests_;
  }

 private:
  void serve() {
    while (!stop_) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      QByteArray req;
      char buf[4096];
      while (true) {
        const int head = req.indexOf("\r\n\r\n");
        if (head >= 0) {
          const int at = req.toLower().indexOf("content-length:");
          // 15 is the length of "content-length:", so for "Content-Length: 12" the text up to the
          // line end trims to 12. Without the header the body counts as empty and the request ends
          // at the blank line.
          const int length = at < 0 ? 0 : req.mid(at + 15, req.indexOf("\r\n", at) - at - 15).trimmed().toInt();
          if (req.size() >= head + 4 + length) break;
        }
        const ssize_t got = ::read(c, buf, sizeof buf);
        // A client that hangs up early ends the reading; what arrived is still recorded.
        if (got <= 0) break;
        req.append(buf, int(got));
      }
      {
        std::lock_guard<std::mutex> l(m_);
        requests_.push_back(req);
      }
      const char* answer = mode_ == Mode::Ok         ? "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n0"
                           : mode_ == Mode::Error500 ? "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"
                                                     : nullptr;
      if (answer) [[maybe_unused]] auto w = ::write(c, answer, strlen(answer));
      while (mode_ == Mode::Silent && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ::close(c);
    }
  }
  Mode mode_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex m_;
  std::vector<QByteArray> requests_;
};

inline QByteArray bodyOf(const QByteArray& req) { return req.mid(req.indexOf("\r\n\r\n") + 4); }

}  // namespace testsupport
