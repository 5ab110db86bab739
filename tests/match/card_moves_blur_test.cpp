// The card move child's hover move and helpers, and the blur's records that wait for what they need.
#include <gtest/gtest.h>

#include "field/views/CardMoveViews.h"
#include "field/views/CardViews.h"
#include "field/views/ConsoleViews.h"
#include "match/views/ViewChildProcessing.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// Runs the card move and blur children inside a running match. Tests queue view records on the
// field, then let frames pass or call a child directly, and read the result from the records and
// transforms.
class CardMovesTest : public MatchWorldTest {
 protected:
  // Returns the first child of that type, or null when the game has none, so callers check it
  // before use.
  template <class T>
  T* Child() {
    for (auto& c : game->children)
      if (auto* m = dynamic_cast<T*>(c.get())) return m;
    return nullptr;
  }
  void StartLevel() {
    ShowGameComponent* s = match->ShowGame();
    ASSERT_NE(s, nullptr);
    // Set on the record before any frame has handled it, so the start does not depend on the
    // player's lives.
    s->checklife = false;
    ASSERT_TRUE(Until([&] { return match->IsGame() && !match->IsGameShowInProgress(); }));
    Frame(60);
  }
};

TEST_F(CardMovesTest, AHoverRecordShiftsTheObjectsOfItsCardAndResortsThem) {
  StartLevel();
  MoveChildProcessing* move = Child<MoveChildProcessing>();
  ViewChildProcessing* views = Child<ViewChildProcessing>();
  ASSERT_NE(move, nullptr);
  ASSERT_NE(views, nullptr);
  GameFieldInfo* f = match->GetFieldInfo();
  // Two objects of one card and one of another, bound by the view playback in the next frame.
  std::vector<CardView*> recs;
  // The x positions are 0, 10 and 20, taken from the number of records made so far, so the two
  // objects of card 77 start apart and a shift can be told from a move to one common point.
  for (int32_t id : {77, 77, 78}) {
    CardView* v = f->AddView<CardView>(id);
    v->init_x = 10.0f * static_cast<float>(recs.size());
    v->init_y = 50.0f;
    recs.push_back(v);
  }
  Frame();
  std::vector<engine::Vector3> before;
  for (CardView* v : recs) {
    engine::Transform* tr = views->GetTr(v);
    ASSERT_TRUE(v->init && tr);
    before.push_back(tr->localPosition());
  }
  const int32_t other_depth = recs[2]->depth;

  struct Case {
    int32_t card_id;
    float x, y;
    int32_t depth;
  };
  const Case cases[] = {{77, 30.0f, -20.0f, 7}, {99, 500.0f, 500.0f, 1}};  // a card of no record: nothing
  for (const Case& c : cases) {
    CardToPosHoverView* h = f->AddView<CardToPosHoverView>(c.card_id);
    h->x = c.x;
    h->y = c.y;
    h->depth = c.depth;
  }
  // Called directly, so no other system runs between the two readings of the positions. One call
  // uses up both records, including the one whose card has no object.
  move->RunCarToPosHover();
  EXPECT_EQ(f->GetViewTable<CardToPosHoverView>().Count(), 0);
  for (int i = 0; i < 2; ++i) {
    engine::Transform* tr = views->GetTr(recs[i]);
    EXPECT_FLOAT_EQ(tr->localPosition().x, before[i].x + 30.0f) << i;
    EXPECT_FLOAT_EQ(tr->localPosition().y, before[i].y - 20.0f) << i;
    // The depth is five times the record's: 7 gives 35 here, and 3 gives 15 in the next test.
    EXPECT_EQ(recs[i]->depth, 35) << i;
  }
  engine::Transform* otr = views->GetTr(recs[2]);
  EXPECT_FLOAT_EQ(otr->localPosition().x, before[2].x);
  EXPECT_FLOAT_EQ(otr->localPosition().y, before[2].y);
  EXPECT_EQ(recs[2]->depth, other_depth);
}

