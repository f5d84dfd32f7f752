/*
 * Builds an ordered list of font faces and turns runs of text into widths and alpha masks.
 * find_system_chain tries the slots in order and keeps the faces that cover them; the constructor
 * stores that list, and a face number elsewhere is an index into it. Text passes through
 * split_runs, which picks faces with has_glyph and face_for, and each run then goes to advance or
 * draw. They share the caches in Impl, which fill as new sizes and code points turn up, with no
 * locking.
 */
#include "engine/ui/text/font_library.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/ui/text/utf8.h"

namespace engine {
namespace {

struct TtfFontCloser {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using TtfFontPtr = std::unique_ptr<TTF_Font, TtfFontCloser>;

struct FcConfigDestroyer {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct FcPatternDestroyer {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDestroyer>;
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// One place in the chain: fontconfig patterns tried in order, the code points the face must cover,
// and the Debian file to use when fontconfig has nothing.
struct Slot {
  std::vector<const char*> patterns;
  std::vector<char32_t> needs;
  FontFace known;
};

// Built once, on the first call. Slot order becomes chain order, and face_for takes the first face
// with a glyph, so moving a slot changes which font draws the characters that several faces have.
const std::vector<Slot>& chain_slots() {
  static const std::vector<Slot> slots = {
      // Latin (Turkish, Vietnamese, Spanish, Portuguese, French, Indonesian) and Cyrillic.
      {{"Noto Sans", "DejaVu Sans"},
       {U'A', U'ğ', U'ệ', U'Ж', U'ñ', U'ç'},
       {"Noto Sans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0,
        "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", 0}},
      // Arabic, which reaches the renderer already shaped to presentation forms.
      {{"Noto Sans Arabic:lang=ar", "Noto Naskh Arabic:lang=ar"},
       {U'ع', 0xFEB3, 0xFEFB},
       {"Noto Sans Arabic", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0,
        "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf", 0}},
      // Simplified Chinese ahead of Japanese: the shared ideographs take the Chinese forms.
      {{"Noto Sans CJK SC:lang=zh-cn"},
       {U'中', U'の'},
       {"Noto Sans CJK SC", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2,
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2}},
      {{"Noto Sans CJK JP:lang=ja"},
       {U'の'},
       {"Noto Sans CJK JP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0,
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0}},
      // Last resort for symbols and punctuation the others lack.
      {{"DejaVu Sans"},
       {U'A'},
       {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0,
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0}},
  };
  return slots;
}

struct Match {
  std::string family;
  std::string path;
  long index = 0;
  int weight = 0;
  bool covers = false;
};

// FcFontMatch gives the closest installed font even when the named family is absent, so a result
// proves little by itself. covers records whether that face holds every code point in needs. A
// failed parse, a failed match or a missing file path returns a Match with covers false, which the
// caller treats as not found.
Match fc_match(FcConfig* cfg, const std::string& pattern, const std::vector<char32_t>& needs) {
  Match out;
  FcPatternPtr pat(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())));
  if (!pat) return out;
  // Both substitutions have to run before FcFontMatch: the first applies the configuration's
  // rules, the second fills in what the pattern leaves open.
  FcConfigSubstitute(cfg, pat.get(), FcMatchPattern);
  FcDefaultSubstitute(pat.get());
  FcResult result = FcResultNoMatch;
  FcPatternPtr m(FcFontMatch(cfg, pat.get(), &result));
  if (!m) return out;
  // These pointers refer to data owned by m, so the strings are copied into out before m is
  // destroyed.
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  FcCharSet* charset = nullptr;
  if (FcPatternGetString(m.get(), FC_FILE, 0, &file) != FcResultMatch) return out;
  FcPatternGetInteger(m.get(), FC_INDEX, 0, &index);
  // A pattern without a plain integer weight leaves 0 here, which then fails the bold test in
  // find_system_chain.
  FcPatternGetInteger(m.get(), FC_WEIGHT, 0, &out.weight);
  if (FcPatternGetString(m.get(), FC_FAMILY, 0, &family) == FcResultMatch)
    out.family = reinterpret_cast<const char*>(family);
  out.path = reinterpret_cast<const char*>(file);
  out.index = index;
  out.covers =
      FcPatternGetCharSet(m.get(), FC_CHARSET, 0, &charset) == FcResultMatch &&
      std::all_of(needs.begin(), needs.end(), [&](char32_t c) { return FcCharSetHasChar(charset, c); });
  return out;
}

// Marks that attach to the character before them, along with variation selectors (U+FE00 to
// U+FE0F) and the zero width joiner (U+200D). split_runs tries to keep them in the run of their
// base character, because SDL_ttf can only place a mark on a base drawn in the same call.
bool is_combining(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0x064B && c <= 0x065F) || c == 0x200D;
}

bool is_space(char32_t c) {
  return c == U' ' || c == 0x00A0 || c == 0x3000 || c == U'\t';
}

}  // namespace

struct FontLibrary::Impl {
  bool ttf_up = false;
  // A null entry is kept on purpose: a file that fails to open is tried and logged once per size
  // and weight, not on every draw.
  std::unordered_map<uint64_t, TtfFontPtr> fonts;  // (face, px, bold) -> open font; null: failed
  // Answers of face_for, -1 included. They stay valid because the chain does not change after
  // construction.
  std::unordered_map<char32_t, int> face_of;
  std::unordered_set<char32_t> reported_missing;

