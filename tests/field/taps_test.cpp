// Taps and moves: legality, counters, the per-move modifier step and the undo journal's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FieldTestLevel.h"

using namespace fieldtest;
using Velk::Utilites::PlayerItemType;

namespace {

using CT = CardType;
using ST = SuitType;
using CM = CardModifier;

struct LegalCase {
  const char* name;
  CT field;
  CM mod;
  CT hand;
  ST hand_suit;
  bool playable;
};

class Legality : public ::testing::TestWithParam<LegalCase> {};

TEST_P(Legality, IsPutCard) {
  const LegalCase& c = GetParam();
  GameFieldInfo f;
  Cell field, hand;
  field.card = c.field;
  field.modifier = c.mod;
  field.suit = ST::heart;
  hand.card = c.hand;
  hand.suit = c.hand_suit;
  EXPECT_EQ(f.IsPutCard(&field, &hand), c.playable) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rule, Legality,
    ::testing::Values(
        LegalCase{"ace_takes_two", CT::c_2, CM::none, CT::c_a, ST::spades, true},
        LegalCase{"ace_takes_king", CT::c_k, CM::none, CT::c_a, ST::spades, true},
        LegalCase{"ace_not_queen", CT::c_q, CM::none, CT::c_a, ST::spades, false},
        LegalCase{"two_takes_ace", CT::c_a, CM::none, CT::c_2, ST::spades, true},
        LegalCase{"two_takes_three", CT::c_3, CM::none, CT::c_2, ST::spades, true},
        LegalCase{"two_not_two", CT::c_2, CM::none, CT::c_2, ST::spades, false},
        LegalCase{"king_takes_queen", CT::c_q, CM::none, CT::c_k, ST::spades, true},
        LegalCase{"ice_still_by_rank", CT::c_9, CM::ice, CT::c_2, ST::spades, false},
        LegalCase{"wild_takes_any_rank", CT::c_7, CM::none, CT::wild, ST::none, true},
        LegalCase{"wild_takes_colour_ice", CT::c_7, CM::color_ice_black, CT::wild, ST::heart, true},
        LegalCase{"wild_takes_wild_red", CT::wild_red, CM::none, CT::wild, ST::none, true},
        LegalCase{"wild_not_jackpot", CT::jackpot, CM::none, CT::wild, ST::none, false},
        LegalCase{"black_ice_on_black", CT::c_9, CM::color_ice_black, CT::c_2, ST::clubs, true},
        LegalCase{"black_ice_not_on_red", CT::c_3, CM::color_ice_black, CT::c_2, ST::diamonds, false},
        LegalCase{"black_ice_not_on_suitless", CT::c_9, CM::color_ice_black, CT::c_2, ST::none, false},
        LegalCase{"red_ice_on_red", CT::c_9, CM::color_ice_red, CT::c_2, ST::heart, true},
        LegalCase{"red_ice_on_suitless", CT::c_9, CM::color_ice_red, CT::c_2, ST::none, true},
        LegalCase{"red_ice_not_on_black", CT::c_3, CM::color_ice_red, CT::c_2, ST::spades, false},
        LegalCase{"colour_ice_on_anything", CT::c_9, CM::color_ice, CT::c_2, ST::spades, true},
        LegalCase{"wild_black_by_colour_ice", CT::wild_black, CM::color_ice, CT::c_2, ST::spades, true},
        LegalCase{"wild_black_never_by_rank", CT::wild_black, CM::none, CT::c_2, ST::spades, false},
        LegalCase{"never_wild", CT::wild, CM::none, CT::c_a, ST::spades, false},
        LegalCase{"never_jackpot_tier", CT::jackpot_500, CM::color_ice, CT::c_a, ST::spades, false},
        LegalCase{"never_plus", CT::plus, CM::none, CT::c_a, ST::spades, false},
        LegalCase{"never_plus_2", CT::plus_2, CM::color_ice, CT::c_a, ST::spades, false},
        LegalCase{"never_rabbit", CT::rabbit, CM::none, CT::c_a, ST::spades, false},
        LegalCase{"never_carrot", CT::carrot, CM::color_ice, CT::c_a, ST::spades, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Legality, NoHandCardNothingIsPlayable) {
  auto f = Play(Level().Field(1, CT::c_3, ST::heart, 0.0f));
  ASSERT_EQ(f->GetUpHandCard(), nullptr);
  EXPECT_FALSE(f->IsPutCard(f->GetCard(1)));
}

TEST(DeckDraw, DrawsTheTopCardAndCountsAMove) {
  auto f = Play(Level().Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f).Deck(10, {CT::c_5, CT::c_6, CT::c_7}));
  const engine::Vector2 slot0 = f->GetDeckCardPos(0);
  // Any deck card stands for the top of the deck.
  f->OnCardTap(12);
  Cell* top = f->GetUpHandCard();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->card_id, 10);
  EXPECT_TRUE(top->is_up);
  EXPECT_EQ(f->user_move_index, 1);
  EXPECT_EQ(f->user_deck_card_count, 1);
  EXPECT_EQ(f->user_field_card_count, 0);
  EXPECT_EQ(f->GetDeckCardCount(), 2);
  EXPECT_EQ(top->depth, 1);  // its index in the hand pile
  EXPECT_FLOAT_EQ(top->y, f->GetHandCardPos().y);

  MoveDeckHandView* fly = Last<MoveDeckHandView>(*f);
  ASSERT_NE(fly, nullptr);
  EXPECT_EQ(fly->card_id, 10);
  EXPECT_FLOAT_EQ(fly->from_pos.x, slot0.x);
  EXPECT_FLOAT_EQ(fly->tmmove, 0.3f);
  EXPECT_FLOAT_EQ(fly->tmupdown, 0.3f * 0.5f - 0.03f);
  // The deck moves forward one slot.
  Cell* next = f->GetTopDeckCard();
  EXPECT_EQ(next->card_id, 11);
  EXPECT_FLOAT_EQ(next->x, slot0.x);
  EXPECT_EQ(next->depth, 18);
  EXPECT_EQ(Count<MoveCardView>(*f), 2);
}

// The deck after each draw: every card at its slot with that slot's depth and the corners a placement
// there computes, also when cards joined the deck out of list order and for a turned deck card.
TEST(DeckDraw, DeckCardsTakeTheirSlotsWithTheCornersOfThePlacement) {
  for (bool no_view : {false, true}) {
    SCOPED_TRACE(no_view ? "without views" : "with views");
    GameFieldInfo::Config cfg = TestConfig();
    cfg.bot_no_editor_view = no_view;
    Level l;
    l.Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f).Deck(10, {CT::c_5, CT::c_6, CT::c_7, CT::c_8, CT::c_j});
    l.Add(20, StartCardPlace::add_deck, CT::c_q, ST::clubs, 0.0f, 0.0f, 90, CM::none, 30.0f);  // turned
    auto f = Play(l, cfg);
    // New cards enter at a slot inside the deck but come last in list order.
    f->AddDecCard(-1, f->CreateNewCardIdArr(2), CT::none, 0.0f);
    for (int32_t draw = 0; f->GetDeckCardCount() > 0; ++draw) {
      SCOPED_TRACE(draw);
      f->ClearViewTables();
      f->OnCardTap(f->GetTopDeckCard()->card_id);
      cPoolInfo<Cell>& deck = f->GetDeckSortArrDown();
      const int32_t n = deck.Count();
      EXPECT_EQ(Count<MoveCardView>(*f), no_view ? 0 : n);
      for (int32_t i = 0; i < n; ++i) {
        Cell* c = deck.arr[i];
        EXPECT_EQ(c->depth, f->GetDeckCardDepth(i));
        EXPECT_EQ(c->x, f->GetDeckCardPos(i).x);
        EXPECT_EQ(c->y, f->GetDeckCardPos(i).y);
        const engine::Vector2 laid[4] = {c->up_left, c->up_right, c->low_left, c->low_right};
        c->InitCornerPoints(f->card_width_half, f->card_heigth_half);
        const engine::Vector2 placed[4] = {c->up_left, c->up_right, c->low_left, c->low_right};
        for (int k = 0; k < 4; ++k) {
          EXPECT_EQ(std::bit_cast<uint32_t>(laid[k].x), std::bit_cast<uint32_t>(placed[k].x)) << c->card_id;
          EXPECT_EQ(std::bit_cast<uint32_t>(laid[k].y), std::bit_cast<uint32_t>(placed[k].y)) << c->card_id;
        }
      }
    }
  }
}

