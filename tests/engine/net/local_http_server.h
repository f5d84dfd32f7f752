#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for the client's tests. One thread accepts,
// one thread per connection answers; everything stops when the server is destroyed, and no loop runs
// longer than a few seconds even if a client never hangs up.
//
//   /hello     200 "hello, marksman"
//   /missing   404 "no such page"
//   /slow      reads the request and never answers
//   /big       200 with 2 MiB of body and no Content-Length
//   /redirect  302 to /hello       /loop  302 to itself       /to-file  302 to file:///etc/hostname
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {

class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  std::string url(const std::string& path) const;

 private:
  void accept_loop();
  void answer(int fd);

  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// A port on 127.0.0.1 that is bound but not listening, so connecting to it is refused.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace engine::test
