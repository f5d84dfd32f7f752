#include "engine/ui/text/utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Utf8, RoundTripsEveryEncodedLength) {
  const std::u32string cps = {U'A', U'ğ', U'中', U'😀', U'ệ'};
  EXPECT_EQ(utf8_decode(utf8_encode(cps)), cps);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u32string want;
  };
  const Case cases[] = {
      {"a\xC3", U"a\uFFFD"},                               // truncated two-byte sequence at the end
      {"\xE4\xB8x", U"\uFFFD\uFFFDx"},                     // truncated three-byte sequence before ASCII
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                       // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},             // UTF-16 surrogate
      {"\xF4\x90\x80\x80", std::u32string(4, U'\uFFFD')},  // past U+10FFFF
      {"\xFF", U"\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_decode(c.bytes), c.want) << c.bytes;
}

}  // namespace
}  // namespace engine