TEST(DeckDraw, MissedPlayableCardsShakeAndCountAsLost) {
  auto f = Play(Level().Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, 0.0f).Deck(10, {CT::c_9, CT::c_j}));
  f->OnCardTap(10);
  EXPECT_EQ(f->user_card_lose, 1);
  ASSERT_EQ(Count<UndoCardEmptyMove>(*f), 1);
  EXPECT_EQ(Last<UndoCardEmptyMove>(*f)->card_id, 2);
  // Hand c_9: nothing playable now; the run of lost draws ends.
  f->OnCardTap(11);
  EXPECT_EQ(f->user_card_lose, 0);
}

TEST(DeckDraw, LastDrawWithFieldCardsLeftOffersPlusFive) {
  auto f = Play(Level().Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f).Deck(10, {CT::c_5}));
  f->OnCardTap(10);
  bool offered = false;
  auto& t = f->GetViewTable<EnableBoosterView>();
  for (int32_t i = 0; i < t.Count(); ++i)
    if (t.arr[i]->booster_type == PlayerItemType::plus5) offered = t.arr[i]->enable;
  EXPECT_TRUE(offered);
  // The drawn card now lies on the hand pile: tapping it is no move.
  f->OnCardTap(10);
  EXPECT_EQ(f->user_move_index, 1);
}

