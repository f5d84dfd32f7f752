/*
 * Uses FriBidi to join Arabic letters and put lines in display order. The BidiParagraph
 * constructor does the work that needs the whole paragraph and keeps the results in arrays with
 * one entry per code point, all sharing the same index. visual() then reorders one line at a time
 * from copies of them. shape_arabic_for_ltr applies this to UTF-8 text, treating each paragraph as
 * a single line. If FriBidi fails, the characters come back unshaped in logical order.
 */
#include "engine/ui/text/arabic_shaper.h"

#include <fribidi.h>

#include <algorithm>

#include "engine/ui/text/utf8.h"

namespace engine {
namespace {

// Whole blocks count, so Arabic digits and punctuation match too. The last range stops at U+FEFC,
// which leaves out U+FEFF, the byte order mark.
bool is_arabic(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

constexpr FriBidiFlags kFlags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;

}  // namespace

// forms_ starts as a copy of the input, so size() is right even when the constructor returns
// early.
BidiParagraph::BidiParagraph(std::u32string_view logical) : logical_(logical), forms_(logical) {
  const auto len = static_cast<FriBidiStrIndex>(logical.size());
  if (len == 0) return;
  std::vector<FriBidiChar> str(logical.begin(), logical.end());
  std::vector<FriBidiCharType> types(len);
  std::vector<FriBidiBracketType> brackets(len);
  std::vector<FriBidiLevel> levels(len);
  std::vector<FriBidiArabicProp> props(len);

  fribidi_get_bidi_types(str.data(), len, types.data());
  fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
  // ON leaves the direction open: FriBidi takes it from the first strong letter and writes the
  // resolved direction back into base.
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0) {
    ok_ = false;  // only on allocation failure inside FriBidi
    return;
  }
  // The order matters: the joining types are looked up, refined in place by each letter's
  // neighbours, then used by fribidi_shape to replace the letters in str with their joined forms.
  fribidi_get_joining_types(str.data(), len, props.data());
  fribidi_join_arabic(types.data(), len, levels.data(), props.data());
  fribidi_shape(kFlags, levels.data(), len, props.data(), str.data());

  forms_.assign(str.begin(), str.end());
  // Stored as plain integers, so the header needs no FriBidi types.
  types_.assign(types.begin(), types.end());
  levels_.assign(levels.begin(), levels.end());
  base_ = base;
  rtl_ = FRIBIDI_IS_RTL(base);
}

std::u32string BidiParagraph::visual(std::size_t begin, std::size_t end) const {
  end = std::min(end, forms_.size());
  if (begin >= end) return {};
  if (!ok_) return logical_.substr(begin, end - begin);
  // Reordering a line rewrites the levels of its trailing spaces, so each line works on copies.
  std::vector<FriBidiChar> str(forms_.begin(), forms_.end());
  std::vector<FriBidiCharType> types(types_.begin(), types_.end());
  std::vector<FriBidiLevel> levels(levels_.begin(), levels_.end());
  std::vector<FriBidiStrIndex> map(str.size());
  // The map starts as the identity and is reordered along with str, so afterwards map[v] is the
  // logical index of the character shown at position v.
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<FriBidiStrIndex>(i);
  const auto off = static_cast<FriBidiStrIndex>(begin), len = static_cast<FriBidiStrIndex>(end - begin);
  if (fribidi_reorder_line(kFlags, types.data(), len, off, static_cast<FriBidiParType>(base_), levels.data(),
                           str.data(), map.data()) == 0)
    return logical_.substr(begin, end - begin);
  std::u32string out;
  out.reserve(end - begin);
  // A ligature keeps its first letter's slot; the second becomes a filler that must not be drawn.
  for (std::size_t v = begin; v < end; ++v) {
    const auto from = static_cast<std::size_t>(map[v]);
    // A filler already present in the input is kept; only one that replaced another letter is
    // skipped. Lam and alef fill two slots but yield one character, so the result can be shorter
    // than end - begin.
    if (str[v] == FRIBIDI_CHAR_FILL && logical_[from] != FRIBIDI_CHAR_FILL) continue;
    out.push_back(str[v]);
  }
  return out;
}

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
  // start may equal the size: for two characters ending in a newline, the second pass has start =
  // 2, adds an empty paragraph and breaks, so the final newline survives.
  while (start <= text.size()) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    const BidiParagraph paragraph(std::u32string_view(text).substr(start, end - start));
    out += paragraph.visual(0, paragraph.size());
    if (end == text.size()) break;
    out.push_back(U'\n');
    start = end + 1;
  }
  return utf8_encode(out);
}

}  // namespace engine
