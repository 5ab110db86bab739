// The result windows end on the real map: a level won by clicks shows its result, the stars window's
// flights land in the main panel's star chest and the map is back; a level given up shows the lose
// window, whose quit leads back to the map with the level still to play.
#include "data/local/LocalSaveData.h"
#include "data/records/LevelData.h"
#include "framework/core/FieldEnums.h"
#include "tests/app/MapRun.h"

namespace {

class ResultMapEndToEndTest : public testplayer::MapRunTest {
 protected:
  ResultMapEndToEndTest() : MapRunTest("result_map_e2e") {}
  // The same picture after the window turns to a 16:9 landscape (only when pictures are asked for).
  static std::string Landscape(const std::string& name) {
    const std::string shot = Shot(name, "1");
    return shot.empty() ? shot : "window-size 1280 720\n" + shot;
  }
  // A 2, 3 and 4 side by side on the field and an ace in hand: taken in a row they make the first
  // combo, which earns one star.
  void WriteOneStarLevel(int32_t num) {
    GameWrapData level;
    for (int32_t i = 0; i < 3; ++i) {
      CellData card;
      card.id = i + 1, card.s = static_cast<int32_t>(SuitType::heart);
      card.c = static_cast<int32_t>(CardType::c_2) + i;
      card.pl = static_cast<int32_t>(StartCardPlace::field), card.x = -250.0f + 250.0f * i, card.y = 150.0f, card.d = 1;
      level.carr.push_back(card);
    }
    CellData hand;
    hand.id = 4, hand.s = static_cast<int32_t>(SuitType::spades), hand.c = static_cast<int32_t>(CardType::c_a);
    hand.pl = static_cast<int32_t>(StartCardPlace::hand), hand.y = -600.0f, hand.d = 1;
    level.carr.push_back(hand);
    std::string text, error;
    ASSERT_TRUE(LocalSaveData::Wrap(level.ToJson(), 0, false, false, text, error)) << error;
    std::ofstream(res / "Levels" / (Velk::Utilites::MatchMgr::GetLevelName(num) + ".json"), std::ios::binary) << text;
  }
  static constexpr const char* kPlay = "click-widget MainPanel(Clone)/Bottom/Container/ButtonPlay\n";
  static constexpr const char* kStarLabel =
      "MainPanel(Clone)/TopLeft/Container/Grid/ButtonChestStar/Button/NotReady/Text";
};

TEST_F(ResultMapEndToEndTest, AWonLevelsStarsLandInTheMainPanelAndTheMapIsBack) {
  WriteOneStarLevel(6);
  WriteEasyLevel(7);
  WritePlayer(5, 5000, 2);
  const int rc = Run("wait-ready\nwait-map\n" + std::string(kPlay) +
                     "wait-level 6\nplay-level\nwait-window LevelComplete\n" + Shot("result-won.png") +
                     "leave-result\nwait-window LevelCompleteStars\n" + Shot("result-stars.png", "0.8") +
                     "wait-no-window LevelCompleteStars\nwait-text " + kStarLabel + " = 3/15\nwait-map\n" +
                     Shot("story-panel-map.png") + Landscape("story-panel-map-landscape.png") + "quit\n");
  ASSERT_EQ(rc, 0) << Tail();
  const WrapData w = Saved();
  ASSERT_FALSE(w.pg.empty());
  EXPECT_EQ(w.pg[0].level_index(), 6);
  ASSERT_FALSE(w.psc.empty());
  EXPECT_EQ(w.psc[0].star_count(), 3) << "two before, one won";
}

TEST_F(ResultMapEndToEndTest, AGivenUpLevelsLoseWindowQuitsBackToTheMap) {
  WriteEasyLevel(6);
  WritePlayer(5, 5000);
  const int rc = Run("wait-ready\nwait-map\n" + std::string(kPlay) + "wait-level 6\ngive-up\n" + Shot("result-lost.png") +
                     "leave-result\nwait-no-window LevelLose\nwait-map\n" + Shot("result-lost-map.png") + "quit\n");
  ASSERT_EQ(rc, 0) << Tail();
  const WrapData w = Saved();
  ASSERT_FALSE(w.pg.empty());
  EXPECT_EQ(w.pg[0].level_index(), 5) << "the level is still to play";
}

}  // namespace
