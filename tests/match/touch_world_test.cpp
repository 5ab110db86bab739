// The touch in a running world: the card-field camera maps the mouse to the field, and a press on
// the in-game console (its undo button) never reaches the card lying under it.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "field/FieldTestLevel.h"
#include "framework/window_fixture.h"
#include "framework/core/WorldModelLocator.h"
#include "match/MatchMgr.h"
#include "match/console/GameConsole.h"
#include "match/records/MatchRecords.h"
#include "match/touch/TouchChildProcessing.h"

using namespace Velk::Utilites;
using fieldtest::Level;
using CT = CardType;
using ST = SuitType;

namespace {

class TouchWorldTest : public wndtest::WindowWorldTest {
 protected:
  void SetUp() override {
    WindowWorldTest::SetUp();
    engine::GameObject* camgo = engine::GameObject::Create("Camera2d");
    cam = camgo->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 800.0f;  // two world units a pixel on the 800-pixel screen
    console = OpenShown<GameConsole>(WndType::console);
    ASSERT_NE(console, nullptr);
    touch.Initialize(*world);
  }
  void TearDown() override {
    field.reset();
    WindowWorldTest::TearDown();
  }
  // The screen point of a world point through the card-field camera.
  engine::Vector2 ScreenOf(float x, float y) {
    engine::Vector3 s = cam->WorldToScreenPoint(engine::Vector3(x, y, 0.0f));
    return {s.x, s.y};
  }
  void Tap(engine::Vector2 p) {
    engine::InputInjector::Press(p);
    Frame();
    touch.Run(kDt);
    engine::InputInjector::Release();
    Frame();
    touch.Run(kDt);
    Frame();
    touch.Run(kDt);
  }

  engine::Camera* cam = nullptr;
  GameConsole* console = nullptr;
  std::unique_ptr<GameFieldInfo> field;
  TouchChildProcessing touch;
};

TEST_F(TouchWorldTest, AClickOnTheConsoleNeverReachesTheField) {
  engine::Transform* undo = console->GetWidget("Bottom/Container/ButtonUndo");
  ASSERT_NE(undo, nullptr);
  undo->gameObject().SetActive(true);
  engine::Vector3 u = undo->position();
  engine::Vector2 press(u.x, u.y);
  auto* rt = undo->gameObject().GetComponent<engine::RectTransform>();
  ASSERT_TRUE(wnd->IsScreenPosInsideRectTransform(*rt, press));
  // A three under the undo button and one in the open middle of the screen.
  engine::Vector3 w = cam->ScreenToWorldPoint(engine::Vector3(press.x, press.y, 0.0f));
  Level l;
  l.Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, w.x, w.y, 1).Field(3, CT::c_3, ST::spades, 0.0f, 0.0f, 1);
  field = fieldtest::Play(l);
  touch.SetField(field.get());

  Tap(press);
  EXPECT_EQ(field->GetUpHandCard()->card_id, 1);
  Tap(ScreenOf(0.0f, 0.0f));
  EXPECT_EQ(field->GetUpHandCard()->card_id, 3);
}

TEST_F(TouchWorldTest, TheRunningMatchGivesTheField) {
  Level l;
  l.Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, 0.0f, 0.0f, 1);
  auto shared = std::shared_ptr<GameFieldInfo>(fieldtest::Play(l).release());
  EXPECT_EQ(touch.Host()->Field(), nullptr);
  GameComponent* game = world->Add<GameComponent>(world->NewEntity());
  game->fieldinfo = shared;
  world->ProcessDelayedUpdates();
  EXPECT_EQ(touch.Host()->Field(), shared.get());
  // A window opening while the finger is down cancels the tap.
  engine::InputInjector::Press(ScreenOf(0.0f, 0.0f));
  Frame();
  touch.Run(kDt);
  wnd->CreateWindow<wndtest::TestWindow>(WndType::window);
  engine::InputInjector::Release();
  Frame();
  touch.Run(kDt);
  EXPECT_EQ(shared->GetUpHandCard()->card_id, 1);
}

}  // namespace

namespace {

// A play tap on the running match goes through the match manager, which keeps it for the replay.
TEST_F(TouchWorldTest, ATapOnTheRunningMatchIsRecordedForItsReplay) {
  auto* match = WorldModelLocator::InitModelInstance<MatchMgr>(world);
  ASSERT_NE(match, nullptr);
  Level l;
  l.Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, 0.0f, 0.0f, 1);
  auto shared = std::shared_ptr<GameFieldInfo>(fieldtest::Play(l).release());
  GameComponent* game = world->Add<GameComponent>(world->NewEntity());
  game->fieldinfo = shared;
  world->ProcessDelayedUpdates();
  match->taplog.clear();
  Tap(ScreenOf(0.0f, 0.0f));
  EXPECT_EQ(shared->GetUpHandCard()->card_id, 2);
  ASSERT_EQ(match->taplog.size(), 1u);
  EXPECT_EQ(match->taplog[0].card_id, 2);
}

}  // namespace
