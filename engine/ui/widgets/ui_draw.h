#pragma once
// The UI's side of the renderer contract. Each frame the UI system lays out every canvas and lists its
// quads in draw order (screen pixels, origin top-left, y down, as UiQuad says). Textures come from a
// provider the renderer implements; headless runs use the null provider, which draws no text and no
// images but keeps layout, hit testing and the list's geometry identical.
//
//   auto* ui = world.find_system<engine::UiDrawSource>();
//   ui->set_texture_provider(&gl_provider);   // once, after the window exists
//   ui->set_screen_size({w, h});              // on every window resize
//   frame.ui = ui->draw_list();               // after the world's frame, before drawing
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/frame_desc.h"
#include "engine/ui/text/text_renderer.h"

namespace engine {

struct UiTexture {
  TextureId id = 0;       // 0: nothing to draw
  glm::ivec2 size{0, 0};  // pixels
};

// Hands out textures for UI quads. Every call may happen each frame for every visible widget, so an
// implementation caches: images by path, texts by (string, style).
class UiTextureProvider {
 public:
  virtual ~UiTextureProvider() = default;
  // An image asset by its path under the data folder ("textures/scope.png"). {} when it cannot be loaded.
  virtual UiTexture image(const std::string& asset_path) = 0;
  // A text surface: `utf8` is in reading order (TextRenderer joins and orders Arabic after wrapping);
  // render it with TextRenderer and upload. The returned size places the quad, so it must be the image's pixel size.
  virtual UiTexture text(std::string_view utf8, const TextStyle& style) = 0;
  // After the frame's list is built: textures not asked for since the last call may be released.
  virtual void end_frame() {}
};

class NullUiTextureProvider final : public UiTextureProvider {
 public:
  UiTexture image(const std::string&) override { return {}; }
  UiTexture text(std::string_view, const TextStyle&) override { return {}; }
};

// Implemented by the UI system; the renderer finds it with world.find_system<UiDrawSource>().
class UiDrawSource {
 public:
  virtual ~UiDrawSource() = default;
  // nullptr restores the null provider. The provider must outlive its use.
  virtual void set_texture_provider(UiTextureProvider* provider) = 0;
  virtual void set_screen_size(glm::ivec2 pixels) = 0;
  virtual glm::ivec2 screen_size() const = 0;
  // This frame's quads in draw order: canvases by sort order, each tree parents first, siblings in order.
  virtual const std::vector<UiQuad>& draw_list() const = 0;
};

}  // namespace engine
