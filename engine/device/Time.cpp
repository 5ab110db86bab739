/*
 * Keeps one process-wide record of frame times, which BeginFrame rewrites each frame and the
 * getters read.
 */
#include "engine/device/Time.h"

#include <algorithm>

namespace engine {
namespace {
struct State {
  float delta = 0.0f;
  float smooth = 1.0f / 60.0f;
  double time = 0.0;
  double realtime = 0.0;
  int32_t frames = 0;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

float Time::deltaTime() { return state().delta; }
float Time::unscaledDeltaTime() { return state().delta; }
float Time::smoothDeltaTime() { return state().smooth; }
float Time::time() { return static_cast<float>(state().time); }
float Time::realtimeSinceStartup() { return static_cast<float>(state().realtime); }
double Time::realtimeSinceStartupAsDouble() { return state().realtime; }
int32_t Time::frameCount() { return state().frames; }

void Time::BeginFrame(float rawDelta, double realtimeNow) {
  State& s = state();
  float dt = std::clamp(rawDelta, 0.0f, kMaxDeltaTime);
  s.delta = dt;
  // The first frame seeds the average, so the 1/60 default never blends in; later frames move it a
  // fifth of the way: 0.020 with a new 0.030 gives 0.022.
  s.smooth = s.frames == 0 ? dt : s.smooth + (dt - s.smooth) * kSmoothFactor;
  s.time += dt;
  // Not clamped, so after a stall it can run ahead of time().
  s.realtime = realtimeNow;
  ++s.frames;
}

void Time::Reset() { state() = State{}; }

}  // namespace engine
