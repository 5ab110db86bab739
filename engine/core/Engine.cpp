/*
 * Runs the frame loop: each step takes the time from the current clock, passes it to Time, then
 * walks the phases in order, running the engine's own work before the hooks of that phase. Hook
 * lists keep their shape while a frame is running: additions wait in a pending list and removals
 * only blank the entry. Both are settled once it is safe to change the lists.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/device/Application.h"
#include "engine/device/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

SteadyClock::SteadyClock()
    : startNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count()) {}

double SteadyClock::Now() {
  // Subtracting as integers first keeps nanosecond precision; 1,500,000,000 ns becomes 1.5.
  int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count();
  return static_cast<double>(ns - startNs_) * 1e-9;
}

namespace {

// The engine layer's own step of a phase; hooks of other modules run after it.
void RunEngineStep(FramePhase phase) {
  switch (phase) {
    case FramePhase::Events: SceneSystem::BeginFrame(); break;
    case FramePhase::Input: Input::BeginFrame(); break;
    case FramePhase::Start: SceneSystem::RunStart(); break;
    case FramePhase::Update: SceneSystem::RunUpdate(); break;
    case FramePhase::Routines: SceneSystem::RunRoutines(); break;
    case FramePhase::Destroy: SceneSystem::RunDestroy(); break;
    case FramePhase::EndOfFrame: SceneSystem::RunEndOfFrame(); break;
    // UIEvents, Animation and Render have no step here and consist of hooks alone.
    default: break;
  }
}

}  // namespace

Engine& Engine::Instance() {
  static Engine e;
  return e;
}

Engine::Engine() { UseManualClock(); }

// The returned id is what RemoveHook takes, and it is valid at once, even while the hook is still
// pending.
int Engine::AddHook(FramePhase phase, Hook hook, int order) {
  int id = nextId_++;
  if (inFrame_) {
    // Hooks added during a frame run from the next frame on.
    pending_.push_back(Pending{phase, Entry{id, order, std::move(hook)}});
    return id;
  }
  Insert(phase, Entry{id, order, std::move(hook)});
  return id;
}

void Engine::Insert(FramePhase phase, Entry entry) {
  auto& list = hooks_[static_cast<int>(phase)];
  int order = entry.order;
  // Stable insert: after every hook of the same or lower order.
  auto it = std::upper_bound(list.begin(), list.end(), order,
                             [](int o, const Entry& e) { return o < e.order; });
  // With orders 0, 0, 5 in the list, a new 0 goes in at index 2.
  list.insert(it, std::move(entry));
}

void Engine::RemoveHook(int id) {
  std::erase_if(pending_, [id](const Pending& p) { return p.entry.id == id; });
  for (auto& list : hooks_) {
    auto it = std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; });
    if (it != list.end()) {
      // Clearing instead of erasing keeps a phase walk in progress valid.
      it->hook = nullptr;
      return;
    }
  }
}

void Engine::Step(float dt) {
  double now;
  float frameDt;
  if (manual_ != nullptr) {
    // A manual clock has nothing to measure, so a negative dt becomes 1/60 s.
    float step = dt >= 0 ? dt : 1.0f / 60.0f;
    manual_->Advance(step);
    now = manual_->Now();
    frameDt = step;
  } else {
    now = clock_->Now();
    frameDt = dt >= 0 ? dt : static_cast<float>(now - lastNow_);
  }
  lastNow_ = now;
  Time::BeginFrame(frameDt, now);

  inFrame_ = true;
  for (int p = 0; p < kFramePhaseCount; ++p) {
    phase_ = static_cast<FramePhase>(p);
    RunEngineStep(phase_);
    auto& list = hooks_[p];
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].hook) {
        Hook h = list[i].hook;  // a hook may remove itself
        h();
      }
    }
    // The walk over this phase is over, so blanked entries can go.
    std::erase_if(list, [](const Entry& e) { return !e.hook; });
  }
  inFrame_ = false;
  phase_ = FramePhase::Events;
  // Inserting in the order of the AddHook calls preserves registration order among equal orders.
  for (auto& p : pending_) Insert(p.phase, std::move(p.entry));
  pending_.clear();
}

// Quit is checked between frames, so the frame that requests it still completes and is counted.
int Engine::RunFrames(int frames, float dt) {
  int done = 0;
  while (done < frames && !Application::quitRequested()) {
    Step(dt);
    ++done;
  }
  return done;
}

// clock_ and manual_ point into ownedClock_. Replacing it destroys the previous clock, so
// references from clock() don't survive a switch.
void Engine::UseManualClock() {
  auto m = std::make_unique<ManualClock>();
  manual_ = m.get();
  clock_ = m.get();
  ownedClock_ = std::move(m);
  lastNow_ = 0.0;
}

void Engine::UseSteadyClock() {
  ownedClock_ = std::make_unique<SteadyClock>();
  clock_ = ownedClock_.get();
  manual_ = nullptr;
  // Starts measuring here, so the first measured frame covers only the time since the switch.
  lastNow_ = clock_->Now();
}

// nextId_ keeps counting, so an id from before the reset can't match a later hook.
void Engine::Reset() {
  for (auto& list : hooks_) list.clear();
  pending_.clear();
  Time::Reset();
  UseManualClock();
}

}  // namespace engine
