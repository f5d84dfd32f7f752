#pragma once
// Draws UTF-8 text into an RGBA8 image with the fallback chain, so one line may mix fonts on a shared
// baseline. Needs SDL_ttf only: no window, no video. Text comes in reading order: lines are cut first
// and then Arabic is joined and each line put in display order (BidiParagraph), so a wrapped
// right-to-left paragraph keeps its first words on its first line.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

class FontLibrary;

// Top row first, straight (not premultiplied) alpha. Pixels the text does not touch keep the text
// colour with alpha 0, so filtering at glyph edges does not darken them.
struct TextImage {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> rgba;
};

enum class TextAlign { left, centre, right };

struct TextStyle {
  int size_px = 32;
  glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};  // 0-1 per channel
  bool bold = false;
  TextAlign align = TextAlign::left;
  int wrap_width = 0;         // pixels; 0 breaks lines at '\n' only. When set, it is the image width.
  float line_spacing = 1.0f;  // distance between baselines as a multiple of the line height
};

class TextRenderer {
 public:
  explicit TextRenderer(FontLibrary& fonts, std::size_t cache_capacity = 256);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // A string drawn again with the same style returns the same image, found by one hash lookup; the
  // least recently drawn entry leaves when the cache is full. Empty text gives a 0x0 image.
  std::shared_ptr<const TextImage> render(std::string_view utf8, const TextStyle& style);
  TextImage render_uncached(std::string_view utf8, const TextStyle& style);

  bool is_cached(std::string_view utf8, const TextStyle& style) const;
  std::size_t cache_size() const { return lru_.size(); }
  std::size_t cache_capacity() const { return capacity_; }

 private:
  // The cache key; `text` points into the owning list node, whose address never changes.
  struct Key {
    std::string_view text;
    int size_px;
    uint32_t rgba;
    bool bold;
    TextAlign align;
    int wrap_width;
    float line_spacing;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    std::string text;
    Key key;
    std::shared_ptr<const TextImage> image;
  };
  static Key make_key(std::string_view utf8, const TextStyle& style);

  FontLibrary& fonts_;
  std::size_t capacity_;
  std::list<Entry> lru_;  // most recent first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace engine
