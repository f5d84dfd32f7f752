/*
 * Lays out text in lines, draws it into an RGBA image and caches the images by text and style.
 * render looks up a key and calls render_uncached on a miss. That decodes the text, cuts each
 * paragraph into lines through Layout, takes a common line height from the faces used, gathers all
 * glyphs in one coverage buffer and colours it at the end. Layout has to be told the current
 * paragraph before it measures or orders any of its text.
 */
#include "engine/ui/text/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/ui/text/arabic_shaper.h"
#include "engine/ui/text/font_library.h"
#include "engine/ui/text/utf8.h"

namespace engine {
namespace {

// Clamps first, so colours outside 0-1 saturate instead of wrapping; 0.5 becomes 127.5 and rounds
// to 128.
uint8_t to_byte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The no-break space U+00A0 is left out, so words joined by it stay on one line.
bool is_break_space(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000;
}

// Chinese and Japanese lines may break between any two characters.
bool is_cjk(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

// begin and end index the whole decoded text in reading order, not the paragraph and not the
// displayed order.
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;  // trailing spaces excluded
  int width = 0;
  int paragraph = -1;  // its right-to-left capable paragraph, -1 for plain text
};

// A paragraph with Arabic in it, starting at `offset` in the whole text.
struct ShapedParagraph {
  std::size_t offset = 0;
  BidiParagraph bidi;
};

// Holds references to the fonts and the style and a bare pointer to the current paragraph, so all
// three must outlive its use.
class Layout {
 public:
  Layout(FontLibrary& fonts, const TextStyle& style) : fonts_(fonts), style_(style) {}

  // Lines of the paragraph being laid out are measured and drawn as they are displayed.
  void set_paragraph(const ShapedParagraph* p, int index) {
    shaped_ = p;
    index_ = index;
  }

  // The code points of [begin, end) in drawing order: Arabic joined and each line ordered on its own.
  std::u32string shown(std::u32string_view text, std::size_t begin, std::size_t end) const {
    if (!shaped_) return std::u32string(text.substr(begin, end - begin));
    return shaped_->bidi.visual(begin - shaped_->offset, end - shaped_->offset);
  }

  // Measures the displayed form, since joined Arabic letters differ in width from separate ones.
  // Runs with no face are measured with face 0, the same substitute used for drawing.
  int width(std::u32string_view text, std::size_t begin, std::size_t end) {
    const std::u32string s = shown(text, begin, end);
    int w = 0;
    for (const FontRun& r : fonts_.split_runs(s))
      w += fonts_.advance(std::max(r.face, 0), style_.size_px, style_.bold,
                          std::u32string_view(s).substr(r.begin, r.end - r.begin));
    return w;
  }

  // Greedy breaking at spaces and between CJK characters; a word longer than the whole width is cut
  // between characters, one character per line at the least.
  void wrap(std::u32string_view text, std::size_t begin, std::size_t end, std::vector<Line>& out) {
    const int limit = style_.wrap_width;
    std::size_t line_start = begin;
    while (line_start < end) {
      std::size_t last_fit = line_start;  // end of the longest prefix that fits, at a break
      for (std::size_t i = line_start; i < end;) {
        std::size_t seg_end = i;  // a word, a single CJK character, or a run of spaces
        if (is_break_space(text[seg_end])) {
          while (seg_end < end && is_break_space(text[seg_end])) ++seg_end;
        } else if (is_cjk(text[seg_end])) {
          ++seg_end;
        } else {
          while (seg_end < end && !is_break_space(text[seg_end]) && !is_cjk(text[seg_end])) ++seg_end;
        }
        // Spaces are accepted without measuring because push_line trims them from the end of the
        // line. The prefix is measured afresh from line_start each time, as Arabic forms and runs
        // depend on their neighbours.
        if (!is_break_space(text[i]) && width(text, line_start, seg_end) > limit) break;
        last_fit = seg_end;
        i = seg_end;
      }
      if (last_fit == line_start) {
        // Nothing fits at a break: cut the word.
        std::size_t cut = line_start + 1;
        while (cut < end && width(text, line_start, cut + 1) <= limit) ++cut;
        last_fit = cut;
      }
      push_line(text, line_start, last_fit, out);
      line_start = last_fit;
      while (line_start < end && is_break_space(text[line_start])) ++line_start;
    }
  }

