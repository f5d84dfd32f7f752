#pragma once
// The OpenGL 3.3 backend. It draws a FrameDesc: per enabled camera in depth order, the clear, the opaque
// items, the sky, the transparent items back to front; then the UI overlay. Items that share a mesh and
// texture are drawn in one instanced call (blended ones only when they are neighbours back to front).
// Lambert + ambient lighting and exponential-squared fog; no shadows.
// Owns every GPU resource it hands out ids for; all calls need the window's context current.
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/render/frame_desc.h"
#include "engine/render/image.h"
#include "engine/render/primitives.h"
#include "engine/render/window.h"

namespace engine {

struct TextureOptions {
  bool repeat = true;  // wrap, else clamp to edge (UI art, the sky)
  bool smooth = true;  // linear filtering with mipmaps, else nearest
};

struct RenderStats {
  int cameras = 0;
  int items = 0;   // meshes drawn, all cameras
  int culled = 0;  // items outside a camera's view
  int ui_quads = 0;
  int state_binds = 0;  // mesh or texture changes: what the opaque sort keeps low
  int draw_calls = 0;   // every GL draw of the frame: meshes, sky and UI
  long triangles = 0;   // of those draws
};

class Renderer {
 public:
  Renderer(Window& window, const Log& log);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws into the back buffer; the caller swaps. Unknown mesh or texture ids log once each and are
  // skipped (meshes) or drawn white (textures).
  void draw(const FrameDesc& frame);
  const RenderStats& last_stats() const;

  // Image rows are top-down; the texture's v = 0 is the image's bottom row, as mesh uvs expect.
  // An empty image logs and returns 0.
  TextureId upload(const PixelImage& image, TextureOptions options = {});
  bool update(TextureId id, const PixelImage& image);  // the size may change
  void free_texture(TextureId id);
  glm::ivec2 texture_size(TextureId id) const;  // zero for an unknown id

  // Uploaded once. Malformed data logs the reason and returns 0.
  MeshId register_mesh(const MeshData& mesh);
  void free_mesh(MeshId id);  // primitives cannot be freed

  // The back buffer as drawn so far, rows top-down, opaque.
  PixelImage read_pixels() const;
  bool save_screenshot(const std::string& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
