// The card-value generator: its plan, chains and breaks, the copy cap, suits, reproducibility and
// the streak assist.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "FieldTestLevel.h"

using namespace fieldtest;

namespace {

using CT = CardType;
using ST = SuitType;

// `n` open field cards of open rank and suit side by side, a hand card and a deck of open cards.
Level OpenRow(int32_t n, int32_t deck, int32_t udc, int32_t udcto) {
  Level l;
  l.Hand(1, CT::none, ST::none);
  for (int32_t i = 0; i < n; ++i) l.Field(2 + i, CT::none, ST::none, -2000.0f + 200.0f * static_cast<float>(i));
  l.Deck(100, std::vector<CT>(deck, CT::none), ST::none);
  l.data.udc = udc;
  l.data.udcto = udcto;
  return l;
}

TEST(GamePlan, LengthsCoverTheFieldBetweenPlannedBreaks) {
  for (int32_t seed = 1; seed <= 30; ++seed) {
    auto g = Play(OpenRow(10, 8, 6, 6), TestConfig(), seed);
    // The start deal may have consumed the first entries; rebuild the plan as it was.
    g->CreateGamePlan();
    ASSERT_EQ(g->chain_length.size(), 6u) << seed;
    int32_t chains = 0, sum = 0;
    for (int32_t len : g->chain_length) {
      if (len == 0) continue;
      EXPECT_GE(len, 3);
      EXPECT_LE(len, 5);
      ++chains;
      sum += len;
    }
    EXPECT_GE(chains, 2);
    EXPECT_LE(chains, 4);
    EXPECT_GE(sum, 10);
    EXPECT_LE(sum, 14);

    g->use_deck_count = 2;
    g->CreateGamePlan();
    EXPECT_GE(g->chain_length.size(), 2u);
    EXPECT_EQ(std::count(g->chain_length.begin(), g->chain_length.end(), 0), 0);

    g->use_deck_count = 0;
    g->CreateGamePlan();
    EXPECT_EQ(g->chain_length, std::vector<int32_t>{10});
  }
}

// Plan [3] at the start: two chain cards (each advancing the counter by two), then a break that
// does not neighbour the card dealt before it, which goes to the break list.
TEST(GamePlan, StartDealFollowsTheChainThenBreaks) {
  for (int32_t seed = 1; seed <= 40; ++seed) {
    auto f = Play(OpenRow(3, 2, 0, 0), TestConfig(), seed);
    ASSERT_EQ(f->chain_break_cardarr.Count(), 1) << seed;
    const Cell* breaker = f->chain_break_cardarr.arr[0];
    int32_t neighbours = 0;
    for (int32_t id = 2; id <= 4; ++id) {
      const Cell* c = f->GetCard(id);
      ASSERT_NE(c->card, CT::none);
      ASSERT_NE(c->suit, ST::none);
      if (c != breaker && f->IsNeighbour(c->card, breaker->card)) ++neighbours;
    }
    EXPECT_EQ(neighbours, 1) << seed;  // its chain partner, never the break after it
    EXPECT_EQ(f->user_chain_card_count, 0);
  }
}

TEST(Generator, SameSeedDealsTheSameLevel) {
  auto play = [](int32_t seed) {
    auto f = Play(OpenRow(6, 6, 2, 4), TestConfig(), seed);
    std::vector<int32_t> dealt;
    for (int32_t k = 0; k < 6; ++k) {
      f->OnCardTap(100);
      const Cell* top = f->GetUpHandCard();
      dealt.push_back(static_cast<int32_t>(top->card) * 10 + static_cast<int32_t>(top->suit));
    }
    for (int32_t id = 1; id <= 7; ++id)
      dealt.push_back(static_cast<int32_t>(f->GetCard(id)->card) * 10 + static_cast<int32_t>(f->GetCard(id)->suit));
    return dealt;
  };
  for (int32_t seed : {3, 77, 1234}) EXPECT_EQ(play(seed), play(seed)) << seed;
}

TEST(Generator, CopyCapAndLeastDealtRanks) {
  Level l;
  l.Hand(1, CT::c_2, ST::spades);
  for (int32_t i = 0; i < 5; ++i) l.Field(2 + i, CT::c_7, ST::heart, 200.0f * static_cast<float>(i));
  for (int32_t seed = 1; seed <= 20; ++seed) {
    auto f = Play(l, TestConfig(), seed);
    EXPECT_NE(f->GetUniqueUpCardType(CT::c_7), CT::c_7) << seed;
    EXPECT_EQ(f->GetUniqueUpCardType(CT::c_8), CT::c_8);
    // Every rank dealt four times but the king: the king is the least dealt.
    for (auto& [rank, count] : f->card_count_dict) count = rank == CT::c_k ? 0 : 4;
    EXPECT_EQ(f->GetRandomCard(), CT::c_k);
    for (auto& [rank, count] : f->card_count_dict) count = 4;
    EXPECT_NE(f->GetRandomCard(), CT::none);
  }
}

TEST(Generator, BreakCardAvoidsTheHandAndTheOpenCards) {
  Level l;
  l.Hand(1, CT::c_7, ST::spades).Field(2, CT::c_q, ST::heart, 0.0f);
  for (int32_t seed = 1; seed <= 20; ++seed) {
    auto f = Play(l, TestConfig(), seed);
    const CT r = f->GetFieldAndHandBreakCardType();
    EXPECT_FALSE(f->IsNeighbour(r, CT::c_7)) << seed;  // the hand cannot take it
    EXPECT_FALSE(f->IsNeighbour(r, CT::c_q)) << seed;  // no open card can be played on it
    const std::vector<CT> pool = f->GetFieldBreakTapePool();
    EXPECT_EQ(pool.size(), 11u);  // the results are values of their own
  }
}

TEST(Generator, SuitsAvoidAThirdOpenCopy) {
  Level l;
  l.Hand(1, CT::c_2, ST::spades);
  const ST suits[] = {ST::spades, ST::spades, ST::clubs, ST::clubs, ST::diamonds, ST::diamonds};
  for (int32_t i = 0; i < 6; ++i) l.Field(2 + i, CT::c_7, suits[i], 200.0f * static_cast<float>(i));
  for (int32_t seed = 1; seed <= 10; ++seed) {
    auto f = Play(l, TestConfig(), seed);
    EXPECT_EQ(f->GetRandomSuitType(CT::c_7), ST::heart);
    const ST s = f->GetRandomSuitType(CT::c_9);
    EXPECT_TRUE(s == ST::heart || s == ST::diamonds || s == ST::clubs || s == ST::spades);
  }
}

// A copy in the hand pile takes its suit away only while it lies among the pile's top three.
TEST(Generator, FreeSuitsCountTheTopThreeOfTheHandPile) {
  auto deal = [](int32_t cards_on_top, int32_t seed) {
    Level l;
    l.Hand(1, CT::c_7, ST::heart);
    const ST open[] = {ST::diamonds, ST::clubs, ST::spades};
    for (int32_t i = 0; i < 3; ++i) l.Field(2 + i, CT::c_7, open[i], 200.0f * static_cast<float>(i));
    for (int32_t i = 0; i < cards_on_top; ++i)
      l.Add(100 + i, StartCardPlace::add_deck, CT::c_5, ST::spades, 0.0f, 0.0f, 100 - i);
    auto f = Play(l, TestConfig(), seed);
    for (int32_t i = 0; i < cards_on_top; ++i) f->OnCardTap(100 + i);
    EXPECT_EQ(f->GetHandDepth(f->GetCard(1)), cards_on_top);
    return f->GetRandomSuitType(CT::c_7);
  };
  bool other_than_heart = false;
  for (int32_t seed = 1; seed <= 12; ++seed) {
    EXPECT_EQ(deal(3, seed), ST::heart) << seed;  // the only suit no open copy holds
    EXPECT_EQ(deal(4, seed), ST::heart) << seed;
    other_than_heart = other_than_heart || deal(2, seed) != ST::heart;  // no free suit: any suit
  }
  EXPECT_TRUE(other_than_heart);
}

// The weighing rule applied end by end, as written: the reference for the model's weighing.
std::vector<std::pair<CT, int32_t>> WeighEndByEnd(GameFieldInfo& f, const std::vector<GameFieldInfo::Chain>& chains) {
  std::vector<std::pair<CT, int32_t>> out;
  std::map<CT, int32_t> pooled;
  const int32_t a = f.GetChainLenth(), open = a - f.user_chain_card_count;
  for (const auto& chain : chains) {
    const int32_t n = static_cast<int32_t>(chain.size());
    const bool front_is_break = f.IsChainBreakCard(chain.front());
    for (int32_t e = 0; e < (n > 1 ? 2 : 1); ++e) {
      const Cell* end = e == 0 ? chain.front() : chain.back();
      CT prev, next;
      f.GetNextChainCard(end->card, prev, next);
      for (CT r : {prev, next}) {
        if (f.IsChainStreakBreakCard(r)) continue;
        auto it = std::find_if(out.begin(), out.end(), [r](const auto& e) { return e.first == r; });
        if (it == out.end()) it = out.insert(out.end(), {r, 0});
        const int32_t d = f.GetGameCardCount(r);
        int32_t w = d < 4 ? d : 1000;
        const int32_t p = pooled[r];
        if (a >= 0 && n >= open) w += 10;
        if (a >= 0 && n + p >= open) w += 10;
        pooled[r] = p + n;
        if (!front_is_break && f.IsNextChainCardBreak(r)) w += 100;
        it->second = std::max(it->second, w);
      }
    }
  }
  return out;
}

std::vector<std::pair<CT, int32_t>> Weights(const GameFieldInfo& f) {
  std::vector<std::pair<CT, int32_t>> out;
  for (const auto& w : f.weigth_arr) out.emplace_back(w.card_type, w.weigth);
  return out;
}

// A small seeded sequence for the random fields: next(n) is in [0, n).
struct Draws {
  uint32_t r;
  int32_t operator()(uint32_t n) {
    r = r * 1103515245u + 12345u;
    return static_cast<int32_t>((r >> 16) % n);
  }
};

// A hand card and `open` field cards (ids 2..) of random ranks side by side; with `wild_odds` > 0,
// one card in that many is a wild card.
std::unique_ptr<GameFieldInfo> RandomOpenField(Draws& next, int32_t open, uint32_t wild_odds, int32_t seed) {
  Level l;
  l.Hand(1, CT::c_2, ST::spades);
  for (int32_t i = 0; i < open; ++i) {
    const CT rank = wild_odds > 0 && next(wild_odds) == 0 ? CT::wild : static_cast<CT>(1 + next(13));
    l.Field(2 + i, rank, ST::heart, 200.0f * static_cast<float>(i));
  }
  return Play(l, TestConfig(), seed);
}

// Random weighing inputs over such a field: plans, dealt counts, break cards (one in `break_odds`)
// and a streak block card.
void RandomWeighingInputs(GameFieldInfo& f, Draws& next, int32_t open, uint32_t break_odds) {
  f.chain_length.clear();
  if (next(4) != 0) f.chain_length.push_back(next(7));
  f.user_chain_card_count = next(5);
  for (auto& [rank, count] : f.card_count_dict) count = next(6);
  for (int32_t i = 0; i < open; ++i)
    if (next(break_odds) == 0) f.AddChainBreakCard(f.GetCard(2 + i));
  if (next(5) == 0) f.streak_block_cards.AddItem({2, f.GetCard(2)->card});
}

// Random open ranks, plans, dealt counts, break cards and streak block cards: the weighing equals
// the rule applied end by end.
TEST(Generator, WeighingMatchesTheRuleEndByEnd) {
  Draws next{99};
  for (int32_t round = 0; round < 300; ++round) {
    const int32_t open = 1 + next(9);
    auto f = RandomOpenField(next, open, 0, round + 1);
    RandomWeighingInputs(*f, next, open, 3);
    const auto& chains = f->GetReadyChains();
    const auto expected = WeighEndByEnd(*f, chains);
    f->ColleckChainWeigth(chains);
    EXPECT_EQ(Weights(*f), expected) << round;
  }
}

// Long chains on large fields, with open lengths on both sides of 255: the pools pass 255 (the
// weighing keeps them in bytes that saturate there) and the weighing still equals the rule.
TEST(Generator, WeighingOfLongChainsMatchesTheRuleEndByEnd) {
  Draws next{5};
  int32_t round = 0;
  for (const int32_t plan : {20, 254, 255, 256, 257, 300, 1000}) {
    for (int32_t i = 0; i < 3; ++i, ++round) {
      const int32_t open = 60 + next(40);
      auto f = RandomOpenField(next, open, 0, round + 1);
      RandomWeighingInputs(*f, next, open, 8);
      f->chain_length = {plan};
      f->user_chain_card_count = next(3);
      const auto& chains = f->GetReadyChains();
      const auto expected = WeighEndByEnd(*f, chains);
      f->ColleckChainWeigth(chains);
      EXPECT_EQ(Weights(*f), expected) << "plan " << plan << " round " << round;
    }
  }
}

// With five field cards or fewer left and a coin budget, a dealt card breaks the chain exactly when
// the first ready chain fits in the field cards left, and the plan stays as it was. Random ranks,
// wild and face-down cards, and a streak block card on the first card now and then.
TEST(Generator, NearTheEndTheFirstReadyChainDecidesTheBreak) {
  Draws next{43};
  int32_t breaks = 0;
  for (int32_t round = 0; round < 400; ++round) {
    const int32_t open = 1 + next(5);
    auto f = RandomOpenField(next, open, 6, round + 1);
    for (int32_t i = 0; i < open; ++i)
      if (next(4) == 0) f->GetCard(2 + i)->is_up = false;
    if (next(4) == 0) f->streak_block_cards.AddItem({2, f->GetCard(2)->card});
    f->total_level_coins = 100;
    f->is_plus_5_chain = false;
    f->chain_length = {9};
    f->user_chain_card_count = 0;
    const auto& chains = f->GetReadyChains();
    const bool fits = !chains.empty() && static_cast<int32_t>(chains.front().size()) <= f->GetFieldCardCount();
    breaks += fits ? 1 : 0;
    EXPECT_EQ(f->IsChainCard(), !fits) << round;
    EXPECT_EQ(f->chain_length, std::vector<int32_t>{9}) << round;
  }
  EXPECT_GT(breaks, 20);
  EXPECT_GT(400 - breaks, 20);
}

// Random open ranks, some of them face down: the chain length through each card equals passes over
// the live cards repeated until one appends nothing.
TEST(Generator, ChainLengthThroughACardMatchesRepeatedPasses) {
  Draws next{7};
  for (int32_t round = 0; round < 200; ++round) {
    const int32_t open = 1 + next(12);
    auto f = RandomOpenField(next, open, 0, round + 1);
    for (int32_t i = 0; i < open; ++i)
      if (next(4) == 0) f->GetCard(2 + i)->is_up = false;
    std::vector<const Cell*> live;
    for (int32_t i = 0; i < f->cardarr.Count(); ++i)
      if (f->IsLiveFieldCard(f->cardarr.arr[i].get())) live.push_back(f->cardarr.arr[i].get());
    for (const Cell* start : live) {
      std::vector<int32_t> ids = {start->card_id};
      CT last = start->card;
      for (bool added = true; added;) {
        added = false;
        for (const Cell* c : live)
          if (f->IsNeighbour(c->card, last) && std::find(ids.begin(), ids.end(), c->card_id) == ids.end()) {
            ids.push_back(c->card_id);
            last = c->card;
            added = true;
          }
      }
      EXPECT_EQ(f->GetReadyChainsLength(start), static_cast<int32_t>(ids.size())) << round;
    }
  }
}

// A deal after the chain check weighs the chains of the field as it is then, not as the check saw it.
TEST(Generator, DealAfterAChangedRankWeighsTheNewChains) {
  Level l;
  l.Hand(1, CT::c_2, ST::spades);
  const CT ranks[] = {CT::c_5, CT::c_6, CT::c_9, CT::c_10};
  for (int32_t i = 0; i < 4; ++i) l.Field(2 + i, ranks[i], ST::heart, 200.0f * static_cast<float>(i));
  l.Deck(100, std::vector<CT>(6, CT::none), ST::none);
  l.data.udc = 2;
  l.data.udcto = 2;
  GameFieldInfo::Config cfg = TestConfig();
  cfg.total_level_coins = 100;  // the check collects the chains with four field cards left
  for (int32_t seed = 1; seed <= 10; ++seed) {
    auto f = Play(l, cfg, seed);
    for (auto& [rank, count] : f->card_count_dict) count = 0;  // every weight under 20: the pick keeps them
    f->IsChainCard();
    f->GetCard(4)->card = CT::c_k;
    f->GetRandomNextChainCardDeck();
    const auto dealt = Weights(*f);
    f->ColleckChainWeigth(f->GetReadyChains());
    EXPECT_EQ(dealt, Weights(*f)) << seed;
  }
}

// A deck deal on a random field of `open` cards (wild and face-down cards among them) with random
// break cards, streak block cards and plans weighs the ready chains as the chain lists give them.
// With the planned draws done the deal picks among the weighed ranks and keeps them.
// `long_plan` > 0 plans a chain about that long, so the sizes of a large field's chains count.
void ExpectDealWeighsTheChainLists(Draws& next, int32_t open, int32_t round, int32_t long_plan = 0) {
  auto f = RandomOpenField(next, open, 12, round + 1);
  for (int32_t i = 0; i < open; ++i)
    if (next(5) == 0) f->GetCard(2 + i)->is_up = false;
  RandomWeighingInputs(*f, next, open, 4);
  if (long_plan > 0) f->chain_length = {long_plan / 2 + next(static_cast<uint32_t>(long_plan))};
  f->use_deck_count = 0;
  f->ColleckChainWeigth(f->GetReadyChains());
  const auto expected = Weights(*f);
  if (expected.empty()) return;  // no candidate: the deal falls back to the least dealt ranks
  for (int32_t deal = 0; deal < 2; ++deal) {  // the second deal reuses the first one's pairing
    f->GetRandomNextChainCardDeck();
    EXPECT_EQ(Weights(*f), expected) << "open " << open << " round " << round << " deal " << deal;
  }
}

// Random fields, past 64 live cards too.
TEST(Generator, DealWeighsTheChainsOfTheChainLists) {
  Draws next{31};
  for (int32_t round = 0; round < 240; ++round)
    ExpectDealWeighsTheChainLists(next, round % 8 == 7 ? 60 + next(20) : 1 + next(14), round);
}

// The chains are paired sixteen at a time, and a field past 240 live cards one chain at a time:
// fields around both limits.
TEST(Generator, DealWeighsTheChainsAroundThePairingBlocks) {
  Draws next{57};
  for (int32_t open : {15, 16, 17, 18, 32, 33, 34, 240, 241, 242, 320, 400})
    for (int32_t round = 0; round < 4; ++round) ExpectDealWeighsTheChainLists(next, open, round, open / 4);
}

// Random open and covered field cards of random ranks and suits (some without either), face-up
// deck cards and a few cards drawn to the pile: the suit and the break rank are those of the rule
// applied to the whole card list, and the use lists find a card by its id wherever it lies.
TEST(Generator, SuitsAndBreakRanksMatchTheRuleOverTheCardList) {
  Draws next{11};
  int32_t free_picks = 0, break_picks = 0;
  for (int32_t round = 0; round < 300; ++round) {
    const int32_t open = 1 + next(14);
    Level l = OpenRow(open, 6, 3, 5);
    auto f = Play(l, TestConfig(), round + 1);
    for (int32_t drawn = next(4); drawn > 0; --drawn) f->OnCardTap(100 + 3 - drawn);
    auto random_suit = [&next] { return next(6) == 0 ? ST::none : static_cast<ST>(1 + next(4)); };
    for (int32_t i = 0; i < f->cardarr.Count(); ++i) {
      Cell* c = f->cardarr.arr[i].get();
      if (f->IsHandCard(c)) continue;
      if (c->place == StartCardPlace::field) {
        c->is_up = next(4) != 0;
        c->card = next(6) == 0 ? CT::none : static_cast<CT>(1 + next(4));  // few ranks: many copies
        c->suit = random_suit();
      } else if (next(3) == 0) {
        c->is_up = true;  // an undrawn deck card face up
        c->card = static_cast<CT>(1 + next(4));
        c->suit = random_suit();
      }
    }
    if (next(3) == 0) f->GetUpHandCard()->card = CT::none;
    f->chain_break_cardarr.Clear();
    if (next(2) == 0) f->AddChainBreakCard(f->GetCard(2 + next(open)));
    for (auto& [rank, count] : f->card_count_dict) count = next(5);

    for (int32_t r = 0; r <= 5; ++r) {
      const CT rank = static_cast<CT>(r);
      XorShift128 draws = f->random;
      const std::vector<ST> free = f->GetFreeCardSuit(rank);
      ST want = free.empty() ? f->suitarr[draws.Index(4)] : free[draws.Index(static_cast<int32_t>(free.size()))];
      for (ST s : f->suitarr) {
        if (f->GetUpCardCount(rank, want) < 2) break;
        want = s;
      }
      free_picks += free.empty() ? 0 : 1;
      ASSERT_EQ(f->GetRandomSuitType(rank), want) << round << " rank " << r;
      ASSERT_EQ(f->random.Next(), draws.Next()) << round;  // the same draws
    }

    // The break rank: the ranks no live card, the hand's top card or a break card is next to, with
    // at most four open copies; the least dealt of them in rank order.
    const Cell* top = f->GetUpHandCard();
    std::vector<CT> pool = f->GetFieldBreakTapePool();
    std::erase_if(pool, [&](CT r) {
      return (top && f->IsNeighbour(r, top->card)) || f->IsNextChainCardBreak(r) || f->GetUpCardCount(r) > 4;
    });
    if (!pool.empty()) {
      ++break_picks;
      EXPECT_EQ(f->GetFieldAndHandBreakCardType(), f->GetLowUseCardType(pool)) << round;
    }

    // The use lists by id, at every length and position the four-a-step walk splits differently.
    f->use_deck_cardarr.Clear();
    for (int32_t i = 0; i < f->cardarr.Count() && i < 11; ++i) {
      const Cell* c = f->cardarr.arr[i].get();
      EXPECT_FALSE(f->IsDeckUseCardExists(c)) << round << " " << i;
      f->AddDeckUseCard(const_cast<Cell*>(c));
      for (int32_t j = 0; j <= i; ++j) EXPECT_TRUE(f->IsDeckUseCardExists(f->cardarr.arr[j].get())) << i << " " << j;
      EXPECT_EQ(f->use_deck_cardarr.Count(), i + 1);
    }
  }
  EXPECT_GT(free_picks, 300);
  EXPECT_GT(break_picks, 50);
}

TEST(StreakAssist, CyclesOfAssistedCardsAndWaits) {
  // Twelve fixed cards climbing from the hand, each covering an open card that it uncovers.
  Level l;
  l.Hand(1, CT::c_2, ST::spades);
  for (int32_t i = 0; i < 12; ++i) {
    const float x = -2400.0f + 400.0f * static_cast<float>(i);
    l.Field(2 + i, static_cast<CT>(2 + i), ST::spades, x, 0.0f, 5);
    l.Field(50 + i, CT::none, ST::none, x, 60.0f, 1);
  }
  l.Deck(100, {CT::c_k, CT::c_k});
  GameFieldInfo::Config cfg = TestConfig();
  cfg.streak_arr = {{ST::heart, CT::c_9}, {ST::clubs, CT::c_10}};
  cfg.is_assis_streak_no_wild = true;
  for (int32_t seed = 1; seed <= 10; ++seed) {
    auto f = Play(l, cfg, seed);
    const int32_t first_wait = f->streak_delta_wait;
    ASSERT_TRUE(first_wait == 0 || first_wait == 1);
    std::vector<int32_t> assisted;  // taps whose uncovered card was an assisted one
    std::vector<int32_t> wait_after;
    for (int32_t i = 0; i < 12; ++i) {
      f->is_bot_assist_streak_last_card = false;
      f->OnCardTap(2 + i);
      if (f->is_bot_assist_streak_last_card) assisted.push_back(i);
      wait_after.push_back(f->streak_delta_wait);
      if (assisted.size() == 2 && assisted.back() == i) {
        // The pair leaves play, so the next cycle has steps to help with again.
        f->GetCard(50 + assisted[0])->place = StartCardPlace::hand;
        f->GetCard(50 + assisted[1])->place = StartCardPlace::hand;
      }
    }
    ASSERT_GE(assisted.size(), 3u) << seed;
    EXPECT_EQ(assisted[0], first_wait);
    const Cell* first = f->GetCard(50 + assisted[0]);
    const Cell* second = f->GetCard(50 + assisted[1]);
    EXPECT_EQ(first->card, CT::c_9);
    EXPECT_EQ(first->suit, ST::heart);
    EXPECT_EQ(second->card, CT::c_10);
    EXPECT_EQ(second->suit, ST::clubs);
    EXPECT_EQ(assisted[1], assisted[0] + 1);
    // After a cycle of two the assist waits 5 to 7 field plays.
    const int32_t pause = wait_after[assisted[1]] + 1;
    EXPECT_GE(pause, 5);
    EXPECT_LE(pause, 7);
    EXPECT_EQ(assisted[2], assisted[1] + pause) << seed;
    EXPECT_EQ(f->GetCard(50 + assisted[2])->card, CT::c_9);
  }
}

TEST(StreakAssist, PatternsOfAnyCardAreNeverAssisted) {
  auto f = Play(OpenRow(2, 2, 0, 0));
  f->streak_arr = {{ST::any, CT::any}, {ST::none, CT::any}, {ST::any, CT::none}};
  f->is_assis_streak_no_wild = true;
  f->streak_delta_wait = 0;
  EXPECT_FALSE(f->IsComplexStreak());
  EXPECT_FALSE(f->IsStreakCard());
}

TEST(StreakAssist, AssistInfoClamps) {
  GameFieldInfo::AssistInfo a;
  a.mach_min = 4;
  a.mach_max = 3;
  a.bonus_min = 9;
  a.bonus_max = 20;
  a.no_mach_count = -3;
  a.CheckValues();
  EXPECT_EQ(a.mach_min, 4);
  EXPECT_EQ(a.mach_max, 5);
  EXPECT_EQ(a.bonus_min, 9);
  EXPECT_EQ(a.bonus_max, 10);
  EXPECT_EQ(a.no_mach_count, 0);
  EXPECT_EQ(a.GetCopy().mach_max, 5);
}

}  // namespace
