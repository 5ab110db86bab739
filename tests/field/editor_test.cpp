// The level editor's field operations: depth rules, rotation, mirroring, box selection, layers,
// deck, snapshots, and the error checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "field/GameFieldInfo.h"
#include "field/random/XorShift128.h"
#include "tests/field/FieldTestLevel.h"

using namespace fieldtest;
using CT = CardType;
using ST = SuitType;

namespace {

// Builds the field in edit mode for the tests below and hands ownership to the caller. The seed is
// set before CreateField so that anything drawn during creation repeats from run to run. Creation
// already records the loaded level as snapshot 0, so the snapshot counts in these tests start at
// one.
std::unique_ptr<GameFieldInfo> Edit(const Level& level) {
  auto f = std::make_unique<GameFieldInfo>();
  f->random.Seed(3);
  f->CreateField(level.data, FieldMode::edit);
  return f;
}

// The visible field cards' depths: no overlapping pair shares one, and together they run 0..k-1.
void ExpectSettled(GameFieldInfo& f) {
  std::set<int32_t> depths;
  std::vector<Cell*> cards;
  for (int32_t i = 0; i < f.cardarr.Count(); ++i) {
    Cell* c = f.cardarr.arr[i].get();
    // Hand and deck cards, and cards the layer filter has hidden, have no part in the rule.
    if (f.IsFieldCard(c) && !f.IsDisabledDepthCard(c)) cards.push_back(c);
  }
  for (size_t i = 0; i < cards.size(); ++i) {
    depths.insert(cards[i]->depth);
    // Starting at i + 1 tests each pair once. Cards that do not overlap may share a depth.
    for (size_t k = i + 1; k < cards.size(); ++k)
      if (f.Intersects(cards[i], cards[k])) {
        // A fatal failure returns from this helper only, so a caller that must stop as well wraps
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(cards[i]->depth, cards[k]->depth) << "cards " << cards[i]->card_id << " and " << cards[k]->card_id;
      }
  }
  int32_t expect = 0;
  // The set iterates in ascending order without duplicates, so a gap shows at the first depth
  // after it: 0, 1, 3 fails where 2 was expected.
  for (int32_t d : depths) ASSERT_EQ(d, expect++);
}

}  // namespace

// The created card takes depth 0, and the card that held 0 rises to 1 instead of sharing it.
TEST(EditorDepth, NewCardGoesUnderneathAndSettles) {
  auto f = Edit(Level().Field(1, CT::c_5, ST::heart, -865.0f, 0.0f, 0).Hand(2, CT::c_2));
  Cell* created = f->CreateCard();
  EXPECT_EQ(created->card_id, f->last_card_id);
  EXPECT_EQ(created->depth, 0);
  EXPECT_EQ(f->GetCard(1)->depth, 1);
  EXPECT_TRUE(f->field_changed);
  EXPECT_GT(Count<EditorUpdateInfoView>(*f), 0);

  // Settling: depth 5 over a card at 1 comes to 2; a card with nothing below goes to 0.
  auto g = Edit(Level()
                    .Field(1, CT::c_5, ST::heart, 0.0f, 0.0f, 1)
                    .Field(2, CT::c_6, ST::heart, 40.0f, 0.0f, 5)
                    .Field(3, CT::c_7, ST::heart, 400.0f, 300.0f, 4));
  // Only cards 2 and 3 are settled. Card 1 keeps its depth of 1, so card 2 comes to rest at 1 + 1
  // = 2 although depth 0 is free.
  g->CheckCardDepth(g->GetCard(2));
  g->CheckCardDepth(g->GetCard(3));
  EXPECT_EQ(g->GetCard(2)->depth, 2);
  EXPECT_EQ(g->GetCard(3)->depth, 0);
}

TEST(EditorDepth, PushUpWalksATallPileWithoutRecursion) {
  // A hundred and twenty cards stacked at one spot, all at depth 0: pushing the first one up lifts the pile.
  Level level;
  for (int32_t i = 1; i <= 120; ++i) level.Field(i, CT::c_5, ST::heart, 0.0f, 0.0f, 0);
  auto f = Edit(level);
  f->CheckCardDepthRecursive(f->GetCard(1));
  std::set<int32_t> depths;
  for (int32_t i = 0; i < f->cardarr.Count(); ++i) depths.insert(f->cardarr.arr[i]->depth);
  // All the cards overlap one another, so no two may share a depth and 120 cards need 120
  // different ones.
  EXPECT_EQ(depths.size(), 120u);
  // The push is only checked for distinct depths; settling must then bring them to 0..119 without
  // gaps.
  f->CheckAllCardDepth();
  ExpectSettled(*f);
}

