#pragma once
// The game's own world on the null backend, as the window benchmarks share it: the tables and a fresh
// player loaded, a canvas with its event system, the 2D and 3D cameras, the UI and location atlases,
// a manual frame clock of 1/60 s.
#include <unistd.h>

#include <any>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/local/Cipher.h"
#include "data/manager/DataMgr.h"
#include "engine/backend/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/res/AssetBundle.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/windows/WindowMgr.h"

namespace benchworld {

namespace fs = std::filesystem;

inline constexpr float kDt = 1.0f / 60.0f;

inline void Step(int n = 1) {
  for (int i = 0; i < n; ++i) engine::Engine::Instance().Step(kDt);
}

// Tables and the player file load on worker threads: the wait is bounded in real time as well as in
// frames, so a busy machine does not fail the load.
template <class F>
bool Until(F done, int limit = 3000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int i = 0; !done() && (i < limit || std::chrono::steady_clock::now() < deadline); ++i) Step();
  return done();
}

// The shipped resources: CARDGAME_RESOURCES when set, else the source tree's.
inline std::string ResourcesRoot() {
  const char* env = std::getenv("CARDGAME_RESOURCES");
  return env && *env ? std::string(env) : std::string(CARDGAME_SOURCE_DIR) + "/resources";
}

// A player folder of this process under the temporary folder.
inline fs::path BenchDir(const std::string& name) {
  return fs::temp_directory_path() / ("cardgame_bench_" + name + "_" + std::to_string(::getpid()));
}

// Opens the world with its player in `dir` (made afresh); false when the tables or the player did not
// load.
inline bool OpenWorld(const fs::path& dir) {
  using namespace Velk::Utilites;
  const std::string res = ResourcesRoot();
  fs::remove_all(dir);
  fs::create_directories(dir);
  engine::Application::SetPersistentDataPath(dir.string());
  engine::Application::SetResourcesPath(res);
  Cipher::ResetForTests();
  Cipher::LoadSettings(res);
  engine::EngineSystems::Install();
  engine::Screen::SetSize(450, 800);
  engine::Resources::SetRoot(res);
  WorldMgr::Init();
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  engine::GameObject* root = engine::GameObject::Create("Canvas");
  root->AddComponent<engine::RectTransform>();
  engine::Canvas* canvas = root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::GraphicRaycaster>();
  engine::Camera* cam2d = engine::GameObject::Create("Camera2d")->AddComponent<engine::Camera>();
  cam2d->orthographicSize = 800.0f;
  engine::Camera* cam3d = engine::GameObject::Create("Camera3d")->AddComponent<engine::Camera>();
  engine::ecs::World* world = WorldMgr::GetWorld();
  auto* cams = world->Add<CameraComponent>(world->NewEntity());
  cams->canvas = canvas;
  cams->camera2d = cam2d;
  cams->camera3d = cam3d;
  auto* events = WorldModelLocator::GetModelInstance<EventMgr>();
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  auto ready = std::make_shared<int>(0);
  events->AddReceiver(nullptr, EventMsgType::TableCSVReady, [ready](engine::GameObject*, const std::any&) { ++*ready; });
  events->AddSender(nullptr, EventMsgType::SplashSceneDestroy);
  if (!Until([&] { return *ready > 0; })) return false;
  data->StartLoadSettings();
  data->StartLoadLocalData();
  if (!Until([&] { return data->IsDataReady() && data->IsLoadSettingsComplete(); })) return false;
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  auto* loads = WorldModelLocator::GetModelInstance<LoadMgr>();
  wnd->SetAtlas(dynamic_cast<engine::SpriteAtlas*>(loads->GetResourse("Windows/Atlas/AtlasUI")));
  wnd->SetLocAtlas(dynamic_cast<engine::SpriteAtlas*>(loads->GetResourse("Windows/Atlas/AtlasLocIcons")));
  return true;
}

inline void CloseWorld(const fs::path& dir) {
  WorldMgr::ResetForTests();
  engine::SceneSystem::Reset();
  engine::AssetBundle::UnloadAll();
  engine::Resources::Reset();
  engine::EngineSystems::Uninstall();
  engine::Engine::Instance().Reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace benchworld
