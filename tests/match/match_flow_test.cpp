// Normal, treasure-less and challenge matches from their start request to the running field and
// out again, through the real managers and systems on the null backend.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/sound/SoundComponents.h"
#include "framework/sound/SoundMgr.h"
#include "match/flow/MatchWindows.h"
#include "match/views/ViewChildProcessing.h"
#include "windows/ChalWindows.h"
#include "windows/LevelComplete.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// Consecutive repeats dropped.
std::vector<int> Squash(const std::vector<int>& v) {
  std::vector<int> out;
  for (int s : v)
    if (out.empty() || out.back() != s) out.push_back(s);
  return out;
}

class NormalMatchTest : public MatchWorldTest {
 protected:
  void StartPaid(int32_t coins, int32_t tickets) {
    data->SetPlayerItemCount(PlayerItemType::coins, coins);
    data->SetPlayerItemCount(PlayerItemType::free, tickets);
    match->ShowGame();
  }
  bool RunUntilPlaying() {
    return Until([&] { return match->IsGame() && !match->IsGameShowInProgress(); });
  }
};

TEST_F(NormalMatchTest, ShowGameRunsTheStartMachineToAPaidRunningField) {
  const int32_t price = data->GetCostLevel();
  ASSERT_GT(price, 0);
  StartPaid(price + 40, 0);
  ASSERT_TRUE(RunUntilPlaying());
  // Paid in state 0, which waits a frame; the level load; the templates; the deal; the console.
  EXPECT_EQ(Squash(states), (std::vector<int>{4, 8, 5, 6, 13, 14, 15, 16, 50}));
  EXPECT_EQ(Coins(), 40);
  GameComponent* gs = match->GetGameStart();
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs->coins_spent, price);
  EXPECT_EQ(gs->used_free, 0);
  EXPECT_EQ(gs->level_start_coins, price);
  EXPECT_EQ(gs->play_level_num, 1);
  EXPECT_EQ(gs->fieldinfo->GetFieldCardCount(), 3);
  EXPECT_TRUE(gs->fieldtr);

  states.clear();
  match->ExitGame(ExitGameResult::pause);
  match->ExitGame(ExitGameResult::lose);  // ignored: one exit at a time
  ASSERT_TRUE(Until([&] { return !match->IsGame(); }));
  EXPECT_EQ(Squash(states), (std::vector<int>{105, 106, 107, -1}));
  EXPECT_EQ(world->GetFilter<GameResComponent>().Count(), 0);
  EXPECT_EQ(world->GetFilter<HideGameFiled>().Count(), 0);
  EXPECT_EQ(Coins(), 40);
}

TEST_F(NormalMatchTest, AFreeTicketIsUsedBeforeCoins) {
  StartPaid(5000, 2);
  ASSERT_TRUE(RunUntilPlaying());
  EXPECT_EQ(Coins(), 5000);
  EXPECT_EQ(Tickets(), 1);
  EXPECT_EQ(match->GetGameStart()->used_free, 1);
  EXPECT_EQ(match->GetGameStart()->coins_spent, 0);
}

TEST_F(NormalMatchTest, AnUnpaidStartIsCancelledAndNeverPlays) {
  StartPaid(data->GetCostLevel() - 1, 0);
  Frame(3);
  EXPECT_FALSE(match->IsGameStarted());
  EXPECT_FALSE(match->IsGame());
  EXPECT_EQ(world->GetFilter<InitGameFieldComponent>().Count(), 0);
  EXPECT_EQ(Coins(), data->GetCostLevel() - 1);
}

TEST_F(NormalMatchTest, AFreeStartSkipsPaymentAndStartsInOneFrame) {
  data->SetPlayerItemCount(PlayerItemType::coins, 0);
  ShowGameComponent* s = match->ShowGame();
  s->checklife = false;
  ASSERT_TRUE(RunUntilPlaying());
  EXPECT_EQ(Squash(states).front(), 8);  // 0, 4 and 7 in the first frame
  EXPECT_EQ(match->GetGameStart()->coins_spent, 0);
}

