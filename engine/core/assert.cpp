#include "engine/core/assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
// Process-wide on purpose: a check can fire in code that has no world to ask.
std::atomic<AssertHandler> g_handler{nullptr};
}  // namespace

AssertHandler set_assert_handler(AssertHandler handler) {
  AssertHandler previous = g_handler.exchange(handler);
  return previous ? previous : &default_assert_handler;
}

void default_assert_handler(const AssertFailure& f) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", f.file, f.line, f.expression, f.message);
  std::fflush(stderr);
  std::abort();
}

void assert_failed(const AssertFailure& failure) {
  const AssertHandler h = g_handler.load();
  (h ? h : &default_assert_handler)(failure);
}

}  // namespace engine
