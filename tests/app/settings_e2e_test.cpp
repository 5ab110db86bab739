// The settings, the quit and the inventory as a player meets them, in the offscreen window: every
// language in turn with its flags, the toggles kept in the settings file across a restart, a typed and
// confirmed wipe that leaves a new player's progress, the back key's quit that waits for its save, and
// the inventory's tabs by mouse.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "app/Window.h"
#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/local/LocalSaveData.h"
#include "data/records/SettingsData.h"
#include "data/records/WrapData.h"
#include "engine/device/Application.h"
#include "engine/device/SystemClock.h"
#include "field/records/LevelData.h"
#include "match/MatchMgr.h"
#include "tests/app/MapRun.h"

namespace fs = std::filesystem;
using Velk::Utilites::MatchMgr;
using Velk::Utilites::PlayerItemType;

namespace {

constexpr const char* kLangs[] = {"EN", "FR", "DE", "JA", "KO", "PT-BR", "RU", "SP", "CH"};

class SettingsEndToEndTest : public testplayer::MapRunTest {
 protected:
  SettingsEndToEndTest() : MapRunTest("settings_e2e") {}
  void SetUp() override {
    MapRunTest::SetUp();
    if (IsSkipped()) return;
    for (int32_t n = 1; n <= 6; ++n) WriteLevel(n);
  }
  // Two cards on the field and a deck: a level that stays dealt while the test works the windows.
  void WriteLevel(int32_t num) {
    GameWrapData level;
    int id = 1;
    for (int i = 0; i < 2; ++i) {
      CellData c;
      c.id = id++, c.s = static_cast<int32_t>(SuitType::heart), c.c = static_cast<int32_t>(CardType::c_5);
      c.pl = static_cast<int32_t>(StartCardPlace::field), c.x = -100.0f + 200.0f * i, c.y = 150.0f, c.d = 1;
      level.carr.push_back(c);
    }
    CellData hand;
    hand.id = id++, hand.s = static_cast<int32_t>(SuitType::spades), hand.c = static_cast<int32_t>(CardType::c_k);
    hand.pl = static_cast<int32_t>(StartCardPlace::hand), hand.y = -600.0f, hand.d = 1;
    level.carr.push_back(hand);
    std::string text, error;
    ASSERT_TRUE(LocalSaveData::Wrap(level.ToJson(), 0, false, false, text, error)) << error;
    std::ofstream(res / "Levels" / (MatchMgr::GetLevelName(num) + ".json"), std::ios::binary) << text;
  }
  void WritePlayer(int32_t levelIndex, int32_t coins) {
    WrapData player = Player(levelIndex, coins);
    player.pi.emplace_back();
    player.pi[1].set_playerType(PlayerItemType::wood);
    player.pi[1].set_count(12);
    SavePlayer(player);
  }
  SettingsData LoadSettings() {
    Cipher::ResetForTests();
    EXPECT_TRUE(Cipher::LoadSettings(res.string()));
    LocalLoadFileJobItem<SettingsData> load;
    load.path = data + "/settings.data";
    load.Init();
    load.DoWork();
    EXPECT_TRUE(load.success) << load.error;
    return load.success && load.data ? *load.data : SettingsData{};
  }
  static std::string OpenOptions() { return "open-window Options\nwait-window Options\n"; }
};

TEST_F(SettingsEndToEndTest, EveryLanguageInTurnAndTheTogglesSurviveARestart) {
  std::string s = "wait-playing\n" + OpenOptions() + "click-widget Options(Clone)/PremiumOptionsP/ButtonLanguage\nwait 0.5\n";
  for (const char* l : kLangs)
    s += std::string("click-widget Options(Clone)/Language/Scroll View/Viewport/Grid/Lang_") + l + "\nwait 0.6\nscreenshot " +
         (dir / (std::string("lang_") + l + ".png")).string() + "\n";
  s += "click-widget Options(Clone)/Language/ButtonBack\nwait 0.3\n"
       "click-widget Options(Clone)/PremiumOptionsP/ButtonEnergySaving\nwait 0.2\n"
       "click-widget Options(Clone)/PremiumOptionsP/ButtonNotify\nwait 0.5\nquit\n";
  ASSERT_EQ(Run(s), 0) << out;
  for (const char* l : kLangs) EXPECT_TRUE(fs::exists(dir / (std::string("lang_") + l + ".png"))) << l;
  SettingsData first = LoadSettings();
  EXPECT_EQ(first.selectedLang(), "CH");
  EXPECT_TRUE(first.energySaving());
  EXPECT_FALSE(first.localNotifEnable());

  // The next start reads them and keeps them.
  ASSERT_EQ(Run("wait-playing\n" + OpenOptions() + "wait 0.5\nquit\n"), 0) << out;
  SettingsData second = LoadSettings();
  EXPECT_EQ(second.selectedLang(), "CH");
  EXPECT_TRUE(second.energySaving());
  EXPECT_FALSE(second.localNotifEnable());
}

// The width and height a PNG's header gives.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& png) {
  std::ifstream f(png, std::ios::binary);
  unsigned char h[24] = {};
  f.read(reinterpret_cast<char*>(h), sizeof h);
  auto be = [&](int o) { return (uint32_t{h[o]} << 24) | (uint32_t{h[o + 1]} << 16) | (uint32_t{h[o + 2]} << 8) | h[o + 3]; };
  return {be(16), be(20)};
}

