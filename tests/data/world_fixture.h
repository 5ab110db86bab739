#pragma once
// A whole world (managers and systems) pumped frame by frame, with a temporary persistent data
// directory and, optionally, a resources folder of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

#include "data/local/Cipher.h"
#include "data/manager/DataMgr.h"
#include "engine/device/Application.h"
#include "engine/device/SystemClock.h"
#include "engine/device/Time.h"
#include "engine/res/Resources.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneSystem.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/log/CDebug.h"

namespace datatest {

namespace fs = std::filesystem;

inline std::string SourceResources() { return std::string(CARDGAME_SOURCE_DIR) + "/resources"; }
// Small tables of known values, for tests of the table readers (the shipped tables are the game's
// balancing and change with it).
inline std::string SampleTables() { return std::string(CARDGAME_SOURCE_DIR) + "/tests/data/fixtures"; }

inline std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cardgame_data_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "persistent");
    engine::Application::SetPersistentDataPath((dir / "persistent").string());
    Cipher::ResetForTests();
    Cipher::LoadSettings(SourceResources());
    Reset();
  }
  void TearDown() override {
    Reset();
    engine::Resources::Reset();
    engine::SystemClock::ClearFake();
    Velk::Utilites::CDebug::loglevel = Velk::Utilites::LogLevel::level0;
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void Reset() {
    WorldModelLocator::SetTraceHook(nullptr);
    WorldMgr::ResetForTests();
    engine::SceneSystem::Reset();
  }

  // Starts the world with the given content folder (the project's resources by default).
  void StartWorld(const std::string& resources = SourceResources()) {
    engine::Resources::SetRoot(resources);
    WorldMgr::Init();
    world = WorldMgr::GetWorld();
    data = WorldModelLocator::GetModelInstance<Velk::Utilites::DataMgr>();
    events = WorldModelLocator::GetModelInstance<Velk::Utilites::EventMgr>();
    load = WorldModelLocator::GetModelInstance<Velk::Utilites::LoadMgr>();
  }

  // One frame in the engine's phase order: clocks, the world's systems, asynchronous operations.
  void Frame() {
    frameTime += 1.0 / 60.0;
    engine::Time::BeginFrame(1.0f / 60.0f, frameTime);
    engine::SceneSystem::BeginFrame();
    WorldMgr::Instance()->Update();      // update phase
    engine::AsyncOperation::AdvanceAll();  // routine phase
  }
  // Frames until `done`; false after `limit` frames. Without a limit the wait is for worker threads,
  // which finish in real time (a loaded machine or a sanitizer build can take seconds), so it is
  // bounded by wall time as FramesUntilFilesDone is.
  bool FramesUntil(const std::function<bool()>& done, int limit = 0) {
    if (limit <= 0) return FramesUntilFilesDone(done);
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  // Frames until `done`, for waits on the file worker. A save ends in fsyncs, and on a busy disk one
  // journal commit can take seconds: the bound is wall time, not a frame count.
  bool FramesUntilFilesDone(const std::function<bool()>& done, double seconds = 120.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return done();
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
  }
  // Counts messages of one type from now on.
  int* Count(Velk::Utilites::EventMsgType type) {
    auto counter = std::make_shared<int>(0);
    counters.push_back(counter);
    events->AddReceiver(nullptr, type, [counter](engine::GameObject*, const std::any&) { ++*counter; });
    return counter.get();
  }
  // Settings and player file loads done, so saves are allowed.
  void LoadBoth() {
    data->StartLoadSettings();
    data->StartLoadLocalData();
    ASSERT_TRUE(FramesUntilFilesDone([&] { return data->IsLoadSettingsComplete() && data->IsLocalDataLoadComplete(); }));
  }
  fs::path PlayerFile() const { return dir / "persistent" / "player.data"; }
  fs::path SettingsFile() const { return dir / "persistent" / "settings.data"; }

  fs::path dir;
  double frameTime = 1.0;
  engine::ecs::World* world = nullptr;
  Velk::Utilites::DataMgr* data = nullptr;
  Velk::Utilites::EventMgr* events = nullptr;
  Velk::Utilites::LoadMgr* load = nullptr;
  std::vector<std::shared_ptr<int>> counters;
};

}  // namespace datatest
