#pragma once
// The loading screen shown from LoadingSceneInit until the main scene is ready. The start-up steps
// themselves (privacy step, player file, milestones) are still run by the main scene's StartupLoading
// object; this window only covers the screen while they run and closes itself when they are done.
#include "framework/windows/BaseWindow.h"

class Loading : public BaseWindow {
 public:
  void OnUpdate() override;

 private:
  bool closing_ = false;
};
