/*
 * Serves canned HTTP answers on the loopback interface from background threads. The constructor
 * binds and listens, then starts a thread that accepts connections and hands each to a thread of
 * its own, which reads the request head, picks an answer by path and closes the socket. The loops
 * wait in short ticks and recheck a shared stop flag and a deadline, so the destructor can end and
 * join them. The port that refuses connections reuses the same bind step.
 */
#include "tests/engine/net/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cassert>
#include <chrono>
#include <stdexcept>

namespace engine::test {

namespace {

constexpr auto max_lifetime = std::chrono::seconds(10);
// Bounds how long a waiting thread takes to notice the stop flag.
constexpr int tick_ms = 10;

// Returns a bound socket that is not listening yet; the caller owns and closes it.
int bind_loopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, and getsockname then reads back which one it was.
  addr.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind");
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// Waits up to one tick for fd to become readable.
bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, tick_ms) > 0;
}

void send_all(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // May send less than asked, hence the loop. MSG_NOSIGNAL turns a write to a closed connection
    // into an error return instead of a SIGPIPE that would end the test process.
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client gave up, which some tests intend
    sent += static_cast<std::size_t>(n);
  }
}

// Each header line in extra must bring its own CRLF, because the blank line that ends the head
// follows directly.
std::string response(int status, const char* reason, const std::string& body, const std::string& extra = {}) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" +
         body;
}

std::string redirect(const std::string& location) {
  return response(302, "Found", "", "Location: " + location + "\r\n");
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
  listen_fd_ = bind_loopback(port_);
  // Listening starts before the constructor returns, so a client may connect at once even if the
  // accept thread has yet to run.
  if (listen(listen_fd_, 16) != 0) throw std::runtime_error("listen");
  acceptor_ = std::thread([this] { accept_loop(); });
}

LocalHttpServer::~LocalHttpServer() {
  stop_ = true;
  // Joined first because this thread appends to connections_; after that the list no longer
  // changes and can be walked. The listening socket is closed last, when no thread uses it.
  acceptor_.join();
  for (auto& t : connections_) t.join();
  close(listen_fd_);
}

std::string LocalHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::accept_loop() {
  const auto deadline = std::chrono::steady_clock::now() + max_lifetime;
  while (!stop_ && std::chrono::steady_clock::now() < deadline) {
    if (!readable(listen_fd_)) continue;
    const int fd = accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] { answer(fd); });
  }
}

void LocalHttpServer::answer(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + max_lifetime;
  auto alive = [&] { return !stop_ && std::chrono::steady_clock::now() < deadline; };

  std::string request;
  while (alive() && request.find("\r\n\r\n") == std::string::npos) {
    if (!readable(fd)) continue;
    char buf[2048];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<std::size_t>(n));
  }
  // "GET /path HTTP/1.1"
  const auto start = request.find(' ') + 1;
  // For "GET /hello HTTP/1.1" start is 4 and the next space is at 10, giving "/hello". With no
  // space at all, npos + 1 wraps to 0 and the whole text is taken.
  const std::string path = request.substr(start, request.find(' ', start) - start);

  if (path == "/hello") {
    send_all(fd, response(200, "OK", "hello, marksman"));
  } else if (path == "/missing") {
    send_all(fd, response(404, "Not Found", "no such page"));
  } else if (path == "/redirect") {
    send_all(fd, redirect("/hello"));
  } else if (path == "/loop") {
    send_all(fd, redirect("/loop"));
  } else if (path == "/to-file") {
    send_all(fd, redirect("file:///etc/hostname"));
  } else if (path == "/big") {
    // Without a Content-Length the body ends when the connection closes, so the client cannot know
    // its size beforehand. 32 blocks of 64 KiB make 2 MiB.
    send_all(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    const std::string block(64 * 1024, 'x');
    for (int i = 0; i < 32 && alive(); ++i) send_all(fd, block);
  } else if (path == "/slow") {
    // Hold the connection until the client hangs up.
    char buf[256];
    while (alive())
      if (readable(fd) && recv(fd, buf, sizeof buf, 0) <= 0) break;
  } else {
    send_all(fd, response(400, "Bad Request", ""));
  }
  close(fd);
}

RefusingPort::RefusingPort() {
  fd_ = bind_loopback(port_);
}

RefusingPort::~RefusingPort() {
  close(fd_);
}

}  // namespace engine::test
