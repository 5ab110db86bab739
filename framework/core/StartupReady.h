#pragma once
// When the main scene became ready (real time since start-up; negative until then). Start-up marks
// it; the loading window and the program's timed runs read it.
struct StartupReady {
  static float Time() { return time_; }
  static void Mark(float t) { time_ = t; }
  static void Reset() { time_ = -1.0f; }

 private:
  static inline float time_ = -1.0f;
};