  void push_line(std::u32string_view text, std::size_t begin, std::size_t end, std::vector<Line>& out) {
    std::size_t trimmed = end;
    while (trimmed > begin && is_break_space(text[trimmed - 1])) --trimmed;
    out.push_back({begin, trimmed, width(text, begin, trimmed), index_});
  }

 private:
  FontLibrary& fonts_;
  const TextStyle& style_;
  const ShapedParagraph* shaped_ = nullptr;
  int index_ = -1;
};

}  // namespace

TextRenderer::TextRenderer(FontLibrary& fonts, std::size_t cache_capacity)
    : fonts_(fonts), capacity_(std::max<std::size_t>(cache_capacity, 1)) {}

TextRenderer::~TextRenderer() = default;

TextImage TextRenderer::render_uncached(std::string_view utf8, const TextStyle& style) {
  const std::u32string text = utf8_decode(utf8);
  if (text.empty() || style.size_px <= 0) return {};
  Layout layout(fonts_, style);

  // Lines are cut in reading order, then each is put in display order, so a wrapped right-to-left
  // paragraph reads from its top line down.
  std::vector<Line> lines;
  std::vector<ShapedParagraph> shaped;
  // All shaped paragraphs are collected before layout begins, because Layout keeps a pointer into
  // this vector and growing it could move the elements. The <= lets text ending in '\n' produce a
  // last empty line: "a\n" has paragraphs at 0 and 2.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    const std::u32string_view paragraph = std::u32string_view(text).substr(start, end - start);
    if (has_arabic(paragraph)) shaped.push_back({start, BidiParagraph(paragraph)});
    start = end + 1;
  }
  std::size_t next_shaped = 0;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    // Both loops visit the paragraphs in the same order, so comparing with the next stored offset
    // is enough to pair them.
    const bool is_shaped = next_shaped < shaped.size() && shaped[next_shaped].offset == start;
    layout.set_paragraph(is_shaped ? &shaped[next_shaped] : nullptr, is_shaped ? int(next_shaped) : -1);
    if (is_shaped) ++next_shaped;
    // wrap adds no line for an empty range, so an empty paragraph goes to push_line to keep its
    // blank row.
    if (style.wrap_width > 0 && end > start)
      layout.wrap(text, start, end, lines);
    else
      layout.push_line(text, start, end, lines);
    start = end + 1;
  }

  // Every line uses the tallest face met anywhere in the text, so lines stay evenly spaced.
  const std::vector<FontRun> runs = fonts_.split_runs(text);
  int ascent = 0, descent = 0;
  for (const FontRun& r : runs) {
    if (text[r.begin] == U'\n') continue;
    const FaceMetrics m = fonts_.metrics(std::max(r.face, 0), style.size_px, style.bold);
    ascent = std::max(ascent, m.ascent);
    descent = std::max(descent, m.descent);
  }
  const int line_h = ascent + descent;
  // The floor of 1 keeps successive baselines moving down even with a zero or negative line
  // spacing.
  const int step = std::max(1, static_cast<int>(std::lround(line_h * style.line_spacing)));

  int w = style.wrap_width;
  if (w <= 0)
    for (const Line& l : lines) w = std::max(w, l.width);
  // With ascent 30, descent 10, spacing 1.5 and three lines, step is 60, the height is 40 + 120 =
  // 160 and the baselines fall at 30, 90 and 150.
  const int h = line_h + step * (static_cast<int>(lines.size()) - 1);
  if (w <= 0 || h <= 0) return {};

  std::vector<uint8_t> cov(static_cast<std::size_t>(w) * h, 0);
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    int pen = 0;
    if (style.align == TextAlign::centre) pen = (w - line.width) / 2;
    if (style.align == TextAlign::right) pen = w - line.width;
    const int baseline = ascent + step * static_cast<int>(li);
    // The line's own paragraph is restored first, since shown() works on whichever paragraph was
    // set last.
    layout.set_paragraph(line.paragraph >= 0 ? &shaped[std::size_t(line.paragraph)] : nullptr,
                         line.paragraph);
    const std::u32string shown = layout.shown(text, line.begin, line.end);
    const std::u32string_view view = shown;
    for (const FontRun& r : fonts_.split_runs(view)) {
      const Coverage c =
          fonts_.draw(std::max(r.face, 0), style.size_px, style.bold, view.substr(r.begin, r.end - r.begin));
      // Lines up the baselines of runs from different fonts. The result can be negative for tall
      // accents, so rows and columns outside the image are skipped below.
      const int top = baseline - c.baseline;
      for (int y = 0; y < c.h; ++y) {
        const int dy = top + y;
        if (dy < 0 || dy >= h) continue;
        for (int x = 0; x < c.w; ++x) {
          const int dx = pen + x;
          if (dx < 0 || dx >= w) continue;
          const unsigned s = c.alpha[static_cast<std::size_t>(y) * c.w + x];
          uint8_t& d = cov[static_cast<std::size_t>(dy) * w + dx];
          // Where glyphs overlap, coverage builds up without passing 255: 128 over 128 gives 128 +
          // 128 * 127 / 255 = 191.
          d = static_cast<uint8_t>(s + d * (255 - s) / 255);
        }
      }
      pen += c.w;
    }
  }

  TextImage img;
  img.w = w;
  img.h = h;
  img.rgba.resize(cov.size() * 4);
  const uint8_t r = to_byte(style.colour.r), g = to_byte(style.colour.g), b = to_byte(style.colour.b);
  const unsigned a = to_byte(style.colour.a);
  for (std::size_t i = 0; i < cov.size(); ++i) {
    uint8_t* p = &img.rgba[i * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    // Adding 127 rounds to the nearest value; at full opacity the coverage comes through
    // unchanged.
    p[3] = static_cast<uint8_t>((cov[i] * a + 127) / 255);
  }
  return img;
}

