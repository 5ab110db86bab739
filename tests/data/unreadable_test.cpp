// A saved game that exists but can't be read (access denied, an I/O error) is no broken file: it is
// tried for a while, then the player is asked to retry or quit, and until it reads nothing is applied,
// set aside or saved. A save that fails is shown to the player once per cause and tried again at the
// next save. Through the real data manager and data system, with faults injected in the file layer.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <set>

#include "data/local/LocalFileIo.h"
#include "data/local/LocalFileJobs.h"
#include "data/local/LocalSaveData.h"
#include "data/local/SaveNotice.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/Dialog.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Notice.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

std::string Envelope(int32_t coins, uint32_t si) {
  const std::string json = "{\"v\":" + std::to_string(WrapData::kVersion) + ",\"pi\":[{\"pt\":" +
                           std::to_string(static_cast<int32_t>(PlayerItemType::coins)) + ",\"c\":" +
                           std::to_string(coins) + "}]}";
  std::string text, error;
  EXPECT_TRUE(LocalSaveData::Wrap(json, si, false, true, text, error)) << error;
  return text;
}

class UnreadableTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LocalFileGuard::ClearAllForTests();
    LocalFileJobsDetail::SetUnreadableRetryForTests(150);
    SaveNotice::ResetForTests();
    engine::Application::ResetQuit();
  }
  void TearDown() override {
    LocalFileIo::SetReadFaultForTests(nullptr);
    LocalFileIo::SetWriteFaultForTests(nullptr);
    LocalFileJobsDetail::SetUnreadableRetryForTests(3000);
    engine::Dialog::SetPresenter(nullptr);
    engine::Notice::SetShown(false);
    engine::Application::ResetQuit();
    LocalFileGuard::ClearAllForTests();
    WorldTest::TearDown();
  }
  fs::path Persistent() const { return dir / "persistent"; }
  // Every file of the data folder with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(Persistent()))
      if (e.is_regular_file()) out[fs::relative(e.path(), Persistent()).string()] = ReadFile(e.path());
    return out;
  }
  // Fails every read of the files whose name starts with one of `prefixes` while `on`.
  void FailReads(std::vector<std::string> prefixes, int err) {
    LocalFileIo::SetReadFaultForTests([this, prefixes, err](const std::string& path) {
      if (!failing) return 0;
      const std::string name = fs::path(path).filename().string();
      for (const std::string& p : prefixes)
        if (name.rfind(p, 0) == 0) return err;
      return 0;
    });
  }
  int32_t Coins() { return data->GetPlayerItemCount(PlayerItemType::coins); }
  std::atomic<bool> failing{true};
};

