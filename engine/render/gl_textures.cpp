/*
 * Turns asset paths and UI strings into renderer textures and keeps them for reuse. Asset textures
 * stay until destruction, while text textures last only as long as frames keep asking for them.
 * text() marks its entry as used and end_frame() clears the marks and frees the unmarked entries,
 * so it belongs after a frame's last text() call. The destructor frees what is left through
 * renderer_, which must outlive this object.
 */
#include "engine/render/gl_textures.h"

#include <utility>

#include "engine/data/data_files.h"
#include "engine/render/image.h"
#include "engine/ui/text/font_library.h"

namespace engine {

GlTextures::GlTextures(Renderer& renderer, const Log& log, std::filesystem::path data_dir)
    : renderer_(renderer), log_(log), data_dir_(std::move(data_dir)) {}

GlTextures::~GlTextures() {
  for (const auto& by_path : files_)
    for (const auto& [path, id] : by_path)
      if (id) renderer_.free_texture(id);
  for (const auto& [key, entry] : texts_) renderer_.free_texture(entry.id);
}

TextureId GlTextures::texture(const std::string& asset_path, bool clamp) {
  // Wrapping is chosen at upload, so a path used both ways is uploaded twice.
  auto& by_path = files_[clamp ? 1 : 0];
  if (const auto it = by_path.find(asset_path); it != by_path.end()) return it->second;
  TextureId id = 0;
  std::string why;
  if (!asset_file(data_dir_, asset_path)) {
    log_.error("render: texture path \"" + asset_path + "\" must be relative to the data folder");
  } else if (const auto file = resolve_data_file(data_dir_, asset_path, why)) {
    if (const auto image = read_png(file->string(), log_)) id = renderer_.upload(*image, {.repeat = !clamp});
  } else {
    log_.error("render: texture \"" + asset_path + "\" cannot be read from the data folder: " + why);
  }
  by_path.emplace(asset_path, id);  // a failure is remembered too, so it is reported once
  return id;
}

UiTexture GlTextures::image(const std::string& asset_path) {
  const TextureId id = texture(asset_path, true);
  return {id, renderer_.texture_size(id)};
}

TextRenderer& GlTextures::text_renderer() {
  if (!text_renderer_) {
    fonts_ = std::make_unique<FontLibrary>(log_);
    text_renderer_ = std::make_unique<TextRenderer>(*fonts_);
  }
  return *text_renderer_;
}

UiTexture GlTextures::text(std::string_view utf8, const TextStyle& style) {
  if (utf8.empty()) return {};
  std::shared_ptr<const TextImage> surface = text_renderer().render(utf8, style);
  if (!surface || surface->w <= 0 || surface->h <= 0) return {};
  // The key is the surface's address: equal text shares a texture only if the text renderer hands
  // back the same object.
  auto it = texts_.find(surface.get());
  if (it == texts_.end()) {
    PixelImage image;
    image.width = surface->w;
    image.height = surface->h;
    image.pixels = surface->rgba;
    const TextureId id = renderer_.upload(image, {.repeat = false, .smooth = true});
    it = texts_.emplace(surface.get(), TextEntry{surface, id}).first;
  }
  it->second.used = true;
  return {it->second.id, {surface->w, surface->h}};
}

void GlTextures::end_frame() {
  for (auto it = texts_.begin(); it != texts_.end();) {
    // Reads and clears the mark in one step: text last asked for in frame 5 survives that frame's
    // call and is freed by the next.
    if (std::exchange(it->second.used, false)) {
      ++it;
      continue;
    }
    renderer_.free_texture(it->second.id);
    it = texts_.erase(it);
  }
}

}  // namespace engine
