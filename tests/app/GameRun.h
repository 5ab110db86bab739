#pragma once
// What the end-to-end tests of the game program share: the folder a run plays in, the project's
// content without its levels, and the player file the run left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/local/LocalFileIo.h"
#include "data/local/LocalSaveData.h"
#include "data/records/WrapData.h"
#include "engine/device/Application.h"
#include "field/records/LevelData.h"
#include "framework/core/FieldEnums.h"

namespace testplayer {

// A fork for a test that runs the game on in the child without exec: the parent's folder-sync thread
// is parked first, so no lock it held (the sanitizer allocator's among them) stays locked in the child.
inline pid_t ForkAfterSaves() {
  LocalFileIo::AwaitIdleBeforeFork();
  return ::fork();
}

inline std::string SourceResources() { return std::string(CARDGAME_SOURCE_DIR) + "/resources"; }

// A folder of its own for each test process; kept when the test fails, to look at.
class GameRunTest : public ::testing::Test {
 protected:
  explicit GameRunTest(std::string name) : name_(std::move(name)) {}
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("cardgame_" + name_ + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    engine::Application::SetResourcesPath(SourceResources());
    if (!HasFailure()) {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  }
  std::filesystem::path dir;

 private:
  std::string name_;
};

// The project's content in `res`, with an empty level folder for the test's own levels.
inline void CopyContentWithoutLevels(const std::filesystem::path& res) {
  std::filesystem::create_directories(res / "Levels");
  for (const auto& e : std::filesystem::directory_iterator(SourceResources()))
    if (e.path().filename() != "Levels")
      std::filesystem::copy(e.path(), res / e.path().filename(), std::filesystem::copy_options::recursive);
}

// A level of one 2 on the field and an ace in hand, written to `file`: one click wins it.
inline void WriteOneClickLevel(const std::filesystem::path& file) {
  GameWrapData level;
  CellData field;
  field.id = 1, field.s = static_cast<int32_t>(SuitType::heart), field.c = static_cast<int32_t>(CardType::c_2);
  field.pl = static_cast<int32_t>(StartCardPlace::field), field.y = 150.0f, field.d = 1;
  CellData hand;
  hand.id = 2, hand.s = static_cast<int32_t>(SuitType::spades), hand.c = static_cast<int32_t>(CardType::c_a);
  hand.pl = static_cast<int32_t>(StartCardPlace::hand), hand.y = -600.0f, hand.d = 1;
  level.carr = {field, hand};
  std::string text, error;
  ASSERT_TRUE(LocalSaveData::Wrap(level.ToJson(), 0, false, false, text, error)) << error;
  std::ofstream(file, std::ios::binary) << text;
}

inline WrapData LoadPlayer(const std::string& resources, const std::string& data) {
  using namespace Velk::Utilites;
  Cipher::ResetForTests();
  EXPECT_TRUE(Cipher::LoadSettings(resources));
  LocalLoadFileJobItem<WrapData> load;
  load.path = data + "/player.data";
  load.Init();
  load.DoWork();
  EXPECT_TRUE(load.success) << load.error;
  return load.success && load.data ? *load.data : WrapData{};
}

inline int32_t Coins(const WrapData& w) {
  for (const auto& item : w.pi)
    if (item.playerType() == Velk::Utilites::PlayerItemType::coins) return item.count();
  return -1;
}

}  // namespace testplayer
