/*
 * Runs GET requests on one libcurl multi handle. get() checks the URL, sets up a Transfer and
 * hands the caller a shared HttpRequest; poll() lets curl feed the body through on_data, and
 * finish() turns curl's result into status, body and error text. Refusals and cancellation end in
 * HttpRequest::finish too, so a caller only has to watch done(). The Transfer owns its curl
 * handle, and curl holds raw pointers back into the Transfer.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

struct EasyCloser {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

struct UrlCloser {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Empty when the URL is fine to fetch, else why not.
std::string refuse_reason(const std::string& url) {
  // CURLU_NON_SUPPORT_SCHEME lets schemes curl does not know still parse, so the refusal can name
  // the scheme instead of calling the URL malformed.
  std::unique_ptr<CURLU, UrlCloser> parsed(curl_url());
  if (!parsed ||
      curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return "malformed URL";
  char* scheme = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return "malformed URL";
  const std::string s = scheme;
  curl_free(scheme);
  if (s != "http" && s != "https") return "scheme '" + s + "' is not allowed";
  return {};
}

}  // namespace

// Held by unique_ptr so its address stays fixed when transfers_ grows or shrinks; curl keeps
// pointers to the object and its error buffer.
struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  std::unique_ptr<CURL, EasyCloser> easy;
  std::string body;
  std::size_t max_body = 0;
  bool too_large = false;
  char curl_error[CURL_ERROR_SIZE] = {};

  static size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // With a cap of 10 and 8 bytes stored, 2 more are accepted but 3 more abort the transfer.
    if (t->body.size() + n > t->max_body) {
      t->too_large = true;
      return 0;  // anything short of n aborts the transfer
    }
    t->body.append(data, n);
    return n;
  }
};

// An empty error_text means success; error_ is derived from it.
void HttpRequest::finish(int status, std::string body, std::string error_text) {
  done_ = true;
  status_ = status;
  body_ = std::move(body);
  error_ = !error_text.empty();
  error_text_ = std::move(error_text);
}

void HttpClient::MultiCloser::operator()(void* multi) const {
  // The multi handle has to go before the global state it relies on.
  curl_multi_cleanup(multi);
  curl_global_cleanup();
}

HttpClient::HttpClient(const Log& log, HttpClientOptions options) : log_(log), options_(std::move(options)) {
  // Reference counted by libcurl; paired with the cleanup in MultiCloser.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_.reset(curl_multi_init());
  assert(multi_);
}

HttpClient::~HttpClient() {
  // Callers may still hold these requests after the client is gone, so each is finished here;
  // otherwise done() would stay false forever.
  for (auto& t : transfers_) {
    curl_multi_remove_handle(multi_.get(), t->easy.get());
    t->request->finish(0, {}, "cancelled");
  }
  transfers_.clear();
}

std::shared_ptr<HttpRequest> HttpClient::get(std::string url, double timeout_s) {
  assert(timeout_s > 0);
  // Created before the checks so that a refused URL also returns a request, already finished, and
  // never null.
  auto request = std::make_shared<HttpRequest>(HttpRequest::Key{}, url);
  if (std::string why = refuse_reason(url); !why.empty()) {
    log_.warning("http: GET " + url + " refused: " + why);
    request->finish(0, {}, std::move(why));
    return request;
  }

  auto t = std::make_unique<Transfer>();
  t->request = request;
  t->easy.reset(curl_easy_init());
  t->max_body = options_.max_body_bytes;
  CURL* e = t->easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->curl_error);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::on_data);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  // Redirects may not lead to another scheme (file://, ftp://...) either.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(options_.max_redirects));
  // Lets curl refuse an announced length that is too big; on_data enforces the cap on the decoded
  // bytes that actually arrive.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.max_body_bytes));
  // curl reads 0 as no time limit, so a tiny value such as 0.0001 s, which rounds to 0 ms, is
  // raised to 1 ms.
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, std::lround(timeout_s * 1000.0)));
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, options_.user_agent.c_str());
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // whatever compression curl can decode
  // A configured proxy must never see loopback traffic.
  curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");

  if (const CURLMcode rc = curl_multi_add_handle(multi_.get(), e); rc != CURLM_OK) {
    std::string why = curl_multi_strerror(rc);
    log_.warning("http: GET " + url + " failed: " + why);
    request->finish(0, {}, std::move(why));
    return request;
  }
  transfers_.push_back(std::move(t));
  return request;
}

void HttpClient::poll() {
  if (transfers_.empty()) return;
  int running = 0;
  curl_multi_perform(multi_.get(), &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_.get(), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    // The pointer stored with CURLOPT_PRIVATE in get() leads from curl's handle back to its
    // Transfer.
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    const CURLcode code = msg->data.result;  // read before the handle goes
    curl_multi_remove_handle(multi_.get(), msg->easy_handle);
    finish(*t, code);
    // Last, because erasing destroys the Transfer that finish() uses, and with it the easy handle,
    // which must already be out of the multi handle.
    std::erase_if(transfers_, [t](const auto& p) { return p.get() == t; });
  }
}

void HttpClient::finish(Transfer& t, int curl_code) {
  long status = 0;
  curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
  const auto code = static_cast<CURLcode>(curl_code);
  std::string why;
  // Tested first: an abort from on_data reaches here as a generic write error, which would hide
  // the real reason.
  if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    why = "response larger than " + std::to_string(options_.max_body_bytes) + " bytes";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    why = "timed out";
  } else if (code != CURLE_OK) {
    // curl may leave the buffer empty; the general text for the code then stands in.
    why = t.curl_error[0] ? t.curl_error : curl_easy_strerror(code);
  } else if (status >= 400) {
    why = "HTTP status " + std::to_string(status);
  }
  // Drops a partial body, for example after a time-out midway. The status is kept, so a failed
  // request can still report 200.
  if (code != CURLE_OK) t.body.clear();
  if (!why.empty()) log_.warning("http: GET " + t.request->url() + " failed: " + why);
  t.request->finish(static_cast<int>(status), std::move(t.body), std::move(why));
}

}  // namespace engine
