// Card geometry: corners, overlap, touch and openness.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FieldTestLevel.h"

using namespace fieldtest;

namespace {

using CT = CardType;
using ST = SuitType;

TEST(Corners, QuarterTurnLaysTheLongSideAlongX) {
  Cell c;
  c.x = 10.0f;
  c.y = 20.0f;
  c.angle = 90.0f;
  c.InitCornerPoints(60.0f, 91.0f);
  EXPECT_NEAR(c.up_left.x, 10.0f - 91.0f, 1e-4f);
  EXPECT_NEAR(c.up_left.y, 20.0f - 60.0f, 1e-4f);
  EXPECT_NEAR(c.low_right.x, 10.0f + 91.0f, 1e-4f);
  EXPECT_NEAR(c.low_right.y, 20.0f + 60.0f, 1e-4f);
}

// An unturned card takes its corners without a sine or cosine; they must be bit for bit those of the
// single-corner functions, at any position, for +0 and -0 and for turned cards alike.
TEST(Corners, EveryPlacementMatchesTheSingleCornerFunctions) {
  const float kAngles[] = {0.0f, -0.0f, 90.0f, 15.0f, -30.0f, 180.0f};
  const float kSpots[][2] = {{0.0f, 0.0f}, {-187.5f, 643.7f}, {10.25f, -600.0f}, {1e-3f, 1e6f}};
  for (float a : kAngles)
    for (const auto& p : kSpots) {
      SCOPED_TRACE(testing::Message() << "angle " << a << " at " << p[0] << "," << p[1]);
      Cell c;
      c.x = p[0];
      c.y = p[1];
      c.angle = a;
      c.InitCornerPoints(60.0f, 91.0f);
      const std::pair<engine::Vector2, engine::Vector2> corners[] = {
          {c.up_left, Cell::UpperLeftCorner(60.0f, 91.0f, p[0], p[1], a)},
          {c.up_right, Cell::UpperRightCorner(60.0f, 91.0f, p[0], p[1], a)},
          {c.low_left, Cell::LowerLeftCorner(60.0f, 91.0f, p[0], p[1], a)},
          {c.low_right, Cell::LowerRightCorner(60.0f, 91.0f, p[0], p[1], a)}};
      for (const auto& [got, want] : corners) {
        EXPECT_EQ(std::bit_cast<uint32_t>(got.x), std::bit_cast<uint32_t>(want.x));
        EXPECT_EQ(std::bit_cast<uint32_t>(got.y), std::bit_cast<uint32_t>(want.y));
      }
    }
}

struct OverlapCase {
  const char* name;
  float bx, by, b_angle;
  int32_t a_depth, b_depth;
  bool a_open, b_open;
};

class Openness : public ::testing::TestWithParam<OverlapCase> {};

// Card A at the origin, card B placed by the case.
TEST_P(Openness, ByOverlapAndDepth) {
  const OverlapCase& c = GetParam();
  auto f = Play(Level()
                    .Hand(1, CT::c_2)
                    .Field(2, CT::c_9, ST::heart, 0.0f, 0.0f, c.a_depth)
                    .Add(3, StartCardPlace::field, CT::c_9, ST::heart, c.bx, c.by, c.b_depth, CardModifier::none,
                         c.b_angle));
  EXPECT_EQ(f->GetCard(2)->is_up, c.a_open) << c.name;
  EXPECT_EQ(f->GetCard(3)->is_up, c.b_open) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Openness,
    ::testing::Values(OverlapCase{"apart", 200.0f, 0.0f, 0.0f, 1, 2, true, true},
                      OverlapCase{"edges_touch", 120.0f, 0.0f, 0.0f, 1, 2, false, true},
                      OverlapCase{"just_apart", 120.5f, 0.0f, 0.0f, 1, 2, true, true},
                      OverlapCase{"top_edges_touch", 0.0f, 182.0f, 0.0f, 2, 1, true, false},
                      OverlapCase{"same_depth_both_closed", 50.0f, 50.0f, 0.0f, 1, 1, false, false},
                      OverlapCase{"turned_corner_reaches", 150.0f, 0.0f, 45.0f, 1, 2, false, true},
                      OverlapCase{"turned_clear", 200.0f, 0.0f, 90.0f, 1, 2, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct TouchCase {
  const char* name;
  float x, y;
  bool hit;
};

class Touch : public ::testing::TestWithParam<TouchCase> {};

// The upper, left and lower edges belong to the card; the right edge does not.
TEST_P(Touch, Edges) {
  const TouchCase& c = GetParam();
  GameFieldInfo f;
  f.Init(120.0f, 182.0f, 800.0f);
  Cell card;
  EXPECT_EQ(f.PointInRectangle(&card, c.x, c.y), c.hit) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Touch,
                         ::testing::Values(TouchCase{"centre", 0.0f, 0.0f, true},
                                           TouchCase{"right_edge", 60.0f, 0.0f, false},
                                           TouchCase{"lower_right_corner", 60.0f, -91.0f, false},
                                           TouchCase{"left_edge", -60.0f, 0.0f, true},
                                           TouchCase{"upper_edge", 0.0f, 91.0f, true},
                                           TouchCase{"lower_edge", 0.0f, -91.0f, true},
                                           TouchCase{"outside", 0.0f, 92.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The card's two triangles share the diagonal from the upper left to the lower right corner: a point on
// it, or a rounding hair off it, lies on the card. A click at the centre of a card of level 19 came out
// of the screen mapping as (259.999969, 56.000042) and missed its card (260, 56) for the one below.
TEST(Touch, TheDiagonalBetweenTheTwoTrianglesIsOnTheCard) {
  GameFieldInfo f;
  f.Init(120.0f, 182.0f, 800.0f);
  Cell card;
  card.x = 260.0f, card.y = 56.0f;
  EXPECT_TRUE(f.PointInRectangle(&card, 259.999969f, 56.000042f));
  int missed = 0, tried = 0;
  for (float x : {-260.0f, -130.0f, 0.0f, 130.0f, 260.0f})
    for (float y : {-625.0f, 18.0f, 56.0f, 94.0f, 132.0f})
      for (float angle : {0.0f, 12.5f, -30.0f}) {
        card.x = x, card.y = y, card.angle = angle;
        const engine::Vector2 ul = f.UpperLeftCorner(x, y, angle), lr = f.LowerRightCorner(x, y, angle);
        for (int i = 1; i < 20; ++i) {
          const float s = static_cast<float>(i) / 20.0f;
          const engine::Vector2 p = ul + (lr - ul) * s;
          for (float dx : {-1e-4f, 0.0f, 1e-4f})
            for (float dy : {-1e-4f, 0.0f, 1e-4f}) {
              ++tried;
              if (!f.PointInRectangle(&card, p.x + dx, p.y + dy)) ++missed;
            }
        }
      }
  EXPECT_EQ(missed, 0) << "of " << tried << " points on or beside the diagonal";
}

TEST(TopCard, GreatestDepthUnderThePointWins) {
  auto f = Play(Level().Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f).Deck(10, {CT::c_5, CT::c_6}));
  // Deck slot 0 and slot 1 overlap; slot 0 lies on top.
  const engine::Vector2 p = f->GetDeckCardPos(1);
  EXPECT_EQ(f->GetTopCard(p.x, p.y)->card_id, 10);
  f->OnCardTap(10);
  // The drawn card lies at the hand position, over the hand card, with the greater depth.
  const engine::Vector2 h = f->GetHandCardPos();
  f->GetCard(1)->x = h.x;
  f->GetCard(1)->y = h.y;
  EXPECT_EQ(f->GetTopCard(h.x, h.y)->card_id, 10);
  EXPECT_EQ(f->GetCards(h.x, h.y).size(), 2u);
  // A card in the editor's layer filter is invisible to taps.
  f->disabled_depth_card_arr.AddItem(f->GetCard(10));
  EXPECT_EQ(f->GetTopCard(h.x, h.y)->card_id, 1);
  EXPECT_EQ(f->GetCard(h.x, h.y)->card_id, 10);
}

TEST(Openness, OnlyFieldCardsCover) {
  auto f = Play(Level()
                    .Add(1, StartCardPlace::hand, CT::c_2, ST::spades, 0.0f, 0.0f, 9)
                    .Field(2, CT::c_9, ST::heart, 0.0f, 0.0f, 1)
                    .Deck(10, {CT::c_5}));
  EXPECT_TRUE(f->GetCard(2)->is_up);  // the hand card above it is no field card
  EXPECT_FALSE(f->GetCard(10)->is_up);
  EXPECT_FALSE(f->IsCardDepthTop(f->GetCard(10)));
  f->OnCardTap(10);
  EXPECT_TRUE(f->IsCardDepthTop(f->GetCard(10)));
}

// Cards leaving the field for the pile, one or several at a time, and cards leaving the card list or
// joining it (a special card that acts, a card back from undo, a new card that may cover others),
// against the pairwise rule: the pass turns exactly the cards the rule says changed, and lists them in
// list order. Random overlapping layouts (turned cards, shared depths, cards under several others);
// now and then the pile loses its top or gets a card twice, a card is put on the pile and taken off
// again before the pass, and several changes, or more than the card list's log holds, come between
// two passes.
TEST(Openness, PassAfterCardsLeaveAgreesWithThePairwiseRule) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    uint32_t lcg = seed * 2654435761u;
    auto next = [&lcg](uint32_t n) {
      lcg = lcg * 1664525u + 1013904223u;
      return (lcg >> 8) % n;
    };
    const float angles[] = {0.0f, 15.0f, -30.0f, 90.0f, 7.5f};
    auto random_card = [&](int32_t id) {
      CellData cd;
      cd.id = id;
      cd.s = static_cast<int32_t>(ST::heart);
      cd.c = static_cast<int32_t>(CT::c_9);
      cd.pl = static_cast<int32_t>(StartCardPlace::field);
      cd.x = -300.0f + static_cast<float>(next(600));
      cd.y = -400.0f + static_cast<float>(next(800));
      cd.d = 1 + static_cast<int32_t>(next(5));
      cd.a = angles[next(5)];
      return cd;
    };
    Level l;
    l.Hand(100, CT::c_2).Deck(101, {CT::c_5, CT::c_6});
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= 40; ++id) {
      l.data.carr.push_back(random_card(id));
      ids.push_back(id);
    }
    auto f = Play(l);
    for (size_t i = ids.size(); i > 1; --i) std::swap(ids[i - 1], ids[next(static_cast<uint32_t>(i))]);
    std::vector<CellData> left;  // cards taken out of the list, to come back as undo brings them
    int32_t new_id = 200;

    auto in_pile = [&f](const Cell* c) {
      for (int32_t i = 0; i < f->hand_card_arr.Count(); ++i)
        if (f->hand_card_arr.arr[i]->card_id == c->card_id) return true;
      return false;
    };
    auto expect_pass = [&](const std::string& step) {
      SCOPED_TRACE(step);
      std::vector<int32_t> want;
      std::vector<std::pair<const Cell*, bool>> open;
      int32_t field = 0;
      for (int32_t i = 0; i < f->cardarr.Count(); ++i) {
        const Cell* c = f->cardarr.arr[i].get();
        EXPECT_EQ(f->GetCard(c->card_id), c);
        if (c->place != StartCardPlace::field || in_pile(c)) continue;
        ++field;
        const bool now = f->IsCardDepthTop(c);
        open.emplace_back(c, now);
        if (now != c->is_up) want.push_back(c->card_id);
      }
      EXPECT_EQ(f->GetFieldCardCount(), field);
      GameFieldInfo::CardList got = f->CheckFieldCardsUp();
      std::vector<int32_t> got_ids;
      for (int32_t i = 0; i < got->Count(); ++i) got_ids.push_back(got->arr[i]->card_id);
      f->card_pool.Recycle(got);
      EXPECT_EQ(got_ids, want);
      for (const auto& [c, now] : open) EXPECT_EQ(c->is_up, now) << "card " << c->card_id;
    };
    auto take = [&](size_t k) {  // the k-th card still to take onto the pile
      f->hand_card_arr.AddItem(f->GetCard(ids[k]));
      ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(k));
    };
    auto leave = [&]() {  // a card still on the field leaves the list
      const size_t k = next(static_cast<uint32_t>(ids.size()));
      Cell* c = f->GetCard(ids[k]);
      CellData cd;
      cd.id = c->card_id;
      cd.pl = static_cast<int32_t>(c->place);
      cd.x = c->x;
      cd.y = c->y;
      cd.a = c->angle;
      cd.d = c->depth;
      left.push_back(cd);
      f->cardarr.RemoveItem(c);
      ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(k));
    };
    auto join = [&](const CellData& cd) {  // filled right after it is added, as every writer does
      f->SetCardData(f->cardarr.AddItem(), cd);
      if (cd.pl == static_cast<int32_t>(StartCardPlace::field)) ids.push_back(cd.id);
    };
    auto come_back = [&]() {
      const size_t k = next(static_cast<uint32_t>(left.size()));
      join(left[k]);
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
    };
    auto deck_card = [&]() {
      CellData cd;
      cd.id = new_id++;
      cd.pl = static_cast<int32_t>(StartCardPlace::add_deck);
      cd.y = 640.0f;
      cd.d = 1;
      join(cd);
    };

    for (int32_t step = 0; !ids.empty() && step < 200; ++step) {
      const uint32_t what = next(16);
      if (what == 0 && f->hand_card_arr.Count() > 1) {
        Cell* top = f->hand_card_arr.arr[f->hand_card_arr.Count() - 1];
        f->hand_card_arr.RemoveItem(f->hand_card_arr.Count() - 1);  // back from the pile
        // Or out of the card list with it, as a broken ice card takes the hand card; more may follow.
        if (top->card_id != 100 && next(2) == 0) {
          f->cardarr.RemoveItem(top);
          if (!ids.empty() && next(2) == 0) take(0);
        } else if (!ids.empty() && next(2) == 0) {
          leave();  // another card leaves the list; the top is back on the field
        }
      } else if (what == 1 && f->hand_card_arr.Count() > 1) {
        f->hand_card_arr.AddItem(f->hand_card_arr.arr[0]);  // an id already in the pile
      } else if (what == 2 && !ids.empty()) {
        // A card put on the pile and taken off again before the pass (a broken ice card takes the
        // hand card just put on), maybe under another card put on after it.
        const size_t k = next(static_cast<uint32_t>(ids.size()));
        Cell* c = f->GetCard(ids[k]);
        const uint32_t how = next(5);
        c->is_up = true;  // a card put on the pile is turned up
        f->hand_card_arr.AddItem(c);
        if (how == 2) f->hand_card_arr.AddItem(c);  // an id twice: one entry stays
        const int32_t slot = f->hand_card_arr.Count() - 1;
        if (ids.size() > 1 && next(2) == 0) take(k == 0 ? 1 : 0);
        f->hand_card_arr.RemoveItem(slot);
        if (how == 0) {  // out of the card list with it
          f->cardarr.RemoveItem(c);
          ids.erase(std::find(ids.begin(), ids.end(), c->card_id));
        } else if (how == 1) {  // back on the field where it was
        } else if (how == 2) {
          ids.erase(std::find(ids.begin(), ids.end(), c->card_id));
        } else if (how == 3) {  // out of the list, and its record may serve a new card
          f->cardarr.RemoveItem(c);
          ids.erase(std::find(ids.begin(), ids.end(), c->card_id));
          join(random_card(new_id++));
        } else {  // back on the field, but not where it lay
          c->x += 90.0f;
          c->InitCornerPoints(f->card_width_half, f->card_heigth_half);
        }
      } else if (what == 10) {
        leave();
      } else if (what == 11 && !left.empty()) {
        come_back();
      } else if (what == 12) {
        join(random_card(new_id++));  // may cover cards, and lie under others
      } else if (what == 13) {
        deck_card();
      } else if (what == 14) {
        // Several changes between two passes: a card leaves and its record may serve the next one.
        leave();
        if (next(2) == 0) join(random_card(new_id++));
        if (!left.empty()) come_back();
        deck_card();
        if (!ids.empty()) take(next(static_cast<uint32_t>(ids.size())));
        if (!ids.empty() && next(2) == 0) leave();
        // A card that joins and leaves again within the log is in neither list.
        if (next(3) == 0) {
          deck_card();
          f->cardarr.RemoveItem(f->cardarr.Count() - 1);
        }
      } else if (what == 15 && next(4) == 0) {
        // More changes than the log keeps: the kept lists start again.
        for (int32_t k = 0; k < 40; ++k) {
          deck_card();
          f->cardarr.RemoveItem(f->cardarr.Count() - 1);
        }
        leave();
      } else {
        for (uint32_t k = 1 + next(3); k > 0 && !ids.empty(); --k) take(0);
      }
      expect_pass("step " + std::to_string(step));
    }
  }
}

}  // namespace
