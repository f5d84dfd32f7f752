/*
 * Drives the HTTP client against a local server and checks the status, body, error text and log
 * lines of each request. Requests make progress while the client is polled, so the tests start
 * them, then call a helper that polls in a loop until they are done or time is up. URLs that
 * cannot be fetched fail at once instead. The last tests cover ownership: a client destroyed with
 * work running, and a request nobody holds.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "tests/engine/net/local_http_server.h"

namespace engine {
namespace {

// Polls as a frame loop would until every request is done; the bound only guards against a hang.
bool pump(HttpClient& client, const std::vector<std::shared_ptr<HttpRequest>>& requests) {
  // Shorter than the 10 seconds the server holds a connection, so a hang shows up as a failure
  // here before the server ends it.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  auto all_done = [&] {
    for (const auto& r : requests)
      if (!r->done()) return false;
    return true;
  };
  while (!all_done() && std::chrono::steady_clock::now() < give_up) {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Checked afresh, so a request finished by the last poll still counts.
  return all_done();
}

// Members are destroyed in reverse order: the client goes first, while the log and the server it
// uses still exist.
class HttpClientTest : public ::testing::Test {
 protected:
  Log log;
  LogCapture capture{log};
  test::LocalHttpServer server;
  // The body limit is 1048576 bytes, the number expected in the error for /big, which sends twice
  // that.
  HttpClient client{log, HttpClientOptions{.max_body_bytes = 1 << 20, .max_redirects = 3}};
};

struct Case {
  const char* path;
  int status;
  bool error;
  const char* body;
  const char* error_text;  // a part of it
};

TEST_F(HttpClientTest, ConcurrentRequestsEndWithTheirOwnOutcome) {
  const std::vector<Case> cases = {
      {"/hello", 200, false, "hello, marksman", ""},
      {"/missing", 404, true, "no such page", "404"},
      {"/redirect", 200, false, "hello, marksman", ""},
      {"/loop", 302, true, "", "redirect"},
      {"/to-file", 302, true, "", ""},
      {"/big", 200, true, "", "larger than 1048576 bytes"},
  };
  std::vector<std::shared_ptr<HttpRequest>> requests;
  for (const Case& c : cases) requests.push_back(client.get(server.url(c.path)));
  // Nothing has polled yet, so even a fast answer must not show as done.
  for (const auto& r : requests) EXPECT_FALSE(r->done());

  ASSERT_TRUE(pump(client, requests));

  int failures = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const HttpRequest& r = *requests[i];
    SCOPED_TRACE(c.path);
    // A failed request keeps the status of the last response received: 302 for the redirect loop,
    // 200 for the oversized body.
    EXPECT_EQ(r.status(), c.status);
    EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(r.body(), c.body);
    EXPECT_NE(r.error_text().find(c.error_text), std::string::npos) << r.error_text();
    EXPECT_EQ(r.error_text().empty(), !c.error);
    // Adds 1 for each failing case, four in this table, to match against the log.
    failures += c.error;
  }
  EXPECT_EQ(static_cast<int>(capture.lines().size()), failures);  // one line per failed request
  EXPECT_EQ(client.in_flight(), 0u);
}

TEST_F(HttpClientTest, SlowServerTimesOut) {
  auto request = client.get(server.url("/slow"), 0.2);
  ASSERT_TRUE(pump(client, {request}));
  EXPECT_TRUE(request->error());
  EXPECT_EQ(request->error_text(), "timed out");
  EXPECT_EQ(request->status(), 0);
  EXPECT_TRUE(request->body().empty());
}

TEST_F(HttpClientTest, RefusedConnectionIsAnError) {
  // Must stay alive until the request ends, since it keeps the port bound.
  test::RefusingPort port;
  auto request = client.get("http://127.0.0.1:" + std::to_string(port.port()) + "/hello");
  ASSERT_TRUE(pump(client, {request}));
  EXPECT_TRUE(request->error());
  EXPECT_FALSE(request->error_text().empty());
  EXPECT_EQ(request->status(), 0);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFetched) {
  for (const char* url : {"ftp://127.0.0.1/file", "file:///etc/hostname", "FILE:///etc/hostname",
                          "127.0.0.1/hello", "", "http://"}) {
    SCOPED_TRACE(url);
    // Cleared for each URL, so that one line is expected from each.
    capture.clear();
    auto request = client.get(url);
    EXPECT_TRUE(request->done());  // at once, without a poll
    EXPECT_TRUE(request->error());
    EXPECT_FALSE(request->error_text().empty());
    EXPECT_EQ(request->status(), 0);
    EXPECT_EQ(client.in_flight(), 0u);
    EXPECT_EQ(capture.lines().size(), 1u);
  }
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsWhatRuns) {
  std::shared_ptr<HttpRequest> slow;
  {
    HttpClient doomed(log);
    slow = doomed.get(server.url("/slow"));
    doomed.poll();
  }
  EXPECT_TRUE(slow->done());
  EXPECT_TRUE(slow->error());
  EXPECT_EQ(slow->error_text(), "cancelled");
}

TEST_F(HttpClientTest, DroppedRequestStillFinishesInTheClient) {
  client.get(server.url("/hello"));
  auto kept = client.get(server.url("/hello"));
  // Waits for the kept request alone; the loop after it gives the dropped one about a second more
  // to leave the client.
  ASSERT_TRUE(pump(client, {kept}));
  for (int i = 0; i < 1000 && client.in_flight() > 0; ++i) {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(client.in_flight(), 0u);
  EXPECT_EQ(kept->body(), "hello, marksman");
}

}  // namespace
}  // namespace engine
