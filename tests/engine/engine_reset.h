#pragma once
// The engine's global state back to a fresh start, between tests that build scenes.
#include "engine/core/Engine.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/res/AssetBundle.h"
#include "engine/res/Resources.h"
#include "engine/scene/SceneSystem.h"

namespace engine::test {

inline void ResetEngine() {
  SceneSystem::Reset();
  AssetBundle::UnloadAll();
  Resources::Reset();
  Input::Reset();
  Screen::Reset();
  Engine::Instance().Reset();
}

}  // namespace engine::test