TEST_F(SettingsEndToEndTest, TheOrientationButtonTurnsTheWindowAndTheChoiceSurvivesARestart) {
  const std::string shot = (dir / "turned.png").string(), again = (dir / "restarted.png").string(),
                    back = (dir / "back.png").string();
  const std::string press = "click-widget Options(Clone)/PremiumOptionsP/ButtonOrientation\nwait 0.5\n";
  // A new player reads vertical: auto keeps the window's shape, then horizontal turns it.
  ASSERT_EQ(Run("wait-playing\n" + OpenOptions() + press + press + "screenshot " + shot + "\nquit\n"), 0) << out;
  EXPECT_EQ(PngSize(shot), std::make_pair(800u, 450u));
  EXPECT_EQ(LoadSettings().orientation(), Velk::Utilites::OrientationType::horizontal);

  ASSERT_EQ(Run("wait-playing\nwait 0.5\nscreenshot " + again + "\n" + OpenOptions() + press + "screenshot " + back + "\nquit\n"), 0)
      << out;
  EXPECT_EQ(PngSize(again), std::make_pair(800u, 450u)) << "the next start turns to the chosen shape";
  EXPECT_EQ(PngSize(back), std::make_pair(450u, 800u)) << "vertical turns it back";
  EXPECT_EQ(LoadSettings().orientation(), Velk::Utilites::OrientationType::vertical);
}

TEST_F(SettingsEndToEndTest, AWipeTypedAndConfirmedLeavesANewPlayersProgress) {
  WritePlayer(1, 5000);
  ASSERT_EQ(Run("wait-level 2\n" + OpenOptions() +
                "click-widget Options(Clone)/Buttons/ButtonInfo\nwait 0.3\n"
                "click-widget Options(Clone)/Info/ButtonWipe\nwait 0.3\n"
                "click-widget Options(Clone)/Wipe/InputField\ntype DeLeTe\nwait 0.2\n"
                "click-widget Options(Clone)/Wipe/ButtonDelete\nwait 0.3\n"
                "click-widget Options(Clone)/WipeConfirm/ButtonDelete\nwait-level 1\nwait 1\nquit\n"),
            0)
      << out;
  const WrapData player = testplayer::LoadPlayer(res.string(), data);
  ASSERT_FALSE(player.pg.empty());
  EXPECT_EQ(player.pg[0].level_index(), 0);
  EXPECT_NE(testplayer::Coins(player), 5000);
}

TEST_F(SettingsEndToEndTest, TheBackKeyOnTheMapAndYesQuitOnceTheSaveIsWritten) {
  WritePlayer(3, 700);
  // No quit command: the window's Yes ends the run. Were it not to, the script would go on past its
  // wait to a click on nothing, which fails the run (a wall-clock limit failed on a busy machine).
  ASSERT_EQ(Run("wait-map\nwait 4\nkey escape\nwait-window ConfirmQuit\n"
                "click-widget ConfirmQuit(Clone)/Center/ButtonYes\nwait 10\nclick-widget Yes-did-not-quit\n"),
            0)
      << out;
  const WrapData player = testplayer::LoadPlayer(res.string(), data);
  ASSERT_FALSE(player.pg.empty());
  EXPECT_GE(player.pg[0].appplaytime(), 4) << "the quit's own save holds the time played up to the press";
  EXPECT_EQ(testplayer::Coins(player), 700);
}

TEST_F(SettingsEndToEndTest, TheInventorysTabsByMouse) {
  WritePlayer(3, 700);
  ASSERT_EQ(Run("wait-map\nopen-window Stock\nwait-window Stock\n"
                "click-widget Stock(Clone)/Body/Res/Scroll View\n"
                "click-widget Stock(Clone)/Buttons/ButtonBooster\nwait 0.3\n"
                "click-widget Stock(Clone)/Body/Booster/Grid\n"
                "click-widget Stock(Clone)/Buttons/ButtonAch\nwait 0.3\n"
                "click-widget Stock(Clone)/Body/Achievements/Scroll View\n"
                "click-widget Stock(Clone)/Buttons/ButtonRes\nwait 0.3\n"
                "click-widget Stock(Clone)/Body/Res/Scroll View\nquit\n"),
            0)
      << out;
}

}  // namespace
