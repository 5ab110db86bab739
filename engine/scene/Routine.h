#pragma once
// Routines: the "wait n seconds / next frame / until" code of behaviours, as C++20 coroutines.
//
//   Routine Blink(Behaviour& self) {
//     co_await WaitSeconds{0.3f};
//     co_await NextFrame{};
//     co_await Until{[&] { return ready; }};
//   }
//   id = behaviour.StartRoutine(Blink(*this));
//
// StartRoutine runs the body at once up to its first wait. Waits resume in the routine phase of a later
// frame (scaled time for WaitSeconds, real time for WaitRealtime), EndOfFrame in the end-of-frame phase
// of the same frame, an async operation in the routine phase once it is done. A routine ends with its
// behaviour: when the behaviour is destroyed, when its object stops being active in the hierarchy, or
// when it is stopped by id. Disabling the behaviour alone does not stop it.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class AsyncOperation;

using RoutineId = uint64_t;

namespace detail {
enum class WaitKind { None, NextFrame, Seconds, Realtime, Until, While, EndOfFrame, Operation };
struct Wait {
  WaitKind kind = WaitKind::None;
  int64_t frame = 0;   // frame in which the wait began
  double until = 0.0;  // Seconds / Realtime: resume time
  std::function<bool()> predicate;
  std::shared_ptr<AsyncOperation> op;
};
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    detail::Wait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {
// Common await plumbing: the wait is recorded in the promise; the scheduler decides when to resume.
struct WaitAwaiter {
  explicit WaitAwaiter(Wait w) : wait(std::move(w)) {}
  Wait wait;
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

// The wait types have constructors on purpose: g++ 12 destroys an aggregate temporary of a co_await
// expression twice. Waits of other code must not be aggregates either. The same compiler fault hits a
// lambda temporary with captures that own something (a shared_ptr, a string): build such a wait as a
// named local first (`Until ready{[p] {...}}; co_await ready;`).

// Resume in the next frame's routine phase.
struct NextFrame {
  NextFrame() {}
  detail::WaitAwaiter operator co_await() const;
};
// Resume once `seconds` of game time have passed (never in the frame the wait began).
struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  detail::WaitAwaiter operator co_await() const;
};
// The same in real time (unaffected by time scale).
struct WaitRealtime {
  explicit WaitRealtime(float s) : seconds(s) {}
  float seconds;
  detail::WaitAwaiter operator co_await() const;
};
// Resume in the first later frame in which the predicate is true.
struct Until {
  explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  detail::WaitAwaiter operator co_await() const;
};
// Resume in the first later frame in which the predicate is false.
struct While {
  explicit While(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  detail::WaitAwaiter operator co_await() const;
};
// Resume after this frame has been drawn.
struct EndOfFrame {
  EndOfFrame() {}
  detail::WaitAwaiter operator co_await() const;
};
// Resume once the operation is done (a scene load, a resource request, a file request).
struct WaitFor {
  explicit WaitFor(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
  std::shared_ptr<AsyncOperation> op;
  detail::WaitAwaiter operator co_await() const;
};

}  // namespace engine
