/*
 * Answers each connection on a loopback port with one fixed response, from a single background
 * thread. The constructor listens before it starts that thread, so base() works as soon as the
 * object exists; the destructor raises stop_ and joins before it closes the socket the thread
 * polls. mutex_ guards the recorded paths, which callers may read while the thread adds to them.
 */
#include "tests/game/ads/one_page_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace sky_test {

OnePageServer::OnePageServer(std::string body, int status) : body_(std::move(body)), status_(status) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind");
  socklen_t len = sizeof addr;
  // The port was left at zero, so the kernel picked a free one; this reads it back.
  getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  listen(fd_, 8);
  thread_ = std::thread([this] { serve(); });
}

OnePageServer::~OnePageServer() {
  stop_ = true;
  thread_.join();
  close(fd_);
}

std::string OnePageServer::base() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> OnePageServer::paths() const {
  std::lock_guard lock(mutex_);
  return paths_;
}

void OnePageServer::serve() {
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    // The 10 ms timeout lets an idle thread notice stop_ soon.
    if (poll(&p, 1, 10) <= 0) continue;
    const int c = accept(fd_, nullptr, nullptr);
    if (c < 0) continue;
    std::string request;
    char buf[2048];
    for (int tries = 0; tries < 200 && request.find("\r\n\r\n") == std::string::npos; ++tries) {
      pollfd q{c, POLLIN, 0};
      if (poll(&q, 1, 10) <= 0) continue;
      const ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, size_t(n));
    }
    if (const auto sp = request.find(' '); sp != std::string::npos) {
      std::lock_guard lock(mutex_);
      // "GET /a HTTP/1.1" has spaces at 3 and 6, so two characters, "/a", are kept.
      paths_.push_back(request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1));
    }
    const std::string answer = "HTTP/1.1 " + std::to_string(status_) +
                               " X\r\nContent-Length: " + std::to_string(body_.size()) +
                               "\r\nConnection: close\r\n\r\n" + body_;
    for (size_t sent = 0; sent < answer.size();) {
      // A client may hang up mid-body; MSG_NOSIGNAL turns that into an error return instead of
      // SIGPIPE.
      const ssize_t n = send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += size_t(n);
    }
    close(c);
  }
}

}  // namespace sky_test