TEST_F(NormalMatchTest, RestartKeepsTheMatchAndStoresWhatTheReplayCost) {
  StartPaid(5000, 0);
  ASSERT_TRUE(RunUntilPlaying());
  GameComponent* gs = match->GetGameStart();
  gs->coins_card_earned = 30;
  gs->chest_star = 2;
  EXPECT_EQ(match->RestartGame(1, 70), gs);
  EXPECT_EQ(gs->level_sale_percent_count, 1);
  EXPECT_EQ(gs->used_free, 1);
  EXPECT_EQ(gs->coins_spent, 70);
  EXPECT_EQ(gs->coins_card_earned, 0);
  EXPECT_EQ(gs->chest_star, 0);
  match->RestartGame(0, 0);
  EXPECT_EQ(gs->level_sale_percent_count, 2);
  EXPECT_EQ(gs->fieldinfo->GetFieldCardCount(), 3);
}

TEST_F(NormalMatchTest, AStalePreloadNeverPlaysTheWrongLevel) {
  data->SetPlayerLevelIndex(0);
  match->PrepareLastGameData();
  ASSERT_TRUE(Until([&] { return match->IsGameDataComplete(); }));
  ASSERT_TRUE(match->IsGameDataPreparedSuccesful());
  // The player moved on to level 2 without a new preload.
  data->SetPlayerLevelIndex(1);
  ShowGameComponent* s = match->ShowGame();
  s->checklife = false;
  ASSERT_TRUE(RunUntilPlaying());
  EXPECT_EQ(match->GetGameStart()->play_level_num, 2);
  EXPECT_EQ(match->GetGameStart()->fieldinfo->GetFieldCardCount(), 4);
}

TEST_F(NormalMatchTest, AFreshPreloadBuildsTheFieldInTheLoadFrame) {
  data->SetPlayerLevelIndex(0);
  match->PrepareLastGameData();
  ASSERT_TRUE(Until([&] { return match->IsGameDataComplete(); }));
  ShowGameComponent* s = match->ShowGame();
  s->checklife = false;
  Frame();
  // 0, 4 and 7 ran, and the preloaded level moved the machine on to waitgamepanel in that frame.
  EXPECT_EQ(Squash(states).back(), 5);
  EXPECT_EQ(match->GetGameStart()->fieldinfo->GetFieldCardCount(), 3);
}

TEST_F(NormalMatchTest, StartGameWithoutAMatchCreatesNothing) {
  engine::LogCapture cap;
  EXPECT_EQ(match->StartGame(), nullptr);
  EXPECT_FALSE(match->IsGame());
  EXPECT_EQ(world->GetFilter<InitGameFieldComponent>().Count(), 0);
  EXPECT_TRUE(cap.Contains("StartGame: no prepared match"));
}

TEST_F(NormalMatchTest, TheWinExitOpensTheResultAndItsCloseGoesOn) {
  data->SetPlayerLevelIndex(5);  // past the first levels
  WriteLevel(6, RowLevel(2, 1));
  ShowGameComponent* s = match->ShowGame();
  s->checklife = false;
  ASSERT_TRUE(RunUntilPlaying());
  states.clear();
  match->ExitGame(ExitGameResult::win);
  Frame(3);
  EXPECT_EQ(Squash(states).back(), 108);  // waits for the result window
  auto* w = dynamic_cast<LevelComplete*>(wnd->GetWindowObj(std::string("LevelComplete")));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->play_level_num, 6);
  match->SetExitState(static_cast<int32_t>(ExitGameState::checkcore));
  ASSERT_TRUE(Until([&] { return !match->IsGame(); }));
  // checkcore goes on to starthidegameback in the frame after the close.
  EXPECT_EQ(Squash(states), (std::vector<int>{108, 105, 106, 107, -1}));
}

