// Touches on the card field through the input queue: the tap rule, the interface test, windows,
// quick complete of the win sequence and the editor's selection.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "field/FieldTestLevel.h"
#include "match/touch/TouchChildProcessing.h"

using namespace Velk::Utilites;
using engine::Vector2;
using fieldtest::Level;
using CT = CardType;
using ST = SuitType;

namespace {

// Screen pixels are world units and the field root is at the origin, so positions read plainly.
class FakeHost : public TouchHost {
 public:
  GameFieldInfo* field = nullptr;
  bool bot = false, window = false, overUI = false;
  std::unique_ptr<EditorTouchState> editor;
  std::vector<std::pair<EventMsgType, std::any>> sent;

  GameFieldInfo* Field() override { return field; }
  bool IsBotRunning() override { return bot; }
  bool IsWindowActive() override { return window; }
  bool IsPointerOverUI() override { return overUI; }
  Vector2 ScreenToWorld(Vector2 s) override { return s; }
  Vector2 FieldOrigin() override { return {}; }
  EditorTouchState* Editor() override { return editor.get(); }
  bool IsKey(int32_t) override { return false; }
  void Send(EventMsgType t, std::any d) override { sent.emplace_back(t, std::move(d)); }
};

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    // Hand two; card A (id 2) at the centre and card B (id 3) just right of it, both open threes.
    Level l;
    l.Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, 0.0f, 0.0f, 1).Field(3, CT::c_3, ST::spades, 130.0f, 0.0f, 1);
    l.Field(4, CT::c_9, ST::heart, -400.0f, 300.0f, 1);
    l.Deck(20, {CT::c_k, CT::c_k});
    field = fieldtest::Play(l);
    auto h = std::make_unique<FakeHost>();
    host = h.get();
    host->field = field.get();
    touch.SetHost(std::move(h));
    touch.Initialize(world);
    touch.InitField();
  }
  void TearDown() override { engine::Input::Reset(); }

  void Frame() {
    engine::Input::BeginFrame();
    touch.Run(1.0f / 60.0f);
  }
  // Press, move to each point in turn (one frame each), release.
  void Gesture(Vector2 down, std::vector<Vector2> moves) {
    engine::InputInjector::Press(down);
    Frame();
    for (Vector2 m : moves) {
      engine::InputInjector::Move(m);
      Frame();
    }
    engine::InputInjector::Release();
    Frame();
    Frame();
  }
  int32_t HandTop() { return field->GetUpHandCard()->card_id; }
  int TouchRecords() { return world.GetFilter<TouchComponent>().Count(); }
  int QuickRecords() { return world.GetFilter<QuickGameCompleteComponent>().Count(); }

  engine::ecs::World world;
  std::unique_ptr<GameFieldInfo> field;
  FakeHost* host = nullptr;
  TouchChildProcessing touch;
};

TEST(TapRule, ExactlyTheTapDistanceIsStillATap) {
  EXPECT_FALSE(IsMaxTapDistance({0, 0}, {120, 0}));
  EXPECT_TRUE(IsMaxTapDistance({0, 0}, {121, 0}));
  EXPECT_FALSE(IsMaxTapDistance({10, 10}, {10 + 72, 10 + 96}));  // 120 on the diagonal
  EXPECT_FLOAT_EQ(SnapDown(57.0f, 25.0f), 50.0f);
  EXPECT_FLOAT_EQ(SnapDown(-1.0f, 25.0f), -25.0f);
  EXPECT_FLOAT_EQ(SnapDown(57.3f, 0.0f), 57.3f);
}

TEST_F(TouchTest, ReleaseWithinTheTapDistancePlaysTheCardUnderThePressPoint) {
  // Pressed on A's left part, slid 120 units onto B: A is played.
  Gesture({-50, 0}, {{10, 0}, {70, 0}});
  EXPECT_EQ(HandTop(), 2);
  EXPECT_EQ(TouchRecords(), 0);
}

TEST_F(TouchTest, TheTapDistanceDecidesBetweenTapAndDrag) {
  struct Case {
    float release_dx;
    bool played;
  } cases[] = {{0.0f, true}, {120.0f, true}, {121.0f, false}, {400.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release_dx);
    SetUp();
    Gesture({-30, -60}, {{-30 + c.release_dx / 2, -60}, {-30 + c.release_dx, -60}});
    EXPECT_EQ(HandTop(), c.played ? 2 : 1);
  }
}

TEST_F(TouchTest, AnEmptyPressPlaysNothing) {
  Gesture({0, 500}, {});
  EXPECT_EQ(HandTop(), 1);
  EXPECT_EQ(TouchRecords(), 0);
}

TEST_F(TouchTest, TouchesOverTheConsoleNeverReachTheField) {
  // Begins over the console, ends over the field.
  host->overUI = true;
  engine::InputInjector::Press({-30, 0});
  Frame();
  EXPECT_EQ(TouchRecords(), 0);
  host->overUI = false;
  engine::InputInjector::Release();
  Frame();
  EXPECT_EQ(HandTop(), 1);
  // Begins on the field, ends over the console.
  engine::InputInjector::Press({-30, 0});
  Frame();
  EXPECT_EQ(TouchRecords(), 1);
  host->overUI = true;
  engine::InputInjector::Release();
  Frame();
  EXPECT_EQ(HandTop(), 1);
  EXPECT_EQ(TouchRecords(), 0);
}

TEST_F(TouchTest, TheTutorialBackLetsATouchThroughTheInterface) {
  field->AddView<BackTipsView>(-1);
  host->overUI = true;
  Gesture({-30, 0}, {});
  EXPECT_EQ(HandTop(), 2);
}

