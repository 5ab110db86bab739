#pragma once
// The whole game started headless for the benchmarks that time it: a fresh data folder holding the
// player file, the null backend, and the frames run until the map is shown.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/BenchPlayer.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/scene/SceneManager.h"
#include "game/startup/StartupTypes.h"
#include "meta/location/LocationProcessing.h"

namespace benchgame {

// CARDGAME_RESOURCES when set, else the source tree's.
inline std::string ResourcesDir() {
  const char* res = std::getenv("CARDGAME_RESOURCES");
  return res ? res : std::string(CARDGAME_SOURCE_DIR) + "/resources";
}

// Points the game at the resources and at a fresh data folder `name` under the temp folder, where
// `write(resources, data)` puts the player file; opens the null backend headless. Returns the data
// folder, empty when the player was not written.
template <class Write>
std::filesystem::path Prepare(const char* name, Write write) {
  engine::Log::SetEcho(false);
  const std::string res = ResourcesDir();
  engine::Application::SetResourcesPath(res);
  const std::filesystem::path data = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  engine::Application::SetPersistentDataPath(data.string());
  if (!write(res, data.string())) return {};
  engine::Application::SetHeadless(true);
  engine::NullBackend::Open();
  RegisterStartupTypes();
  return data;
}

// Loads the splash scene and runs frames until the map is shown; between frames the file and parse
// jobs get `pause` to run.
inline bool RunToMap(std::chrono::microseconds pause = std::chrono::milliseconds(1), int limit = 3000) {
  using Velk::Utilites::LocationStart;
  if (!engine::SceneManager::LoadScene("Splash")) return false;
  for (int i = 0; i < limit && LocationStart::ShownTime() < 0.0f; ++i) {
    engine::NullBackend::Run(1);
    std::this_thread::sleep_for(pause);
  }
  return LocationStart::ShownTime() >= 0.0f;
}

// Starts the game once per program (with `write`'s player in the data folder `name`) and runs it to
// the map shown, then `settle` frames for its opening windows and moves; later calls say how it went.
template <class Write>
bool BootOnce(const char* name, Write write, int settle = 600) {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (Prepare(name, write).empty() || !RunToMap()) return false;
  engine::NullBackend::Run(settle);
  state = 1;
  return true;
}

// One frame, timed: its CPU time in milliseconds.
inline double FrameMs() {
  const auto t0 = std::chrono::steady_clock::now();
  engine::NullBackend::Run(1);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The player has seen challenge 1's opening window (running for a day more) and the lobby's tip, so
// the map opens without them.
inline void SeenChallenge(WrapData& player) {
  player.psc.emplace_back();
  player.psc[0].set_open_count(1000);
  player.plc.emplace_back();
  player.plc[0].set_level_open(24);
  PlayerCustomTipsInfo tip;
  tip.set_tipsid(16);
  tip.set_active(true);
  player.ct.push_back(tip);
  player.pcli.emplace_back();
  player.pcli[0].set_chal_id(1);
  player.pcli[0].set_is_start_wnd_show(true);
  player.pcli[0].set_chal_time(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()) + 86400);
}

}  // namespace benchgame
