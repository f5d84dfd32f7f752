#pragma once
// Arabic for widgets that lay text out left to right: letters become their joined presentation forms
// (U+FE70-U+FEFF, lam-alef ligatures included) and the line is put in visual order, so drawing the
// result glyph by glyph from the left reads correctly. Text with no Arabic letter comes back unchanged.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One paragraph joined and resolved once, so that it can be cut into lines in reading order and each
// line put in display order on its own: the first words of a right-to-left paragraph then stay on
// the first line, at its right end.
class BidiParagraph {
 public:
  explicit BidiParagraph(std::u32string_view logical);

  std::size_t size() const { return forms_.size(); }
  bool right_to_left() const { return rtl_; }
  // Code points [begin, end) of the paragraph as one line, joined, in left-to-right drawing order,
  // the second letter of each ligature dropped.
  std::u32string visual(std::size_t begin, std::size_t end) const;

 private:
  std::u32string logical_, forms_;
  std::vector<uint32_t> types_;
  std::vector<uint8_t> levels_;
  uint32_t base_ = 0;
  bool rtl_ = false;
  bool ok_ = true;
};

// Each '\n'-separated line is one paragraph whose direction follows its first strong letter (an
// Arabic word table entry is right to left; "OK نعم" stays left to right). For text that is wrapped
// afterwards use BidiParagraph: the text renderer does, so widgets hand it text in reading order.
std::string shape_arabic_for_ltr(std::string_view utf8);

// True when the text holds a letter from the Arabic blocks, i.e. shaping would change it.
bool has_arabic(std::u32string_view text);

}  // namespace engine