TEST(FieldTap, ChainCoinsGrowAndADrawResetsTheChain) {
  auto f = Play(Level()
                    .Hand(1, CT::c_2)
                    .Field(2, CT::c_3, ST::heart, -300.0f)
                    .Field(3, CT::c_4, ST::heart, 0.0f)
                    .Field(4, CT::c_j, ST::heart, 300.0f)
                    .Deck(10, {CT::c_10, CT::c_2}));
  f->OnCardTap(2);
  f->OnCardTap(3);
  EXPECT_EQ(f->user_chain_count, 2);
  EXPECT_EQ(f->user_coins_count, 10 + 15);
  EXPECT_EQ(Last<MoveHandView>(*f)->total_field_card_count, 1);
  f->OnCardTap(10);
  EXPECT_EQ(f->user_chain_count, 0);
  EXPECT_EQ(f->user_total_field_card_count, 0);
  f->OnCardTap(4);
  EXPECT_EQ(f->user_coins_count, 10 + 15 + 10);
  EXPECT_EQ(f->user_move_index, 4);
  EXPECT_EQ(f->user_field_card_count, 3);
  EXPECT_EQ(f->user_deck_card_count, 1);
  MoveHandView* last = Last<MoveHandView>(*f);
  EXPECT_EQ(last->card_id, 4);
  EXPECT_TRUE(last->is_complete_card);
  EXPECT_EQ(f->GetUpHandCard()->card_id, 4);
  EXPECT_FLOAT_EQ(f->GetCard(4)->angle, 0.0f);
}

TEST(FieldTap, IllegalTapsAndHandTapsAreNoMoves) {
  auto f = Play(Level()
                    .Hand(1, CT::c_2)
                    .Field(2, CT::c_9, ST::heart, -300.0f)
                    .Field(3, CT::c_8, ST::heart, 300.0f, 0.0f, 1)
                    .Field(4, CT::c_3, ST::heart, 300.0f, 0.0f, 2)  // covers card 3
                    .Deck(10, {CT::c_10}));
  f->OnCardTap(2);  // not playable: shakes
  ASSERT_EQ(Count<EmptyMoveView>(*f), 1);
  EXPECT_EQ(Last<EmptyMoveView>(*f)->card_id, 2);
  EXPECT_FLOAT_EQ(Last<EmptyMoveView>(*f)->tmmove, 0.15f);
  f->OnCardTap(1);  // the hand card shakes too
  EXPECT_EQ(Last<EmptyMoveView>(*f)->card_id, 1);
  f->OnCardTap(3);  // face down: nothing
  f->OnCardTap(99);  // unknown id: nothing
  EXPECT_EQ(Count<EmptyMoveView>(*f), 2);
  EXPECT_EQ(f->user_move_index, 0);
  EXPECT_EQ(f->GetFieldCardCount(), 3);
}

