/*
 * Turns co_await on the waiting types into a Wait record kept in the coroutine's promise. Each
 * operator co_await fills in the kind and its data; on suspension WaitAwaiter adds the current
 * frame and converts durations to deadlines. This code only records the wait and does not resume
 * the routine.
 */
#include "engine/scene/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  // Nothing is thrown across subsystems: the routine ends with a logged error.
  try {
    // Rethrows the exception being handled so that the handlers below can tell its type.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an exception");
  }
}

namespace detail {

// The clock is read at suspension, so a 2 second wait begun at time 10 gets until = 12. Seconds
// uses the scene clock, Realtime the startup clock.
void WaitAwaiter::await_suspend(Routine::Handle h) {
  Wait w = wait;
  w.frame = SceneSystem::frame();
  if (w.kind == WaitKind::Seconds) w.until += SceneSystem::time();
  if (w.kind == WaitKind::Realtime) w.until += Time::realtimeSinceStartupAsDouble();
  h.promise().wait = std::move(w);
}

// A null or finished operation continues at once; all other kinds suspend, even for zero seconds
// or a predicate that already holds.
bool WaitAwaiter::await_ready() const noexcept {
  return wait.kind == WaitKind::Operation && (!wait.op || wait.op->isDone());
}

Wait MakeWait(WaitKind kind) {
  Wait w;
  w.kind = kind;
  return w;
}

}  // namespace detail

detail::WaitAwaiter NextFrame::operator co_await() const {
  return detail::WaitAwaiter(detail::MakeWait(detail::WaitKind::NextFrame));
}

detail::WaitAwaiter WaitSeconds::operator co_await() const {
  detail::Wait w = detail::MakeWait(detail::WaitKind::Seconds);
  // Still a duration here; await_suspend makes it a deadline.
  w.until = seconds;
  return detail::WaitAwaiter(std::move(w));
}

detail::WaitAwaiter WaitRealtime::operator co_await() const {
  detail::Wait w = detail::MakeWait(detail::WaitKind::Realtime);
  w.until = seconds;
  return detail::WaitAwaiter(std::move(w));
}

detail::WaitAwaiter Until::operator co_await() const {
  detail::Wait w = detail::MakeWait(detail::WaitKind::Until);
  w.predicate = predicate;
  return detail::WaitAwaiter(std::move(w));
}

detail::WaitAwaiter While::operator co_await() const {
  detail::Wait w = detail::MakeWait(detail::WaitKind::While);
  w.predicate = predicate;
  return detail::WaitAwaiter(std::move(w));
}

detail::WaitAwaiter EndOfFrame::operator co_await() const {
  return detail::WaitAwaiter(detail::MakeWait(detail::WaitKind::EndOfFrame));
}

detail::WaitAwaiter WaitFor::operator co_await() const {
  detail::Wait w = detail::MakeWait(detail::WaitKind::Operation);
  w.op = op;
  return detail::WaitAwaiter(std::move(w));
}

}  // namespace engine
