// Every card a player may take answers a click: over every shipped level, a few deals and their first
// moves, a mouse click (a whole window pixel) at the centre of each card the model lets the player take
// reaches that card through the card-field camera and the touch's pick, and the click on the card a
// player would play is played.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "field/GameFieldInfo.h"
#include "field/checker/LevelCheckHelper.h"
#include "framework/window_fixture.h"
#include "match/MatchMgr.h"
#include "match/touch/TouchChildProcessing.h"
#include "tests/app/ShippedLevels.h"

using namespace Velk::Utilites;
using shippedlevels::kResources;

namespace {

// The game's touch road without the interface in the way (the console and the top panel keep off the
// field's cards: LevelsContent.FieldCardsStayClearOfTheConsoleAndTheTopPanel).
class FieldOnlyHost : public TouchHost {
 public:
  FieldOnlyHost(GameFieldInfo& f, engine::Camera& cam) : field_(f), cam_(cam) {}
  GameFieldInfo* Field() override { return &field_; }
  bool IsBotRunning() override { return false; }
  bool IsWindowActive() override { return false; }
  bool IsPointerOverUI() override { return false; }
  engine::Vector2 ScreenToWorld(engine::Vector2 s) override {
    const engine::Vector3 w = cam_.ScreenToWorldPoint(engine::Vector3(s.x, s.y, 0.0f));
    return {w.x, w.y};
  }
  engine::Vector2 FieldOrigin() override { return {MatchMgr::GetFieldPos().x, MatchMgr::GetFieldPos().y}; }
  EditorTouchState* Editor() override { return nullptr; }
  bool IsKey(int32_t) override { return false; }
  void Send(EventMsgType, std::any) override {}

 private:
  GameFieldInfo& field_;
  engine::Camera& cam_;
};

class LevelsClickTest : public wndtest::WindowWorldTest {
 protected:
  void SetUp() override {
    WindowWorldTest::SetUp();
    // The main scene's card-field camera on the game's 450 x 800 window.
    engine::GameObject* go = engine::GameObject::Create("Camera2d");
    go->transform().SetPosition(engine::Vector3(0.0f, 0.0f, -10.0f));
    cam = go->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = MatchMgr::GetDefaultCamSize();
  }
  // Where the mouse lands for a card: its centre on the screen, on a whole pixel as a click is.
  engine::Vector2 ClickPoint(const Cell& c) {
    const engine::Vector3 p = MatchMgr::GetFieldPos();
    const engine::Vector3 s = cam->WorldToScreenPoint(engine::Vector3(p.x + c.x, p.y + c.y, 0.0f));
    return {std::round(s.x), std::round(s.y)};
  }

  engine::Camera* cam = nullptr;
};

// The cards a click may take now: those a current tutorial step names (when it names any and waits for
// them), else every open field card that fits the hand card; and the deck's top card.
std::vector<Cell*> Takeable(GameFieldInfo& f) {
  std::vector<Cell*> out;
  const GameTipsWrapData* step = f.GetCurrentTips();
  if (step && (step->dc == 1 || step->cls.empty())) return out;  // any tap advances such a step
  for (int32_t i = 0; i < f.cardarr.Count(); ++i) {
    Cell* c = f.cardarr.arr[i].get();
    if (!c->is_up || c->place != StartCardPlace::field || f.IsHandCard(c) || !f.IsPutCard(c)) continue;
    if (step && !f.IsCardTips(c->card_id)) continue;
    out.push_back(c);
  }
  if (Cell* deck = f.GetTopDeckCard(); deck && !step) out.push_back(deck);
  return out;
}

TEST_F(LevelsClickTest, AClickAtTheCentreOfEveryCardThatCanBeTakenReachesIt) {
  LevelCheckHelper checker(LevelCheckHelper::ContentPaths(kResources));
  TouchChildProcessing touch;
  GameFieldInfo f;
  touch.SetHost(std::make_unique<FieldOnlyHost>(f, *cam));
  constexpr int kDeals = 2, kMoves = 8;
  int levels = 0, clicks = 0;
  for (const std::string& name : shippedlevels::ShippedLevels()) {
    auto level = std::make_shared<GameWrapData>();
    ASSERT_TRUE(checker.LoadData(name, *level)) << name;
    ++levels;
    f.SetConfig(shippedlevels::MatchRules(shippedlevels::LevelNumber(name)));
    for (int deal = 1; deal <= kDeals; ++deal) {
      f.random.Seed(static_cast<uint32_t>(deal));
      f.ClearViewTables();
      f.CreateField(level, FieldMode::play);
      for (int move = 0; move < kMoves && !f.IsGameComplete() && f.IsGameFieldCardExists(); ++move) {
        f.ClearViewTables();  // what the presentation plays and removes
        for (Cell* c : Takeable(f)) {
          ++clicks;
          const int32_t hit = touch.GetTapCellId(ClickPoint(*c));
          EXPECT_EQ(hit, c->card_id) << name << " deal " << deal << " move " << move << ": a click on card "
                                     << c->card_id << " at (" << c->x << ", " << c->y << ") reaches card " << hit;
        }
        // The click a player would make next is played.
        const GameTipsWrapData* step = f.GetCurrentTips();
        if (step && step->cls.empty() && f.IsBtnTips() && !f.IsBtnDefaultClickTips()) {
          f.ShowNextTips();  // the step waits for its console button, which the console reports
          continue;
        }
        Cell* next = step && !step->cls.empty() && step->dc != 1 ? f.GetPutCardTips() : f.GetBotTapCard();
        if (!next) next = f.GetTopDeckCard();
        if (!next) break;
        const int32_t id = next->card_id;
        const bool any_tap = step && (step->dc == 1 || step->cls.empty());
        const int32_t index = f.user_tips_index, moves = f.user_move_index;
        touch.Host()->CardTap(f, touch.GetTapCellId(ClickPoint(*next)));
        if (any_tap) {
          EXPECT_GT(f.user_tips_index, index) << name << " deal " << deal << ": the step waits on";
          continue;
        }
        // A take, a draw or a first tap on an iced card: each is a move.
        ASSERT_GT(f.user_move_index, moves) << name << " deal " << deal << " move " << move << ": the click on card "
                                            << id << " was not played";
      }
    }
  }
  EXPECT_EQ(levels, 264);
  EXPECT_GT(clicks, levels * kDeals);
}

}  // namespace