TEST_F(NormalMatchTest, TheDealPlacesFieldCardsOnTheirTimes) {
  ShowGameComponent* s = match->ShowGame();
  s->checklife = false;
  ASSERT_TRUE(Until([&] { return !match->IsGameShowInProgress() ||
                                 world->GetFilter<ShowGameComponent>().Get<ShowGameComponent>(0).state ==
                                     ShowGameState::showfield; }));
  GameFieldInfo* f = match->GetFieldInfo();
  ASSERT_NE(f, nullptr);
  // Nothing moves in the first 0.2 s.
  Frame(11);
  EXPECT_EQ(f->GetViewTable<ShowFieldMoveView>().Count(), 0);
  Frame(2);
  ASSERT_EQ(f->GetViewTable<ShowFieldMoveView>().Count(), 3);
  // Card k lands 0.06 k + 0.25 s after the wait.
  std::vector<float> waits;
  for (int i = 0; i < 3; ++i) waits.push_back(f->GetViewTable<ShowFieldMoveView>().arr[i]->tmwait);
  EXPECT_NEAR(waits[0], 0.0f, 1e-6f);
  EXPECT_NEAR(waits[1], 0.06f, 1e-6f);
  EXPECT_NEAR(waits[2], 0.12f, 1e-6f);
  EXPECT_NEAR(f->GetViewTable<ShowFieldMoveView>().arr[0]->tmmove, 0.25f, 1e-6f);
  // The deck follows after the field deal (3 x 0.06 + 0.25 s), its hand card first.
  auto& deck = f->GetViewTable<ShowDeckMoveView>();
  ASSERT_EQ(deck.Count(), 3);
  EXPECT_NEAR(deck.arr[2]->tmwait, 0.43f + 0.06f, 1e-5f);
  EXPECT_NEAR(deck.arr[0]->tmwait, 0.43f + 0.18f, 1e-5f);
  ASSERT_TRUE(Until([&] { return !match->IsGameShowInProgress(); }));
  EXPECT_EQ(f->GetViewTable<ShowFieldMoveView>().Count(), 0);
  EXPECT_EQ(f->GetViewTable<ShowDeckMoveView>().Count(), 0);
}

