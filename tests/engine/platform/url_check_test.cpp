#include "engine/platform/url_check.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(UrlCheck, HostileLinksAreRefusedEachWithOneLineNamingTheReason) {
  struct Case {
    std::string url;
    std::string_view reason;
  };
  const Case cases[] = {
      {"javascript:alert(1)", "scheme is not https, market or amzn"},
      {"file:///etc/passwd", "scheme is not https, market or amzn"},
      {"smb://host/share", "scheme is not https, market or amzn"},
      {"http://plain.example", "scheme is not https, market or amzn"},
      {"$(id)", "contains shell substitution"},
      {"https://x/`id`", "contains shell substitution"},
      {"https://x/$(id)", "contains shell substitution"},
      {"-https://x", "starts with '-'"},
      {"https://a\nb", "contains whitespace"},
      {"https://a b", "contains whitespace"},
      {"https://a\tb", "contains whitespace"},
      {std::string("https://a\0b", 11), "contains a control character"},
      {"https://a\x1b[2Jb", "contains a control character"},
      {"https://a\x7f", "contains a control character"},
      {"https://ex\xC3\xA4mple.com", "contains a character outside printable ASCII"},
      {"https://" + std::string(5000, 'a'), "longer than 2048 characters"},
      {"", "empty link"},
      {"no-scheme-here", "has no scheme"},
      {"://x", "has no scheme"},
      {"1https://x", "has no scheme"},
      {"https:", "has no host after the scheme"},
      {"https:x.example", "has no host after the scheme"},
      {"https:///etc/passwd", "has no host after the scheme"},
      {"market:details?id=x", "has no host after the scheme"},
  };
  for (const Case& c : cases) {
    Log log;
    LogCapture capture(log);
    EXPECT_EQ(url_refusal(c.url), c.reason) << c.url;
    EXPECT_FALSE(validate_url(c.url, log)) << c.url;
    ASSERT_EQ(capture.lines().size(), 1u) << c.url;
    EXPECT_NE(capture.lines()[0].find(c.reason), std::string::npos) << capture.lines()[0];
    // The refused link must not be able to forge a second log line or flood the log.
    EXPECT_EQ(capture.lines()[0].find('\n'), std::string::npos);
    EXPECT_LT(capture.lines()[0].size(), 200u);
  }
}

TEST(UrlCheck, StoreAndSecureWebLinksPassSilently) {
  const std::string cases[] = {
      "HTTPS://ok.example",
      "https://play.google.com/store/apps/details?id=com.example.game&hl=en",
      "market://details?id=x",
      "amzn://apps/android?p=x",
      "amzn://apps/android?p=com.example&showAll=1",
      "Market://details?id=x",
      "https://" + std::string(2040, 'a'),  // exactly the limit
  };
  for (const std::string& url : cases) {
    Log log;
    LogCapture capture(log);
    EXPECT_TRUE(validate_url(url, log)) << url << ": " << url_refusal(url);
    EXPECT_TRUE(capture.lines().empty()) << url;
  }
  EXPECT_EQ(cases[6].size(), max_url_length);
}

}  // namespace
}  // namespace engine
