// The in-game console's animated parts in a whole world stepped frame by frame: the options panel's
// buttons scale in and out and hold further toggles meanwhile, tutorial highlights lift their
// control above the tutorial's back, the end-game button fades out, streak checks scale, and the
// particles of the combo icon come and go.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/manager/DataMgr.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "field/FieldTestLevel.h"
#include "framework/window_fixture.h"
#include "framework/windows/WndParkedTypes.h"
#include "match/console/GameConsole.h"
#include "match/sample_tables.h"

using namespace Velk::Utilites;
using fieldtest::Level;
using CT = CardType;
using ST = SuitType;

namespace {

class ConsoleAnimTest : public wndtest::WindowWorldTest {
 protected:
  void SetUp() override {
    WindowWorldTest::SetUp();
    engine::Resources::SetRoot(matchtest::ContentWithSampleTables());
    data = WorldModelLocator::GetModelInstance<DataMgr>();
    data->StartLoadCSVTable<CSVCostsData>("Tables/Costs");
    data->StartLoadCSVTable<CSVConstData>("Tables/Const");
    data->CreateParseCSVJob();
    for (int i = 0; i < 2000 && data->GetCostWild() == 0; ++i) {
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_GT(data->GetCostWild(), 0);
    data->SetPlayerLevelIndex(5);  // past the first levels
    console = OpenShown<GameConsole>(WndType::console);
    ASSERT_NE(console, nullptr);
    Level l;
    l.Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, -300.0f).Field(3, CT::c_9, ST::heart, 300.0f);
    l.Deck(20, std::vector<CT>(8, CT::c_k));
    field = fieldtest::Play(l, fieldtest::TestConfig());
    console->fieldinfo = field.get();
    console->GameRestart();
    field->ClearViewTable<EnableBoosterView>();
  }
  void TearDown() override {
    console = nullptr;
    field.reset();
    WindowWorldTest::TearDown();
  }
  engine::GameObject& W(const char* path) { return console->GetWidget(path)->gameObject(); }
  bool Active(const char* path) { return W(path).activeSelf(); }
  float ScaleX(const char* path) { return W(path).transform().localScale().x; }