// Random edits, then a settle-all: the depth invariant holds, whatever the edits were.
TEST(EditorDepth, RandomEditsThenSettleAllKeepDepthsDistinctAndUnbroken) {
  for (int32_t seed = 1; seed <= 15; ++seed) {
    // This generator picks the edits, while the field has its own, seeded in Edit. The seed and
    // step in the failure text are enough to replay a failing sequence.
    XorShift128 rnd(seed);
    Level level;
    level.Hand(1, CT::c_2);
    for (int32_t i = 0; i < 6; ++i)
      level.Field(10 + i, CT::c_5, ST::heart, rnd.Range(-300.0f, 300.0f), rnd.Range(-400.0f, 400.0f), rnd.Index(4));
    auto f = Edit(level);
    // The fixture's own same-depth overlaps are resolved first, as the editor's first push does.
    for (int32_t i = 0; i < f->cardarr.Count(); ++i) f->CheckCardDepthRecursive(f->cardarr.arr[i].get());
    f->CheckAllCardDepth();
    ASSERT_NO_FATAL_FAILURE(ExpectSettled(*f)) << "seed " << seed;
    for (int32_t step = 0; step < 30; ++step) {
      switch (rnd.Index(7)) {
        case 0: f->CreateCard(); break;
        case 1: {
          const int32_t n = f->cardarr.Count();
          Cell* c = f->cardarr.arr[static_cast<size_t>(rnd.Index(n))].get();
          // The random pick can be the hand card, which is not moved. The break leaves only the
          // switch, so the step still settles and checks the field.
          if (c->place != StartCardPlace::field) break;
          f->SetSingleSelectCard(c->card_id);
          f->CheckSelectedMoveTop();
          f->SetNewCardDeltaPosHover(rnd.Range(-250.0f, 250.0f), rnd.Range(-250.0f, 250.0f));
          break;
        }
        // The box opens at a fixed corner and is dragged to a random one, then whatever it caught
        // is turned. A small box can catch nothing, so the turn, and the copy and depth steps that
        // follow, may also meet an empty selection.
        case 2: f->AddSelectBoxView(-300.0f, 300.0f, 300.0f, -300.0f); f->AddSelectBoxPosView(-300.0f, 300.0f, rnd.Range(-300.0f, 300.0f), rnd.Range(-300.0f, 300.0f), 0); f->SetSelectedCardDeltaAngle(rnd.Range(-60.0f, 60.0f)); break;
        case 3: f->CopySelectedLocal(); break;
        case 4: f->SetCardDepthDown(); break;
        case 5: f->SetCardDepthUp(); break;
        case 6: f->RotateByHorizont(); break;
      }
      // The invariant is asked for only after settling; a single edit may leave gaps in the
      // depths.
      f->CheckAllCardDepth();
      ASSERT_NO_FATAL_FAILURE(ExpectSettled(*f)) << "seed " << seed << " step " << step;
    }
  }
}