// Degrees equal up to whole turns (a transform reads its rotation back within 0..360).
::testing::AssertionResult SameAngle(float a, float b) {
  float d = std::fmod(a - b, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d < 0.01f || d > 359.99f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not " << b << " (mod 360)";
}

class DealTest : public NormalMatchTest {
 protected:
  // Runs the start until the frame in which the deal's records were made and first played.
  void StartDeal() {
    ShowGameComponent* s = match->ShowGame();
    s->checklife = false;
    ASSERT_TRUE(Until([&] { return match->GetFieldInfo() &&
                                   match->GetFieldInfo()->GetViewTable<ShowFieldMoveView>().Count() > 0; }));
    f = match->GetFieldInfo();
    ASSERT_FALSE(intro->children.empty());
    view = dynamic_cast<ViewChildProcessing*>(intro->children[0].get());
    ASSERT_NE(view, nullptr);
  }
  BaseCardView* Card(int32_t id) { return view->GetCardView(id); }
  engine::Transform* Tr(int32_t id) { return Card(id) ? view->GetTr(Card(id)) : nullptr; }
  engine::Vector2 Pos(int32_t id) {
    engine::Vector3 p = Tr(id)->localPosition();
    return {p.x, p.y};
  }
  float Angle(int32_t id) { return Tr(id)->localEulerAngles().z; }

  GameFieldInfo* f = nullptr;
  ViewChildProcessing* view = nullptr;
};

// Level 1: field cards 1..3 at x -300, -150, 0 (y 200) turned 0, 10 and 20 degrees; hand card 4;
// deck cards 5 and 6.
TEST_F(DealTest, FieldCardsSpinInFromBelowAndDeckCardsArcAboveTheOthers) {
  StartDeal();
  constexpr float dt = kDt;
  auto& fields = f->GetViewTable<ShowFieldMoveView>();
  ASSERT_EQ(fields.Count(), 3);
  const ShowFieldMoveView first = *fields.arr[0];
  const ShowFieldMoveView second = *fields.arr[1];
  ASSERT_EQ(first.card_id, 1);
  ASSERT_EQ(second.card_id, 2);
  EXPECT_NEAR(first.to.x, -300.0f, 1e-4f);
  EXPECT_NEAR(first.to.y, 200.0f, 1e-4f);
  EXPECT_NEAR(first.from.x, 0.0f, 1e-4f);
  EXPECT_LT(first.from.y, first.to.y);  // from below the field

  // The first card moved one frame: 1/15 of its 0.25 s, turned from -480 degrees towards 0.
  const float t1 = dt / 0.25f;
  engine::Vector2 p = Pos(1);
  EXPECT_NEAR(p.x, first.from.x + (first.to.x - first.from.x) * t1, 0.01f);
  EXPECT_NEAR(p.y, first.from.y + (first.to.y - first.from.y) * t1, 0.01f);
  EXPECT_TRUE(SameAngle(Angle(1), -480.0f + 480.0f * t1));
  // The second waits 0.06 s at the start point.
  EXPECT_NEAR(Pos(2).x, second.from.x, 0.01f);
  EXPECT_NEAR(Pos(2).y, second.from.y, 0.01f);

  // Six frames later the first card is 7/15 of the way, 7/15 of its spin done.
  Frame(6);
  const float t7 = 7.0f * dt / 0.25f;
  p = Pos(1);
  EXPECT_NEAR(p.x, first.from.x + (first.to.x - first.from.x) * t7, 0.01f);
  EXPECT_NEAR(p.y, first.from.y + (first.to.y - first.from.y) * t7, 0.01f);
  EXPECT_TRUE(SameAngle(Angle(1), -480.0f + 480.0f * t7));

  // The deck's records: the hand card (4) is the last and flies first; in flight every deck card
  // lies 150 above its place in depth.
  auto& deck = f->GetViewTable<ShowDeckMoveView>();
  ASSERT_EQ(deck.Count(), 3);
  ShowDeckMoveView* hand = deck.arr[2].get();
  ASSERT_EQ(hand->card_id, 4);
  const ShowDeckMoveView h = *hand;
  EXPECT_FLOAT_EQ(h.gravity, 60000.0f);
  EXPECT_FLOAT_EQ(h.speed, 0.25f * 60000.0f * 0.5f);
  for (int i = 0; i < deck.Count(); ++i)
    EXPECT_EQ(Card(deck.arr[i]->card_id)->GetDepth(), deck.arr[i]->depth + 150) << deck.arr[i]->card_id;

  // The field cards land on their places and angles.
  ASSERT_TRUE(Until([&] { return fields.Count() == 0; }));
  const float xs[] = {-300.0f, -150.0f, 0.0f};
  for (int id = 1; id <= 3; ++id) {
    EXPECT_NEAR(Pos(id).x, xs[id - 1], 0.01f) << id;
    EXPECT_NEAR(Pos(id).y, 200.0f, 0.01f) << id;
    EXPECT_TRUE(SameAngle(Angle(id), 10.0f * static_cast<float>(id - 1))) << id;
  }

  // The hand card's arc: after six moving frames (0.1 s of 0.25) it is 0.4 of the way along the line
  // and 0.1 x 7500 - 0.1^2 x 30000 = 450 above it.
  ASSERT_TRUE(Until([&] { return hand->curtmmove > 6.5f * dt; }));
  ASSERT_EQ(deck.Count(), 3);
  p = Pos(4);
  EXPECT_NEAR(p.x, h.from.x + (h.to.x - h.from.x) * 0.4f, 0.05f);
  EXPECT_NEAR(p.y, h.from.y + (h.to.y - h.from.y) * 0.4f + 450.0f, 0.05f);
  EXPECT_EQ(Card(4)->GetDepth(), h.depth + 150);

  // Landed: on its deck place, at five times its depth; the last deck card is still in the air.
  ASSERT_TRUE(Until([&] { return deck.Count() < 3; }));
  EXPECT_NEAR(Pos(4).x, h.to.x, 0.01f);
  EXPECT_NEAR(Pos(4).y, h.to.y, 0.01f);
  EXPECT_EQ(Card(4)->GetDepth(), h.depth * 5);
  ASSERT_EQ(deck.Count(), 2);
  EXPECT_EQ(Card(deck.arr[0]->card_id)->GetDepth(), deck.arr[0]->depth + 150);
  ASSERT_TRUE(Until([&] { return !match->IsGameShowInProgress(); }));
}

// Clears the match's location hook when the test's location goes, however the test ends.
struct LocationHook {
  MatchMgr* match;
  ~LocationHook() { match->mapLocation = nullptr; }
};

class FrontLocation : public IMatchLocation {
 public:
  FrontLocation() {
    go = engine::GameObject::Create("GameFront");
    sr = go->AddComponent<engine::SpriteRenderer>();
    go->SetActive(false);
  }
  engine::SpriteRenderer* GetGameFrontSR() override { return sr.get(); }
  engine::GameObject* go = nullptr;
  engine::Ref<engine::SpriteRenderer> sr;
};

TEST_F(NormalMatchTest, TheIntroFadesTheFrontSpriteOutAndTheOutroLeavesItHidden) {
  FrontLocation front;
  LocationHook hook{match};
  match->mapLocation = [&front]() -> IMatchLocation* { return &front; };
  HideFieldProcessing* outro = nullptr;
  for (int i = 0; i < WorldMgr::Instance()->GetSystems()->Count(); ++i)
    if (auto* h = dynamic_cast<HideFieldProcessing*>(WorldMgr::Instance()->GetSystems()->GetSystem(i))) outro = h;
  ASSERT_NE(outro, nullptr);
  ShowGameComponent* s = match->ShowGame();
  s->checklife = false;
  ASSERT_TRUE(Until([&] { return world->GetFilter<ShowGameComponent>().Get<ShowGameComponent>(0).state ==
                                 ShowGameState::showfield; }));
  // Untouched through the 0.2 s wait.
  Frame(11);
  EXPECT_FALSE(front.go->activeSelf());
  // Then shown over the field and faded out over 0.2 s.
  Frame(2);
  EXPECT_TRUE(front.go->activeSelf());
  EXPECT_EQ(front.sr->sortingOrder, 190);
  const float a1 = front.sr->color.a;
  EXPECT_LT(a1, 1.0f);
  EXPECT_GT(a1, 0.8f);
  Frame(5);
  EXPECT_TRUE(front.go->activeSelf());
  EXPECT_LT(front.sr->color.a, a1);
  EXPECT_GT(front.sr->color.a, 0.3f);
  Frame(9);  // 0.2 s and a frame after the fade began
  EXPECT_FALSE(front.go->activeSelf());
  EXPECT_NEAR(front.sr->color.a, 0.0f, 1e-5f);
  ASSERT_TRUE(RunUntilPlaying());

  // Every exit result skips the outro's fade: the front sprite stays hidden.
  match->ExitGame(ExitGameResult::pause);
  ASSERT_TRUE(Until([&] { return !world->GetFilter<HideGameFiled>().IsEmpty(); }, 600));
  EXPECT_EQ(outro->front_sr.get(), front.sr.get());
  EXPECT_EQ(outro->tmShow, 0.0f);
  EXPECT_FALSE(front.go->activeSelf());
  Frame(3);
  EXPECT_FALSE(front.go->activeSelf());
}

// Should the outro's marker outlive its first frame, its step runs: with no fade time it clears the
// card objects at once and still leaves the front sprite hidden.
TEST_F(NormalMatchTest, TheOutroStepClearsTheCardsWithoutShowingTheFrontSprite) {
  FrontLocation front;
  LocationHook hook{match};
  match->mapLocation = [&front]() -> IMatchLocation* { return &front; };
  ShowGameComponent* s = match->ShowGame();
  s->checklife = false;
  ASSERT_TRUE(RunUntilPlaying());
  GameFieldInfo* f = match->GetFieldInfo();
  ASSERT_GT(f->GetViewTable<CardView>().Count(), 0);
  match->StartHideField();
  Frame();  // bound
  EXPECT_GT(f->GetViewTable<CardView>().Count(), 0);
  Frame();  // stepped
  EXPECT_EQ(f->GetViewTable<CardView>().Count(), 0);
  EXPECT_FALSE(front.go->activeSelf());
  EXPECT_FLOAT_EQ(front.sr->color.a, 1.0f);
}

// ---- challenge ----------------------------------------------------------------------------------

class FakeChallenge : public IChallengeLocation {
 public:
  int32_t GetLevelReward(int32_t) override { return 77; }
  int32_t GetRowLevelCost(int32_t, int32_t) override { return cost; }
  int32_t GetWildCost(int32_t) override { return 11; }
  int32_t GetUndo1Cost(int32_t) override { return 21; }
  int32_t GetUndo2Cost(int32_t) override { return 22; }
  int32_t GetUndo3Cost(int32_t) override { return 23; }
  int32_t GetPlus5_1Cost(int32_t) override { return 31; }
  int32_t GetPlus5_2Cost(int32_t) override { return 32; }
  int32_t GetPlus5_3Cost(int32_t) override { return 33; }
  int32_t GetJackpot1Reward(int32_t) override { return 100; }
  int32_t GetJackpot2Reward(int32_t) override { return 200; }
  std::vector<GameFieldInfo::StreakCard> GetStreackInfo(int32_t) override { return {}; }
  int32_t cost = 300;
};

class ChallengeMatchTest : public MatchWorldTest {
 protected:
  void SetUp() override {
    MatchWorldTest::SetUp();
    match->challengeLocation = [this] { return &chal; };
  }
  void Start() {
    match->ShowGameChallenge(1, 0, 2, 0, 1, 0, /*level*/ 7, 100.0f, 3, 2, 3, 4, 1);
  }
  FakeChallenge chal;
};

TEST_F(ChallengeMatchTest, ThePlayedChallengeIsPaidAndExitsBackToTheLobby) {
  data->SetPlayerItemCount(PlayerItemType::coins, 1000);
  data->SetPlayerItemCount(PlayerItemType::free, 0);
  Start();
  Frame(2);
  EXPECT_EQ(Squash(states).back(), 11);  // the start window waits for the player
  auto* w = dynamic_cast<ChalStart*>(wnd->GetWindowObj(std::string("ChalStart")));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lv_ch_num, 4);
  match->SetShowChalState(static_cast<int32_t>(ShowGameState::hidegamepanel));
  ASSERT_TRUE(Until([&] { return match->IsGame() && world->GetFilter<ShowChalGameComponent>().IsEmpty(); }));
  EXPECT_EQ(Squash(states), (std::vector<int>{11, 7, 8, 5, 13, 14, 15, 16, 50}));
  GameComponent* gs = match->GetGameStart();
  EXPECT_EQ(Coins(), 700);
  EXPECT_EQ(gs->coins_spent, 300);
  EXPECT_EQ(gs->level_start_coins, 300);
  EXPECT_EQ(gs->ch_set_id, 2);
  EXPECT_EQ(data->GetChallengeLevelStart(2, 0, 1), 1);
  EXPECT_EQ(match->GetBoosterCost(PlayerItemType::undo), 21);

  states.clear();
  match->ExitChalGame(ExitGameResult::lose);
  ASSERT_TRUE(Until([&] { return !match->IsGame(); }));
  EXPECT_EQ(Squash(states), (std::vector<int>{105, 106, 107, -1}));
}

