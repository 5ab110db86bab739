#pragma once
// A small timeline kept inside an effect behaviour: while playing it hands its progress (time /
// duration) to a callback every frame, waiting `initialPlayDelay` before the first cycle and
// `loopDelay` before each further one (negative progress meanwhile). Its step sits in a list that
// the owning behaviour runs each frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/util/Enum.h"

class FXEffectPlayer {
 public:
  // The animator update modes; the unscaled one runs on unscaled frame time.
#define FX_UPDATE_MODE_VALUES(X) X(Normal, 0) X(AnimatePhysics, 1) X(UnscaledTime, 2)
  ENGINE_ENUM_MEMBER(UpdateMode, int32_t, FX_UPDATE_MODE_VALUES);
#undef FX_UPDATE_MODE_VALUES

  struct UpdateAction {
    const FXEffectPlayer* owner = nullptr;
    std::function<void()> step;
  };

  bool play = false;
  float initialPlayDelay = 0.0f;
  float duration = 1.0f;
  bool loop = false;
  float loopDelay = 0.0f;
  UpdateMode updateMode = UpdateMode::Normal;
  std::vector<UpdateAction> updateActions;
  float _time = 0.0f;
  std::function<void(float)> _callback;

  void OnEnable(std::function<void(float)> callback);
  void OnDisable();
  void Play(bool reset, std::function<void(float)> callback = nullptr);
  void Stop(bool reset);
  // One frame: the engine's frame time (unscaled in the unscaled mode).
  void OnUpdate();
  void Step(float deltaTime);
  // Runs every step of the list in order.
  void RunUpdateActions();
};
