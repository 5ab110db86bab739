// The challenge windows in a whole challenge world: the start's payment, the lose window's replay
// and its guard, the won level's labels and star timing, the streak goal's cards, the row and set
// rewards, and the announcement's gift.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationUtility.h"
#include "tests/meta/challenge_fixture.h"

namespace matchtest {
namespace {

// Builds on a challenge world whose tables and levels are written to files first and read when a
// test calls OpenChallenge. Windows come from Offer or directly from CreateWindow, Until steps
// frames up to a limit, and the checks read the widgets by path.
class ChalWindowsTest : public ChallengeWorldTest {
 protected:
  void SetUp() override {
    ChallengeWorldTest::SetUp();
    WriteDefaultChallenge();
    // Two real cards and three empty slots, so a goal grid of five places must show just the first
    // two.
    WriteTable("Streak", "id,suit_1,card_1,suit_2,card_2,suit_3,card_3,suit_4,card_4,suit_5,card_5\n"
                         "1,heart,c_5,spades,c_6,none,none,none,none,none,none\n");
    // Writes the five levels 110 to 114.
    for (int i = 0; i < 5; ++i) WriteLevel(110 + i, RowLevel(3, 2));
  }
  template <class W>
  W* Shown() {
    // Null also while the window is still opening or already closing, so a test presses no button
    // before the window can be closed.
    auto* w = wnd->GetWindowObj<W>();
    return w && w->acttype == WndActType::show && w->canClose ? w : nullptr;
  }
  static std::string TextAt(BaseWindow* w, const char* path) {
    engine::Transform* t = w->GetWidget(path);
    auto* text = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
    // A missing widget gives a text of its own, so it cannot be mistaken for an empty label.
    return text ? text->text : "<none>";
  }
  static bool ShownAt(BaseWindow* w, const char* path) {
    engine::Transform* t = w->GetWidget(path);
    // Takes the parents into account, so a child of a hidden block is hidden too. A path that does
    // not exist reads as hidden as well.
    return t && t->gameObject().activeInHierarchy();
  }
  // A tap on the first cell of set 1: the start window opens.
  ChalStart* Offer() {
    Lobby()->OnPlayLevel(*Cell(1, 1, 0));
    // Null is returned when the window does not come up within the limit.
    Until([&] { return Shown<ChalStart>() != nullptr; });
    return Shown<ChalStart>();
  }
  int32_t Price() { return Chal()->GetRowLevelCost(1, 1); }
};

TEST_F(ChalWindowsTest, TheStartIsPaidByATicketOrTheCoinsElseNothingHappens) {
  struct Case {
    int32_t tickets, coins_over;  // coins: the price plus this
    bool starts;
  };
  // The first row is clamped to 0 coins, so the ticket alone has to pay; the second has exactly
  // the price and the third one coin less.
  const Case cases[] = {{1, -1000000, true}, {0, 0, true}, {0, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tickets * 100 + c.coins_over);
    // Each row gets a new world in place of the one before, so no pointer may be carried from row
    // to row.
    TearDown();
    SetUp();
    OpenChallenge(14);
    const int32_t coins = std::max(0, Price() + c.coins_over);
    data->SetPlayerItemCount(PlayerItemType::coins, coins);
    data->SetPlayerItemCount(PlayerItemType::free, c.tickets);
    ChalStart* w = Offer();
    ASSERT_NE(w, nullptr);
    // The price is written even when a ticket pays and its block is hidden; the label is read
    // whether it is visible or not.
    EXPECT_EQ(TextAt(w, "Button/Coins/TextCoins"), std::to_string(Price()));
    EXPECT_EQ(ShownAt(w, "Button/Free"), c.tickets > 0);
    EXPECT_EQ(ShownAt(w, "Button/Coins"), c.tickets == 0);
    EXPECT_EQ(TextAt(w, "back/Text"), LocalizationUtility::GetFormatKey("level_count", 1));
    w->OnPlay();
    Frame(2);
    if (!c.starts) {
      EXPECT_NE(Shown<ChalStart>(), nullptr) << "the window stays";
      EXPECT_FALSE(w->is_game);
      continue;
    }
    // Waits for both: the game runs, and the request to show it has been used up.
    ASSERT_TRUE(Until([&] { return match->IsGame() && world->GetFilter<ShowChalGameComponent>().IsEmpty(); }))
        << ::testing::PrintToString(states);
    EXPECT_EQ(Tickets(), 0);
    // A ticket goes first and leaves the coins alone; without one the full price is taken.
    EXPECT_EQ(Coins(), c.tickets > 0 ? coins : coins - Price());
    EXPECT_EQ(data->GetChallengeLevelStart(1, 1, 0), 1);
  }
}

TEST_F(ChalWindowsTest, TheStreakGoalFillsItsGridAndTheLoseRowKeepsToItsChildren) {
  OpenChallenge(14);
  data->SetPlayerItemCount(PlayerItemType::coins, 10000);
  ChalStart* w = Offer();
  ASSERT_NE(w, nullptr);
  engine::Transform* grid = w->GetWidget("Streak/Grid");
  ASSERT_EQ(grid->childCount(), 5);
  // The grid keeps its five children, and the places of the empty slots are switched off instead
  // of removed.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(grid->GetChild(i)->gameObject().activeSelf(), i < 2) << i;
  EXPECT_EQ(grid->GetChild(0)->gameObject().GetComponent<engine::Image>()->sprite.get(), Chal()->GetSpriteChal("Streak_Hrt"));
  // Six goal cards in a row of five: five shown.
  w->CloseWindow();
  // The start window must be gone before the lose window is made, so that the two do not overlap.
  ASSERT_TRUE(Until([&] { return wnd->GetWindowObj<ChalStart>() == nullptr; }, 120));
  auto* lose = wnd->CreateWindow<ChalLose>(WndType::window);
  ASSERT_NE(lose, nullptr);
  // In order: the full price, the sale price, the reward, the cards goal met, the streak goal
  // missed, and the streak cards. The six cards are one more than the row has places for.
  lose->SetResults(500, 300, 40, true, false, std::vector<GameFieldInfo::StreakCard>(6));
  ASSERT_TRUE(Until([&] { return Shown<ChalLose>() != nullptr; }));
  engine::Transform* row = lose->GetWidget("Center/Info/Streak/Row");
  ASSERT_EQ(row->childCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(row->GetChild(i)->gameObject().activeSelf());
  EXPECT_TRUE(ShownAt(lose, "Center/Info/Cards/Check/Complete"));
  EXPECT_FALSE(ShownAt(lose, "Center/Info/Streak/Check/Complete"));
  EXPECT_TRUE(ShownAt(lose, "Center/Info/Streak/Check/Uncomplete"));
  EXPECT_EQ(TextAt(lose, "Center/Reward/TextR"), "40");
  EXPECT_EQ(TextAt(lose, "Center/ButtonReplay/CoinSale/TextFullPrice"), "500");
  EXPECT_EQ(TextAt(lose, "Center/ButtonReplay/CoinSale/TextSale"), "300");
}

TEST_F(ChalWindowsTest, TheReplayTakesATicketThenTheCoinsElseNothingAndOnlyAButtonCloses) {
  struct Case {
    int32_t tickets, coins;
    bool replays;
  };
  // The replay costs the sale price of 300, not the full 500, so 299 coins are one too few.
  const Case cases[] = {{1, 0, true}, {0, 300, true}, {0, 299, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tickets * 1000 + c.coins);
    TearDown();
    SetUp();
    OpenChallenge(14);
    data->SetPlayerItemCount(PlayerItemType::coins, 10000);
    Offer()->OnPlay();
    ASSERT_TRUE(Until([&] { return match->IsGame() && world->GetFilter<ShowChalGameComponent>().IsEmpty(); }));
    // The purse is set after the first start, which takes a payment of its own.
    data->SetPlayerItemCount(PlayerItemType::coins, c.coins);
    data->SetPlayerItemCount(PlayerItemType::free, c.tickets);
    auto* lose = wnd->CreateWindow<ChalLose>(WndType::window);
    lose->SetResults(500, 300, 0, false, false, {});
    ASSERT_TRUE(Until([&] { return Shown<ChalLose>() != nullptr; }));
    EXPECT_EQ(ShownAt(lose, "Center/ButtonReplay/Free"), c.tickets > 0);
    EXPECT_EQ(ShownAt(lose, "Center/ButtonReplay/CoinSale"), c.tickets == 0);
    // Closing is refused until a button has decided what happens next.
    EXPECT_FALSE(lose->BeforeCloseCheck());
    wnd->CloseWindow(lose->wndId);
    Frame(2);
    ASSERT_NE(Shown<ChalLose>(), nullptr) << "closing from outside is refused";
    int starts = 0;
    // Registered after the first start, so just the start made by the replay is counted.
    events->AddReceiver(nullptr, EventMsgType::GameStart, [&](engine::GameObject*, const std::any&) { ++starts; });
    const int32_t before = data->GetChallengeLevelStart(1, 1, 0);
    lose->OnBtnReplay();
    const bool decided = lose->BeforeCloseCheck();  // the window goes once it may
    Frame(2);
    if (!c.replays) {
      EXPECT_FALSE(decided);
      EXPECT_NE(Shown<ChalLose>(), nullptr);
      EXPECT_EQ(Coins(), c.coins);
      EXPECT_EQ(starts, 0);
      continue;
    }
    EXPECT_TRUE(decided);
    GameComponent* gs = match->GetGameStart();
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->used_free, c.tickets > 0 ? 1 : 0);
    EXPECT_EQ(gs->coins_spent, c.tickets > 0 ? 0 : 300);
    // The price is recorded even when a ticket paid; what was really spent is in coins_spent,
    // which is then 0.
    EXPECT_EQ(gs->level_start_coins, 300);
    EXPECT_EQ(Tickets(), 0);
    EXPECT_EQ(Coins(), c.tickets > 0 ? c.coins : c.coins - 300);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(data->GetChallengeLevelStart(1, 1, 0), before + 1);
  }
}

TEST_F(ChalWindowsTest, TheWonLevelShowsItsCoinsAndItsStarsOneAfterAnother) {
  OpenChallenge(14);
  auto* w = wnd->CreateWindow<ChalComplete>(WndType::dialog);
  ASSERT_NE(w, nullptr);
  // In order: three stars, 30 coins of the level, 500 in all, 100 for the stars, and level number
  // 7. The first line shows what is left: 500 - 30 - 100 = 370.
  w->SetResults(3, 30, 500, 100, 7);
  float t = 0.0f, at[3] = {-1, -1, -1};
  for (int i = 0; i < 200; ++i) {
    Frame();
    t += kDt;
    for (int k = 0; k < 3; ++k) {
      engine::Transform* s = w->GetWidget(std::string("Center/Stars/Star") + std::to_string(k + 1));
      // Keeps the time of the first frame in which a star is active; -1 stands for not seen yet.
      if (at[k] < 0.0f && s && s->gameObject().activeSelf()) at[k] = t;
    }
  }
  EXPECT_EQ(TextAt(w, "Center/Info/Text1R"), "370") << "game - level - star";
  EXPECT_EQ(TextAt(w, "Center/Info/Text2R"), "30");
  EXPECT_EQ(TextAt(w, "Center/Info/Text3R"), "100");
  EXPECT_EQ(TextAt(w, "Center/Reward/TextR"), "500");
  EXPECT_EQ(TextAt(w, "Center/Text"), LocalizationUtility::GetFormatKey("level_complete", 7));
  // The first after the show time; each next one 0.05 s after the previous one's 0.3 s move.
  EXPECT_NEAR(at[0], 0.4f, 4 * kDt);
  // 0.3 s of the move plus the pause of 0.05 s give 0.35 s. The tolerance is counted in frames
  // because a star can appear only on a whole frame.
  EXPECT_NEAR(at[1] - at[0], 0.35f, 3 * kDt);
  EXPECT_NEAR(at[2] - at[1], 0.35f, 3 * kDt);
}

TEST_F(ChalWindowsTest, TheRowAndSetRewardsFlyTheirCoinsAndTheSetWaitsForItsClaim) {
  OpenChallenge(14);
  auto* row = wnd->CreateWindow<ChalRowComplete>(WndType::window);
  row->SetData(700);
  ASSERT_TRUE(Until([&] { return Shown<ChalRowComplete>() != nullptr; }));
  EXPECT_EQ(TextAt(row, "Reward/Coins/TextCoins"), "700");
  EXPECT_EQ(TextAt(row, "Reward/Text"), LocalizationUtility::GetFormatKey("chel_t10", 700));
  row->OnGetClick();
  auto& flights = world->GetFilter<CoinsMainPanelComponent>();
  ASSERT_TRUE(Until([&] { return !flights.IsEmpty(); }, 60));
  EXPECT_EQ(flights.Get<CoinsMainPanelComponent>(0).coins, 700);
  // This flight is waited out so that the one found at the end can come only from the set's
  // reward.
  ASSERT_TRUE(Until([&] { return flights.IsEmpty(); }, 400)) << "the lobby lands the coins and ends the flight";

  auto* set = wnd->CreateWindow<ChalSetComplete>(WndType::window);
  // The first number is the coins, shown as +2000 once the chest is open, and the last one goes
  // into the window's title.
  set->SetData(2000, 2, 1);
  ASSERT_TRUE(Until([&] { return Shown<ChalSetComplete>() != nullptr; }));
  EXPECT_EQ(TextAt(set, "Center/Text"), LocalizationUtility::GetFormatKey("chel_t6", 1));
  EXPECT_FALSE(set->close_btn_go->activeSelf()) << "no claim before the chest opens";
  EXPECT_FALSE(set->BeforeCloseCheck());
  // Opening the chest comes first; the claim button appears only some frames later, which is why
  // it is waited for.
  set->OnOpenClick();
  ASSERT_TRUE(Until([&] { return set->close_btn_go->activeSelf(); }, 200));
  EXPECT_TRUE(set->item2_go->activeSelf());
  Frame(90);
  EXPECT_EQ(TextAt(set, "Center/Items/Item (2)/Body/TextCount"), "+2000");
  set->OnCloseClick();
  EXPECT_TRUE(set->BeforeCloseCheck());
  // The claim does two things at once: it lets the window close and tells the lobby to move to the
  // next set.
  EXPECT_TRUE(Lobby()->is_move_to_next_set);
  ASSERT_TRUE(Until([&] { return !flights.IsEmpty(); }, 60));
  EXPECT_EQ(flights.Get<CoinsMainPanelComponent>(0).coins, 2000);
}

TEST_F(ChalWindowsTest, TheAnnouncementCreditsAndSavesItsGiftBeforeTheCoinsFly) {
  OpenIdleMap(14);
  // Noted before the window is made, so the gift is measured against the player's own coins.
  const int32_t coins = Coins();
  auto* w = wnd->CreateWindow<ChalBegin>(WndType::window);
  ASSERT_TRUE(Until([&] { return Shown<ChalBegin>() != nullptr; }));
  w->OnPlay();
  // No frame runs between the click and these checks, so the credit and the flight must both come
  // from the click itself. The flight is just for show: its 1000 coins are already in the purse.
  EXPECT_EQ(Coins(), coins + 1000) << "credited before the flight";
  auto& flights = world->GetFilter<CoinsMainPanelComponent>();
  ASSERT_FALSE(flights.IsEmpty());
  EXPECT_EQ(flights.Get<CoinsMainPanelComponent>(0).coins, 1000);
  auto& badge = world->GetFilter<ChalBeginComponent>();
  ASSERT_FALSE(badge.IsEmpty());
  EXPECT_TRUE(badge.Get<ChalBeginComponent>(0).is_play);
}

}  // namespace
}  // namespace matchtest
