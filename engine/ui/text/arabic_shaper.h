#pragma once
// Arabic for widgets that lay text out left to right: letters become their joined presentation forms
// (U+FE70-U+FEFF, lam-alef ligatures included) and the line is put in visual order, so drawing the
// result glyph by glyph from the left reads correctly. Text with no Arabic letter comes back unchanged.
#include <string>
#include <string_view>

namespace engine {

// Each '\n'-separated line is one paragraph whose direction follows its first strong letter (an
// Arabic word table entry is right to left; "OK نعم" stays left to right). Wrapping must happen
// before this call: a wrapped right-to-left paragraph would show its lines in the wrong order.
std::string shape_arabic_for_ltr(std::string_view utf8);

// True when the text holds a letter from the Arabic blocks, i.e. shaping would change it.
bool has_arabic(std::u32string_view text);

}  // namespace engine
