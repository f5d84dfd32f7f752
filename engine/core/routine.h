#pragma once
// Timed routines as C++20 coroutines. A component starts one with start_routine(); the world resumes
// it after update each frame once its wait is over:
//
//   engine::Routine Gun::reload() {
//     co_await engine::wait_seconds(1.5f);   // game time; stays put while the time scale is 0
//     co_await engine::next_frame();
//     co_await engine::wait_until([this] { return ready; });
//     co_await other_routine();              // runs a nested routine to its end
//   }
#include <coroutine>
#include <functional>
#include <string>
#include <utility>

namespace engine {

struct RoutineWait {
  enum class Kind { none, next_frame, game_seconds, real_seconds, until, child };
  Kind kind = Kind::none;
  double seconds = 0;            // requested duration
  double until_time = 0;         // filled by the scheduler when the routine suspends
  unsigned long long frame = 0;  // frame at which the wait began
  bool armed = false;            // until_time/frame filled in
  std::function<bool()> predicate;
  std::coroutine_handle<> child;  // a nested routine this one waits for
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::string error;  // set when the body threw
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return bool(h_); }

  // Awaiting a routine runs it as a nested step of the awaiting one.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    void await_suspend(Handle parent) noexcept {
      parent.promise().wait = {};
      parent.promise().wait.kind = RoutineWait::Kind::child;
      parent.promise().wait.child = child;
    }
    void await_resume() noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{h_}; }

 private:
  Handle h_;
};

namespace routine_detail {
inline RoutineWait make_wait(RoutineWait::Kind kind, double seconds = 0) {
  RoutineWait w;
  w.kind = kind;
  w.seconds = seconds;
  return w;
}
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() noexcept {}
};
}  // namespace routine_detail

inline routine_detail::WaitAwaiter next_frame() {
  return {routine_detail::make_wait(RoutineWait::Kind::next_frame)};
}
inline routine_detail::WaitAwaiter wait_seconds(double s) {
  return {routine_detail::make_wait(RoutineWait::Kind::game_seconds, s)};
}
inline routine_detail::WaitAwaiter wait_real_seconds(double s) {
  return {routine_detail::make_wait(RoutineWait::Kind::real_seconds, s)};
}
inline routine_detail::WaitAwaiter wait_until(std::function<bool()> pred) {
  routine_detail::WaitAwaiter a{routine_detail::make_wait(RoutineWait::Kind::until)};
  a.wait.predicate = std::move(pred);
  return a;
}

}  // namespace engine
