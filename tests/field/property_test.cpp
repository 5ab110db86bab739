// Property test: small generated levels played by a simple player over many seeds. Every dealt
// value is legal, no card is in two places, deck cards never share a depth, and every level ends
// (won or lost) without ever being stuck unless the five-extra-cards booster was offered.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "FieldTestLevel.h"

using namespace fieldtest;

namespace {

using CT = CardType;
using ST = SuitType;
using CM = CardModifier;
using PIT = Velk::Utilites::PlayerItemType;

// Builds one random level from `rng` and records in `open_ids` the ids given no fixed kind.
// CheckInvariants later expects those cards to show a plain rank, so an id left out here is only
// held to the wider range.
Level Generate(std::mt19937& rng, std::set<int32_t>& open_ids) {
  // Yields 0 to n - 1, so n must be above zero. The plain modulo of mt19937 output gives the same
  // level for a seed on any standard library, which the standard distributions do not promise.
  auto pick = [&rng](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  Level l;
  l.Hand(1, CT::none, ST::none);
  open_ids.insert(1);
  const int32_t n = 4 + pick(14);
  const CT specials[] = {CT::jackpot, CT::plus_2, CT::plus_3, CT::wild, CT::rabbit, CT::carrot, CT::jackpot_500};
  const CM mods[] = {CM::ice, CM::coins, CM::c_up, CM::c_down, CM::color_ice, CM::color_ice_red, CM::bomb_9};
  for (int32_t i = 0; i < n; ++i) {
    // Rows of up to six side by side, each card of a later row on top of two of the row before.
    const int32_t row = i / 6, col = i % 6;
    CT kind = CT::none;
    CM mod = CM::none;
    // The bounds of 7 here and on the next line must match the lengths of `specials` and `mods`.
    // The first row gets no special kind, and a special card gets no modifier.
    if (row > 0 && pick(10) == 0) kind = specials[pick(7)];
    if (kind == CT::none && pick(7) == 0) mod = mods[pick(7)];
    if (kind == CT::none) open_ids.insert(2 + i);
    // Odd rows shift by half a column: i = 7 is row 1, col 1, so x = -400 + 130 + 65 = -205,
    // midway between the first row's cards at -270 and -140.
    l.Field(2 + i, kind, ST::none, -400.0f + 130.0f * static_cast<float>(col) + 65.0f * static_cast<float>(row),
            300.0f - 100.0f * static_cast<float>(row), 10 - row, mod);
  }
  const int32_t deck = 3 + pick(8);
  // Field ids end at 18 at most (n is up to 17, starting from id 2), so deck ids from 100 cannot
  // collide with them.
  l.Deck(100, std::vector<CT>(deck, CT::none), ST::none);
  for (int32_t i = 0; i < deck; ++i) open_ids.insert(100 + i);
  l.data.udc = pick(deck + 1);
  l.data.udcto = l.data.udc + pick(3);
  return l;
}

// The presentation's part in a run without views: deal the cards of plus cards and combos, let the
// carrot reach its rabbit, then drop every record.
void PlayViews(GameFieldInfo& f, std::set<int32_t>& open_ids, bool& plus5_offered) {
  struct Deal {
    int32_t from;
    std::vector<int32_t> ids;
  };
  // The deals are copied out first because the tables are cleared before the cards are dealt.
  std::vector<Deal> deals;
  auto& plus = f.GetViewTable<ShowPlusCardView>();
  for (int32_t i = 0; i < plus.Count(); ++i) deals.push_back({plus.arr[i]->field_card_id, plus.arr[i]->create_card_arr});
  auto& buttons = f.GetViewTable<::EnableBoosterView>();
  for (int32_t i = 0; i < buttons.Count(); ++i)
    if (buttons.arr[i]->booster_type == PIT::plus5) plus5_offered = buttons.arr[i]->enable;
  f.ClearViewTables();
  for (const Deal& d : deals) {
    f.AddDecCard(d.from, d.ids, CT::none, 0.0f);
    open_ids.insert(d.ids.begin(), d.ids.end());
  }
  // Dealing can leave new records, so the offer is read again before the second clear. With no
  // plus5 record the flag keeps its earlier value, and with several the last one wins.
  auto& again = f.GetViewTable<::EnableBoosterView>();
  for (int32_t i = 0; i < again.Count(); ++i)
    if (again.arr[i]->booster_type == PIT::plus5) plus5_offered = again.arr[i]->enable;
  f.ClearViewTables();
}

void CheckInvariants(GameFieldInfo& f, const std::set<int32_t>& open_ids, int32_t seed, int32_t step) {
  SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
  std::set<int32_t> ids;
  for (int32_t i = 0; i < f.cardarr.Count(); ++i) {
    const Cell* c = f.cardarr.arr[i].get();
    ASSERT_TRUE(ids.insert(c->card_id).second) << "card " << c->card_id << " twice in the list";
    // Uniqueness is checked for every card, but kind and suit only for those face up.
    if (!c->is_up) continue;
    const auto kind = static_cast<int32_t>(c->card);
    const auto suit = static_cast<int32_t>(c->suit);
    ASSERT_TRUE(suit >= 1 && suit <= 4) << "card " << c->card_id << " suit " << suit;
    // An open card may have become a wild, so that one kind is let through to the wider range.
    if (open_ids.count(c->card_id) && c->card != CT::wild)
      ASSERT_TRUE(kind >= 1 && kind <= 13) << "card " << c->card_id << " rank " << kind;
    else
      ASSERT_TRUE(kind >= 1 && kind <= 26) << "card " << c->card_id << " kind " << kind;
  }
  std::set<int32_t> pile;
  for (int32_t i = 0; i < f.hand_card_arr.Count(); ++i) {
    const Cell* c = f.hand_card_arr.arr[i];
    // Compares pointers, so the pile must refer to the list's own record and not merely to one
    // with an equal id.
    ASSERT_EQ(f.GetCard(c->card_id), c) << "pile card " << c->card_id << " not in the list";
    ASSERT_TRUE(pile.insert(c->card_id).second) << "card " << c->card_id << " twice in the pile";
  }
  std::set<int32_t> depths;
  cPoolInfo<Cell>& deck = f.GetDeckArr();
  for (int32_t i = 0; i < deck.Count(); ++i)
    ASSERT_TRUE(depths.insert(deck.arr[i]->depth).second) << "two deck cards at depth " << deck.arr[i]->depth;
}

TEST(Property, GeneratedLevelsAlwaysEndWithLegalValues) {
  int32_t won = 0, lost = 0;
  for (int32_t seed = 1; seed <= 200; ++seed) {
    // The same generator builds the level, picks the config and chooses the moves, so adding or
    // removing a draw changes everything after it for that seed.
    std::mt19937 rng(static_cast<uint32_t>(seed));
    std::set<int32_t> open_ids;
    Level level = Generate(rng, open_ids);
    GameFieldInfo::Config cfg = TestConfig();
    cfg.combo_enabled = true;
    cfg.bot_no_editor_view = true;
    cfg.total_level_coins = static_cast<int32_t>(rng() % 2) * 1000;
    if (rng() % 3 == 0) {
      cfg.streak_arr = {{ST::red, CT::any}, {ST::any, CT::none}};
      cfg.is_assis_streak_no_wild = rng() % 2 == 0;
      cfg.is_assis_streak_wild = !cfg.is_assis_streak_no_wild;
    }
    auto f = Play(level, cfg, seed);
    bool plus5_offered = false;
    int32_t plus5_used = 0;
    CheckInvariants(*f, open_ids, seed, 0);
    for (int32_t step = 1; step <= 600 && !f->IsGameComplete(); ++step) {
      // Pending deals go into the deck before the player looks for a move; otherwise a level could
      // seem stuck with cards still on the way.
      PlayViews(*f, open_ids, plus5_offered);
      f->OnUpdate(0.016f);
      if (f->IsGameComplete()) break;
      std::vector<int32_t> playable;
      for (int32_t i = 0; i < f->cardarr.Count(); ++i) {
        const Cell* c = f->cardarr.arr[i].get();
        if (f->IsFieldCard(c) && c->is_up && f->IsPutCard(c)) playable.push_back(c->card_id);
      }
      // A random playable field card comes first, and the deck is drawn from only when none fits.
      if (!playable.empty()) {
        f->OnCardTap(playable[rng() % playable.size()]);
      } else if (Cell* top = f->GetTopDeckCard()) {
        f->OnCardTap(top->card_id);
      } else {
        ASSERT_TRUE(plus5_offered) << "seed " << seed << " stuck without the plus-five offer at step " << step;
        // Two boosters at most, then the player gives up, so a level that cannot be won still ends
        // within the step limit.
        if (plus5_used < 2) {
          f->AddPlus5Cards();
          ++plus5_used;
          // The five new cards hold the newest ids: with last_card_id at 110 they are 106 to 110.
          for (int32_t id = f->last_card_id - 4; id <= f->last_card_id; ++id) open_ids.insert(id);
        } else {
          f->CreateGameLose();  // the player quits
        }
      }
      CheckInvariants(*f, open_ids, seed, step);
      // A failed ASSERT inside CheckInvariants returns from that helper only, so the test has to
      // stop itself here.
      if (HasFatalFailure()) return;
    }
    // The last move may leave records unplayed, so they are played and one more update runs before
    // the end is judged.
    PlayViews(*f, open_ids, plus5_offered);
    f->OnUpdate(0.016f);
    ASSERT_TRUE(f->IsGameComplete()) << "seed " << seed << " never ended";
    EXPECT_NE(f->IsGameWon(), f->IsGameLost());
    (f->IsGameWon() ? won : lost) += 1;
  }
  // Both ends are reached across the seeds.
  EXPECT_GT(won, 0);
  EXPECT_GT(lost, 0);
}

}  // namespace
