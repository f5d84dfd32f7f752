#pragma once
// Checks for programmer errors in engine calls (a body of the wrong type, an index past the end).
// They stay on in release builds and go through one settable handler: the default writes the failure
// to stderr and aborts; tests install one that throws or records. A stale handle is not a programmer
// error: calls through one are silent no-ops and never reach this.
//
// If a handler returns, the failing call goes on as the call site's documented fallback (usually a
// no-op), so every check is followed by code that is safe to run after it fails.

namespace engine {

struct AssertFailure {
  const char* expression;
  const char* message;
  const char* file;
  int line;
};

using AssertHandler = void (*)(const AssertFailure&);

// Installs `handler` (nullptr restores the default) and returns the previous one.
AssertHandler set_assert_handler(AssertHandler handler);
void default_assert_handler(const AssertFailure& failure);
void assert_failed(const AssertFailure& failure);

}  // namespace engine

// Evaluates to `cond`, so a call site can write `if (!SKY_ASSERT(i < n, "...")) return;`.
#define SKY_ASSERT(cond, message) \
  (static_cast<bool>(cond) ? true : (::engine::assert_failed({#cond, message, __FILE__, __LINE__}), false))
