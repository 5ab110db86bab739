// The treasure match, the replay written after a played level and the blur's clean-up.
#include <gtest/gtest.h>

#include "data/records/WrapUserAction.h"
#include "field/views/ConsoleViews.h"
#include "match/flow/MatchWindows.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// Folds a state that lasts several frames into one entry, so expected lists name the path and not
// the frame counts. A state entered again later is kept: {4, 4, 8, 4} gives {4, 8, 4}.
std::vector<int> Squash(const std::vector<int>& v) {
  std::vector<int> out;
  for (int s : v)
    if (out.empty() || out.back() != s) out.push_back(s);
  return out;
}

using TreasureMatchTest = MatchWorldTest;

TEST_F(TreasureMatchTest, APaidTreasureLevelCountsAsLostUntilWonAndOpensTheTreasures) {
  data->SetPlayerItemCount(PlayerItemType::coins, 5000);
  data->SetPlayerItemCount(PlayerItemType::free, 0);
  // Zeroed so that the 1 expected below can only come from this start.
  data->SetTreasuresLoseCount(0);
  const int32_t price = data->GetCostLevel();
  ShowGameComponent* s = match->ShowGameTreasure(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->trlevelindex, 0);
  world->ProcessDelayedUpdates();
  ASSERT_TRUE(Until([&] { return match->IsGame() && !match->IsGameShowInProgress(); }));
  EXPECT_EQ(Squash(states), (std::vector<int>{4, 8, 5, 6, 13, 14, 15, 16, 50}));
  // Read while the match is still running: the loss is booked at the start, before any exit result
  // is known.
  EXPECT_EQ(data->GetTreasuresLoseCount(), 1);
  EXPECT_EQ(Coins(), 5000 - price);
  GameComponent* gs = match->GetGameStart();
  EXPECT_EQ(gs->trlevelindex, 0);
  EXPECT_EQ(gs->play_level_num, 1);  // the row's level number
  EXPECT_EQ(gs->level_user_coins, 0);
  EXPECT_EQ(match->GetPlayLevelName(*gs), "gl_0005");

  // Drops the start states, so the list compared below holds the exit path alone.
  states.clear();
  match->ExitGame(ExitGameResult::lose);
  ASSERT_TRUE(Until([&] { return !match->IsGame(); }));
  EXPECT_EQ(Squash(states), (std::vector<int>{105, 106, 107, -1}));
  Frame(2);
  EXPECT_NE(wnd->GetWindowObj(std::string("Treasures")), nullptr);
}

using ReplayTest = MatchWorldTest;

TEST_F(ReplayTest, TheReplayOfAPlayedLevelHoldsItsTapsAndPlaysBackToTheSameField) {
  ShowGameComponent* s = match->ShowGame();
  // Set before the next frame runs, since the start machine reads it there to skip payment; this
  // test sets no coins.
  s->checklife = false;
  ASSERT_TRUE(Until([&] { return match->IsGame() && !match->IsGameShowInProgress(); }));
  GameFieldInfo* f = match->GetFieldInfo();
  // Nothing played yet: no replay is written over a slot.
  EXPECT_FALSE(match->SaveFieldInfoUserAct(f, "gl_0001"));
  // Ace in hand: the 2 and then the 3 go.
  match->OnCardTap(1);
  match->OnCardTap(2);
  Frame(30);
  ASSERT_EQ(f->GetFieldCardCount(), 1);
  // Card ids are not ranks: card 1 is the 2 and card 2 is the 3. The last card tapped lies on top
  // of the hand, hence id 2; -1 stands for an empty hand.
  const int32_t hand = f->GetUpHandCard() ? f->GetUpHandCard()->card_id : -1;
  EXPECT_EQ(hand, 2);

  std::shared_ptr<WrapUserAction> rec = match->BuildUserAct("gl_0001");
  ASSERT_EQ(rec->ai.size(), 3u);  // the field's seed, then the taps
  EXPECT_EQ(rec->ai[0].acttype, UserActType::startjem);
  EXPECT_EQ(rec->ai[1].acttype, UserActType::tap);
  EXPECT_EQ(rec->ai[1].x, 1);
  EXPECT_EQ(rec->ai[2].x, 2);
  EXPECT_TRUE(match->SaveFieldInfoUserAct(f, "gl_0001"));
  // Polled over frames, so the test does not depend on the folder existing as soon as the save
  // returns.
  ASSERT_TRUE(Until([&] { return fs::exists(dir / "persistent" / "UserAct"); }));
  // A refused name never becomes a file.
  EXPECT_FALSE(match->SaveFieldInfoUserAct(f, "../x"));

  // Read back through its JSON and played on the rebuilt field: the same state.
  WrapUserAction back;
  back.FromJson(rec->ToJson());
  // The field already has two cards gone here, so the count of 1 below holds only if the replay
  // deals the level again before its taps. The pointer f must stay valid through that.
  EXPECT_TRUE(match->PlayUserAct(back));
  EXPECT_EQ(f->GetFieldCardCount(), 1);
  EXPECT_EQ(f->GetUpHandCard() ? f->GetUpHandCard()->card_id : -1, hand);
}

using BlurTest = MatchWorldTest;

TEST_F(BlurTest, ClearingTheMatchRestoresTheFieldCameraMask) {
  BlurLevelChildProcessing* blur = nullptr;
  for (auto& c : game->children)
    if (auto* b = dynamic_cast<BlurLevelChildProcessing*>(c.get())) blur = b;
  ASSERT_NE(blur, nullptr);
  ShowGameComponent* s = match->ShowGame();
  s->checklife = false;
  ASSERT_TRUE(Until([&] { return match->IsGame() && !match->IsGameShowInProgress(); }));
  engine::Camera* cam = engine::GameObject::Find("Camera2d")->GetComponent<engine::Camera>();
  blur->camera2d = cam;
  // Taken before the blur changes the mask, as this is the value to be put back.
  blur->oldMask = cam->cullingMask;
  const int32_t mask = cam->cullingMask;
  ASSERT_TRUE(blur->cameraPrefab);
  GameFieldInfo* f = match->GetFieldInfo();
  GameBlurShow* show = f->AddView<GameBlurShow>(0);
  // Three frames of 1/60 s make 0.05 s of these 0.2 s, so the blur is still under way when it is
  // checked.
  show->tmcountmove = 0.2f;
  show->curtmmove = 0.0f;
  Frame(3);
  ASSERT_TRUE(blur->camera2dRT);
  // Without this change the equality after the exit would prove nothing.
  EXPECT_NE(cam->cullingMask, mask);
  EXPECT_GT(blur->BlurStrength(), 0.0f);
  // The match ends with the blur still up.
  match->ExitGame(ExitGameResult::pause);
  ASSERT_TRUE(Until([&] { return !match->IsGame(); }));
  EXPECT_EQ(cam->cullingMask, mask);
  EXPECT_FALSE(blur->camera2dRT);
}

}  // namespace
}  // namespace matchtest
