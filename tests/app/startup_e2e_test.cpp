#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Options.h"
#include "app/Window.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"

namespace fs = std::filesystem;

namespace {

std::string SourceResources() { return std::string(CARDGAME_SOURCE_DIR) + "/resources"; }

// Errors of a start-up, without those about balancing tables that the content does not ship yet.
std::vector<std::string> StartupErrors(const engine::LogCapture& cap, const std::string& resources) {
  std::vector<std::string> out;
  for (const std::string& e : cap.Errors()) {
    const size_t at = e.find("Tables/");
    if (at != std::string::npos) {
      const size_t end = e.find_first_of("]", at);
      const std::string table = e.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (!fs::exists(fs::path(resources) / (table + ".csv"))) continue;
    }
    out.push_back(e);
  }
  return out;
}

class StartupEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cardgame_e2e_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    engine::Application::SetResourcesPath(SourceResources());
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  int Run(const std::string& resources) {
    return RunHeadless(ParseGameOptions(
        {"--headless", "--until-ready", "--data-dir", (dir / "data").string(), "--resources", resources}));
  }
  // main() applies these flags before running.
  void Apply(const std::string& resources) {
    engine::Application::SetPersistentDataPath((dir / "data").string());
    engine::Application::SetResourcesPath(resources);
    engine::Application::SetHeadless(true);
  }
  fs::path dir;
};

// From an empty data folder the game reaches the sounds, the tables, the player file and the main
// scene, writes its settings and logs no error; the same twice in one process.
TEST_F(StartupEndToEndTest, AnEmptyDataFolderReachesTheMainScene) {
  Apply(SourceResources());
  engine::LogCapture cap;
  ASSERT_EQ(Run(SourceResources()), 0);
  EXPECT_TRUE(fs::exists(dir / "data" / "settings.data"));
  EXPECT_EQ(StartupErrors(cap, SourceResources()), std::vector<std::string>{});
  cap.Clear();
  ASSERT_EQ(Run(SourceResources()), 0) << "a second start in the same process";
  EXPECT_EQ(StartupErrors(cap, SourceResources()), std::vector<std::string>{});
}

// Start-up finishes on worker threads in real time, so the run stops once the main scene is ready (a
// loaded machine can need more than a few seconds of frames).
TEST_F(StartupEndToEndTest, AShortFramesRunReachesTheMainScene) {
  Apply(SourceResources());
  ::testing::internal::CaptureStdout();
  const int rc = RunHeadless(ParseGameOptions({"--headless", "--until-ready", "--frames", "3000", "--data-dir", (dir / "data").string()}));
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(rc, 0);
  EXPECT_NE(out.find("game: map shown after"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(dir / "data" / "settings.data"));
}

TEST_F(StartupEndToEndTest, AMissingSoundFileDoesNotHoldStartUp) {
  const fs::path res = dir / "resources";
  fs::copy(SourceResources(), res, fs::copy_options::recursive);
  fs::remove(res / "Audio/Cards/CardOpen.ogg");
  Apply(res.string());
  engine::LogCapture cap;
  ASSERT_EQ(Run(res.string()), 0);
  EXPECT_TRUE(fs::exists(dir / "data" / "settings.data"));
  EXPECT_EQ(cap.Count("sound card_open can't be loaded"), 1);
}

}  // namespace
