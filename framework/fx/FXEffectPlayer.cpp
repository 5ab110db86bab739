#include "framework/fx/FXEffectPlayer.h"

#include <algorithm>
#include <utility>

#include "engine/device/Time.h"

void FXEffectPlayer::OnEnable(std::function<void(float)> callback) {
  const bool listed =
      std::any_of(updateActions.begin(), updateActions.end(), [this](const UpdateAction& a) { return a.owner == this; });
  if (!listed) updateActions.push_back(UpdateAction{this, [this] { OnUpdate(); }});
  _time = play ? -initialPlayDelay : 0.0f;
  _callback = std::move(callback);
}

void FXEffectPlayer::OnDisable() {
  _callback = nullptr;
  std::erase_if(updateActions, [this](const UpdateAction& a) { return a.owner == this; });
}

void FXEffectPlayer::Play(bool reset, std::function<void(float)> callback) {
  if (reset) _time = 0.0f;
  play = true;
  if (callback) _callback = std::move(callback);
}

void FXEffectPlayer::Stop(bool reset) {
  if (reset) {
    _time = 0.0f;
    if (_callback) _callback(0.0f);
  }
  play = false;
}

void FXEffectPlayer::OnUpdate() {
  Step(updateMode == UpdateMode::UnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime());
}

void FXEffectPlayer::Step(float dt) {
  if (!play || !_callback) return;
  const float t = _time + dt;
  _time = t;
  if (t >= duration) {
    play = loop;
    _time = loop ? -loopDelay : 0.0f;
  }
  // A zero duration has no share to report: it is always at its end.
  _callback(duration > 0.0f ? t / duration : 1.0f);
}

void FXEffectPlayer::RunUpdateActions() {
  // A step may change the list (a player disabled from its callback): walk by index, each step copied.
  for (size_t i = 0; i < updateActions.size(); ++i) {
    auto step = updateActions[i].step;
    if (step) step();
  }
}