TEST_F(TouchTest, AWindowOrTheBotCancelsATouchInProgress) {
  for (bool bot : {false, true}) {
    SCOPED_TRACE(bot);
    SetUp();
    engine::InputInjector::Press({-30, 0});
    Frame();
    ASSERT_EQ(TouchRecords(), 1);
    (bot ? host->bot : host->window) = true;
    Frame();
    EXPECT_EQ(TouchRecords(), 0);
    host->bot = host->window = false;
    engine::InputInjector::Release();
    Frame();
    EXPECT_EQ(HandTop(), 1);
  }
}

TEST_F(TouchTest, ASecondFingerHoldsTheTouchUntilOneIsLeft) {
  engine::InputInjector::Press({-30, 0}, 0);
  Frame();
  engine::InputInjector::Press({300, 300}, 1);
  Frame();
  engine::InputInjector::Release(0);
  Frame();  // two touches (one ending): skipped
  EXPECT_EQ(HandTop(), 1);
  EXPECT_EQ(TouchRecords(), 1);
  engine::InputInjector::Release(1);
  Frame();  // only the second finger, ending: the waiting record ends as a tap at its press point
  EXPECT_EQ(HandTop(), 2);
}

TEST(QuickCompleteRule, ByStateAndTooltipTime) {
  using GS = GameCompleteState;
  struct Case {
    GS state;
    float cur;
    bool accepted;
  } cases[] = {{GS::startwin, 0, false},         {GS::starttooltips0, 0, false}, {GS::showtooltips0, 1.0f, false},
               {GS::showtooltips0, 1.17f, true}, {GS::showmovetoscore, 0, true}, {GS::starshowblackplane, 0, false},
               {GS::showfirewerk, 0, true},      {GS::showpers, 0, true},        {GS::closegame, 0, false},
               {GS::startlose, 0, false},        {GS::waitlose, 0, true},        {GS::showleveloutofmoves, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumName(c.state));
    EXPECT_EQ(AcceptsQuickComplete(c.state, c.cur, 3.5f), c.accepted);
  }
}

TEST_F(TouchTest, ATouchDuringTheWinTooltipCutsItShortOnce) {
  GameCompleteView* v = field->AddView<GameCompleteView>(-1);
  v->state = GameCompleteState::showtooltips0;
  auto e = world.NewEntity();
  LevelEndTimerComponent* tm = world.Add<LevelEndTimerComponent>(e);
  tm->tmmove = 3.5f;
  tm->curtmmove = 1.0f;  // in the first third
  host->overUI = true;   // over the console: the quick complete does not care
  Gesture({0, 0}, {});
  EXPECT_EQ(QuickRecords(), 0);
  world.Get<LevelEndTimerComponent>(e)->curtmmove = 1.2f;
  Gesture({0, 0}, {});
  EXPECT_EQ(QuickRecords(), 1);
  Gesture({0, 0}, {});
  EXPECT_EQ(QuickRecords(), 1);
  EXPECT_TRUE(touch.IsQuickComplete());
}

TEST_F(TouchTest, EditingSelectsInsteadOfPlayingAndCardZeroIsACard) {
  Level l;
  l.Hand(1, CT::c_2).Field(0, CT::c_3, ST::heart, 0.0f, 0.0f, 1).Field(5, CT::c_4, ST::heart, 300.0f, 0.0f, 1);
  field = fieldtest::Play(l);
  host->field = field.get();
  host->editor = std::make_unique<EditorTouchState>();
  host->editor->editing = true;
  Gesture({0, 0}, {});
  EXPECT_EQ(HandTop(), 1);  // editing never plays a card
  EXPECT_EQ(host->editor->select_card_id, 0);
  EXPECT_TRUE(field->IsSelectedCard(0));
  bool sent_zero = false;
  for (auto& [type, data] : host->sent)
    if (type == EventMsgType::SelectSingleCard && std::any_cast<int32_t>(data) == 0) sent_zero = true;
  EXPECT_TRUE(sent_zero);

  // An empty press starts a rubber band and reports no card.
  host->sent.clear();
  Gesture({0, 600}, {});
  EXPECT_EQ(host->editor->select_card_id, -1);
  ASSERT_FALSE(host->sent.empty());
  EXPECT_EQ(host->sent.front().first, EventMsgType::SelectSingleCard);
  EXPECT_EQ(std::any_cast<int32_t>(host->sent.front().second), -1);
  EXPECT_EQ(host->sent.back().first, EventMsgType::AddEditDepth);

  // In the editor's play state touches follow the play rule.
  host->editor->editing = false;
  Gesture({0, 0}, {});
  EXPECT_EQ(HandTop(), 0);
}

TEST_F(TouchTest, TheEditorsGridStepAndTheSelectionUnderAPoint) {
  EXPECT_EQ(touch.GetEditDescreteness(), 0.0f);  // no editor
  EXPECT_FALSE(touch.IsHoverCellIsSelected({0, 0}));
  host->editor = std::make_unique<EditorTouchState>();
  host->editor->editing = true;
  host->editor->descreteness = 5.0f;
  EXPECT_EQ(touch.GetEditDescreteness(), 5.0f);
  Gesture({-400, 300}, {});  // selects the nine
  ASSERT_TRUE(field->IsSelectedCard(4));
  EXPECT_TRUE(touch.IsHoverCellIsSelected({-400, 300}));
  EXPECT_FALSE(touch.IsHoverCellIsSelected({0, 0}));    // card A, not selected
  EXPECT_FALSE(touch.IsHoverCellIsSelected({0, 600}));  // no card
}

}  // namespace