// The match pauses the location's ambient loops while it runs; leaving a challenge level resumes them.
TEST_F(ChallengeMatchTest, LeavingTheLevelResumesTheSoundAreas) {
  engine::LogCapture cap;  // the loop's file is not shipped: its load fails, the area stays
  auto* sound = WorldModelLocator::GetModelInstance<SoundMgr>();
  ASSERT_NE(sound, nullptr);
  engine::GameObject* go = engine::GameObject::Create("Area");
  auto* area = go->AddComponent<SoundArea>();
  area->soundName = "test_area";
  ASSERT_NE(sound->CreateSoundArea(area), nullptr);
  auto paused = [&]() -> int {  // -1: no pause fade on the area
    auto& f = world->GetFilter<SoundAreaComponent>();
    if (f.IsEmpty()) return -1;
    const AreaPauseComponent* p = world->TryGet<AreaPauseComponent>(f.GetEntity(0));
    return p ? (p->pause ? 1 : 0) : -1;
  };
  EXPECT_EQ(paused(), -1);
  data->SetPlayerItemCount(PlayerItemType::coins, 1000);
  Start();
  Frame();
  match->SetShowChalState(static_cast<int32_t>(ShowGameState::hidegamepanel));
  ASSERT_TRUE(Until([&] { return match->IsGame() && world->GetFilter<ShowChalGameComponent>().IsEmpty(); }));
  EXPECT_EQ(paused(), 1);
  match->ExitChalGame(ExitGameResult::lose);
  ASSERT_TRUE(Until([&] { return !match->IsGame(); }));
  EXPECT_EQ(paused(), 0);
}

TEST_F(ChallengeMatchTest, AShortPurseIsRefusedBeforeThePriceIsTaken) {
  data->SetPlayerItemCount(PlayerItemType::coins, 299);
  data->SetPlayerItemCount(PlayerItemType::free, 0);
  Start();
  Frame();
  match->SetShowChalState(static_cast<int32_t>(ShowGameState::hidegamepanel));
  ASSERT_TRUE(Until([&] { return world->GetFilter<ShowChalGameComponent>().IsEmpty(); }));
  EXPECT_FALSE(match->IsGame());
  EXPECT_EQ(Coins(), 299);
  EXPECT_EQ(data->GetChallengeLevelStart(2, 0, 1), 0);
}

TEST_F(ChallengeMatchTest, TheBackButtonCancelsWithoutAMatch) {
  Start();
  Frame();
  match->SetShowChalState(static_cast<int32_t>(ShowGameState::closelevelstart));
  Frame();
  EXPECT_TRUE(world->GetFilter<ShowChalGameComponent>().IsEmpty());
  EXPECT_FALSE(match->IsGame());
}

}  // namespace
}  // namespace matchtest