// The generator's list of taken field cards holds each card once, within one level: taken, undone
// and taken again; then, on the same model, a new level starts the list afresh.
TEST(FieldTap, TakenFieldCardsAreListedOncePerLevel) {
  const Level level = Level()
                          .Hand(1, CT::c_2)
                          .Field(2, CT::c_3, ST::heart, -300.0f)
                          .Field(3, CT::c_4, ST::heart, 300.0f)
                          .Field(4, CT::c_k, ST::heart, 0.0f, 400.0f)
                          .Deck(10, {CT::c_10, CT::c_j});
  auto f = Play(level);
  auto ids = [&f] {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < f->use_field_cardarr.Count(); ++i) out.push_back(f->use_field_cardarr.arr[i]->card_id);
    return out;
  };
  f->OnCardTap(2);
  f->CardPlayUndo();
  EXPECT_EQ(ids(), std::vector<int32_t>{2});
  f->OnCardTap(2);
  f->OnCardTap(3);
  EXPECT_EQ(ids(), (std::vector<int32_t>{2, 3}));

  f->RestartField();
  EXPECT_TRUE(ids().empty());
  f->OnCardTap(2);
  f->OnCardTap(3);
  EXPECT_EQ(ids(), (std::vector<int32_t>{2, 3})) << "a card of the last level is taken again";
}

// The draw takes the deck in the order of a stable sort by depth (list order at equal depth), and
// the cards left take the slots in that order: for a deck given in order, out of order, with equal
// depths, and with cards added inside it between draws (they come last in list order).
TEST(DeckDraw, DrawsInTheOrderOfAStableSortByDepth) {
  struct Shape {
    const char* name;
    std::vector<int32_t> depths;  // of the deck cards in list order, set after the build's layout
    int32_t adds;                  // AddDecCard calls, one before each of the first draws
  };
  const Shape shapes[] = {
      {"as laid out", {}, 0},
      {"as laid out, cards added", {}, 3},
      {"two runs", {18, 16, 14, 17, 15}, 0},
      {"equal depths across the runs", {18, 16, 14, 16, 14}, 0},
      {"three runs", {18, 14, 17, 13, 16}, 2},
      {"equal depths", {15, 15, 15, 16, 15}, 0},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    GameFieldInfo::Config cfg = TestConfig();
    cfg.bot_no_editor_view = true;
    Level l;
    l.Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f);
    l.Deck(10, {CT::c_5, CT::c_6, CT::c_7, CT::c_8, CT::c_10});
    auto f = Play(l, cfg);
    // Depths out of the layout's order, as an edit could leave them.
    for (size_t i = 0; i < shape.depths.size(); ++i) f->GetCard(10 + static_cast<int32_t>(i))->depth = shape.depths[i];
    for (int32_t draw = 0; f->GetDeckCardCount() > 0; ++draw) {
      SCOPED_TRACE(draw);
      if (draw < shape.adds) f->AddDecCard(-1, f->CreateNewCardIdArr(2), CT::none, 0.0f);
      cPoolInfo<Cell>& live = f->GetDeckArr();
      std::vector<Cell*> want(live.arr.begin(), live.arr.begin() + live.Count());
      std::stable_sort(want.begin(), want.end(), [](const Cell* a, const Cell* b) { return a->depth > b->depth; });
      f->ClearViewTables();
      f->OnCardTap(want[0]->card_id);
      ASSERT_EQ(f->GetUpHandCard(), want[0]);
      for (size_t i = 1; i < want.size(); ++i) {
        const auto slot = static_cast<int32_t>(i - 1);
        EXPECT_EQ(want[i]->depth, f->GetDeckCardDepth(slot)) << "card " << want[i]->card_id;
        EXPECT_EQ(want[i]->x, f->GetDeckCardPos(slot).x) << "card " << want[i]->card_id;
      }
    }
  }
}