// The results run from -90 to 90 with both ends allowed. Whole turns come off before half turns:
// 270 becomes -90 and stays there, where taking off 180 would have given 90; 460 becomes 100 and
// then -80.
TEST(EditorRotate, FoldsAnglesIntoTheUprightRange) {
  struct Case {
    float in, out;
  };
  for (const Case& c : {Case{100.0f, -80.0f}, Case{-100.0f, 80.0f}, Case{270.0f, -90.0f}, Case{90.0f, 90.0f},
                        Case{180.0f, 0.0f}, Case{-180.0f, 0.0f}, Case{45.0f, 45.0f}, Case{460.0f, -80.0f}})
    EXPECT_NEAR(GameFieldInfo::FoldAngle(c.in), c.out, 1e-4f) << c.in;

  // Two cards at 80 degrees turned by 20 about the centre of their joint box.
  auto f = Edit(Level().Add(1, StartCardPlace::field, CT::c_5, ST::heart, -100.0f, 0.0f, 0, CardModifier::none, 80.0f)
                    .Add(2, StartCardPlace::field, CT::c_6, ST::heart, 100.0f, 0.0f, 0, CardModifier::none, 80.0f));
  f->SetSingleSelectCard(1);
  // SetSingleSelectCard replaces the selection and AddSingleSelectCard extends it, so the order of
  // these two calls matters.
  f->AddSingleSelectCard(2);
  f->SetSelectedCardDeltaAngle(20.0f);
  const Cell* a = f->GetCard(1);
  const Cell* b = f->GetCard(2);
  // 80 + 20 = 100 passes the upright limit and folds to -80.
  EXPECT_NEAR(a->angle, -80.0f, 1e-4f);
  EXPECT_NEAR(b->angle, -80.0f, 1e-4f);
  // The pivot is the origin: the centres turn by 20 degrees about it.
  EXPECT_NEAR(a->x, -100.0f * std::cos(20.0f * 3.14159265f / 180.0f), 0.01f);
  // Card 1 ends near (-93.97, -34.20). Card 2 started at the opposite point, so it must end at the
  // opposite point too.
  EXPECT_NEAR(a->y, -100.0f * std::sin(20.0f * 3.14159265f / 180.0f), 0.01f);
  EXPECT_NEAR(b->x, -a->x, 0.01f);
  EXPECT_NEAR(b->y, -a->y, 0.01f);
  EXPECT_TRUE(f->field_changed);
}

// The horizontal mirror negates x, the vertical one y, and both negate the angle: card 1 at (150,
// 200) turned 30 gives (-150, 200) or (150, -200), turned -30. The axis is coordinate zero, not
// the middle of the selection.
TEST(EditorMirror, KeepsTheSourcesAndSelectsNegatedCopies) {
  struct Case {
    bool horizontal;
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    auto f = Edit(Level()
                      .Add(1, StartCardPlace::field, CT::c_5, ST::heart, 150.0f, 200.0f, 0, CardModifier::ice, 30.0f)
                      .Add(2, StartCardPlace::field, CT::c_6, ST::spades, 300.0f, -200.0f, 0, CardModifier::none, -10.0f));
    f->SetSingleSelectCard(1);
    f->AddSingleSelectCard(2);
    if (c.horizontal)
      f->RotateByHorizont();
    else
      f->RotateByVertical();
    EXPECT_FLOAT_EQ(f->GetCard(1)->x, 150.0f);
    EXPECT_FLOAT_EQ(f->GetCard(1)->angle, 30.0f);
    // The copies take over the selection from their sources, which is why the selected ids below
    // are all above 2.
    ASSERT_EQ(f->GetSelectedCards().Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
      const Cell* copy = f->GetSelectedCards().arr[i];
      EXPECT_GT(copy->card_id, 2);
      // A copy keeps its rank, and the two sources differ in rank, so the source is found without
      // relying on the order of the copies.
      const Cell* src = f->GetCard(copy->card == CT::c_5 ? 1 : 2);
      EXPECT_EQ(copy->modifier, src->modifier);
      EXPECT_FLOAT_EQ(copy->x, c.horizontal ? -src->x : src->x);
      EXPECT_FLOAT_EQ(copy->y, c.horizontal ? src->y : -src->y);
      EXPECT_FLOAT_EQ(copy->angle, -src->angle);
      ASSERT_NE(f->GetView<CardSelectView>(copy->card_id), nullptr);
      EXPECT_EQ(f->GetView<CardSelectView>(copy->card_id)->select_type, SelectType::multiply);
    }
    EXPECT_EQ(f->cardarr.Count(), 4);
  }
}

