// The in-game console from its template: every widget it reads, the boosters bought, owned, used and
// undone with the player's coins and the match's counters, and the score and coin counters.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/manager/DataMgr.h"
#include "field/FieldTestLevel.h"
#include "framework/sound/SoundComponents.h"
#include "framework/window_fixture.h"
#include "match/sample_tables.h"
#include "match/console/ConsoleEffects.h"
#include "match/console/GameConsole.h"
#include "match/MatchMgr.h"
#include "match/records/MatchRecords.h"
#include "engine/ui/Canvas.h"
#include "field/views/TipsViews.h"
#include "windows/LevelQuit.h"

using namespace Velk::Utilites;
using fieldtest::Level;
using CT = CardType;
using ST = SuitType;

namespace {

// Drives the in-game console in a live world: the fixture loads sample cost tables, opens the
// console window, deals a small field and joins the two through console->fieldinfo before
// GameRestart. The console is then pushed from two sides. Button clicks change the player's items,
// the field and the use counters, while view records added to the field are turned into console
// changes by a ConsoleEffects stepped by hand. A pending button fade record holds clicks back, so
// Settle has to run between actions that raise one. Use counts live in the console's own ledger
// until a test attaches a match's GameComponent, and two plain tests check pose functions without
// any world.
class ConsoleTest : public wndtest::WindowWorldTest {
 protected:
  void SetUp() override {
    WindowWorldTest::SetUp();
    engine::Resources::SetRoot(matchtest::ContentWithSampleTables());
    data = WorldModelLocator::GetModelInstance<DataMgr>();
    data->StartLoadCSVTable<CSVCostsData>("Tables/Costs");
    data->StartLoadCSVTable<CSVConstData>("Tables/Const");
    data->CreateParseCSVJob();
    // The tables are parsed by a job, so frames are pumped until the wild price turns non-zero.
    // The loop gives up after 2000 rounds of 500 microseconds, at least a second of sleeping, and
    // the assertion below then stops the test instead of letting it run on zero prices.
    for (int i = 0; i < 2000 && data->GetCostWild() == 0; ++i) {
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_GT(data->GetCostWild(), 0);
    data->SetPlayerLevelIndex(5);  // past the first levels, first cost band
    console = OpenShown<GameConsole>(WndType::console);
    ASSERT_NE(console, nullptr);
    Level l;
    // Card 1, a two, lies in the hand; card 2, a three, can be played on it, while card 3, a nine,
    // cannot be played on either. Tests refer to these ids when they tap and when they check which
    // card is on top.
    l.Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, -300.0f).Field(3, CT::c_9, ST::heart, 300.0f);
    l.Deck(20, std::vector<CT>(8, CT::c_k));
    GameFieldInfo::Config cfg = fieldtest::TestConfig();
    // The budget that the plus-five test counts down, 1000 to 700 to 200. It is separate from the
    // player's coins, which each test sets for itself.
    cfg.total_level_coins = 1000;
    field = fieldtest::Play(l, cfg);
    // The field must be attached before GameRestart, which sets the console up for the match being
    // played.
    console->fieldinfo = field.get();
    console->GameRestart();
    Settle();
  }
  // The button fades the field asks for hold their clicks until played; these tests play none.
  void Settle() { field->ClearViewTable<EnableBoosterView>(); }
  void TearDown() override {
    console = nullptr;
    field.reset();
    WindowWorldTest::TearDown();
  }
  int32_t Coins() { return data->GetPlayerItemCount(PlayerItemType::coins); }
  // Fires the button's handler directly, after forcing the widget active. A click that has no
  // effect was therefore refused by the console's own rules, not by the button being hidden. It
  // returns void because the ASSERT macros need that, and a failed ASSERT leaves only this helper,
  // not the calling test.
  void Click(const char* path) {
    engine::Transform* tr = console->GetWidget(path);
    ASSERT_NE(tr, nullptr) << path;
    engine::Button* b = tr->gameObject().GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << path;
    tr->gameObject().SetActive(true);  // a hidden button cannot be clicked; the tests show it first
    b->onClick.Invoke();
  }
  // The sounds asked for since the last call.
  std::vector<SoundName> Sounds() {
    std::vector<SoundName> out;
    auto& f = world->GetFilter<SoundActComponent>();
    for (int i = 0; i < f.Count(); ++i) out.push_back(f.Get<SoundActComponent>(i).name);
    // Deleting from the last index down keeps the indices still to visit valid even if the filter
    // shrinks, and the flush applies the deletions before the next call. Tests also call this and
    // drop the result, to discard sounds raised by their preparation.
    for (int i = f.Count() - 1; i >= 0; --i) world->DelEntity(f.GetEntity(i));
    world->ProcessDelayedUpdates();
    return out;
  }
  // A missing widget yields a marker string, so a wrong path shows up as a readable mismatch in
  // the comparison.
  std::string Label(const char* path) {
    engine::Transform* tr = console->GetWidget(path);
    return tr ? tr->gameObject().GetComponent<engine::Text>()->text : "<missing>";
  }

