/*
 * Binds the fields and operations of the drawn widgets for the type registry, and keeps the shaped
 * form of a text cached.
 */
#include "engine/ui/widgets/graphics.h"

#include "engine/ui/text/arabic_shaper.h"

namespace engine {

// Compares the whole source string on each call, so a direct write to the public `text` is noticed
// as well as set_text. The reference points into the cache, which the next call after a change
// overwrites.
const std::string& Text::display_text() const {
  // Both start empty, which is what shaping an empty text gives.
  if (shaped_source_ != text) {
    shaped_source_ = text;
    shaped_ = shape_arabic_for_ltr(text);
  }
  return shaped_;
}

void Text::describe(TypeInfo<Text>& t) {
  t.field("text", &Text::text)
      .field("font_size", &Text::font_size)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("wrap", &Text::wrap)
      .field("font", &Text::font)
      .field("bold", &Text::bold)
      .field("line_spacing", &Text::line_spacing)
      .field("raycast_target", &Text::raycast_target)
      .operation("set_text", &Text::set_text);
}

// The field binds the member itself, while the operation goes through the setter that holds the
// amount within 0 to 1.
void Image::describe(TypeInfo<Image>& t) {
  t.field("color", &Image::color)
      .field("sprite", &Image::sprite)
      .field("fill_method", &Image::fill_method)
      .field("fill_origin", &Image::fill_origin)
      .field("fill_clockwise", &Image::fill_clockwise)
      .field("fill_amount", &Image::fill_amount)
      .field("raycast_target", &Image::raycast_target)
      .operation("set_fill_amount", &Image::set_fill_amount);
}

void RawImage::describe(TypeInfo<RawImage>& t) {
  t.field("texture", &RawImage::texture)
      .field("color", &RawImage::color)
      .field("uv_rect", &RawImage::uv_rect)
      .field("raycast_target", &RawImage::raycast_target);
}

}  // namespace engine
