#include "engine/ui/text/arabic_shaper.h"

#include <fribidi.h>

#include <vector>

#include "engine/ui/text/utf8.h"

namespace engine {
namespace {

bool is_arabic(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

void shape_paragraph(std::u32string_view logical, std::u32string& out) {
  const auto len = static_cast<FriBidiStrIndex>(logical.size());
  if (len == 0) return;
  std::vector<FriBidiChar> str(logical.begin(), logical.end());
  std::vector<FriBidiCharType> types(len);
  std::vector<FriBidiBracketType> brackets(len);
  std::vector<FriBidiLevel> levels(len);
  std::vector<FriBidiArabicProp> props(len);
  std::vector<FriBidiStrIndex> map(len);

  fribidi_get_bidi_types(str.data(), len, types.data());
  fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0) {
    out.append(logical);  // only on allocation failure inside FriBidi
    return;
  }
  fribidi_get_joining_types(str.data(), len, props.data());
  fribidi_join_arabic(types.data(), len, levels.data(), props.data());
  const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
  fribidi_shape(flags, levels.data(), len, props.data(), str.data());

  // A ligature keeps its first letter's slot; the second becomes a filler that must not be drawn.
  std::vector<bool> filler(len);
  for (FriBidiStrIndex i = 0; i < len; ++i)
    filler[i] = str[i] == FRIBIDI_CHAR_FILL && logical[i] != FRIBIDI_CHAR_FILL;

  for (FriBidiStrIndex i = 0; i < len; ++i) map[i] = i;
  if (fribidi_reorder_line(flags, types.data(), len, 0, base, levels.data(), str.data(), map.data()) == 0) {
    out.append(logical);
    return;
  }
  for (FriBidiStrIndex v = 0; v < len; ++v)
    if (!filler[map[v]]) out.push_back(str[v]);
}

}  // namespace

bool has_arabic(std::u32string_view text) {
  for (char32_t c : text)
    if (is_arabic(c)) return true;
  return false;
}

std::string shape_arabic_for_ltr(std::string_view utf8) {
  const std::u32string text = utf8_decode(utf8);
  if (!has_arabic(text)) return std::string(utf8);
  std::u32string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    shape_paragraph(std::u32string_view(text).substr(start, end - start), out);
    if (end == text.size()) break;
    out.push_back(U'\n');
    start = end + 1;
  }
  return utf8_encode(out);
}

}  // namespace engine
