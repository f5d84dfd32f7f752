#pragma once
// A loopback HTTP server for the promotion tests: every request, whatever its path, gets the same
// answer (status and body). Started and stopped with the object; paths asked for are recorded.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sky_test {

class OnePageServer {
 public:
  explicit OnePageServer(std::string body, int status = 200);
  ~OnePageServer();
  OnePageServer(const OnePageServer&) = delete;
  OnePageServer& operator=(const OnePageServer&) = delete;

  // http://127.0.0.1:port with no trailing slash.
  std::string base() const;
  std::vector<std::string> paths() const;

 private:
  void serve();

  std::string body_;
  int status_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  std::thread thread_;
};

}  // namespace sky_test