  // Packs the face above bit 32, the size from bit 1 and bold in bit 0. Face 1 at 16 px bold gives
  // (1 << 32) | 32 | 1. Face must not be negative and px must stay small enough not to reach bit
  // 32; font() checks both before calling.
  static uint64_t key(int face, int px, bool bold) {
    return (static_cast<uint64_t>(face) << 32) | (static_cast<uint64_t>(px) << 1) | (bold ? 1u : 0u);
  }

  TTF_Font* font(const Log& log, const std::vector<FontFace>& chain, int face, int px, bool bold);
};

// For each slot, takes the first pattern whose match covers the needs, then the known file if it
// exists, and otherwise logs a warning and leaves the slot out. A skipped slot moves later faces
// down, so an index is not tied to a script.
std::vector<FontFace> FontLibrary::find_system_chain(const Log& log) {
  std::vector<FontFace> chain;
  std::unique_ptr<FcConfig, FcConfigDestroyer> cfg(FcInitLoadConfigAndFonts());
  if (!cfg) log.warning("fonts: fontconfig could not load its configuration; using known font paths");

  // A face is identified by file and index together, since one .ttc file holds several faces.
  auto present = [&](const std::string& path, long index) {
    return std::any_of(chain.begin(), chain.end(),
                       [&](const FontFace& f) { return f.path == path && f.index == index; });
  };
  for (const Slot& slot : chain_slots()) {
    FontFace face;
    bool found = false;
    for (const char* pattern : slot.patterns) {
      if (!cfg) break;
      Match m = fc_match(cfg.get(), pattern, slot.needs);
      if (!m.covers) continue;
      face.family = m.family;
      face.path = m.path;
      face.index = m.index;
      // The bold file only counts when fontconfig returns the same family at a bold weight.
      Match b = fc_match(cfg.get(), std::string(pattern) + ":weight=bold", slot.needs);
      // Requiring a different file or index stops the regular face from being recorded as its own
      // bold. When any test fails, bold_path stays empty and open_font emboldens the regular face.
      if (b.covers && b.family == m.family && b.weight >= FC_WEIGHT_DEMIBOLD &&
          (b.path != m.path || b.index != m.index)) {
        face.bold_path = b.path;
        face.bold_index = b.index;
      }
      found = true;
      break;
    }
    if (!found && std::filesystem::exists(slot.known.path)) {
      face = slot.known;
      // A known regular file may be installed without its bold partner; clearing the path selects
      // the emboldened style instead of a file that cannot be opened.
      if (!std::filesystem::exists(face.bold_path)) face.bold_path.clear();
      found = true;
    }
    if (!found) {
      log.warning(std::string("fonts: no font found for ") + slot.known.family);
      continue;
    }
    // Two slots can resolve to one face. If the first slot falls back to DejaVu Sans, the last
    // slot finds the same file and adds nothing.
    if (!present(face.path, face.index)) chain.push_back(std::move(face));
  }
  if (chain.empty()) log.error("fonts: no usable font on this system; text will not be drawn");
  return chain;
}

FontLibrary::FontLibrary(const Log& log) : FontLibrary(log, find_system_chain(log)) {}

FontLibrary::FontLibrary(const Log& log, std::vector<FontFace> chain)
    : log_(log), chain_(std::move(chain)), impl_(std::make_unique<Impl>()) {
  // TTF_Init and TTF_Quit are reference counted, so several libraries may live side by side.
  impl_->ttf_up = TTF_Init() == 0;
  // Construction still completes: Impl::font then returns null, so metrics, advance and draw give
  // empty results.
  if (!impl_->ttf_up) log_.error(std::string("fonts: TTF_Init failed: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
  const bool ttf_up = impl_->ttf_up;
  impl_.reset();  // fonts close before the session ends
  if (ttf_up) TTF_Quit();
}

bool FontLibrary::ready() const {
  return impl_->ttf_up && !chain_.empty();
}

namespace {

// Returns a font the caller must close, or null after logging. The bold file and its index are
// chosen together, as the index only has meaning within its own file.
TTF_Font* open_font(const Log& log, const FontFace& f, int px, bool bold) {
  const bool own_bold = bold && !f.bold_path.empty();
  const std::string& path = own_bold ? f.bold_path : f.path;
  TTF_Font* font = TTF_OpenFontIndex(path.c_str(), px, own_bold ? f.bold_index : f.index);
  if (!font) {
    log.error("fonts: cannot open " + path + ": " + TTF_GetError());
    return nullptr;
  }
  if (bold && !own_bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  return font;
}

}  // namespace

// The returned pointer belongs to the cache and lives as long as Impl; callers must not close it.
// Null means that SDL_ttf is down, the face is out of range or the file did not open.
TTF_Font* FontLibrary::Impl::font(const Log& log, const std::vector<FontFace>& chain, int face, int px,
                                  bool bold) {
  if (!ttf_up || face < 0 || face >= static_cast<int>(chain.size())) return nullptr;
  // Clamped before the key is built, so 2000 px and 1024 px share one entry and the size cannot
  // spill into the face bits.
  px = std::clamp(px, 1, 1024);
  auto [it, inserted] = fonts.try_emplace(key(face, px, bold));
  if (inserted) it->second.reset(open_font(log, chain[face], px, bold));
  return it->second.get();
}

// Coverage does not depend on size, so one regular 16 px copy of the face answers for all sizes.
// The bold file is not consulted.
bool FontLibrary::has_glyph(int face, char32_t cp) {
  if (face < 0 || face >= static_cast<int>(chain_.size())) return false;
  TTF_Font* font = impl_->font(log_, chain_, face, 16, false);
  return font && TTF_GlyphIsProvided32(font, cp) != 0;
}

int FontLibrary::face_for(char32_t cp) {
  if (auto it = impl_->face_of.find(cp); it != impl_->face_of.end()) return it->second;
  int found = -1;
  for (int i = 0; i < static_cast<int>(chain_.size()) && found < 0; ++i)
    if (has_glyph(i, cp)) found = i;
  impl_->face_of.emplace(cp, found);
  return found;
}

// Runs cover the text from end to end without gaps, in order, and neighbours have different faces.
// "A の" gives two runs if the first face lacks の: the space stays with A. Code points without a
// face form runs with face -1.
std::vector<FontRun> FontLibrary::split_runs(std::u32string_view text) {
  std::vector<FontRun> runs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    int face = -1;
    if (!runs.empty() && (is_space(c) || is_combining(c)) && has_glyph(runs.back().face, c))
      face = runs.back().face;
    else
      face = face_for(c);
    // insert comes last in the test so that only missing code points enter the set, and each is
    // logged once. Control characters such as '\n' are not reported.
    if (face < 0 && c >= 0x20 && impl_->reported_missing.insert(c).second) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "fonts: no font has a glyph for U+%04X", static_cast<unsigned>(c));
      log_.warning(buf);
    }
    if (!runs.empty() && runs.back().face == face)
      runs.back().end = i + 1;
    else
      runs.push_back({face, i, i + 1});
  }
  return runs;
}

FaceMetrics FontLibrary::metrics(int face, int px, bool bold) {
  TTF_Font* font = impl_->font(log_, chain_, face, px, bold);
  if (!font) return {};
  // SDL_ttf gives the descent as a negative number; the sign is flipped to match FaceMetrics.
  return {TTF_FontAscent(font), -TTF_FontDescent(font)};
}

int FontLibrary::advance(int face, int px, bool bold, std::u32string_view run) {
  TTF_Font* font = impl_->font(log_, chain_, face, px, bold);
  if (!font || run.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, utf8_encode(run).c_str(), &w, &h) != 0) return 0;
  return w;
}