TEST(EditorSelect, BoxSelectsTheSameCardsInEitherDirection) {
  Level level = Level()
                    .Field(1, CT::c_5, ST::heart, -300.0f, 300.0f, 0)
                    .Field(2, CT::c_6, ST::heart, 0.0f, 0.0f, 0)
                    .Field(3, CT::c_7, ST::heart, 100.0f, 150.0f, 1)
                    .Field(4, CT::c_8, ST::heart, 300.0f, -500.0f, 0);
  // Returns the ids in selection order, so comparing two results also compares their order.
  auto ids = [](GameFieldInfo& f) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < f.GetSelectedCards().Count(); ++i) out.push_back(f.GetSelectedCards().arr[i]->card_id);
    return out;
  };
  struct Drag {
    float fx, fy, lx, ly;
  };
  std::vector<std::vector<int32_t>> results;
  // The same box, from -100 to 200 on both axes, dragged from each of its four corners.
  for (const Drag& d : {Drag{-100.0f, 200.0f, 200.0f, -100.0f}, Drag{200.0f, -100.0f, -100.0f, 200.0f},
                        Drag{-100.0f, -100.0f, 200.0f, 200.0f}, Drag{200.0f, 200.0f, -100.0f, -100.0f}}) {
    // A fresh field for each drag keeps an earlier selection from affecting the result.
    auto f = Edit(level);
    f->AddSelectBoxView(d.fx, d.fy, d.lx, d.ly);
    f->AddSelectBoxPosView(d.fx, d.fy, d.lx, d.ly, 0);
    results.push_back(ids(*f));
    EXPECT_EQ(Count<BoxSelectPosView>(*f), 1);
    EXPECT_EQ(Count<CardSelectView>(*f), 2);
  }
  EXPECT_EQ(results[0], (std::vector<int32_t>{2, 3}));  // by depth ascending
  for (const auto& r : results) EXPECT_EQ(r, results[0]);

  // Shrinking the box lets a card go again, frame and all.
  auto f = Edit(level);
  f->AddSelectBoxView(-100.0f, 200.0f, 200.0f, -100.0f);
  f->AddSelectBoxPosView(-100.0f, 200.0f, 200.0f, -100.0f, 0);
  // The box now spans -100 to -50 on both axes. Card 2 stays selected although its centre (0, 0)
  // lies outside, so touching a card's area is enough; card 3 at (100, 150) is out of reach.
  f->AddSelectBoxPosView(-100.0f, -50.0f, -50.0f, -100.0f, 0);
  EXPECT_EQ(ids(*f), (std::vector<int32_t>{2}));
  EXPECT_EQ(f->GetView<CardSelectView>(3), nullptr);
}

TEST(EditorCards, UnknownIdsChangeNothingAndEditsTakeSnapshots) {
  auto f = Edit(Level().Field(1, CT::c_5, ST::heart, 0.0f).Hand(2, CT::c_2));
  // Comparing the whole level as JSON catches a change to any saved value, not just the ones the
  // calls name.
  const auto before = f->GetData().ToJson();
  f->SetEditCardSuit(99, ST::clubs);
  f->SetEditCardPos(99, 1.0f, 2.0f, 3.0f, 4);
  f->SetNewCardPos(99, 1.0f, 1.0f);
  EXPECT_EQ(f->GetData().ToJson(), before);
  EXPECT_EQ(f->GetCardPos(99).x, 0.0f);
  EXPECT_EQ(f->GetCardAngle(99), 0.0f);

  f->SetEditCardType(1, CT::c_k);
  EXPECT_EQ(f->GetCard(1)->card, CT::c_k);
  // Snapshot 0 plus one for the rank change: the edit records itself, which also leaves
  // field_changed false, and the three calls with an unknown id recorded nothing.
  EXPECT_EQ(f->data_change_save_array.size(), 2u);
  EXPECT_FALSE(f->field_changed);
  EXPECT_NE(f->GetView<EditorModSuitColor>(1), nullptr);

  f->SetSingleSelectCard(1);
  f->RemoveSelectedCards();
  EXPECT_EQ(f->GetCard(1), nullptr);
  // Removing the cards must empty the selection as well, or it would still refer to a card that
  // has left the field.
  EXPECT_FALSE(f->IsSelectedCard());
}

TEST(EditorCards, CentringMovesTheFieldsBoxOntoThePlayArea) {
  auto f = Edit(Level().Field(1, CT::c_5, ST::heart, 100.0f, 100.0f, 0).Field(2, CT::c_6, ST::heart, 300.0f, 100.0f, 0));
  f->SetAllCardCenter();
  const engine::Vector2 c = f->GetFieldCenter();
  // Both cards are upright and of one size, so the middle of their centres is the middle of their
  // joint box.
  EXPECT_NEAR((f->GetCard(1)->x + f->GetCard(2)->x) / 2.0f, c.x, 0.01f);
  EXPECT_NEAR(f->GetCard(1)->y, c.y, 0.01f);
  // Equal limits put the centre at 0; a larger bottom_limit moves it to a positive y.
  EXPECT_NEAR(c.y, (f->bottom_limit - f->top_limit) / 2.0f, 0.01f);
}