TEST_F(UnreadableTest, AnUnreadableSaveIsKeptAsItIsAndNothingIsSavedUntilItReads) {
  struct Case {
    const char* name;
    int err;
    bool mainThere;  // else only the backup exists (a save killed between its renames)
    int32_t loads;
  };
  for (const Case& c : {Case{"I/O error", EIO, true, 700}, Case{"access denied", EACCES, true, 700},
                        Case{"backup only, access denied", EACCES, false, 600}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Persistent());
    fs::create_directories(Persistent());
    LocalFileGuard::ClearAllForTests();
    if (c.mainThere) WriteFile(PlayerFile(), Envelope(700, 7));
    WriteFile(Persistent() / "player.bak", Envelope(600, 6));
    const auto before = Files();
    failing = true;
    FailReads({"player."}, c.err);

    // The player is asked; while the box is up nothing was applied or written, and a save asked for
    // now is dropped. Then the file reads again and the player retries.
    int asked = 0;
    std::vector<std::string> buttons;
    engine::Dialog::SetPresenter([&](engine::Dialog::Kind, const std::string& title, const std::string& text,
                                     const std::vector<std::string>& b) {
      ++asked;
      buttons = b;
      EXPECT_NE(title.find("can't be read right now"), std::string::npos) << title;
      EXPECT_NE(text.find(c.err == EIO ? "Input/output error" : "Permission denied"), std::string::npos) << text;
      EXPECT_FALSE(data->IsLocalDataLoadComplete());
      EXPECT_FALSE(data->LocalDataUnreadable().empty());
      data->SaveData();
      EXPECT_EQ(Files(), before);
      failing = false;
      return 0;
    });
    engine::LogCapture cap;
    StartWorld();
    int* saves = Count(EventMsgType::LocalSaveComplete);
    int* loaded = Count(EventMsgType::LoadLocalData);
    data->StartLoadSettings();
    data->StartLoadLocalData();
    ASSERT_TRUE(FramesUntilFilesDone([&] { return data->IsLocalDataLoadComplete(); }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(buttons, (std::vector<std::string>{"Retry", "Quit"}));
    EXPECT_EQ(*loaded, 1) << "start-up goes on once, with the progress";
    EXPECT_EQ(Coins(), c.loads);
    EXPECT_TRUE(data->LocalDataUnreadable().empty());
    EXPECT_TRUE(data->LocalDataLoadFailure().empty());
    EXPECT_EQ(*saves, 0);
    EXPECT_TRUE(cap.Contains("your saved game can't be read right now"));
    EXPECT_FALSE(engine::Application::quitRequested());

    // Nothing was set aside or replaced; the next save rotates as usual.
    auto after = Files();
    after.erase("settings.data");
    EXPECT_EQ(after, before);
    data->AddPlayerItem(PlayerItemType::coins, 1, false, false, false);
    data->SaveData();
    ASSERT_TRUE(FramesUntilFilesDone([&] { return *saves > 0; }));
    for (const auto& [name, bytes] : Files()) EXPECT_EQ(name.find(".kept-"), std::string::npos) << name;
    if (c.mainThere) {
      EXPECT_EQ(ReadFile(Persistent() / "player.bak"), before.at("player.data"));
    }
    Reset();
    engine::Resources::Reset();
  }
}

TEST_F(UnreadableTest, WithoutAWindowTheGameStopsWithAnErrorAndTouchesNothing) {
  WriteFile(PlayerFile(), Envelope(700, 7));
  WriteFile(Persistent() / "player.bak", Envelope(600, 6));
  WriteFile(SettingsFile(), "{\"v\":0,\"si\":3,\"cmp\":0,\"en\":0,\"dt\":\"{}\"}");
  const auto before = Files();
  FailReads({"player.", "settings."}, EIO);
  engine::LogCapture cap;
  StartWorld();
  data->StartLoadSettings();
  data->StartLoadLocalData();
  ASSERT_TRUE(FramesUntilFilesDone([&] { return engine::Application::quitRequested(); }, 30.0));
  EXPECT_EQ(engine::Application::exitStatus(), SaveNotice::kExitSaveUnreadable);
  EXPECT_NE(engine::Application::exitLine().find("your saved game can't be read right now"), std::string::npos);
  EXPECT_FALSE(data->IsLocalDataLoadComplete());
  EXPECT_FALSE(data->SettingsUnreadable().empty());
  // Saves asked for now write nothing: neither the progress nor the settings.
  data->SaveData();
  data->SaveSettings();
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(Files(), before);
  EXPECT_TRUE(cap.Contains("the settings can't be read right now"));
}

TEST_F(UnreadableTest, AFailedSaveIsShownOncePerCauseAndTriedAgainAtTheNextSave) {
  engine::Notice::SetShown(true);  // as in a window
  StartWorld();
  int* saves = Count(EventMsgType::LocalSaveComplete);
  LoadBoth();
  std::atomic<int> err{ENOSPC};
  LocalFileIo::SetWriteFaultForTests([&](const std::string& path) {
    return fs::path(path).filename() == "player.data" ? err.load() : 0;
  });
  engine::LogCapture cap;
  auto save = [&] {
    data->AddPlayerItem(PlayerItemType::coins, 1, false, false, false);
    const int n = *saves;
    data->SaveData();
    ASSERT_TRUE(FramesUntilFilesDone([&] { return *saves > n; }));
  };
  save();
  EXPECT_EQ(SaveNotice::ShownCount(), 1);
  EXPECT_NE(engine::GameObject::Find("Notice"), nullptr) << "the notice is on the screen";
  save();
  save();
  EXPECT_EQ(SaveNotice::ShownCount(), 1) << "the same cause is shown once";
  EXPECT_EQ(cap.Count("shown to the player: Your progress could not be saved (No space left on device)"), 1);
  err = EACCES;
  save();
  EXPECT_EQ(SaveNotice::ShownCount(), 2) << "a new cause is shown";
  // The cause passes: the next save writes the progress.
  err = 0;
  save();
  EXPECT_EQ(SaveNotice::ShownCount(), 2);
  const int32_t coins = Coins();
  LocalLoadFileJobItem<WrapData> job;
  job.path = PlayerFile().string();
  job.DoWork();
  ASSERT_TRUE(job.success);
  int32_t saved = -1;
  for (const auto& i : job.data->pi)
    if (i.playerType() == PlayerItemType::coins) saved = i.count();
  EXPECT_EQ(saved, coins);
}

}  // namespace