// Draws in white so that the alpha channel alone carries the glyph shape; the renderer adds the
// colour later. An unavailable font or an empty run gives an empty Coverage.
Coverage FontLibrary::draw(int face, int px, bool bold, std::u32string_view run) {
  Coverage out;
  TTF_Font* font = impl_->font(log_, chain_, face, px, bold);
  if (!font || run.empty()) return out;
  out.baseline = TTF_FontAscent(font);
  // A run of spaces has no pixels to draw but still needs its width, because the renderer moves
  // its pen by w. Here h stays 0 and alpha stays empty.
  if (std::all_of(run.begin(), run.end(), is_space)) {
    out.w = advance(face, px, bold, run);
    return out;
  }
  SurfacePtr s(TTF_RenderUTF8_Blended(font, utf8_encode(run).c_str(), SDL_Color{255, 255, 255, 255}));
  if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888)
    s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!s) return out;
  // The surface grows upwards when a glyph rises above the font's ascent (stacked Vietnamese
  // accents), so the baseline moves down by the extra rows.
  out.baseline += std::max(0, s->h - TTF_FontHeight(font));
  out.w = s->w;
  out.h = s->h;
  out.alpha.resize(static_cast<std::size_t>(s->w) * s->h);
  SDL_LockSurface(s.get());
  for (int y = 0; y < s->h; ++y) {
    // Rows are found through pitch, in bytes, because a surface may pad its rows beyond w * 4.
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    // ARGB8888 keeps alpha in the top eight bits of each 32-bit pixel, whatever the byte order.
    for (int x = 0; x < s->w; ++x) out.alpha[static_cast<std::size_t>(y) * s->w + x] = row[x] >> 24;
  }
  SDL_UnlockSurface(s.get());
  return out;
}

}  // namespace engine
