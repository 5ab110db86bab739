#pragma once
// The start-up steps of the loading window, for as long as the game has no loading window: on
// LoadingSceneInit it reports LoadingSceneComplete, confirms the privacy step once the settings are in
// (GDPRConfirm, which starts the sound preload; the confirmation is saved with the settings), has the
// player file loaded once the tables are in, and marks the main scene ready when the sounds, the
// tables and the player file are all in. It lives on the main scene's object "StartupLoading"; the
// loading window replaces it.
#include <cstdint>

#include "engine/scene/Behaviour.h"
#include "framework/core/StartupReady.h"

class StartupLoading : public engine::Behaviour {
 public:
  // Set by the program for timed runs: quit once the main scene is ready.
  static inline bool quitWhenReady = false;
  // Real time since start-up at which the main scene became ready; negative until then.
  static float ReadyTime() { return StartupReady::Time(); }
  static void ResetReady() { StartupReady::Reset(); }

  bool sceneInit = false, gdprConfirm = false, soundReady = false, tablesReady = false, localData = false;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void CheckReady();
};
