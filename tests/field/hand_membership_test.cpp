// Hand-pile membership and pile depth are kept by card id and follow the pile's changes, and the field
// and deck lists and the lookup by id follow the card list's. Every way the pile or the card list
// changes must leave the queries agreeing with a plain scan: taps, draws, undo, boosters that add
// cards, cards leaving and joining the list, an editor removal, a restart and a change made straight
// through the base lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
    int32_t depth = 0;  // the first pile index of the id, 0 when it is not in the pile
    for (int32_t k = f.hand_card_arr.Count() - 1; k >= 0; --k)
      if (f.hand_card_arr.arr[k]->card_id == c->card_id) depth = k;
    EXPECT_EQ(f.GetCardHandDepth(c), depth) << "card " << c->card_id;
    EXPECT_EQ(f.IsFieldCard(c), c->place == StartCardPlace::field && !in) << "card " << c->card_id;
    if (c->place == StartCardPlace::field && !in) ++field;
    if (c->place == StartCardPlace::add_deck && !in) {
      ++deck;
      if (!top || c->depth > top->depth) top = c;
    }
  }
  for (int32_t i = f.cardarr.Count() - 1; i >= 0; --i) {
    const int32_t id = f.cardarr.arr[i]->card_id;
    const Cell* first = nullptr;
    for (int32_t k = 0; k < f.cardarr.Count() && !first; ++k)
      if (f.cardarr.arr[k]->card_id == id) first = f.cardarr.arr[k].get();
    EXPECT_EQ(f.GetCard(id), first) << "id " << id;
  }
  EXPECT_EQ(f.GetCard(f.last_card_id + 1), nullptr);
  EXPECT_EQ(f.GetCard(-1), nullptr);
  std::vector<const Cell*> deck_order;
  for (int32_t i = 0; i < f.cardarr.Count(); ++i) {
    const Cell* c = f.cardarr.arr[i].get();
    if (c->place == StartCardPlace::add_deck && !InPile(f, c)) deck_order.push_back(c);
  }
  cPoolInfo<Cell>& deck_arr = f.GetDeckArr();
  EXPECT_EQ(std::vector<const Cell*>(deck_arr.arr.begin(), deck_arr.arr.begin() + deck_arr.Count()), deck_order);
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
      {"wild card", [](GameFieldInfo& f) { f.AddWildCard(); }},
      {"undo the wild card", [](GameFieldInfo& f) { f.CardPlayUndo(); }},
      // Five deck cards inserted among the others, which shift back: the kept top of the deck
      // must follow the new depths.
      {"plus five", [](GameFieldInfo& f) { f.AddPlus5Cards(); }},
      {"draw after plus five", [](GameFieldInfo& f) { f.OnCardTap(f.GetTopDeckCard()->card_id); }},
      {"a field card leaves the list", [](GameFieldInfo& f) { f.cardarr.RemoveItem(f.GetCard(3)); }},
      {"cards join the list",
       [](GameFieldInfo& f) {
         CellData field, deck;
         field.id = 30;
         field.x = 600.0f;
         deck.id = 31;
         deck.pl = static_cast<int32_t>(StartCardPlace::add_deck);
         deck.d = 2;
         f.SetCardData(f.cardarr.AddItem(), field);
         f.SetCardData(f.cardarr.AddItem(), deck);
       }},
      {"a card leaves and its record serves the next",
       [](GameFieldInfo& f) {
         f.cardarr.RemoveItem(f.GetCard(4));
         CellData cd;
         cd.id = 32;
         cd.pl = static_cast<int32_t>(StartCardPlace::add_deck);
         cd.d = 3;
         f.SetCardData(f.cardarr.AddItem(), cd);
         f.cardarr.RemoveItem(f.GetCard(31));
       }},
      // Cards put on the pile and taken off again between two queries, as a broken ice card takes
      // the hand card just put on: out of the card list with it, back on the field, under another
      // card put on after it, or with another entry of its id left in the pile.
      {"put on and destroyed",
       [](GameFieldInfo& f) {
         Cell* c = f.GetCard(30);
         f.hand_card_arr.AddItem(c);
         f.hand_card_arr.RemoveItem(f.hand_card_arr.Count() - 1);
         f.cardarr.RemoveItem(c);
       }},
      {"put on and back, under a card put on after it",
       [](GameFieldInfo& f) {
         f.hand_card_arr.AddItem(f.GetCard(2));
         f.hand_card_arr.AddItem(f.GetCard(32));
         f.hand_card_arr.RemoveItem(f.hand_card_arr.Count() - 2);
       }},
      {"put on twice and taken off once",
       [](GameFieldInfo& f) {
         f.hand_card_arr.AddItem(f.GetCard(2));
         f.hand_card_arr.AddItem(f.GetCard(2));
         f.hand_card_arr.RemoveItem(f.hand_card_arr.Count() - 1);
       }},
      {"more pile changes than its log holds",
       [](GameFieldInfo& f) {
         for (int32_t k = 0; k < 40; ++k) {
           f.hand_card_arr.AddItem(f.GetCard(10));
           f.hand_card_arr.RemoveItem(f.hand_card_arr.Count() - 1);
         }
         f.hand_card_arr.AddItem(f.GetCard(10));
       }},
      {"card added through the base list",
       [](GameFieldInfo& f) {
         lPoolInfo<Cell>& base = f.cardarr;
         CellData cd;
         cd.id = 33;
         cd.pl = static_cast<int32_t>(StartCardPlace::add_deck);
         cd.d = 40;
         f.SetCardData(base.AddItem(), cd);
       }},
      {"card removed through the base list",
       [](GameFieldInfo& f) {
         lPoolInfo<Cell>& base = f.cardarr;
         base.RemoveItem(0);
       }},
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
      {"a card twice in the pile", [](GameFieldInfo& f) { f.hand_card_arr.AddItem(f.hand_card_arr.arr[0]); }},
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

#ifndef NDEBUG
// The kept lists trust the card list's version alone, so a writer fills a new card before the next
// query; debug builds catch one that fills it after.
TEST(HandMembershipDeathTest, ACardFilledAfterAQueryIsCaught) {
  auto f = Play(Small());
  Cell* early = f->cardarr.AddItem();
  early->OnInit();
  early->card_id = 40;
  early->place = StartCardPlace::field;
  EXPECT_EQ(f->GetCard(40), early);
  Cell* late = f->cardarr.AddItem();
  late->card_id = 0;
  f->GetFieldCardCount();  // the query takes the list with the card unfilled
  EXPECT_DEATH(
      {
        late->OnInit();
        late->card_id = 41;
        f->GetFieldCardCount();
      },
      "without a version step");
}
#endif

// Ids the stamps and the index cannot hold fall back to the scan and still answer right; of two
// cards with one id the first in the list is the one found.
TEST(HandMembership, IdsOutsideTheStampRangeOrTwiceStillAnswer) {
  const std::pair<int32_t, int32_t> renames[] = {{6, 1 << 20}, {2, 4}, {6, -5}};
  for (const auto& [from, to] : renames) {
    SCOPED_TRACE("id " + std::to_string(from) + " as " + std::to_string(to));
    Level l = Small();
    for (CellData& cd : l.data.carr)
      if (cd.id == from) cd.id = to;
    auto f = Play(l);
    ExpectAgrees(*f, "built");
    f->OnCardTap(1);
    ExpectAgrees(*f, "tap");
    f->OnCardTap(7);
    ExpectAgrees(*f, "draw");
  }
}

}  // namespace