TEST(EditorLayers, FilterHidesUpperLayersAndRestoresTheirOrder) {
  auto f = Edit(Level()
                    .Field(1, CT::c_5, ST::heart, 0.0f, 0.0f, 0)
                    .Field(2, CT::c_6, ST::heart, 30.0f, 0.0f, 1)
                    .Field(3, CT::c_7, ST::heart, 60.0f, 0.0f, 2)
                    .Hand(4, CT::c_2));
  EXPECT_EQ(f->GetDepthNumArr(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(f->GetDepthNumberToVal(2), 2);
  // There are three layers, numbered 0 to 2; a number past the last gives -1.
  EXPECT_EQ(f->GetDepthNumberToVal(3), -1);
  // Depth 0 stays visible and everything above it is hidden; -1 further down switches the filter
  // off.
  f->SetSelectedDepth(0);
  EXPECT_TRUE(f->IsDisabledDepthCard(f->GetCard(2)));
  EXPECT_TRUE(f->IsDisabledDepthCard(f->GetCard(3)));
  EXPECT_FALSE(f->IsDisabledDepthCard(f->GetCard(1)));
  EXPECT_TRUE(f->GetCard(1)->is_up);  // the hidden cards cover nothing
  EXPECT_EQ(f->GetTotalTopDepth(), 0);
  f->SetSelectedDepth(-1);
  EXPECT_EQ(f->disabled_depth_card_arr.Count(), 0);
  EXPECT_EQ(f->GetCard(1)->depth, 0);
  EXPECT_EQ(f->GetCard(2)->depth, 1);
  EXPECT_EQ(f->GetCard(3)->depth, 2);
  // The view outlives the filter with its flag cleared, so its presence alone does not mean the
  // card is hidden.
  EXPECT_FALSE(f->GetView<CardDisabledDepthView>(3)->is_desabled);
}

TEST(EditorLayers, CreateDeckGivesSlotsAndDepthsFromTheTop) {
  auto f = Edit(Level().Field(1, CT::c_5, ST::heart, 0.0f).Hand(2, CT::c_2).Deck(3, {CT::c_3, CT::c_4}));
  f->CreateDeck(15);
  EXPECT_EQ(f->GetDeckCount(), 15);
  std::vector<int32_t> depths;
  for (int32_t i = 0; i < f->cardarr.Count(); ++i)
    if (f->cardarr.arr[i]->place == StartCardPlace::add_deck) depths.push_back(f->cardarr.arr[i]->depth);
  // Fifteen consecutive depths, 18 down to 4, with the first card in the list on top.
  EXPECT_EQ(depths.front(), 18);
  EXPECT_EQ(depths.back(), 4);
  // The old deck is replaced, not extended: its cards and their views go, and no new card takes
  // over id 3.
  EXPECT_EQ(f->GetCard(3), nullptr);
  for (int32_t i = 0; i < f->GetViewTable<CardView>().Count(); ++i)
    EXPECT_NE(f->GetViewTable<CardView>().arr[i]->card_id, 3);
}

TEST(EditorSnapshots, UndoRedoAndANewBranch) {
  auto f = Edit(Level().Field(1, CT::c_5, ST::heart, 0.0f).Hand(2, CT::c_2));
  for (float x : {10.0f, 20.0f, 30.0f}) {
    f->SetNewCardPos(1, x, 0.0f);
    f->AddEditorUndo();
  }
  // The snapshots hold x = 0, 10, 20 and 30. Two undos from index 3 lead to index 1, where x is
  // 10.
  ASSERT_EQ(f->data_change_save_array.size(), 4u);
  f->EditorUndo();
  f->EditorUndo();
  EXPECT_EQ(f->selected_change_save_index, 1);
  EXPECT_FLOAT_EQ(f->GetCard(1)->x, 10.0f);
  EXPECT_EQ(f->field_mode, FieldMode::edit);
  f->SetNewCardPos(1, 99.0f, 0.0f);
  f->AddEditorUndo();
  // Recording at index 1 drops the two snapshots after it, leaving x = 0, 10 and 99.
  EXPECT_EQ(f->data_change_save_array.size(), 3u);
  EXPECT_EQ(f->selected_change_save_index, 2);
  f->EditorUndo();
  EXPECT_FLOAT_EQ(f->GetCard(1)->x, 10.0f);
  f->EditorRedo();
  EXPECT_FLOAT_EQ(f->GetCard(1)->x, 99.0f);
  f->EditorRedo();  // at the last snapshot: nothing
  EXPECT_EQ(f->selected_change_save_index, 2);
  while (f->selected_change_save_index > 0) f->EditorUndo();
  f->EditorUndo();  // at snapshot 0: nothing
  EXPECT_FLOAT_EQ(f->GetCard(1)->x, 0.0f);
}

// Snapshots are copies: a later tips edit neither leaks into an older snapshot nor escapes undo.
TEST(EditorSnapshots, TipsEditsAreUndoableAndSnapshotsShareNoArrays) {
  Level level = Level().Field(1, CT::c_5, ST::heart, 0.0f).Hand(2, CT::c_2);
  GameTipsWrapData step;
  step.num = 1;
  step.lk = "tips010";
  level.data.tarr = std::vector<GameTipsWrapData>{step};
  auto record = std::make_shared<GameWrapData>(level.data);
  GameFieldInfo f;
  f.CreateField(record, FieldMode::edit);
  record->tarr->push_back(step);  // the caller's record changes afterwards
  ASSERT_EQ(f.data_change_save_array[0]->tarr->size(), 1u);

  GameTipsWrapData other = step;
  other.lk = "tips011";
  f.SetEditorTipsData({step, other});
  f.AddEditorUndo();
  ASSERT_EQ(f.data_change_save_array.size(), 2u);
  EXPECT_EQ(f.data_change_save_array[1]->tarr->size(), 2u);
  EXPECT_EQ(f.data_change_save_array[0]->tarr->size(), 1u);
  f.EditorUndo();
  EXPECT_EQ(f.GetTipsArr().size(), 1u);
  // Equal sizes would not reveal shared storage, so the addresses are compared: after the undo the
  // live tips must be a copy, or the next edit would alter snapshot 0.
  EXPECT_NE(f.data_change_save_array[0]->tarr->data(), f.level_tips_data->data());
}

TEST(EditorTips, PreviewPutsEveryCardBackAtItsPlace) {
  Level level = Level().Field(1, CT::c_5, ST::heart, 0.0f).Field(2, CT::c_6, ST::heart, 300.0f).Hand(3, CT::c_2);
  GameTipsWrapData step;
  step.lk = "tips010";
  level.data.tarr = std::vector<GameTipsWrapData>{step};
  auto f = Edit(level);
  // Drops the position views left from creation, so the count below covers the preview alone. It
  // includes the hand card.
  f->ClearViewTable<SetCardPosView>();
  f->EditorShowTips(0);
  EXPECT_EQ(Count<SetCardPosView>(*f), 3);
  EXPECT_FLOAT_EQ(f->GetView<SetCardPosView>(2)->x, 300.0f);
}

// ---- Error checks ----

TEST(FieldErrors, MessagesOfFixtureLevels) {
  // Half the field's width, 450. A card 60 inside the right border counts as outside, while one 60
  // inside the left border does not.
  const float h = 800.0f * 0.5625f;
  struct Case {
    const char* name;
    Level level;
    std::vector<std::string> messages;
  };
  // In a depth pair the card later in the list is named first. The hand card takes part in the
  // depth test only: at x = 2000 and turned 120 it causes neither a border nor an angle message.
  // Messages come in a fixed order: depth, border, angle.
  const std::vector<Case> cases = {
      {"clean", Level().Field(1, CT::c_5, ST::heart, -200.0f).Field(2, CT::c_6, ST::heart, 200.0f).Hand(3, CT::c_2), {}},
      {"same depth, first card listed last",
       Level().Field(5, CT::c_5, ST::heart, 0.0f, 0.0f, 2).Field(8, CT::c_6, ST::heart, 50.0f, 0.0f, 2),
       {"есть перекрывающие карты одной глубины [8,5]"}},
      {"outside on the right border", Level().Field(4, CT::c_5, ST::heart, h - 60.0f), {"карты за пределами поля [4]"}},
      {"inside on the left border", Level().Field(4, CT::c_5, ST::heart, -h + 60.0f), {}},
      {"turned", Level().Add(6, StartCardPlace::field, CT::c_5, ST::heart, 0.0f, 0.0f, 0, CardModifier::none, 100.0f),
       {"перевернутые карты: [6]"}},
      {"270 reads as -90", Level().Add(6, StartCardPlace::field, CT::c_5, ST::heart, 0.0f, 0.0f, 0, CardModifier::none, 270.0f),
       {}},
      {"deck and hand only in the depth test",
       Level()
           .Add(1, StartCardPlace::hand, CT::c_5, ST::heart, 2000.0f, 0.0f, 3, CardModifier::none, 120.0f)
           .Add(2, StartCardPlace::field, CT::c_6, ST::heart, 0.0f, 0.0f, 0)
           .Add(3, StartCardPlace::field, CT::c_7, ST::heart, 2000.0f, 30.0f, 3),
       {"есть перекрывающие карты одной глубины [3,1]", "карты за пределами поля [3]"}},
      {"all three, in order",
       Level()
           .Field(1, CT::c_5, ST::heart, 0.0f, 0.0f, 0)
           .Field(2, CT::c_6, ST::heart, 10.0f, 0.0f, 0)
           .Add(3, StartCardPlace::field, CT::c_7, ST::heart, 1000.0f, 0.0f, 1, CardModifier::none, 135.0f),
       {"есть перекрывающие карты одной глубины [2,1]", "карты за пределами поля [3]", "перевернутые карты: [3]"}},
  };
  for (const Case& c : cases) {
    GameFieldInfo f;
    f.CreateField(c.level.data, FieldMode::edit);
    EXPECT_EQ(f.GetFieldErrors(), c.messages) << c.name;
  }
}

TEST(FieldErrors, FieldCardsAreListedOnceInListOrder) {
  auto f = Play(Level().Hand(1, CT::c_2).Field(7, CT::c_5, ST::heart, 0.0f).Field(3, CT::c_6, ST::heart, 300.0f).Deck(9, {CT::c_3}));
  // The ids follow the card list and are not sorted; the hand and deck cards are left out.
  EXPECT_EQ(f->GetFieldCards(), (std::vector<int32_t>{7, 3}));
  EXPECT_TRUE(f->GetDistError().empty());
}

TEST(EditorCards, LocalCopiesLieAboveWhatTheyCoverAndRowsAreRecognised) {
  auto f = Edit(Level()
                    .Field(1, CT::c_5, ST::heart, 0.0f, 0.0f, 0)
                    .Field(2, CT::c_6, ST::heart, -100.0f, -100.0f, 0)
                    .Field(3, CT::c_7, ST::heart, 300.0f, 0.0f, 0));
  f->SetSingleSelectCard(1);
  f->AddSingleSelectCard(3);
  // Starting from -1 shows that both calls write their result, even the one that returns false
  // because the x values 0 and 300 differ.
  float y = -1.0f, x = -1.0f;
  EXPECT_TRUE(f->GetSelecetdVertCoord(y));
  EXPECT_FLOAT_EQ(y, 0.0f);
  EXPECT_FALSE(f->GetSelecetdHorCoord(x));
  EXPECT_FLOAT_EQ(x, 0.0f);

  f->SetSingleSelectCard(1);
  f->CopySelectedLocal();
  ASSERT_EQ(f->GetSelectedCards().Count(), 1);
  const Cell* copy = f->GetSelectedCards().arr[0];
  // The copy is shifted by -100 on both axes, which puts it exactly on card 2, so it has to rise
  // above that card's depth.
  EXPECT_FLOAT_EQ(copy->x, -100.0f);
  EXPECT_FLOAT_EQ(copy->y, -100.0f);
  EXPECT_GT(copy->depth, f->GetCard(2)->depth);  // on top of the card it landed on
  EXPECT_EQ(f->cardarr.Count(), 4);
  EXPECT_FALSE(f->field_changed);  // the copy was recorded as a snapshot
  EXPECT_GE(f->data_change_save_array.size(), 2u);
}