  DataMgr* data = nullptr;
  GameConsole* console = nullptr;
  // The fixture is the owner. The console gets a plain pointer, and the match tests wrap the same
  // pointer in a shared_ptr whose deleter does nothing, so the field is freed just once.
  std::unique_ptr<GameFieldInfo> field;
};

TEST_F(ConsoleTest, TheTemplateHasEveryWidgetTheConsoleReads) {
  const char* paths[] = {"Bottom/Wild_Position", "Top/Container/Chest/Chest", "Top/Container/Stars/Star1",
                         "Top/Container/Stars/Star2", "Top/Container/Stars/Star3", "Top/Container/Stars/Slider",
                         "Top/Container/Chest/Text", "Top/Container/Info", "Top/Container/Info/Level/Text",
                         "Top/Container/Info/Cards/Text", "Top/Container/Info/Streak/Text", "Top/Container",
                         "Bottom/Container/ButtonWild", "Bottom/Container/ButtonUndo",
                         "Bottom/Container/ButtonAdd5Cards", "Bottom/Container/ButtonEndGame", "Top/Container/Combo",
                         "Top/Container/Combo/Icon", "Top/Container/Combo/Combo3", "Top/Container/Combo/Combo5",
                         "Top/Container/Combo/Combo8", "Options/Container/ButtonOptions", "Options/Black",
                         "Options/Container/ButtonSettings", "Options/Container/ButtonEndGame",
                         "Top/Container/Streak/Body", "Top/Container/Streak/Body/Row",
                         "Top/Container/Streak/Body/TextComplete", "Top/Container/Coin/ButtonStore",
                         "Top/Container/Coin/IconGreen", "Bottom/Container/ButtonWild/Body/Image"};
  // EXPECT rather than ASSERT, so one run reports every missing path instead of stopping at the
  // first.
  for (const char* p : paths) EXPECT_NE(console->GetWidget(p), nullptr) << p;
  // The names of the slots count from 1, whereas the streak index in records and calls counts from
  // 0: index 2 is "Point (3)".
  for (int i = 1; i <= 5; ++i) {
    std::string slot = "Top/Container/Streak/Body/Row/Point (" + std::to_string(i) + ")";
    EXPECT_NE(console->GetWidget(slot + "/Icon"), nullptr) << slot;
    EXPECT_NE(console->GetWidget(slot + "/Check"), nullptr) << slot;
  }
  for (int len : {3, 5, 8})
    for (int i = 1; i <= len; ++i)
      EXPECT_NE(console->GetWidget("Top/Container/Combo/Combo" + std::to_string(len) + "/Point (" + std::to_string(i) + ")"),
                nullptr);
  for (const char* b : {"Bottom/Container/ButtonWild", "Bottom/Container/ButtonUndo", "Bottom/Container/ButtonAdd5Cards"})
    for (const char* c : {"Free", "Coin", "FreeTutorial", "Free/Text", "Coin/Text"})
      EXPECT_NE(console->GetWidget(std::string(b) + "/" + c), nullptr) << b << "/" << c;
  EXPECT_NE(console->GetWidget("Bottom/Container/ButtonUndo/Image"), nullptr);
  EXPECT_NE(console->GetWidget("Bottom/Container/ButtonAdd5Cards/Image"), nullptr);
  // These two widgets exist in the template but must be hidden once the console has been opened
  // and restarted for an ordinary level.
  EXPECT_FALSE(console->GetWidget("Top/Container/Coin/ButtonStore")->gameObject().activeSelf());
  EXPECT_FALSE(console->GetWidget("Top/Container/Info")->gameObject().activeSelf());
}

TEST_F(ConsoleTest, UndoIsBoughtAtRisingPricesAndUndoesTheTap) {
  data->SetPlayerItemCount(PlayerItemType::coins, 1000);
  field->OnCardTap(2);
  field->OnCardTap(3);  // a nine is no neighbour of the three: nothing
  // The tap leaves a button fade record that would make the console ignore the undo click below.
  Settle();
  ASSERT_EQ(field->GetUpHandCard()->card_id, 2);
  console->EnableBooster(PlayerItemType::undo, true);
  EXPECT_EQ(Label("Bottom/Container/ButtonUndo/Coin/Text"), "100");
  // Drops the sounds of the taps, so that the comparison at the end sees just what the undo click
  // raised.
  Sounds();
  Click("Bottom/Container/ButtonUndo");
  // Undo puts card 1 back on top of the hand. The first undo costs 100, so 1000 coins become 900,
  // and the use is entered in the ledger both as used and as bought.
  EXPECT_EQ(field->GetUpHandCard()->card_id, 1);
  EXPECT_EQ(Coins(), 900);
  EXPECT_EQ(console->ledger.used_undo, 1);
  EXPECT_EQ(console->ledger.bought_undo, 1);
  EXPECT_EQ(console->ledger.coins_spent, 100);
  EXPECT_EQ(Label("Bottom/Container/ButtonUndo/Coin/Text"), "200");  // the second undo costs more
  EXPECT_EQ(Sounds(), std::vector<SoundName>{SoundName::undo});
}

TEST_F(ConsoleTest, AnOwnedUndoIsSpentBeforeCoins) {
  data->SetPlayerItemCount(PlayerItemType::coins, 1000);
  data->SetPlayerItemCount(PlayerItemType::undo, 2);
  console->SetBoosterLabels();
  EXPECT_EQ(Label("Bottom/Container/ButtonUndo/Free/Text"), "2");
  field->OnCardTap(2);
  Settle();
  Click("Bottom/Container/ButtonUndo");
  // One of the two owned undos is consumed and the purse stays at 1000. The use still counts in
  // used_undo, which sets the next price, but not in bought_undo.
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::undo), 1);
  EXPECT_EQ(Coins(), 1000);
  EXPECT_EQ(console->ledger.bought_undo, 0);
  EXPECT_EQ(console->ledger.used_undo, 1);
}

