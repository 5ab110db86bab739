#include "windows/Loading.h"

#include "framework/startup/StartupLoading.h"

void Loading::OnUpdate() {
  if (closing_ || StartupLoading::ReadyTime() < 0.0f) return;
  closing_ = true;
  CloseWindow();
}