  DataMgr* data = nullptr;
  GameConsole* console = nullptr;
  std::unique_ptr<GameFieldInfo> field;
};

TEST_F(ConsoleAnimTest, OptionsButtonsScaleInAndOutAndHoldTogglesMeanwhile) {
  const char* settings = "Options/Container/ButtonSettings";
  const char* quit = "Options/Container/ButtonEndGame";
  console->OnPause();
  EXPECT_TRUE(console->is_wait_act_options);
  EXPECT_FALSE(console->btn_options->interactable);
  Frame();
  EXPECT_LT(ScaleX(settings), 0.5f);
  console->OnPause();  // ignored while the panel opens
  EXPECT_TRUE(console->IsOptions());
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(ScaleX(settings), 1.0f);
  EXPECT_FLOAT_EQ(ScaleX(quit), 1.0f);
  EXPECT_FALSE(console->is_wait_act_options);
  EXPECT_TRUE(console->btn_options->interactable);
  EXPECT_NEAR(W("Options/Black").GetComponent<engine::Image>()->color.a, 0.5f, 0.01f);
  console->OnPause();
  EXPECT_FALSE(console->IsOptions());
  Frame();
  EXPECT_TRUE(Active(settings));  // still scaling out
  Seconds(0.4f);
  EXPECT_FALSE(Active(settings));
  EXPECT_FALSE(Active(quit));
  EXPECT_FALSE(Active("Options/Black"));
  EXPECT_FALSE(console->is_wait_act_options);
  // In the first levels there is no quit button and the toggle stays off while the panel is open.
  data->SetPlayerLevelIndex(1);
  console->OnPause();
  Seconds(0.4f);
  EXPECT_FALSE(Active(quit));
  EXPECT_FALSE(console->btn_options->interactable);
  EXPECT_FALSE(console->is_wait_act_options);
}

TEST_F(ConsoleAnimTest, TutorialHighlightLiftsTheControlOnceShown) {
  struct Case {
    TipsGCBtnType type;
    const char* control;
    bool own_click;  // the step closes through a click entry the highlight adds
  };
  const Case cases[] = {{TipsGCBtnType::booster1, "Bottom/Container/ButtonUndo", true},
                        {TipsGCBtnType::combo_1, "Top/Container/Combo", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    W(c.control).SetActive(false);
    wnd->AddBtnTipsCmp(c.type);
    Frame();
    auto& f = world->GetFilter<GCBtnTipsComponent>();
    ASSERT_EQ(f.Count(), 1);
    GCBtnTipsComponent& r = f.Get<GCBtnTipsComponent>(0);
    EXPECT_TRUE(r.ready);
    EXPECT_FALSE(r.isdoneP);  // the control is hidden: nothing lifted yet
    W(c.control).SetActive(true);
    W("Top/Container").SetActive(true);  // a level without combos hides the whole top panel
    Frame();
    engine::Canvas* cv = W(c.control).GetComponent<engine::Canvas>();
    ASSERT_NE(cv, nullptr);
    EXPECT_TRUE(cv->overrideSorting);
    EXPECT_EQ(cv->sortingOrder, 410);
    EXPECT_TRUE(r.isdoneP);
    EXPECT_EQ(r.trigger_entry != nullptr, c.own_click);
    EXPECT_EQ(W(c.control).GetComponent<engine::EventTrigger>() != nullptr, c.own_click);
    wnd->ClearBtnTipsCmp();
    Frame();
  }
  // The streak block's highlight also records its tip as seen.
  wnd->AddBtnTipsCmp(TipsGCBtnType::streak);
  Frame();
  EXPECT_TRUE(data->IsCustomTipsActive(17));
  EXPECT_TRUE(data->IsCustomTipsComplete(17));
}

TEST_F(ConsoleAnimTest, EndGameButtonFadesOutWithTheFiveCardsBooster) {
  console->EnableBooster(PlayerItemType::plus5, true);
  Seconds(0.3f);
  auto* cg = console->btn_end_game_cg;
  ASSERT_NE(cg, nullptr);
  EXPECT_TRUE(cg->gameObject().activeSelf());
  EXPECT_NEAR(cg->alpha, 1.0f, 0.01f);
  console->EnableBooster(PlayerItemType::plus5, false);
  EXPECT_FALSE(Active("Bottom/Container/ButtonAdd5Cards"));  // the button goes at once for play
  Frame(3);
  EXPECT_TRUE(cg->gameObject().activeSelf());
  EXPECT_LT(cg->alpha, 1.0f);
  Seconds(0.3f);
  EXPECT_FALSE(cg->gameObject().activeSelf());
}

// In the first levels the end-game button stays away while the player can pay for five more cards; a
// player who cannot gets it, so an empty deck is never a dead end.
TEST_F(ConsoleAnimTest, EndGameButtonInTheFirstLevelsOnlyWhenFiveCardsCannotBePaid) {
  const int32_t price = console->GetBoosterCost(PlayerItemType::plus5);
  ASSERT_GT(price, 0);
  struct Case {
    int32_t level_index, coins;
    bool shown;
  };
  for (const Case c : {Case{0, 0, true}, Case{0, price, false}, Case{5, price, true}}) {
    SCOPED_TRACE(::testing::Message() << "level index " << c.level_index << ", coins " << c.coins);
    data->SetPlayerLevelIndex(c.level_index);
    data->SetPlayerItemCount(PlayerItemType::plus5, 0);
    data->SetPlayerItemCount(PlayerItemType::coins, c.coins);
    console->EnableBooster(PlayerItemType::plus5, true);
    Seconds(0.3f);
    EXPECT_EQ(console->btn_end_game_cg->gameObject().activeSelf(), c.shown);
    console->EnableBooster(PlayerItemType::plus5, false);
    Seconds(0.3f);
    EXPECT_FALSE(console->btn_end_game_cg->gameObject().activeSelf());
  }
}

// Ending the game drops a tutorial highlight, which would otherwise draw its button over the quit and
// lose windows.
TEST_F(ConsoleAnimTest, EndingTheGameDropsTheTutorialHighlight) {
  wnd->AddBtnTipsCmp(TipsGCBtnType::booster2);
  Frame();
  ASSERT_EQ(world->GetFilter<GCBtnTipsComponent>().Count(), 1);
  console->OnGameExit();
  Frame();
  EXPECT_EQ(world->GetFilter<GCBtnTipsComponent>().Count(), 0);
}

TEST_F(ConsoleAnimTest, StreakChecksScaleInAndOut) {
  const char* check = "Top/Container/Streak/Body/Row/Point (2)/Check";
  W(check).transform().SetLocalScale({0, 0, 1});
  console->MoveStreakItemCheckUp(1);
  EXPECT_TRUE(Active(check));
  Frame(3);
  EXPECT_GT(ScaleX(check), 0.0f);
  EXPECT_LT(ScaleX(check), 1.0f);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(ScaleX(check), 1.0f);
  console->MoveStreakItemCheckDown(1);
  Frame(3);
  EXPECT_TRUE(Active(check));
  Seconds(0.3f);
  EXPECT_FALSE(Active(check));
  console->MoveStreakItemCheckUp(7);  // no such slot
}

TEST_F(ConsoleAnimTest, ComboParticlesComeAndGo) {
  engine::Transform* icon = console->combo_image_tr;
  ASSERT_NE(icon, nullptr);
  const size_t before = icon->children().size();
  console->SetNextCombo(7, 5, ComboType::add_card_2);
  EXPECT_EQ(icon->children().size(), before + 1);
  Seconds(2.2f);
  EXPECT_EQ(icon->children().size(), before);
}

}  // namespace
