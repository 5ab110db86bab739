#pragma once
// Frame time as game code reads it. The frame loop (engine::Engine) is the only writer.
#include <cstdint>

namespace engine {

class Time {
 public:
  // A stalled window must not teleport timers: one frame never advances more than this.
  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
  // Weight of the newest frame in the smoothed frame time (an exponential running average).
  static constexpr float kSmoothFactor = 0.2f;

  static float deltaTime();
  static float unscaledDeltaTime();  // time scale never changes in this game, so equals deltaTime
  static float smoothDeltaTime();
  static float time();                 // sum of frame times since start
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static int32_t frameCount();

  // Frame driver: called once per frame before anything reads the values.
  static void BeginFrame(float rawDelta, double realtimeNow);
  static void Reset();
};

}  // namespace engine