TEST_F(CardMovesTest, ChangeCardPosTakesEveryLiveRecordOfTheIdAndNoOther) {
  MoveChildProcessing move;  // no view playback: only the depths change
  lPoolInfoView<CardView> table;
  struct Rec {
    int32_t id;
    bool active, init;
    int32_t expect_depth;
  };
  // A record must have the id and be both active and init to change. The two that fail just one of
  // these flags, and the one of card 5, keep the depth 0 set below.
  const Rec recs[] = {{4, true, true, 15}, {4, true, true, 15}, {4, true, false, 0}, {4, false, true, 0}, {5, true, true, 0}};
  for (const Rec& r : recs) {
    CardView* v = table.AddItem();
    v->card_id = r.id;
    v->active = r.active;
    v->init = r.init;
    v->depth = 0;
  }
  move.ChangeCardPos(table, 4, 10.0f, 10.0f, 3);
  for (int32_t i = 0; i < table.Count(); ++i) EXPECT_EQ(table.arr[i]->depth, recs[i].expect_depth) << i;
}

TEST(MoveHelpersTest, LerpPosFollowsTheTimeAndStopsAtTheEnd) {
  const engine::Vector3 a{0.0f, 100.0f, 0.0f}, b{200.0f, -100.0f, 10.0f};
  struct Case {
    float cur, move;
    engine::Vector3 expect;
  };
  // A time past the end stays at b and a negative one at a. A move time of zero goes straight to
  // b, where a plain division would have no usable result. Halfway gives the midpoint (100, 0, 5).
  const Case cases[] = {
      {0.0f, 1.0f, a}, {0.5f, 1.0f, {100.0f, 0.0f, 5.0f}}, {2.0f, 1.0f, b}, {0.3f, 0.0f, b}, {-1.0f, 1.0f, a}};
  for (const Case& c : cases) {
    engine::Vector3 p = MoveChildProcessing::LerpPos(a, b, c.cur, c.move);
    EXPECT_FLOAT_EQ(p.x, c.expect.x) << c.cur << "/" << c.move;
    EXPECT_FLOAT_EQ(p.y, c.expect.y) << c.cur << "/" << c.move;
    EXPECT_FLOAT_EQ(p.z, c.expect.z) << c.cur << "/" << c.move;
  }
}

using BlurWaitTest = CardMovesTest;

TEST_F(BlurWaitTest, ShowWithoutItsTemplateAndHideWithoutAShowWait) {
  StartLevel();
  BlurLevelChildProcessing* blur = Child<BlurLevelChildProcessing>();
  ASSERT_NE(blur, nullptr);
  engine::Camera* cam = engine::GameObject::Find("Camera2d")->GetComponent<engine::Camera>();
  blur->camera2d = cam;
  blur->oldMask = cam->cullingMask;
  // Both halves of the test compare against this mask: a record that only waits must leave the
  // field camera as it was.
  const int32_t mask = cam->cullingMask;
  GameFieldInfo* f = match->GetFieldInfo();

  // No blur camera up: the hide record waits.
  GameBlurHide* hide = f->AddView<GameBlurHide>(0);
  // At 1/60 s a frame, ten frames outlast this 0.1 s, so a record still in the table is waiting
  // and not merely unfinished.
  hide->tmcountmove = 0.1f;
  hide->curtmmove = 0.0f;
  Frame(10);
  EXPECT_EQ(f->GetViewTable<GameBlurHide>().Count(), 1);
  EXPECT_EQ(cam->cullingMask, mask);
  // The waiting hide record is removed so that it cannot act on the show case that follows.
  f->ClearViewTable<GameBlurHide>();

  // No template: the show record waits and the field camera keeps its mask.
  engine::Ref<engine::GameObject> tmpl = blur->cameraPrefab;
  // The local reference keeps the template so that it can be put back at the end of the test.
  blur->cameraPrefab.reset();
  GameBlurShow* show = f->AddView<GameBlurShow>(0);
  show->tmcountmove = 0.1f;
  show->curtmmove = 0.0f;
  Frame(10);
  EXPECT_EQ(f->GetViewTable<GameBlurShow>().Count(), 1);
  EXPECT_FALSE(blur->camera2dRT);
  EXPECT_EQ(cam->cullingMask, mask);
  blur->cameraPrefab = tmpl;
}

}  // namespace
}  // namespace matchtest