TEST_F(ConsoleTest, PlusFiveLowersTheLevelBudgetEvenWhenOwned) {
  data->SetPlayerItemCount(PlayerItemType::coins, 1000);
  int32_t cards_before = field->cardarr.Count();
  Click("Bottom/Container/ButtonAdd5Cards");
  Settle();
  // The first price, 300, leaves both the purse and the level budget at 700, and five cards join
  // the field.
  EXPECT_EQ(Coins(), 700);
  EXPECT_EQ(field->total_level_coins, 700);
  EXPECT_EQ(field->cardarr.Count(), cards_before + 5);
  data->SetPlayerItemCount(PlayerItemType::plus5, 1);
  // This works as a second use only because Settle has cleared the fade left by the first one. The
  // owned booster pays for it, so the purse stays at 700 while the budget drops by the second
  // price: 700 - 500 = 200.
  Click("Bottom/Container/ButtonAdd5Cards");
  EXPECT_EQ(Coins(), 700);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::plus5), 0);
  EXPECT_EQ(field->total_level_coins, 200);  // the second price (500), though nothing was paid
  EXPECT_EQ(console->ledger.used_plus5, 2);
}

TEST_F(ConsoleTest, WildIsBoughtOnceWhileTheHandIsWild) {
  data->SetPlayerItemCount(PlayerItemType::coins, 1000);
  Sounds();
  Click("Bottom/Container/ButtonWild");
  Settle();
  EXPECT_TRUE(field->IsHandWild());
  EXPECT_EQ(Coins(), 600);
  // The console hides the button once the hand is wild. The next Click shows it again by force, so
  // the unchanged 600 coins prove that the handler itself refuses a second wild.
  EXPECT_FALSE(console->GetWidget("Bottom/Container/ButtonWild")->gameObject().activeSelf());
  EXPECT_EQ(Sounds(), std::vector<SoundName>{SoundName::wild_btn_press});
  Click("Bottom/Container/ButtonWild");  // the hand is wild already: ignored
  EXPECT_EQ(Coins(), 600);
  EXPECT_EQ(console->ledger.used_wild, 1);
  // A card played on the wild card is undone at the first undo price.
  field->OnCardTap(3);
  Settle();
  Click("Bottom/Container/ButtonUndo");
  // From 600 coins the undo takes 100. Using a wild does not advance the undo price, because each
  // booster counts its own uses.
  EXPECT_EQ(Coins(), 500);
}

TEST_F(ConsoleTest, ABoosterThePlayerCannotPayForOnlySaysNo) {
  // 50 coins lie below the cheapest price, the first undo at 100. Card 2 is played first so that
  // the undo has a move to take back and only the price can stop it.
  data->SetPlayerItemCount(PlayerItemType::coins, 50);
  field->OnCardTap(2);
  Settle();
  Sounds();
  for (const char* b : {"Bottom/Container/ButtonUndo", "Bottom/Container/ButtonAdd5Cards", "Bottom/Container/ButtonWild"}) {
    SCOPED_TRACE(b);
    Click(b);
    // Sounds empties the queue on each pass, so every button must raise exactly one refusal sound
    // of its own.
    EXPECT_EQ(Sounds(), std::vector<SoundName>{SoundName::nono});
  }
  EXPECT_EQ(Coins(), 50);
  EXPECT_EQ(field->GetUpHandCard()->card_id, 2);
  EXPECT_FALSE(field->IsHandWild());
  EXPECT_EQ(field->total_level_coins, 1000);
  EXPECT_EQ(console->ledger.used_undo + console->ledger.used_plus5 + console->ledger.used_wild, 0);
}