// The text is hashed by content, not address, so a key viewing the caller's buffer finds the entry
// whose key views the cached copy.
std::size_t TextRenderer::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::string_view>{}(k.text);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(static_cast<std::size_t>(k.size_px));
  mix(k.rgba);
  mix(k.bold);
  mix(static_cast<std::size_t>(k.align));
  mix(static_cast<std::size_t>(k.wrap_width));
  uint32_t spacing_bits = 0;
  std::memcpy(&spacing_bits, &k.line_spacing, sizeof spacing_bits);
  mix(spacing_bits);
  return h;
}

TextRenderer::Key TextRenderer::make_key(std::string_view utf8, const TextStyle& s) {
  // Colours are keyed at the precision they are drawn with.
  const uint32_t rgba = (uint32_t{to_byte(s.colour.r)} << 24) | (uint32_t{to_byte(s.colour.g)} << 16) |
                        (uint32_t{to_byte(s.colour.b)} << 8) | to_byte(s.colour.a);
  // Zero and negative wrap widths both mean no wrapping, so they share one entry.
  return {utf8, s.size_px, rgba, s.bold, s.align, std::max(s.wrap_width, 0), s.line_spacing};
}

std::shared_ptr<const TextImage> TextRenderer::render(std::string_view utf8, const TextStyle& style) {
  const Key probe = make_key(utf8, style);
  if (auto it = index_.find(probe); it != index_.end()) {
    // splice relinks the node without copying it, so the iterator stored in index_ stays valid.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->image;
  }
  if (lru_.size() >= capacity_) {
    // The index entry goes first because its key views the text inside the list node. Images
    // already handed out survive through their shared_ptr.
    index_.erase(lru_.back().key);
    lru_.pop_back();
  }
  auto image = std::make_shared<const TextImage>(render_uncached(utf8, style));
  lru_.push_front(Entry{std::string(utf8), probe, image});
  Entry& e = lru_.front();
  // probe still views the caller's buffer, which may not outlive this call. The key is pointed at
  // the node's own string before it enters the index.
  e.key.text = e.text;
  index_.emplace(e.key, lru_.begin());
  return image;
}

// Leaves the recency order alone, so asking does not protect an entry from eviction.
bool TextRenderer::is_cached(std::string_view utf8, const TextStyle& style) const {
  return index_.contains(make_key(utf8, style));
}

}  // namespace engine