// The draw and the take lay cards on the deck's slots and the hand's place from the sizes in force.
// After each size change a real writer makes (the bottom row's place from the presentation, a
// shorter deck fan, the next level's card sizes), every card the move placed matches a fresh layout:
// position and corners bit for bit, with views and without.
TEST(DeckDraw, PlacesFollowTheSizesInForce) {
  const Level level = Level()
                          .Hand(1, CT::c_2)
                          .Field(2, CT::c_3, ST::heart, -300.0f)
                          .Field(3, CT::c_4, ST::heart, 300.0f)
                          .Deck(10, {CT::c_9, CT::c_10, CT::c_j, CT::c_q, CT::c_k, CT::c_a, CT::c_8});
  auto bits = [](engine::Vector2 v) { return std::pair{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y)}; };
  for (bool views : {false, true}) {
    SCOPED_TRACE(views ? "views" : "no views");
    GameFieldInfo::Config cfg = TestConfig();
    cfg.bot_no_editor_view = !views;
    auto f = std::make_unique<GameFieldInfo>();
    f->random.Seed(1);
    f->SetConfig(cfg);
    f->Init(120.0f, 170.0f, 960.0f);
    f->CreateField(level.data, FieldMode::play);
    auto placed_as_fresh = [&](const Cell* c, engine::Vector2 at, const char* what) {
      Cell fresh = *c;
      fresh.x = at.x;
      fresh.y = at.y;
      fresh.InitCornerPoints(f->card_width_half, f->card_heigth_half);
      EXPECT_EQ(bits({c->x, c->y}), bits(at)) << what << " " << c->card_id;
      EXPECT_EQ(bits(c->up_left), bits(fresh.up_left)) << what << " " << c->card_id;
      EXPECT_EQ(bits(c->up_right), bits(fresh.up_right)) << what << " " << c->card_id;
      EXPECT_EQ(bits(c->low_left), bits(fresh.low_left)) << what << " " << c->card_id;
      EXPECT_EQ(bits(c->low_right), bits(fresh.low_right)) << what << " " << c->card_id;
    };
    auto check = [&](const char* step) {
      SCOPED_TRACE(step);
      placed_as_fresh(f->GetUpHandCard(), f->GetHandCardPos(), "hand");
      cPoolInfo<Cell>& deck = f->GetDeckSortArrDown();
      std::vector<const Cell*> cards(deck.arr.begin(), deck.arr.begin() + deck.Count());
      for (size_t i = 0; i < cards.size(); ++i)
        placed_as_fresh(cards[i], f->GetDeckCardPos(static_cast<int32_t>(i)), "deck");
    };
    auto draw = [&f] { f->OnCardTap(f->GetTopDeckCard()->card_id); };
    f->OnCardTap(2);  // c_3 onto c_2
    ASSERT_EQ(f->GetUpHandCard()->card_id, 2);
    check("a take");
    draw();
    check("a draw");
    f->SetCorrectCardPos(f->GetUpHandCard()->card_id, 0.0f, f->correct_bottom_y + 37.0f);
    draw();
    check("a draw after the bottom row moved");
    f->max_deck_card = 2;
    draw();
    check("a draw with a shorter fan");
    // The next level on the same model, with other card sizes.
    f->Init(90.0f, 130.0f, 800.0f);
    f->CreateField(level.data, FieldMode::play);
    f->OnCardTap(2);
    ASSERT_EQ(f->GetUpHandCard()->card_id, 2);
    check("a take on the next level");
    draw();
    check("a draw on the next level");
  }
}

