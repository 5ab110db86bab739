#pragma once
// The splash scene's script. It initialises the world, loads the main scene on top of its own and,
// when the loading window reports ready, fades its "Loading" picture out and unloads the scene
// "Splash". Going with its scene, it sends SplashSceneDestroy.
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/CanvasGroup.h"

class Splash : public engine::Behaviour {
 public:
  static constexpr float kFadeTime = 0.3f;

  float time_start = 0.0f;
  engine::Ref<engine::Camera> splash_cam;
  bool needUpdate = false;
  bool updateCheckComplete = false;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Seconds the fade waits after LoadingSceneComplete: the time already spent on the splash while
  // under a second, else 0.3 s.
  static float FadeDelay(float elapsed) { return elapsed < 1.0f ? elapsed : 0.3f; }
  bool fading() const { return fading_; }

 private:
  void OnLoadingSceneComplete();

  engine::Ref<engine::CanvasGroup> fadeGroup_;
  bool fading_ = false;
  bool unloading_ = false;
  float fadeWait_ = 0.0f;
  float fadeTime_ = 0.0f;
};
