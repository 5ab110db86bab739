// Hand-pile membership is kept in stamps by card id that follow the pile's changes. Every way the
// pile changes must leave the queries agreeing with a plain scan of the pile: taps, draws, undo,
// an editor removal, a restart and a change made straight through the base list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FieldTestLevel.h"

using namespace fieldtest;

namespace {

using CT = CardType;
using ST = SuitType;

bool InPile(const GameFieldInfo& f, const Cell* c) {
  for (int32_t i = 0; i < f.hand_card_arr.Count(); ++i)
    if (f.hand_card_arr.arr[i]->card_id == c->card_id) return true;
  return false;
}

// The queries against the plain scan, for every card of the list.
void ExpectAgrees(GameFieldInfo& f, const std::string& step) {
  SCOPED_TRACE(step);
  int32_t field = 0, deck = 0;
  const Cell* top = nullptr;
  for (int32_t i = 0; i < f.cardarr.Count(); ++i) {
    const Cell* c = f.cardarr.arr[i].get();
    const bool in = InPile(f, c);
    EXPECT_EQ(f.IsHandCard(c), in) << "card " << c->card_id;
    EXPECT_EQ(f.IsFieldCard(c), c->place == StartCardPlace::field && !in) << "card " << c->card_id;
    if (c->place == StartCardPlace::field && !in) ++field;
    if (c->place == StartCardPlace::add_deck && !in) {
      ++deck;
      if (!top || c->depth > top->depth) top = c;
    }
  }
  EXPECT_EQ(f.GetFieldCardCount(), field);
  EXPECT_EQ(f.GetDeckCardCount(), deck);
  EXPECT_EQ(f.GetTopDeckCard(), top);
  EXPECT_EQ(f.IsGameFieldCardExists(), field > 0);
  EXPECT_EQ(f.IsGameDeckCardExists(), deck > 0);
}

Level Small() {
  Level l;
  l.Field(1, CT::c_4, ST::heart, -400.0f)
      .Field(2, CT::c_6, ST::clubs, -200.0f)
      .Field(3, CT::c_7, ST::spades, 0.0f)
      .Field(4, CT::c_8, ST::heart, 200.0f)
      .Field(5, CT::c_k, ST::clubs, 400.0f)
      .Hand(6, CT::c_5)
      .Deck(7, {CT::c_9, CT::c_2, CT::c_j, CT::c_q});
  return l;
}

struct Step {
  const char* name;
  std::function<void(GameFieldInfo&)> act;
};

TEST(HandMembership, QueriesFollowEveryChangeOfThePile) {
  const Step steps[] = {
      {"built", [](GameFieldInfo&) {}},
      {"field tap", [](GameFieldInfo& f) { f.OnCardTap(1); }},     // 4 on 5
      {"second tap", [](GameFieldInfo& f) { f.OnCardTap(3); }},    // 7 does not fit on 4: refused
      {"deck draw", [](GameFieldInfo& f) { f.OnCardTap(7); }},     // 9 from the deck
      {"tap on the draw", [](GameFieldInfo& f) { f.OnCardTap(4); }},  // 8 on 9
      {"undo", [](GameFieldInfo& f) { f.CardPlayUndo(); }},
      {"undo the draw", [](GameFieldInfo& f) { f.CardPlayUndo(); }},
      {"draw again", [](GameFieldInfo& f) { f.OnCardTap(8); }},
      // Around the pile's own methods: the count or the top reference changes.
      {"removed through the base list",
       [](GameFieldInfo& f) {
         cPoolInfo<Cell>& base = f.hand_card_arr;
         base.RemoveItem(base.Count() - 1);
       }},
      {"added through the base list",
       [](GameFieldInfo& f) {
         cPoolInfo<Cell>& base = f.hand_card_arr;
         base.AddItem(f.GetCard(5));
       }},
      {"top replaced through the base list",
       [](GameFieldInfo& f) {
         cPoolInfo<Cell>& base = f.hand_card_arr;
         base.SetItem(base.Count() - 1, f.GetCard(2));
       }},
      {"restart", [](GameFieldInfo& f) { f.RestartField(); }},
      {"tap after restart", [](GameFieldInfo& f) { f.OnCardTap(1); }},
  };
  auto f = Play(Small());
  for (const Step& s : steps) {
    s.act(*f);
    ExpectAgrees(*f, s.name);
  }
}

TEST(HandMembership, EditorRemovalOfAPileCardDropsItsMembership) {
  auto f = std::make_unique<GameFieldInfo>();
  f->SetConfig(TestConfig());
  f->CreateField(Small().data, FieldMode::edit);
  ExpectAgrees(*f, "edit field");
  Cell* hand = f->GetInitHandCard();
  ASSERT_NE(hand, nullptr);
  f->hand_card_arr.AddItem(hand);
  ExpectAgrees(*f, "hand card in the pile");
  f->RemoveCard(hand->card_id);
  ExpectAgrees(*f, "hand card removed");
  // A new card may take over the removed card's pooled record: it is not in the pile.
  Cell* added = f->CreateCard();
  ASSERT_NE(added, nullptr);
  EXPECT_FALSE(f->IsHandCard(added));
  ExpectAgrees(*f, "card added");
}

// Ids the stamps cannot hold fall back to the scan and still answer right.
TEST(HandMembership, IdsOutsideTheStampRangeStillAnswer) {
  Level l = Small();
  for (CellData& cd : l.data.carr)
    if (cd.id == 6) cd.id = 1 << 20;
  auto f = Play(l);
  ExpectAgrees(*f, "large hand id");
  f->OnCardTap(1);
  ExpectAgrees(*f, "tap with a large hand id");
}

}  // namespace
