// A HUD redraws the same labels every frame: the cached path must cost a lookup, not a render.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/ui/text/arabic_shaper.h"
#include "engine/ui/text/font_library.h"
#include "engine/ui/text/text_renderer.h"

namespace {

// Built on first use and kept until the program exits, so the benchmarks share one log.
engine::Log& bench_log() {
  static engine::Log log;
  return log;
}

// Shared so that each benchmark does not set up fonts again. The log is constructed first and
// therefore outlives the library.
engine::FontLibrary& fonts() {
  static engine::FontLibrary library(bench_log());
  return library;
}

void BM_CachedLabel(benchmark::State& state) {
  engine::TextRenderer r(fonts());
  engine::TextStyle style;
  style.size_px = 32;
  // Fills the cache before timing; the loop must repeat the same text and style to measure only
  // hits.
  r.render("ENEMIES KILLED 12", style);
  for (auto _ : state) benchmark::DoNotOptimize(r.render("ENEMIES KILLED 12", style));
}
BENCHMARK(BM_CachedLabel);

void BM_RenderUncached(benchmark::State& state, const char* text) {
  engine::TextRenderer r(fonts());
  engine::TextStyle style;
  style.size_px = 32;
  for (auto _ : state) benchmark::DoNotOptimize(r.render_uncached(text, style));
}
BENCHMARK_CAPTURE(BM_RenderUncached, latin, "LEVEL COMPLETED");
BENCHMARK_CAPTURE(BM_RenderUncached, chinese, "关卡完成");
BENCHMARK_CAPTURE(BM_RenderUncached, mixed_scripts, "PLAY 开始 ИГРАТЬ");

void BM_ShapeArabic(benchmark::State& state) {
  // The sample mixes Arabic words with Western digits, so both pass through the shaper.
  for (auto _ : state) benchmark::DoNotOptimize(engine::shape_arabic_for_ltr("عملة 100 العربية"));
}
BENCHMARK(BM_ShapeArabic);

}  // namespace
