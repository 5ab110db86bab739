#pragma once
// The frame loop. One Step() is one frame; the phase order is fixed so that, for example, window
// requests made by a click are seen by the game systems in the same frame:
//   Events      pump backend events, update Time (frame time clamped)
//   Input       build this frame's touches and keys
//   UIEvents    the event system ray-casts the pointer and delivers clicks, drags, scrolls
//   Start       pending Start calls of behaviours created or enabled since the last frame
//   Update      Update of every enabled behaviour (WorldMgr first; it runs the world's systems)
//   Routines    routines resume; scene async operations advance
//   Animation   animators, legacy animations, particles; animation events fire; IK pass
//   Destroy     deferred and timed destroys, with OnDisable/OnDestroy
//   Render      cameras by depth, then the canvas; present
//   EndOfFrame  end-of-frame waits resume
// Subsystems of the engine layer hook their work into a phase; within a phase hooks run by `order`,
// then by registration.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class FramePhase { Events, Input, UIEvents, Start, Update, Routines, Animation, Destroy, Render, EndOfFrame };
inline constexpr int kFramePhaseCount = 10;

// Where real time comes from: a manual clock in headless runs, the steady clock in a window.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual double Now() = 0;  // seconds since start-up
};

class ManualClock : public IClock {
 public:
  double Now() override { return now_; }
  void Advance(double seconds) { now_ += seconds; }
 private:
  double now_ = 0.0;
};

class SteadyClock : public IClock {
 public:
  SteadyClock();
  double Now() override;
 private:
  int64_t startNs_;
};

class Engine {
 public:
  using Hook = std::function<void()>;

  static Engine& Instance();

  int AddHook(FramePhase phase, Hook hook, int order = 0);
  void RemoveHook(int id);

  // Headless: the manual clock advances by dt and the frame sees dt. Real-time: dt < 0 means
  // "measure from the clock".
  void Step(float dt);
  // Runs `frames` frames of `dt` each (headless) and stops early when the application quits.
  int RunFrames(int frames, float dt);

  void UseManualClock();
  void UseSteadyClock();
  IClock& clock() { return *clock_; }
  ManualClock* manualClock() { return manual_; }

  FramePhase currentPhase() const { return phase_; }
  bool inFrame() const { return inFrame_; }

  // Drops every hook and resets Time (tests).
  void Reset();

 private:
  Engine();
  struct Entry {
    int id;
    int order;
    Hook hook;
  };
  struct Pending {
    FramePhase phase;
    Entry entry;
  };
  void Insert(FramePhase phase, Entry entry);
  std::array<std::vector<Entry>, kFramePhaseCount> hooks_;
  std::vector<Pending> pending_;
  std::unique_ptr<IClock> ownedClock_;
  IClock* clock_ = nullptr;
  ManualClock* manual_ = nullptr;
  double lastNow_ = 0.0;
  int nextId_ = 1;
  FramePhase phase_ = FramePhase::Events;
  bool inFrame_ = false;
};

}  // namespace engine