// A card put on the pile takes the first pile index of its id as depth, whichever way it got there:
// draws, taken field cards, the ice break's draw, and the model's own entries called on a card
// already in the pile; in play and edit mode, and with an id listed twice in the card list. After
// every step each pile card's depth is compared with what a fresh query of the pile gives.
TEST(PileDepth, EveryCardOnThePileTakesTheFirstIndexOfItsId) {
  for (FieldMode mode : {FieldMode::play, FieldMode::edit}) {
    for (bool twice : {false, true}) {
      SCOPED_TRACE(std::string(mode == FieldMode::play ? "play" : "edit") + (twice ? ", an id twice" : ""));
      Level level = Level()
                        .Hand(1, CT::c_2)
                        .Field(2, CT::c_10, ST::heart, -300.0f)
                        .Field(3, CT::c_3, ST::heart, 0.0f, 400.0f, 1, CM::ice)
                        .Field(4, CT::c_5, ST::heart, 300.0f)
                        .Deck(10, {CT::c_9, CT::c_10, CT::c_j});
      if (twice) level.Field(4, CT::c_k, ST::heart, 600.0f);  // a second card 4
      auto f = std::make_unique<GameFieldInfo>();
      f->random.Seed(1);
      f->SetConfig(TestConfig());
      f->CreateField(level.data, mode);
      if (mode == FieldMode::edit) f->hand_card_arr.AddItem(f->GetInitHandCard());  // the editor's trial play
      auto check = [&f](const char* step) {
        const auto& pile = f->hand_card_arr;
        for (int32_t i = 0; i < pile.Count(); ++i) {
          int32_t first = i;
          for (int32_t j = 0; j < i; ++j)
            if (pile.arr[j]->card_id == pile.arr[i]->card_id) {
              first = j;
              break;
            }
          EXPECT_EQ(pile.arr[i]->depth, first) << step << ": pile card " << i << " (id " << pile.arr[i]->card_id << ")";
          EXPECT_EQ(pile.arr[i]->depth, f->GetCardHandDepth(pile.arr[i])) << step;
        }
      };
      ASSERT_EQ(f->hand_card_arr.Count(), 1);
      f->OnCardTap(3);  // the ice breaks with the only pile card: c_9 is drawn in its place
      ASSERT_EQ(f->hand_card_arr.Count(), 1);
      EXPECT_EQ(f->GetUpHandCard()->card_id, 10);
      check("ice break");
      f->OnCardTap(2);  // c_10 on c_9
      EXPECT_EQ(f->GetUpHandCard()->card_id, 2);
      check("field tap");
      f->OnCardTap(11);  // draw c_10
      check("draw");
      // The public entries on cards already in the pile: the depth is the earlier index.
      Cell* first = f->hand_card_arr.arr[0];
      f->PutFieldCardToHand(first);
      check("a pile card taken again");
      bool plus5 = false;
      f->PlaceDeckCardToHand(f->hand_card_arr.arr[1], plus5);
      check("a pile card drawn again");
      f->OnCardTap(f->GetTopDeckCard()->card_id);
      check("draw after");
    }
  }
}

// The journal's order for each move kind.
TEST(UndoOrder, DeckDraw) {
  auto level = Level()
                   .Hand(1, CT::c_2)
                   .Field(2, CT::c_7, ST::heart, -300.0f, 0.0f, 1, CM::c_up)
                   .Field(3, CT::c_9, ST::heart, 300.0f, 0.0f, 1, CM::bomb_9)
                   .Deck(10, {CT::c_j});
  auto f = Play(level);
  Journal j(*f);
  f->OnCardTap(10);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"combo:reset_by_deck", "card:to_hand:10", "chain:0", "mod:change:2",
                                               "mod:change:3", "score"}));

  auto cfg = TestConfig();
  cfg.streak_arr = {{ST::any, CT::any}};
  auto g = Play(level, cfg);
  Journal k(*g);
  g->OnCardTap(10);
  EXPECT_EQ(k.lines, (std::vector<std::string>{"combo:reset_by_deck", "card:to_hand:10", "chain:0", "streak",
                                               "mod:change:2", "mod:change:3", "score"}));
}

TEST(UndoOrder, PlainFieldCardWithModifier) {
  auto f = Play(Level()
                    .Hand(1, CT::c_2)
                    .Field(2, CT::c_7, ST::heart, -300.0f, 0.0f, 1, CM::c_up)
                    .Field(3, CT::c_3, ST::heart, 300.0f, 0.0f, 2, CM::c_down)
                    .Field(4, CT::c_9, ST::heart, 300.0f, 0.0f, 1)  // under card 3
                    .Deck(10, {CT::c_j}));
  Journal j(*f);
  f->OnCardTap(3);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"mod:change:2", "mod:destroy:3", "chain:0", "card:to_hand:3",
                                               "card:face_up:4", "coins:chain:10", "analytic:combo_progress:10"}));
  EXPECT_EQ(f->GetCard(3)->modifier, CM::none);
}

TEST(UndoOrder, CoinsModifier) {
  auto f = Play(Level()
                    .Hand(1, CT::c_2)
                    .Field(2, CT::c_7, ST::heart, -300.0f, 0.0f, 1, CM::c_up)
                    .Field(3, CT::c_3, ST::heart, 300.0f, 0.0f, 1, CM::coins)
                    .Deck(10, {CT::c_j}));
  Journal j(*f);
  f->OnCardTap(3);
  EXPECT_EQ(j.lines,
            (std::vector<std::string>{"mod:change:2", "mod:destroy:3", "chain:0", "coins:coins_mod:50",
                                      "card:to_hand:3", "coins:chain:10", "analytic:combo_progress:10",
                                      "analytic:card:50", "analytic:coins_mod_card:50"}));
  EXPECT_EQ(f->user_coins_count, 60);
  ASSERT_EQ(Count<MoveCoinsBreakCard>(*f), 1);
  EXPECT_EQ(Last<MoveCoinsBreakCard>(*f)->coins_count, 50);
}

