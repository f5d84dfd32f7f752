#pragma once
// What a UI tree draws: text, sprite images (with fill) and raw textures. Each fills its object's
// rectangle; raycast targets are what touches can land on.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/type_registry.h"
#include "engine/ui/widgets/named_enum.h"

namespace engine {

class Text final : public Component {
 public:
  std::string text;
  int font_size = 14;  // canvas units
  vec4 color{0.196f, 0.196f, 0.196f, 1};
  TextAnchor alignment = TextAnchor::upper_left;
  bool wrap = true;  // break lines at the rectangle's width
  std::string font;  // empty: the fallback chain; the chain covers every script either way
  bool bold = false;
  float line_spacing = 1.0f;
  bool raycast_target = false;

  void set_text(std::string s) { text = std::move(s); }
  // The string as one unwrapped line shows it: Arabic joined and in visual order. Cached until the
  // text changes. Drawing hands `text` to the text renderer, which wraps before it orders.
  const std::string& display_text() const;

  static void describe(TypeInfo<Text>& t);

 private:
  mutable std::string shaped_source_, shaped_;
};

class Image final : public Component {
 public:
  vec4 color{1, 1, 1, 1};
  std::string sprite;  // asset path; empty draws the colour
  FillMethod fill_method = FillMethod::none;
  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fill_origin = 0;
  bool fill_clockwise = true;
  float fill_amount = 1.0f;
  bool raycast_target = true;

  void set_fill_amount(float v) { fill_amount = clamp01(v); }
  void set_color(vec4 c) { color = c; }

  static void describe(TypeInfo<Image>& t);
};

class RawImage final : public Component {
 public:
  std::string texture;  // asset path
  vec4 color{1, 1, 1, 1};
  vec4 uv_rect{0, 0, 1, 1};
  bool raycast_target = true;

  static void describe(TypeInfo<RawImage>& t);
};

}  // namespace engine