// The console shows the coins won in the match, not the purse, so a button whose price the purse cannot
// meet shows it (dimmed, its price in red) and recovers its template colours once it can be paid.
TEST_F(ConsoleTest, ABoosterThePurseCannotPayIsDimmedUntilItCanBe) {
  const PlayerItemType all[] = {PlayerItemType::undo, PlayerItemType::plus5, PlayerItemType::wild};
  auto colour = [&](const char* path) { return console->GetWidget(path)->gameObject().GetComponent<engine::Graphic>()->color; };
  // Read before the purse is emptied. The recovery checks further down expect exactly these
  // values, so dimming must restore the stored colours and not just brighten the current ones.
  const engine::Color button = colour("Bottom/Container/ButtonAdd5Cards"), price = colour("Bottom/Container/ButtonAdd5Cards/Coin/Text");
  data->SetPlayerItemCount(PlayerItemType::coins, 0);
  console->SetBoosterLabels();
  for (PlayerItemType t : all) EXPECT_TRUE(console->IsBoosterDimmed(t)) << engine::EnumName(t);
  EXPECT_LT(colour("Bottom/Container/ButtonAdd5Cards").r, button.r);
  // The red is checked by comparing channels of the same label, red above green, so the test does
  // not depend on the exact shade.
  EXPECT_GT(colour("Bottom/Container/ButtonAdd5Cards/Coin/Text").r, colour("Bottom/Container/ButtonAdd5Cards/Coin/Text").g);

  data->SetPlayerItemCount(PlayerItemType::undo, 1);  // owned: no price to pay
  const int32_t plus5 = console->GetBoosterCost(PlayerItemType::plus5);
  // The purse holds exactly the price, which must count as enough. With 300 coins the plus-five is
  // payable; the undo is clear for another reason, since one is owned.
  data->SetPlayerItemCount(PlayerItemType::coins, plus5);
  console->SetBoosterLabels();
  EXPECT_FALSE(console->IsBoosterDimmed(PlayerItemType::undo));
  EXPECT_FALSE(console->IsBoosterDimmed(PlayerItemType::plus5));
  EXPECT_EQ(colour("Bottom/Container/ButtonAdd5Cards").r, button.r);
  EXPECT_EQ(colour("Bottom/Container/ButtonAdd5Cards/Coin/Text").g, price.g);

  // Buying it empties the purse: the next, dearer plus-five is out of reach at once.
  Click("Bottom/Container/ButtonAdd5Cards");
  EXPECT_EQ(Coins(), 0);
  // The click refreshes the dimming by itself, with no SetBoosterLabels call from the test. At 0
  // coins the plus-five, now at 500, and the wild are out of reach, while the owned undo stays
  // clear.
  EXPECT_TRUE(console->IsBoosterDimmed(PlayerItemType::plus5));
  EXPECT_TRUE(console->IsBoosterDimmed(PlayerItemType::wild));
  EXPECT_FALSE(console->IsBoosterDimmed(PlayerItemType::undo));
}

TEST_F(ConsoleTest, BoostersAreIgnoredOnceTheLevelEnds) {
  data->SetPlayerItemCount(PlayerItemType::coins, 1000);
  // The completion record alone blocks the boosters: the player could pay the 400 for a wild, yet
  // neither the coins nor the hand change.
  field->AddView<GameCompleteView>(-1);
  Click("Bottom/Container/ButtonWild");
  EXPECT_EQ(Coins(), 1000);
  EXPECT_FALSE(field->IsHandWild());
}

