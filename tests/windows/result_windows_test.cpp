// The level result windows on the null backend: what LevelComplete shows, the stars it leaves on the
// root canvas when it closes, and the stars window's flights, timings and self-close, each driving the
// exit machine on as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Format.h"
#include "framework/localization/LocalizationUtility.h"
#include "match/flow/MatchWindows.h"
#include "tests/match/match_fixture.h"
#include "windows/LevelComplete.h"
#include "windows/LevelCompleteStars.h"
#include "windows/ResultFlights.h"

namespace matchtest {
namespace {

constexpr float kEps = 0.01f;

class ResultWindowsTest : public MatchWorldTest {
 protected:
  // The window system takes the root canvas from the scene's start; this world has no such start.
  void SetUp() override {
    MatchWorldTest::SetUp();
    if (!wnd->GetCameraCmp()) {
      world->Add<CameraComponent>(world->NewEntity())->canvas =
          engine::GameObject::Find("Canvas")->GetComponent<engine::Canvas>();
      world->ProcessDelayedUpdates();
    }
  }
  static std::string Label(BaseWindow* w, const char* path) {
    engine::Transform* t = w->GetWidget(path);
    auto* text = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<missing " + std::string(path) + ">";
  }
  static bool Near(engine::Vector3 a, engine::Vector3 b) {
    return std::fabs(a.x - b.x) < kEps && std::fabs(a.y - b.y) < kEps;
  }
  bool UntilShown(BaseWindow* w) {
    return Until([&] { return w->acttype == WndActType::show; }, 60);
  }
  bool UntilGone(const char* name) {
    return Until([&] { return wnd->GetWindowObj(std::string(name)) == nullptr; }, 600);
  }
  // A running level (past the first levels unless told), won with `chest` stars towards the chest.
  LevelComplete* WinWithChestStars(int32_t stars, int32_t chest, int32_t level_index = 5) {
    data->SetPlayerLevelIndex(level_index);
    WriteLevel(level_index + 1, RowLevel(2, 1));
    ShowGameComponent* s = match->ShowGame();
    s->checklife = false;
    if (!Until([&] { return match->IsGame() && !match->IsGameShowInProgress(); })) return nullptr;
    GameComponent* gs = match->GetGameStart();
    gs->level_complete_star = stars;
    gs->chest_star = chest;
    states.clear();
    match->ExitGame(ExitGameResult::win);
    Until([&] { return wnd->GetWindowObj(std::string("LevelComplete")) != nullptr; }, 10);
    auto* w = dynamic_cast<LevelComplete*>(wnd->GetWindowObj(std::string("LevelComplete")));
    return w && UntilShown(w) ? w : nullptr;
  }
  int FlyStars() { return world->GetFilter<FlyStarsComponent>().Count(); }
  std::vector<StarToMainPanelComponent*> StarFlights() {
    std::vector<StarToMainPanelComponent*> out;
    auto& f = world->GetFilter<StarToMainPanelComponent>();
    for (int i = 0; i < f.Count(); ++i) out.push_back(&f.Get<StarToMainPanelComponent>(i));
    return out;
  }
};

TEST_F(ResultWindowsTest, LevelCompleteShowsTheBreakdownAndFliesTheWonStarsIntoTheirSlots) {
  struct Case {
    int32_t stars, star_coins, game_coins, level_coins;
    const char* field;  // game − level − star coins, as computed
  };
  const Case cases[] = {{0, 0, 80, 30, "50"}, {2, 40, 100, 30, "30"}, {3, 60, 50, 30, "-40"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    auto* w = wnd->CreateWindow<LevelComplete>(WndType::dialog);
    ASSERT_NE(w, nullptr);
    w->SetResults(c.stars, c.star_coins, c.game_coins, c.level_coins, 7);
    ASSERT_TRUE(UntilShown(w));
    EXPECT_EQ(Label(w, "Center/Text"), engine::Format(LocalizationUtility::Get("level_complete"), 7));
    EXPECT_NE(Label(w, "Center/Text").find('7'), std::string::npos);
    EXPECT_EQ(Label(w, "Center/Info/Text1R"), c.field);
    EXPECT_EQ(Label(w, "Center/Info/Text2R"), std::to_string(c.star_coins));
    EXPECT_EQ(Label(w, "Center/Info/Text3R"), std::to_string(c.level_coins));
    EXPECT_EQ(Label(w, "Center/Reward/TextR"), std::to_string(c.game_coins));
    // No star shows before its flight begins, 0.4 s after the show starts.
    for (engine::Transform* en : {w->starEn1.get(), w->starEn2.get(), w->starEn3.get()}) {
      ASSERT_NE(en, nullptr);
      EXPECT_FALSE(en->gameObject().activeSelf());
    }
    Frame(120);
    engine::Transform* en[] = {w->starEn1.get(), w->starEn2.get(), w->starEn3.get()};
    engine::Transform* dis[] = {w->starDis1.get(), w->starDis2.get(), w->starDis3.get()};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(en[i]->gameObject().activeSelf(), i < c.stars) << "star " << i + 1;
      if (i >= c.stars) continue;
      EXPECT_TRUE(Near(en[i]->localPosition(), dis[i]->localPosition())) << "star " << i + 1;
      EXPECT_NEAR(en[i]->localScale().x, 1.0f, kEps);
      EXPECT_NEAR(en[i]->gameObject().GetComponent<engine::Image>()->color.a, 1.0f, kEps);
    }
    ASSERT_NE(w->chest_anim.get(), nullptr);
    EXPECT_EQ(std::string(w->chest_anim->currentStateName()), "Open");
    // Without a running match the close leaves nothing behind.
    w->OnBtnContinue();
    ASSERT_TRUE(UntilGone("LevelComplete"));
    EXPECT_EQ(FlyStars(), 0);
  }
}

TEST_F(ResultWindowsTest, ClosingDuringTheFlightLeavesEveryWonStarAtItsSlotOnTheRootCanvas) {
  LevelComplete* w = WinWithChestStars(3, 3);
  ASSERT_NE(w, nullptr);
  CameraComponent* cam = wnd->GetCameraCmp();
  ASSERT_TRUE(cam && cam->canvas);
  // 0.5 s in: the first star is on its way, the others have not begun.
  ASSERT_TRUE(Until([&] { return w->starEn1->gameObject().activeSelf(); }, 60));
  Frame(3);
  ASSERT_TRUE(w->canClose);
  ASSERT_FALSE(Near(w->starEn1->position(), w->starDis1->position()));
  ASSERT_FALSE(w->starEn3->gameObject().activeSelf());
  std::vector<engine::Vector3> slots;
  for (engine::Transform* d : {w->starDis1.get(), w->starDis2.get(), w->starDis3.get()}) slots.push_back(d->position());
  w->OnBtnContinue();
  auto& f = world->GetFilter<FlyStarsComponent>();
  ASSERT_EQ(f.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    FlyStarsComponent& fly = f.Get<FlyStarsComponent>(i);
    ASSERT_TRUE(fly.tr_en && fly.tr_dis) << "star " << i + 1 << " went with the window";
    EXPECT_EQ(fly.tr_en->parent(), &cam->canvas->transform());
    EXPECT_EQ(fly.tr_dis->parent(), &cam->canvas->transform());
    EXPECT_TRUE(fly.tr_en->gameObject().activeInHierarchy());
    EXPECT_TRUE(Near(fly.tr_en->position(), slots[i])) << "star " << i + 1;
    EXPECT_TRUE(Near(fly.tr_dis->position(), slots[i])) << "slot " << i + 1;
    EXPECT_NEAR(fly.tr_en->localScale().x, 1.0f, kEps);
    EXPECT_NEAR(fly.tr_en->gameObject().GetComponent<engine::Image>()->color.a, 1.0f, kEps);
  }
  // The window goes (its fade is shorter than the exit's way to the stars window); the stars stay,
  // still where they were put: the killed flight moves them no further.
  ASSERT_TRUE(Until([&] { return wnd->GetWindowObj(std::string("LevelComplete")) == nullptr; }, 3));
  ASSERT_EQ(f.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    FlyStarsComponent& fly = f.Get<FlyStarsComponent>(i);
    ASSERT_TRUE(fly.tr_en) << "star " << i + 1 << " went with the window";
    EXPECT_TRUE(Near(fly.tr_en->position(), slots[i])) << "star " << i + 1;
  }
  // The close moved the exit on exactly as before: checkcore, then the field's way out.
  EXPECT_EQ(states.front(), 108);
  EXPECT_NE(std::find(states.begin(), states.end(), 105), states.end());
}

TEST_F(ResultWindowsTest, NoStarStaysOnScreenWithoutChestStarsOrInTheFirstLevels) {
  {
    LevelComplete* w = WinWithChestStars(2, 0);  // two stars won, none towards the chest
    ASSERT_NE(w, nullptr);
    Frame(60);
    w->OnBtnContinue();
    ASSERT_TRUE(UntilGone("LevelComplete"));
    EXPECT_EQ(FlyStars(), 0);
  }
  ASSERT_TRUE(Until([&] { return !match->IsGame(); }));
  // The first levels start the next level at once, whatever the chest stars say.
  LevelComplete* w = WinWithChestStars(3, 3, 1);
  ASSERT_NE(w, nullptr);
  Frame(60);
  w->OnBtnContinue();
  EXPECT_EQ(FlyStars(), 0);
  ASSERT_TRUE(UntilGone("LevelComplete"));
  EXPECT_EQ(FlyStars(), 0);
  EXPECT_TRUE(match->IsGameShowInProgress()) << "the next level is on its way";
}

TEST_F(ResultWindowsTest, TheStarsWindowFliesTheChestStarsAndClosesOnlyWhenEveryFlightHasLanded) {
  LevelComplete* w = WinWithChestStars(2, 2);
  ASSERT_NE(w, nullptr);
  Frame(60);
  w->OnBtnContinue();
  ASSERT_TRUE(Until([&] { return wnd->GetWindowObj(std::string("LevelCompleteStars")) != nullptr; }, 60));
  auto* stars = dynamic_cast<LevelCompleteStars*>(wnd->GetWindowObj(std::string("LevelCompleteStars")));
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ(stars->star, 2);
  EXPECT_EQ(stars->play_level_num, 6);
  ASSERT_TRUE(UntilShown(stars));
  // The stars left by the result window are gone; the two-star group shows and flies.
  EXPECT_EQ(FlyStars(), 0);
  ASSERT_TRUE(stars->star2_go && stars->star2_go->activeSelf());
  EXPECT_FALSE(stars->star1_go->activeSelf());
  EXPECT_FALSE(stars->star3_go->activeSelf());
  std::vector<StarToMainPanelComponent*> flights = StarFlights();
  ASSERT_EQ(flights.size(), 2u);
  // Leaving after 1.15 s, 0.15 s apart, each copy parked inactive on the root canvas.
  EXPECT_NEAR(flights[0]->tmcountwait, 1.15f, 1e-5f);
  EXPECT_NEAR(flights[1]->tmcountwait, 1.30f, 1e-5f);
  EXPECT_NEAR(flights[0]->tmcountmove, 0.6f, 1e-5f);
  EXPECT_EQ(flights[0]->init_star_count, data->GetStarChestCount() - 2);
  ASSERT_TRUE(flights[0]->tr);
  EXPECT_FALSE(flights[0]->tr->gameObject().activeSelf());
  EXPECT_EQ(flights[0]->tr->parent(), &wnd->GetCameraCmp()->canvas->transform());
  EXPECT_EQ(flights[1]->original_go.get(), &stars->star2_go->transform().GetChild(1)->gameObject());
  EXPECT_TRUE(world->GetFilter<BankToMainPanelComponent>().IsEmpty());
  // Neither the back key nor a close request ends the show early.
  stars->CloseWindow();
  Frame();
  EXPECT_NE(wnd->GetWindowObj(std::string("LevelCompleteStars")), nullptr);
  // Without a main panel the window lands the flights itself; then it closes and the exit ends.
  ASSERT_TRUE(Until([&] { return !match->IsGame(); }, 600)) << ::testing::PrintToString(states);
  EXPECT_TRUE(world->GetFilter<StarToMainPanelComponent>().IsEmpty());
  EXPECT_TRUE(UntilGone("LevelCompleteStars"));
  ASSERT_GE(states.size(), 3u);
  const std::vector<int> tail(states.end() - 3, states.end());
  EXPECT_EQ(tail, (std::vector<int>{108, 107, -1}));
}

TEST_F(ResultWindowsTest, TheStarsWindowsTimingsFollowTheStarsTheBankAndTheTips) {
  struct Case {
    int32_t stars;
    bool bank, tip4;
    size_t star_flights;
    float first_star_wait, pig_wait, close_after;  // seconds after the show
  };
  const Case cases[] = {
      {2, false, false, 2, 1.15f, -1.0f, 0.15f + 2.7f},
      {0, true, false, 0, -1.0f, 2.4f, 2.65f},
      {3, true, false, 3, 1.15f, 0.15f + 2.4f + 1.0f, 0.15f + 1.0f + 2.7f},
      {2, false, true, 2, 1.15f, -1.0f, 0.15f + 1.25f},  // tip 4 stays active from here on
  };
  int chest_updates = 0;
  events->AddReceiver(nullptr, EventMsgType::MainPanelUpdateStarChest,
                      [&](engine::GameObject*, const std::any&) { ++chest_updates; });
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stars << (c.bank ? " bank" : "") << (c.tip4 ? " tip4" : ""));
    data->SetBankIndex(c.bank ? 0 : -1);
    if (c.tip4) data->SetCustomTipsActive(4);
    const int before = chest_updates;
    auto* w = wnd->CreateWindow<LevelCompleteStars>(WndType::dialog);
    ASSERT_NE(w, nullptr);
    w->SetResults(c.stars, 9);
    ASSERT_TRUE(UntilShown(w));
    auto flights = StarFlights();
    ASSERT_EQ(flights.size(), c.star_flights);
    if (!flights.empty()) EXPECT_NEAR(flights[0]->tmcountwait, c.first_star_wait, 1e-5f);
    auto& pigs = world->GetFilter<BankToMainPanelComponent>();
    ASSERT_EQ(pigs.Count(), c.pig_wait < 0 ? 0 : 1);
    Frame(3);
    if (c.pig_wait >= 0) {
      EXPECT_NEAR(pigs.Get<BankToMainPanelComponent>(0).tmcountwait, c.pig_wait, 1e-5f);
      EXPECT_EQ(pigs.Get<BankToMainPanelComponent>(0).tr.get(), w->bank_move_tr.get());
      // With no stars the pig shows at once.
      if (c.stars == 0) EXPECT_TRUE(w->full_bank_go->activeSelf() || w->not_full_bank_go->activeSelf());
    }
    EXPECT_EQ(chest_updates - before, c.stars == 0 ? 1 : 0);
    // The window is asked to close once its waits and the last landing are over, not before.
    const float longest = std::max({c.close_after, c.pig_wait + 0.6f, c.first_star_wait + 0.15f * 2 + 0.6f});
    const int frames_before = static_cast<int>((std::min(c.close_after, longest) - 0.1f) * 60.0f) - 3;
    Frame(frames_before);
    EXPECT_FALSE(w->ready_to_close);
    ASSERT_TRUE(Until([&] { return w->ready_to_close; }, static_cast<int>((longest + 1.0f) * 60.0f)));
    ASSERT_TRUE(UntilGone("LevelCompleteStars"));
    EXPECT_TRUE(world->GetFilter<StarToMainPanelComponent>().IsEmpty());
    EXPECT_TRUE(pigs.IsEmpty());
  }
}

TEST_F(ResultWindowsTest, AFullStarChestQueuesItsTipOnceTheStarsWindowCloses) {
  data->SetStarChestCount(data->GetStarChestOpenCount());
  auto* w = wnd->CreateWindow<LevelCompleteStars>(WndType::dialog);
  ASSERT_NE(w, nullptr);
  w->SetResults(1, 9);
  Frame(60);
  EXPECT_TRUE(world->GetFilter<CustomTipsComponent>().IsEmpty());
  ASSERT_TRUE(UntilGone("LevelCompleteStars"));
  auto& tips = world->GetFilter<CustomTipsComponent>();
  ASSERT_EQ(tips.Count(), 1);
  EXPECT_EQ(tips.Get<CustomTipsComponent>(0).id, 6);
}

}  // namespace
}  // namespace matchtest
