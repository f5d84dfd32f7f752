#pragma once
// HTTP GET without threads: requests advance only inside HttpClient::poll(), which the game thread
// calls once per frame and which never blocks.
//
// A request ends in error() when
//   - the URL is not http:// or https:// (refused at once, before any network use),
//   - the transfer fails: name lookup, connection, TLS, time-out, too many redirects, or a body larger
//     than the client's cap,
//   - or the final response (after redirects) has status 400 or above.
// status() is the final HTTP status, 0 when no response arrived. body() holds the response text, also
// for an error status (a server's error page); it is empty when the transfer failed.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {

class HttpRequest {
 public:
  const std::string& url() const { return url_; }
  bool done() const { return done_; }
  bool error() const { return error_; }
  const std::string& error_text() const { return error_text_; }
  int status() const { return status_; }
  const std::string& body() const { return body_; }

  // Made only by HttpClient.
  struct Key {
   private:
    friend class HttpClient;
    Key() = default;
  };
  HttpRequest(Key, std::string url) : url_(std::move(url)) {}

 private:
  friend class HttpClient;
  void finish(int status, std::string body, std::string error_text);

  std::string url_;
  bool done_ = false;
  bool error_ = false;
  std::string error_text_;
  int status_ = 0;
  std::string body_;
};

struct HttpClientOptions {
  std::size_t max_body_bytes = 1 << 20;
  int max_redirects = 5;
  std::string user_agent = "SkyMarksman/1.0";
};

class HttpClient {
 public:
  explicit HttpClient(const Log& log, HttpClientOptions options = {});
  // Cancels what is still running: those requests end with error() and "cancelled".
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // timeout_s bounds the whole transfer, redirects included. Each failed request logs one line.
  std::shared_ptr<HttpRequest> get(std::string url, double timeout_s = 10.0);

  // Moves every transfer on as far as it can go without waiting, and finishes the ones that ended.
  void poll();

  std::size_t in_flight() const { return transfers_.size(); }

 private:
  struct Transfer;
  struct MultiCloser {
    void operator()(void* multi) const;
  };

  void finish(Transfer& t, int curl_code);

  const Log& log_;
  HttpClientOptions options_;
  std::unique_ptr<void, MultiCloser> multi_;  // CURLM
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