TEST_F(ConsoleTest, CoinCounterStepsToItsTargetAndScoreNeverGoesBelowZero) {
  console->ChangeGameCoinsUp(100);
  Seconds(0.5f);
  EXPECT_EQ(Label("Top/Container/Chest/Text"), "100");
  // Taking 500 from 100 stops at 0 rather than showing -400. The score behaves the same way below,
  // where 30 - 100 ends at 0. Each half second lets the counter finish stepping before it is read.
  console->ChangeGameCoinsDown(500);
  Seconds(0.5f);
  EXPECT_EQ(Label("Top/Container/Chest/Text"), "0");
  console->ChangeScoreUp(30.0f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(console->last_score, 30.0f);
  EXPECT_FLOAT_EQ(console->score_slider->value(), 30.0f);
  console->ChangeScoreDown(100.0f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(console->last_score, 0.0f);
}

TEST_F(ConsoleTest, ComboPointsOnlyOnTheRowOfTheirCombo) {
  // The row now belongs to combo 7 with five points. A point is accepted only if its combo id
  // matches and its number fits the row, so id 8 is dropped for the first reason and point 9 for
  // the second.
  console->SetNextCombo(7, 5, ComboType::add_card_2);
  console->SetComboPoint(7, 5, 2, SuitType::heart);
  console->SetComboPoint(8, 5, 3, SuitType::heart);  // another combo's point: not shown
  console->SetComboPoint(7, 5, 9, SuitType::heart);  // beyond the row: logged and dropped
  EXPECT_TRUE(console->IsComboPointShown(5, 2));
  EXPECT_FALSE(console->IsComboPointShown(5, 3));
  console->RemoveComboPoint(7, 5, 2, SuitType::heart);
  EXPECT_FALSE(console->IsComboPointShown(5, 2));
  // Given a list of suits, the call fills the row from its start: points 1 and 3 both show,
  // although neither was set on its own before.
  console->SetComboPoint(7, 5, 3, std::vector<SuitType>{SuitType::heart, SuitType::spades, SuitType::clubs});
  EXPECT_TRUE(console->IsComboPointShown(5, 1));
  EXPECT_TRUE(console->IsComboPointShown(5, 3));
}

TEST_F(ConsoleTest, AComboPointWaitsForItsRowToSwitchAndAnUndoRemovesItAtOnce) {
  // The effects object is stepped by hand with chosen time steps, so the waits are counted in
  // simulated time and do not depend on how fast the test runs.
  ConsoleEffects fx;
  fx.console = console;
  ComboNextView* next = field->AddView<ComboNextView>(-1);
  next->combo_id = 9;
  next->combo_count = 5;
  next->tmwait = 1.0f;
  next->tmmove = 0.25f;
  ComboPointView* p = field->AddView<ComboPointView>(-1);
  p->combo_id = 9;
  p->combo_count = 5;
  p->point_count = 1;
  p->suit_type = SuitType::heart;
  p->tmwait = 0.1f;
  // The point's own wait of 0.1 s is long over after 30 steps, but the row for combo 9 switches
  // only after 1.0 s, so the point record must stay in its table until then.
  for (int i = 0; i < 30; ++i) fx.Run(*field, 1.0f / 60.0f);  // half a second: the row still waits
  EXPECT_EQ(field->GetViewTable<ComboPointView>().Count(), 1);
  EXPECT_FALSE(console->IsComboPointShown(5, 1));
  // 70 steps in all make about 1.17 s, which is past the row's 1.0 s wait. The held point is now
  // placed and shown.
  for (int i = 0; i < 40; ++i) fx.Run(*field, 1.0f / 60.0f);
  EXPECT_TRUE(console->IsComboPointShown(5, 1));
  ComboPointUndoView* u = field->AddView<ComboPointUndoView>(-1);
  u->combo_id = 9;
  u->combo_count = 5;
  u->point_count = 1;
  u->tmwait = 5.0f;  // not waited for
  // A single step of a sixtieth of a second is enough, despite the 5 s wait set on the record. A
  // removal held back that long would leave a point on screen for a move already undone.
  fx.Run(*field, 1.0f / 60.0f);
  EXPECT_FALSE(console->IsComboPointShown(5, 1));
}

TEST_F(ConsoleTest, ABoosterFadeHoldsItsClicksForItsTime) {
  data->SetPlayerItemCount(PlayerItemType::coins, 1000);
  ConsoleEffects fx;
  fx.console = console;
  EnableBoosterView* v = field->AddView<EnableBoosterView>(-1);
  v->booster_type = PlayerItemType::wild;
  v->enable = true;
  // Halfway through the fade its record is still in the table, and that is what makes the console
  // ignore the click. After another 0.1 s the record is gone and the same click buys the wild for
  // 400.
  fx.Run(*field, 0.1f);
  Click("Bottom/Container/ButtonWild");
  EXPECT_EQ(Coins(), 1000);  // ignored while the fade runs
  fx.Run(*field, 0.1f);
  EXPECT_EQ(field->GetViewTable<EnableBoosterView>().Count(), 0);
  Click("Bottom/Container/ButtonWild");
  EXPECT_EQ(Coins(), 600);
}

TEST_F(ConsoleTest, CountersAndStatisticsFromTheFieldRecords) {
  GameComponent game;
  ConsoleEffects fx;
  fx.console = console;
  fx.game = &game;
  ConsoleCoinsChainView* c = field->AddView<ConsoleCoinsChainView>(-1);
  c->value = 40;
  c->tmwait = 0.2f;
  ComboAnalyticView* a = field->AddView<ComboAnalyticView>(-1);
  a->combo = 8;
  a->step = 8;
  ComboAnalyticView* b = field->AddView<ComboAnalyticView>(-1);
  // Only combos of 3, 5 and 8 have counters, so this record must be consumed without touching any
  // of them.
  b->combo = 4;  // no such combo row: not counted
  b->step = 4;
  CoinsAnalyticView* deck = field->AddView<CoinsAnalyticView>(-1);
  deck->coins_type = CoinsAnalyticType::card_deck;
  deck->coins = 25;
  CardAnalyticView* w = field->AddView<CardAnalyticView>(-1);
  w->card = CardType::wild;
  w->count = 2;
  fx.Run(*field, 0.1f);
  // The chain waits 0.2 s, so after 0.1 s the counter still stands at 0, and the second step
  // brings the 40 coins.
  EXPECT_EQ(console->show_game_coins, 0);
  fx.Run(*field, 0.1f);
  EXPECT_EQ(console->show_game_coins, 40);
  // One record whose step equals its combo length counts as both a start and a completion. The
  // value is still 1 after two runs, so a record is consumed when counted and not counted again.
  EXPECT_EQ(game.combo_8_start, 1);
  EXPECT_EQ(game.combo_8_complete, 1);
  EXPECT_EQ(game.combo_8_wild_complete, 0);
  EXPECT_EQ(game.combo_3_start + game.combo_5_start, 0);
  EXPECT_EQ(game.wildcard_earned, 2);
  EXPECT_EQ(game.coins_card_deck_earned, 25);
  EXPECT_EQ(field->GetViewTable<CoinsAnalyticView>().Count(), 0);
}

TEST_F(ConsoleTest, TheOptionsPanelOpensOnlyWhileTheMatchIsNotBusy) {
  auto active = [&](const char* p) { return console->GetWidget(p)->gameObject().activeSelf(); };
  Click("Options/Container/ButtonOptions");
  EXPECT_TRUE(console->IsOptions());
  EXPECT_TRUE(active("Options/Container/ButtonSettings"));
  EXPECT_TRUE(active("Options/Container/ButtonEndGame"));  // past the first levels
  EXPECT_TRUE(active("Options/Black"));
  // The wait is needed because the console ignores a toggle while the buttons are still scaling;
  // without it the OnPause below would do nothing.
  Seconds(0.4f);  // the panel's buttons scale in
  console->OnPause();
  EXPECT_FALSE(console->IsOptions());
  Seconds(0.4f);  // and out
  EXPECT_FALSE(active("Options/Container/ButtonSettings"));
  EXPECT_FALSE(active("Options/Black"));
  data->SetPlayerLevelIndex(1);  // the first levels offer no quit
  console->OnPause();
  EXPECT_FALSE(active("Options/Container/ButtonEndGame"));
  Seconds(0.4f);
  // Closes the panel first, so that the completion record is tested against opening it and not
  // against closing it.
  console->OnPause();
  Seconds(0.4f);
  field->AddView<GameCompleteView>(-1);  // the level end has started
  console->OnPause();
  EXPECT_FALSE(console->IsOptions());
  EXPECT_FALSE(active("Options/Container/ButtonSettings"));
}

// A tutorial's dark back covers the console: the options are lifted above it while it shows, so the
// pause button works whatever the tips show, and drop back under a window opened over them. In the
// first levels the pause button stays disabled while the panel is open; a tap on its back closes it.
TEST_F(ConsoleTest, TheOptionsWorkOverATutorialAndTheirBackClosesThem) {
  // Looked up afresh on each call, because the canvas component may be absent; raised then reports
  // false instead of reading through null.
  auto canvas = [&] { return console->GetWidget("Options")->gameObject().GetComponent<engine::Canvas>(); };
  auto raised = [&] { return canvas() && canvas()->overrideSorting && canvas()->sortingOrder > WindowMgr::GetTipsSortOrder(); };
  Frame();
  EXPECT_FALSE(raised());
  field->AddView<BackTipsView>(-1);
  Frame();
  EXPECT_TRUE(raised());
  auto* quit = wnd->CreateWindow<LevelQuit>(WndType::window);
  ASSERT_NE(quit, nullptr);
  // Half a second lets the window finish opening, and the same wait after CloseWindow lets it
  // finish closing, before the sorting is read.
  Seconds(0.5f);
  EXPECT_FALSE(raised()) << "a window opened from the panel draws above it";
  wnd->CloseWindow(quit->wndId);
  Seconds(0.5f);
  EXPECT_TRUE(raised());
  field->ClearViewTable<BackTipsView>();
  Frame();
  EXPECT_FALSE(raised());

  data->SetPlayerLevelIndex(1);
  Click("Options/Container/ButtonOptions");
  Seconds(0.4f);
  ASSERT_TRUE(console->IsOptions());
  // With the pause button disabled, the dark back is the way to close the panel here, and closing
  // it must enable the button again.
  EXPECT_FALSE(console->btn_options->interactable);
  Click("Options/Black");
  Seconds(0.4f);
  EXPECT_FALSE(console->IsOptions());
  EXPECT_FALSE(console->GetWidget("Options/Black")->gameObject().activeSelf());
  EXPECT_TRUE(console->btn_options->interactable);
}

TEST_F(ConsoleTest, StreakRecordsDriveTheStreakBlockAfterTheirWait) {
  ConsoleEffects fx;
  fx.console = console;
  auto active = [&](const char* p) { return console->GetWidget(p)->gameObject().activeSelf(); };
  StreakItemCheckView* up = field->AddView<StreakItemCheckView>(-1);
  up->up = true;
  up->index = 2;
  up->tmwait = 0.1f;
  StreakCompleteView* done = field->AddView<StreakCompleteView>(-1);
  done->complete = true;
  done->tmwait = 0.3f;
  // 0.15 s is past the check's wait of 0.1 s but short of the 0.3 s of the completion, so only the
  // check mark may show yet.
  fx.Run(*field, 0.15f);
  EXPECT_TRUE(active("Top/Container/Streak/Body/Row/Point (3)/Check"));
  EXPECT_FALSE(active("Top/Container/Streak/Body/TextComplete"));
  fx.Run(*field, 0.15f);
  // Two more steps reach 0.45 s, so the result does not hinge on 0.15 + 0.15 comparing equal to
  // 0.3. Completion then swaps the row of slots for the text.
  fx.Run(*field, 0.15f);
  EXPECT_TRUE(active("Top/Container/Streak/Body/TextComplete"));
  EXPECT_FALSE(active("Top/Container/Streak/Body/Row"));
  EXPECT_EQ(field->GetViewTable<StreakCompleteView>().Count(), 0);
}

TEST(CoinsToWindow, TheFlightStartsWhereTheCoinWasPutAndEndsOnTheTarget) {
  // The flight goes down in y, from 450 to -100. Dipping back behind the start therefore reads as
  // y above 450, and overshooting the target as y below -100.
  const engine::Vector2 from(-357.3f, 450.0f), to(20.0f, -100.0f);
  for (bool back : {false, true}) {
    SCOPED_TRACE(back);
    engine::Vector2 a = CoinsWndFieldPoint(from, to, 0.0f, back), b = CoinsWndFieldPoint(from, to, 1.0f, back);
    EXPECT_FLOAT_EQ(a.x, from.x);
    EXPECT_NEAR(a.y, from.y, 1e-3f);
    EXPECT_FLOAT_EQ(b.x, to.x);
    EXPECT_NEAR(b.y, to.y, 1e-3f);
  }
  // Towards the console the coin first dips back (ease-in-back), on the way back it overshoots.
  EXPECT_GT(CoinsWndFieldPoint(from, to, 0.2f, false).y, from.y);
  EXPECT_LT(CoinsWndFieldPoint(from, to, 0.8f, true).y, to.y);
}

TEST(CardFall, DropsWithTheElapsedTimeAndSpinsPerSecond) {
  // Same elapsed time, any frame split: the same pose.
  CardFallPose a = CardFallAt(100.0f, 60.0f, 3.0f, 1.0f, 1.0f);
  // The drop grows with the square of the time: 60 * 1 * 1 / 2 = 30 here, and 80 * 0.5 * 0.5 / 2 =
  // 10 in the second pose. The angle grows linearly and takes its sign from the fourth argument: 3
  // * 60 * 1 = 180, and 6 * 60 * 0.5 = 180 turned negative.
  EXPECT_FLOAT_EQ(a.y, 100.0f - 30.0f);
  EXPECT_FLOAT_EQ(a.angle, 180.0f);
  EXPECT_FLOAT_EQ(CardFallAt(0.0f, 80.0f, 6.0f, -1.0f, 0.5f).y, -10.0f);
  EXPECT_FLOAT_EQ(CardFallAt(0.0f, 80.0f, 6.0f, -1.0f, 0.5f).angle, -180.0f);
  EXPECT_TRUE(CardFallTurnsOver(90.0f));
  EXPECT_TRUE(CardFallTurnsOver(-270.0f));  // normalised 90
  // Normalised, -90 is 270, so a quarter turn the other way does not count as turned over, unlike
  // -270, which comes to 90.
  EXPECT_FALSE(CardFallTurnsOver(-90.0f));
  EXPECT_FALSE(CardFallTurnsOver(45.0f));
}

}  // namespace

namespace {

// A price set whose undo, plus-five and wild prices all differ, so the number the console returns
// shows which getter it asked: 2x for undo, 3x for plus-five, with the last digit giving the step.
// The set id passed in is ignored.
class SetPrices : public IChallengeLocation {
 public:
  int32_t GetLevelReward(int32_t) override { return 0; }
  int32_t GetRowLevelCost(int32_t, int32_t) override { return 0; }
  int32_t GetWildCost(int32_t) override { return 11; }
  int32_t GetUndo1Cost(int32_t) override { return 21; }
  int32_t GetUndo2Cost(int32_t) override { return 22; }
  int32_t GetUndo3Cost(int32_t) override { return 23; }
  int32_t GetPlus5_1Cost(int32_t) override { return 31; }
  int32_t GetPlus5_2Cost(int32_t) override { return 32; }
  int32_t GetPlus5_3Cost(int32_t) override { return 33; }
  int32_t GetJackpot1Reward(int32_t) override { return 0; }
  int32_t GetJackpot2Reward(int32_t) override { return 0; }
  std::vector<GameFieldInfo::StreakCard> GetStreackInfo(int32_t) override { return {}; }
};

// In a challenge level the console charges the challenge set's prices, rising with each use.
TEST_F(ConsoleTest, AChallengeLevelChargesItsSetsPrices) {
  auto* match = WorldModelLocator::InitModelInstance<MatchMgr>(world);
  SetPrices prices;
  // The callback hands out the address of a local object, so it is cleared at the end of the test,
  // before prices goes out of scope.
  match->challengeLocation = [&prices]() -> IChallengeLocation* { return &prices; };
  GameComponent* gs = world->Add<GameComponent>(world->NewEntity());
  gs->fieldinfo = std::shared_ptr<GameFieldInfo>(field.get(), [](GameFieldInfo*) {});
  gs->ch_set_id = 2;
  // No uses yet, so each booster starts at its first price. Setting used_undo to 2 further down
  // moves the undo to its third price, 23, without touching the others.
  gs->used_undo = gs->used_plus5 = gs->used_wild = 0;
  world->ProcessDelayedUpdates();
  console->matchMgr = match;
  console->game = gs;
  EXPECT_EQ(console->GetBoosterCost(PlayerItemType::wild), 11);
  EXPECT_EQ(console->GetBoosterCost(PlayerItemType::undo), 21);
  EXPECT_EQ(console->GetBoosterCost(PlayerItemType::plus5), 31);
  gs->used_undo = 2;
  EXPECT_EQ(console->GetBoosterCost(PlayerItemType::undo), 23);
  // Without the match the console's own ledger prices the normal level.
  console->game = nullptr;
  EXPECT_EQ(console->GetBoosterCost(PlayerItemType::wild), data->GetCostWild());
  match->challengeLocation = nullptr;
}

// With a match the console's uses land in the match's counters: bought with coins (and the coins
// spent), or taken from the inventory; the next price follows the match's count.
TEST_F(ConsoleTest, BoosterUsesCountInTheMatchByHowTheyWerePaid) {
  auto* match = WorldModelLocator::InitModelInstance<MatchMgr>(world);
  GameComponent* gs = world->Add<GameComponent>(world->NewEntity());
  gs->fieldinfo = std::shared_ptr<GameFieldInfo>(field.get(), [](GameFieldInfo*) {});
  // The new entity has to be flushed into the world first; the check below confirms that the match
  // finds this very component as its current game.
  world->ProcessDelayedUpdates();
  ASSERT_EQ(match->GetGameStart(), gs);
  console->matchMgr = match;
  console->game = gs;
  data->SetPlayerItemCount(PlayerItemType::coins, 1000);
  data->SetPlayerItemCount(PlayerItemType::wild, 1);
  data->SetPlayerItemCount(PlayerItemType::plus5, 1);

  Click("Bottom/Container/ButtonWild");  // owned
  Settle();
  Click("Bottom/Container/ButtonAdd5Cards");  // owned
  Settle();
  field->OnCardTap(2);
  Settle();
  Click("Bottom/Container/ButtonUndo");  // bought at the first price
  // The wild and the plus-five come from the inventory and cost nothing, so the whole change is
  // the first undo price: 1000 - 100 = 900.
  EXPECT_EQ(Coins(), 900);
  EXPECT_EQ(gs->used_wild, 1);
  EXPECT_EQ(gs->used_wild_inv, 1);
  EXPECT_EQ(gs->used_wild_bought, 0);
  EXPECT_EQ(gs->used_plus5, 1);
  EXPECT_EQ(gs->used_plus5_inv, 1);
  EXPECT_EQ(gs->used_undo, 1);
  EXPECT_EQ(gs->used_undo_bought, 1);
  EXPECT_EQ(gs->used_undo_inv, 0);
  EXPECT_EQ(gs->coins_spent, 100);
  EXPECT_EQ(console->GetBoosterCost(PlayerItemType::undo), data->GetCostUndo_2());
  // The store labels count the bought uses plus one.
  EXPECT_EQ(console->GetStorOpenDetailed(PlayerItemType::undo), "Level_Undo_2");
  EXPECT_EQ(console->GetStorOpenDetailed(PlayerItemType::wild), "Level_WildCard_1");
  EXPECT_EQ(console->GetStorOpenChallenge(PlayerItemType::plus5), "Challenge_Extra_5_Cards_1");
  gs->used_plus5_bought = 3;
  EXPECT_EQ(console->GetStorOpenChallenge(PlayerItemType::plus5), "Challenge_Extra_5_Cards_4");
  // Numbers stop at 4: three bought give "_4", and from the fourth on the label is "_4+". Items
  // that are not boosters sold by the console fall back to "other".
  gs->used_plus5_bought = 4;
  EXPECT_EQ(console->GetStorOpenChallenge(PlayerItemType::plus5), "Challenge_Extra_5_Cards_4+");
  EXPECT_EQ(console->GetStorOpenDetailed(PlayerItemType::coins), "other");
  EXPECT_EQ(console->GetStorOpenChallenge(PlayerItemType::free), "other");
  // The console holds plain pointers to the match and its game component, so both are detached
  // before the fixture takes the world down.
  console->game = nullptr;
  console->matchMgr = nullptr;
}

}  // namespace