struct IceCase {
  CM mod;
  ST hand_suit;
};

class IceBreak : public ::testing::TestWithParam<IceCase> {};

// With a one-card hand pile the broken hand card empties the pile and the top deck card follows,
// without counting a move.
TEST_P(IceBreak, OneCardPileDrawsFromTheDeck) {
  const IceCase c = GetParam();
  auto f = Play(Level()
                    .Hand(1, CT::c_2, c.hand_suit)
                    .Field(2, CT::c_3, ST::heart, 0.0f, 0.0f, 1, c.mod)
                    .Deck(10, {CT::c_j, CT::c_q}));
  Journal j(*f);
  f->OnCardTap(2);
  EXPECT_EQ(j.lines,
            (std::vector<std::string>{"mod:destroy:2", "chain:0", "card:destroy_from_hand:1", "card:to_hand:10"}));
  EXPECT_EQ(f->GetCard(1), nullptr);
  Cell* ice = f->GetCard(2);
  ASSERT_NE(ice, nullptr);
  EXPECT_TRUE(f->IsFieldCard(ice));
  EXPECT_TRUE(ice->is_up);
  EXPECT_EQ(ice->modifier, CM::none);
  EXPECT_EQ(f->user_move_index, 1);
  EXPECT_EQ(f->user_deck_card_count, 1);
  EXPECT_EQ(f->user_chain_count, 0);
  EXPECT_EQ(f->GetUpHandCard()->card_id, 10);
  EXPECT_EQ(f->hand_card_arr.Count(), 1);
}

TEST_P(IceBreak, LongerPileKeepsTheCardBelow) {
  const IceCase c = GetParam();
  auto f = Play(Level()
                    .Hand(1, CT::c_2, c.hand_suit)
                    .Field(2, CT::c_5, ST::heart, 0.0f, 0.0f, 1, c.mod)
                    .Deck(10, {CT::c_4, CT::c_q}));
  f->GetCard(10)->suit = c.hand_suit;
  f->OnCardTap(10);  // the pile is now the hand card and a four
  Journal j(*f);
  f->OnCardTap(2);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"mod:destroy:2", "chain:0", "card:destroy_from_hand:10"}));
  EXPECT_EQ(f->GetUpHandCard()->card_id, 1);
  EXPECT_EQ(f->user_deck_card_count, 1);
  if (c.mod == CM::ice) {
    ASSERT_EQ(Count<MoveIceBreakCard>(*f), 1);
    EXPECT_EQ(Last<MoveIceBreakCard>(*f)->card_id, 10);
    EXPECT_EQ(Last<MoveIceBreakCard>(*f)->ice_card_id, 2);
    EXPECT_EQ(Last<MoveIceBreakCard>(*f)->hand_card_type, CT::c_4);
  } else {
    ASSERT_EQ(Count<MoveColorIceBreakCard>(*f), 1);
    EXPECT_EQ(Last<MoveColorIceBreakCard>(*f)->mod_type, c.mod);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, IceBreak,
                         ::testing::Values(IceCase{CM::ice, ST::spades}, IceCase{CM::color_ice_black, ST::clubs},
                                           IceCase{CM::color_ice_red, ST::heart},
                                           IceCase{CM::color_ice, ST::spades}));

class BombCountdown : public ::testing::TestWithParam<CM> {};

