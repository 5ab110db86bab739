#include "windows/Loading.h"

#include "engine/scene/GameObject.h"
#include "framework/core/StartupReady.h"

void Loading::OnUpdate() {
  if (closing_ || StartupReady::Time() < 0.0f) return;
  closing_ = true;
  // The still picture of the start goes with the loading screen: it would cover the card field.
  if (engine::GameObject* picture = engine::GameObject::Find("Canvas/LoadingImage")) picture->SetActive(false);
  CloseWindow();
}
