/*
 * Runs tables of links through the URL check and compares the verdict with the exact reason text.
 * url_refusal() gives the reason, empty when the link is accepted, and validate_url() turns it
 * into a yes or no and logs a refusal. The first two tests also watch the log: one short line for
 * a refused link, none for an accepted one. The reason strings are part of what is tested, so
 * rewording one means changing these tables too.
 */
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
  // Some rows fix the order of the checks as well as the verdict. "$(id)" has no scheme, yet the
  // shell substitution is reported, and the 5008-character link has an overlong host, yet the
  // total length is reported. The NUL row passes its length, 8 + 3 = 11, because a plain literal
  // would end at the NUL and test a harmless link instead.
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
    // Asserted rather than expected because the checks below index the first line.
    ASSERT_EQ(capture.lines().size(), 1u) << c.url;
    EXPECT_NE(capture.lines()[0].find(c.reason), std::string::npos) << capture.lines()[0];
    // The refused link must not be able to forge a second log line or flood the log.
    EXPECT_EQ(capture.lines()[0].find('\n'), std::string::npos);
    // The 5008-character row goes through here too, so the log line cannot quote a link in full.
    EXPECT_LT(capture.lines()[0].size(), 200u);
  }
}

TEST(UrlCheck, StoreAndSecureWebLinksPassSilently) {
  // The mixed-case rows show that the scheme is matched without regard to case. The limit row is
  // 18 characters of prefix plus 2030, which makes 2048.
  const std::string cases[] = {
      "HTTPS://ok.example",
      "https://play.google.com/store/apps/details?id=com.example.game&hl=en",
      "market://details?id=x",
      "amzn://apps/android?p=x",
      "amzn://apps/android?p=com.example&showAll=1",
      "Market://details?id=x",
      "https://a.example/" + std::string(2030, 'a'),  // exactly the limit
      "https://cdn-1.example.co.uk:8443/promo/x.html?utm=a%20b&x=(1)#top",
      "https://xn--bcher-kva.example/",
  };
  for (const std::string& url : cases) {
    Log log;
    LogCapture capture(log);
    EXPECT_TRUE(validate_url(url, log)) << url << ": " << url_refusal(url);
    EXPECT_TRUE(capture.lines().empty()) << url;
  }
  // Index 6 is the row at the limit. A row inserted above it shifts the index, and this check then
  // fails.
  EXPECT_EQ(cases[6].size(), max_url_length);
}

// Links built to fool a shell, a flag parser or a lax host check, with the verdict for each.
TEST(UrlCheck, HostileUrlTable) {
  struct Case {
    std::string url;
    std::string_view reason;  // empty: accepted
  };
  // A 300-letter host breaks both the label limit and the host limit, and the host limit is the
  // one reported. The accepted rows mark where rules stop: a host may end at '?', an '@' after the
  // path has begun is not user information, and a '$' without a bracket after it is not a
  // substitution. In the port rows, 99999 is above the largest port, 65535.
  const Case cases[] = {
      {"https://evil;id", "host may hold only letters, digits, dots and hyphens"},
      {"https://${IFS}id", "contains shell substitution"},
      {"https://good.com@evil.com", "has user information before the host"},
      {"https://user:pw@good.com/", "has user information before the host"},
      {"https://--help", "host label starts with '-'"},
      {"https://-x.example", "host label starts with '-'"},
      {"https://x-.example", "host label ends with '-'"},
      {"https://a..example", "host has an empty label"},
      {"https://.example", "host has an empty label"},
      {"https://example.", "host has an empty label"},
      {"https://exa%6Dple.com", "host may hold only letters, digits, dots and hyphens"},
      {"https://[::1]/", "host is an IP literal"},
      {"https://good.com:99999/", "has a bad port"},
      {"https://good.com:/", "has a bad port"},
      {"https://good.com:80x/", "has a bad port"},
      {"https://good.com/a%0Ab", "contains an encoded control character"},
      {"https://good.com/a%0d%0aSet-Cookie:x", "contains an encoded control character"},
      {"https://good.com/%00", "contains an encoded control character"},
      {"https://good.com/%7f", "contains an encoded control character"},
      {"https://good.com/%zz", "has a broken %-escape"},
      {"https://good.com/%4", "has a broken %-escape"},
      {"https://good.com/a|b", "contains a character links may not hold"},
      {"https://good.com/a\\b", "contains a character links may not hold"},
      {"https://good.com/<script>", "contains a character links may not hold"},
      {"https://good.com/\"x\"", "contains a character links may not hold"},
      {"https://good.com/a{b}", "contains a character links may not hold"},
      {"https://good.com/#a#b", "contains a character links may not hold"},
      {"https://" + std::string(64, 'a') + ".com", "host has a label longer than 63 characters"},
      {"https:" + std::string("//") + std::string(300, 'a'), "host is longer than 253 characters"},
      {"https://good.com?x=1", ""},
      {"https://good.com:443/a;b=c/@x?y=$z&w='1'#frag", ""},
      {"market://details?id=com.example.game", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(url_refusal(c.url), c.reason) << c.url;
}

}  // namespace
}  // namespace engine
