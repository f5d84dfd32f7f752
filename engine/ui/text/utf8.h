#pragma once
// UTF-8 <-> code points. Malformed input decodes to U+FFFD per bad byte so text from data files can
// never make a caller read past the end or loop.
#include <string>
#include <string_view>

namespace engine {

constexpr char32_t replacement_char = 0xFFFD;

std::u32string utf8_decode(std::string_view utf8);
void utf8_append(std::string& out, char32_t cp);
std::string utf8_encode(std::u32string_view cps);

}  // namespace engine
