#pragma once
// The font fallback chain: an ordered list of faces that together cover every script the game shows
// (Latin with Turkish and Vietnamese letters, Cyrillic, Arabic presentation forms, Simplified Chinese,
// Japanese). Each code point is drawn with the first face that has its glyph; a string is cut into runs
// that share a face. Owns the SDL_ttf session and every opened font; needs no window or video.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

struct FontFace {
  std::string family;
  std::string path;
  long index = 0;         // face inside a .ttc collection
  std::string bold_path;  // empty: embolden the regular face
  long bold_index = 0;
};

// Code points [begin, end) of a decoded string drawn with chain face `face` (-1: no face has them).
struct FontRun {
  int face = -1;
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct FaceMetrics {
  int ascent = 0;   // pixels above the baseline
  int descent = 0;  // pixels below the baseline, positive
};

// Glyph coverage of one run, 0-255 per pixel; `baseline` is the row the run sits on.
struct Coverage {
  int w = 0;
  int h = 0;
  int baseline = 0;
  std::vector<uint8_t> alpha;
};

class FontLibrary {
 public:
  // The system chain found through fontconfig (known Debian paths when fontconfig finds nothing).
  explicit FontLibrary(const Log& log);
  FontLibrary(const Log& log, std::vector<FontFace> chain);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  static std::vector<FontFace> find_system_chain(const Log& log);

  const std::vector<FontFace>& chain() const { return chain_; }
  bool ready() const;  // SDL_ttf is up and the chain is not empty

  bool has_glyph(int face, char32_t cp);
  // First face of the chain with the glyph, -1 when none has it.
  int face_for(char32_t cp);
  // Spaces and combining marks stay with the face before them when it has them, so a word with its
  // accents or a phrase with its spaces is one run.
  std::vector<FontRun> split_runs(std::u32string_view text);

  FaceMetrics metrics(int face, int px, bool bold);
  int advance(int face, int px, bool bold, std::u32string_view run);
  Coverage draw(int face, int px, bool bold, std::u32string_view run);

 private:
  struct Impl;
  const Log& log_;
  std::vector<FontFace> chain_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
