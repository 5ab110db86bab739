// The journal records and the journal screenshot: an offscreen frame read back through the renderer,
// written as JPEG, and decoded back to the frame's size and colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "data/journal/JournalRecords.h"
#include "data/journal/JournalScreenshot.h"
#include "engine/backend/EngineSystems.h"
#include "engine/backend/SampleScene.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"

namespace {

namespace fs = std::filesystem;
using Velk::Utilites::PlayerItemType;

// The setters fill a record, the JSON text is checked for the stored keys, and the same record
// then travels through a WrapJournal and back, so writer and reader are tested against each other.
TEST(JournalRecords, ResourcesTmpDataAndTheStoredKeys) {
  PlayerJournalData d;
  EXPECT_TRUE(d.player_resources().empty());
  EXPECT_TRUE(d.amount_resources().empty());
  d.set_player_resources({PlayerItemType::coins, PlayerItemType::happy});
  d.set_amount_resources({250, 4});
  d.set_level_name("gl_0007");
  d.set_level_difficult(2);
  EXPECT_EQ(d.player_resources(), (std::vector<PlayerItemType>{PlayerItemType::coins, PlayerItemType::happy}));
  const std::string json = d.ToJson();
  // The enum list is stored as plain numbers in insertion order: coins gives 30 and happy gives
  // 31. Changing those enum values would make stored journals read back as other items.
  EXPECT_NE(json.find("\"res\":[30,31]"), std::string::npos) << json;
  EXPECT_NE(json.find("\"ar\":[250,4]"), std::string::npos) << json;
  // Searching backwards from position 0 can match only at the very start, so this fixes the key
  // order and shows that unset fields are still written, as [], "" or 0.
  EXPECT_EQ(json.rfind("{\"scr\":[],\"lscr\":\"\",\"pr\":0,\"ln\":\"gl_0007\",\"res\"", 0), 0u) << json;

  WrapJournal j;
  j.tmp_screen_id = 3;
  j.tmp_player_progress = 11;
  j.AddLevelScreen("level.jpg");
  j.AddTmpScreen("s1.jpg");
  j.AddTmpScreen("s2.jpg");
  j.AddTmpLocalizKey("wnd_win");
  j.jd.push_back(d);
  WrapJournal back;
  ASSERT_TRUE(back.FromJson(j.ToJson()));
  EXPECT_EQ(back.tmp_screen, (std::vector<std::string>{"s1.jpg", "s2.jpg"}));
  ASSERT_EQ(back.jd.size(), 1u);
  EXPECT_EQ(back.jd[0].player_resources(), d.player_resources());
  // Clearing empties the temporary lists and the level screen, while the screen id and the
  // progress keep their non-zero values, 3 and 11.
  j.ClearTmp();
  EXPECT_TRUE(j.tmp_screen.empty());
  EXPECT_TRUE(j.tmp_loc_keys.empty());
  EXPECT_EQ(j.tmp_level_screen, "");
  EXPECT_EQ(j.tmp_screen_id, 3);
  EXPECT_EQ(j.tmp_player_progress, 11);
}

// Engine state is shared by the whole process, so it is reset both before and after each test.
class JournalScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneSystem::Reset();
    engine::EngineSystems::Uninstall();
    engine::Engine::Instance().Reset();
    engine::Input::Reset();
    // The process id keeps parallel runs apart. The folder is only removed here, not created, so
    // the capture has to make it.
    dir = fs::temp_directory_path() / ("journal_shot_" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override {
    // Scene objects and resources are dropped while the backend is still open, so whatever they
    // release does not outlive it.
    engine::SceneSystem::Reset();
    engine::Resources::Reset();
    // This also runs after the headless test, which never opens this backend.
    backend.Close();
    engine::EngineSystems::Uninstall();
    engine::Engine::Instance().Reset();
    engine::Input::Reset();
    // With an error code the removal does not throw, so failed cleanup cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  engine::SdlBackend backend;
  fs::path dir;
};

TEST_F(JournalScreenshotTest, AnOffscreenFrameIsWrittenAsJpegAndDecodesToTheFrameSize) {
  engine::SdlOptions o;
  o.offscreen = true;
  o.audio = false;
  ASSERT_TRUE(backend.Open(o));
  ASSERT_NE(engine::LoadSampleScene(), nullptr);
  backend.Run(2, true);

  const fs::path file = dir / "Journal" / "gl_0007" / "shot.jpg";  // folders made on the way
  engine::GameObject* go = engine::GameObject::Create("Capture");
  go->AddComponent<JournalScreenshot>()->SetFilePath(file.string());
  // The handle turns false once the object is destroyed; the raw pointer must not be used after
  // the frames run.
  engine::Ref<engine::GameObject> handle(go);
  backend.Run(3, true);

  EXPECT_FALSE(handle) << "the capture removes its own object";
  ASSERT_TRUE(fs::exists(file));
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Stops the test here on a short file, before the first two bytes are indexed.
  ASSERT_GT(bytes.size(), 2u);
  // A JPEG starts with FF D8. The cast matters where char is signed: 0xFF would otherwise compare
  // as -1.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
  std::string error;
  auto decoded = engine::Texture2D::Decode(bytes, error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->width(), engine::Screen::width());
  EXPECT_EQ(decoded->height(), engine::Screen::height());
  // The sample scene's background, near a corner (JPEG at quality 100 keeps it within a few levels).
  const engine::Color32 px(decoded->GetPixel(5, decoded->height() - 6));
  // 0x1F is 31, so red from 25 to 37 passes.
  EXPECT_NEAR(px.r, 0x1F, 6);
  EXPECT_NEAR(px.g, 0x4A, 6);
  EXPECT_NEAR(px.b, 0x35, 6);
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    EXPECT_EQ(entry.path().filename(), "shot.jpg") << "no temporary file is left behind";
}

TEST_F(JournalScreenshotTest, WithoutAFrameOrAWritablePathNothingIsWrittenAndTheObjectGoes) {
  engine::Screen::SetSize(450, 800);
  engine::NullBackend::Open();  // headless: no frame to read back
  engine::LogCapture cap;
  const fs::path file = dir / "none.jpg";
  engine::GameObject* go = engine::GameObject::Create("Capture");
  go->AddComponent<JournalScreenshot>()->SetFilePath(file.string());
  engine::Ref<engine::GameObject> handle(go);
  engine::NullBackend::Run(3);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(cap.Contains("no frame captured"));

  // The log capture still holds the first object's message, so this case is recognised by a
  // different text.
  engine::GameObject* nopath = engine::GameObject::Create("Capture");
  nopath->AddComponent<JournalScreenshot>();
  engine::Ref<engine::GameObject> second(nopath);
  engine::NullBackend::Run(3);
  EXPECT_FALSE(second);
  EXPECT_TRUE(cap.Contains("no file path set"));
}

}  // namespace
