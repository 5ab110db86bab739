#pragma once
// The main scene's script (on its root canvas "Canvas"). It initialises the world, starts the settings
// load and, once the language table is in, sends LoadingSceneInit, which sets the rest of start-up
// going. When the main scene runs without the splash scene it sends SplashSceneDestroy itself, on
// LoadingSceneComplete; otherwise the splash script sends it when it goes.
#include <cstdint>

#include "engine/scene/Behaviour.h"


class Main : public engine::Behaviour {
 public:
  bool isSplash = false;  // the world existed already: the splash scene came first
  uint32_t localizationR = 0;
  uint32_t loadSettR = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnNewLocalizationReady();
  void OnLoadingSceneComplete();
};