// The bomb goes off on the 9th, 8th or 7th move made while it is face up; illegal taps do not count.
TEST_P(BombCountdown, LosesOnTheLastMove) {
  const CM mod = GetParam();
  const int32_t moves = 17 - static_cast<int32_t>(mod);
  auto f = Play(Level()
                    .Hand(1, CT::c_2)
                    .Field(2, CT::c_k, ST::heart, -300.0f, 0.0f, 1, mod)
                    .Field(3, CT::c_9, ST::heart, 300.0f)
                    .Deck(10, std::vector<CT>(12, CT::c_5)));
  f->OnCardTap(3);  // illegal
  for (int32_t k = 1; k < moves; ++k) {
    f->OnCardTap(21);  // the last deck card stands for the top
    ASSERT_FALSE(f->IsCompleteViewExists()) << "move " << k;
    ASSERT_EQ(Count<CardBombChangeCount>(*f), 1);
    EXPECT_EQ(Last<CardBombChangeCount>(*f)->newcount, moves - k);
  }
  f->OnCardTap(21);  // the last deck card stands for the top
  ASSERT_TRUE(f->IsCompleteViewExists());
  GameCompleteView* end = Last<GameCompleteView>(*f);
  EXPECT_EQ(end->state, GameCompleteState::startlose);
  EXPECT_FLOAT_EQ(end->tmwait, 2.0f);
  EXPECT_EQ(Count<CardFallView>(*f), 2);
  // The level is over: taps are ignored.
  f->OnCardTap(21);  // the last deck card stands for the top
  EXPECT_EQ(f->user_move_index, moves);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BombCountdown, ::testing::Values(CM::bomb_9, CM::bomb_8, CM::bomb_7));

TEST(BombCountdown, PlayingTheBombDefusesIt) {
  auto f = Play(Level().Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, 0.0f, 0.0f, 1, CM::bomb_7).Deck(10, {CT::c_5}));
  f->OnCardTap(2);
  EXPECT_EQ(f->GetCard(2)->modifier, CM::none);
  ASSERT_EQ(Count<CardBombModBreakView>(*f), 1);
  EXPECT_FLOAT_EQ(Last<CardBombModBreakView>(*f)->tmmove, 1.5f);
}

// The explosion re-sorts the card list in the middle of the modifier pass; every card must still be
// stepped exactly once.
TEST(BombCountdown, ExplosionDoesNotSkipOrRepeatCards) {
  auto f = Play(Level()
                    .Field(2, CT::c_5, ST::heart, -300.0f, 300.0f, 1, CM::c_up)
                    .Field(3, CT::c_k, ST::heart, 0.0f, 0.0f, 1, CM::bomb_7)
                    .Field(4, CT::c_5, ST::heart, 300.0f, -300.0f, 1, CM::c_up)
                    .Hand(1, CT::c_9)
                    .Deck(10, std::vector<CT>(8, CT::c_9)));
  for (int32_t k = 0; k < 6; ++k) f->OnCardTap(17);
  Journal j(*f);
  f->OnCardTap(17);
  ASSERT_TRUE(f->IsCompleteViewExists());
  int32_t changes = 0;
  for (const std::string& l : j.lines)
    if (l.rfind("mod:change:", 0) == 0) ++changes;
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(f->GetCard(2)->card, CT::c_q);  // c_5 stepped up seven times
  EXPECT_EQ(f->GetCard(4)->card, CT::c_q);
  EXPECT_EQ(f->GetCard(3)->mod_count, 7);
}

TEST(UpDown, OtherFaceUpCardsStepOnEveryMove) {
  auto f = Play(Level()
                    .Hand(1, CT::c_2)
                    .Field(2, CT::c_3, ST::heart, -400.0f, 0.0f, 1, CM::c_up)  // tapped: does not step
                    .Field(3, CT::c_k, ST::heart, 0.0f, 0.0f, 1, CM::c_up)
                    .Field(4, CT::c_2, ST::heart, 400.0f, 0.0f, 1, CM::c_down)
                    .Deck(10, {CT::c_j}));
  f->OnCardTap(2);
  EXPECT_EQ(f->GetCard(2)->card, CT::c_3);
  EXPECT_EQ(f->GetCard(3)->card, CT::c_a);
  EXPECT_EQ(f->GetCard(4)->card, CT::c_a);
  CardUpDownChangeView* v = f->GetView<CardUpDownChangeView>(3);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->card_type, CT::c_a);
  EXPECT_FLOAT_EQ(v->tmmove, 0.3f);
  EXPECT_FALSE(f->IsViewExists<CardUpDownModifierView>(2));  // the taken card's modifier object goes
  // A draw is a move too; ace and two wrap both ways.
  f->OnCardTap(10);
  EXPECT_EQ(f->GetCard(3)->card, CT::c_2);
  EXPECT_EQ(f->GetCard(4)->card, CT::c_k);
  EXPECT_EQ(Count<CardUpDownChangeView>(*f), 2);  // one per card: the earlier one is replaced
}

}  // namespace
