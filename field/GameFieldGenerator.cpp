// Card-value generator: the plan of chains and breaks, the ready chains on the field, and the choice
// of rank and suit for every card a level leaves open. Every draw comes from the model's one
// generator, in a fixed order, so a seed replays a level exactly.
#include <algorithm>
#include <array>
#include <bit>
#include <emmintrin.h>
#include <limits>
#include <tuple>
#include <type_traits>

#include "engine/core/Log.h"
#include "field/GameFieldInfo.h"

namespace {

bool IsRank(CardType c) {
  const auto v = static_cast<int32_t>(c);
  return v >= static_cast<int32_t>(CardType::c_2) && v <= static_cast<int32_t>(CardType::c_a);
}

// A uniform pick among the weighed ranks at or under the limit, without building the pool: the
// same draw and the same rank as indexing the filtered list.
bool PickWeigthLimit(const std::vector<GameFieldInfo::CardWeigthInfo>& weigths, int32_t limit, XorShift128& random,
                     CardType& out) {
  // The ranks under the limit gathered in one pass, a store per rank and a count: the weights are
  // random, and a compiler turns a select on them into a branch.
  constexpr size_t kHeld = 64;  // more than the kinds a weighing or the dealt counts hold
  std::array<CardType, kHeld> under;
  if (weigths.size() <= kHeld) [[likely]] {
    int32_t n = 0;
    for (const auto& w : weigths) {
      under[static_cast<size_t>(n)] = w.card_type;
      n += w.weigth <= limit ? 1 : 0;
    }
    if (n == 0) return false;
    out = under[static_cast<size_t>(random.Index(n))];
    return true;
  }
  int32_t n = 0;
  for (const auto& w : weigths) n += w.weigth <= limit ? 1 : 0;
  if (n == 0) return false;
  int32_t k = random.Index(n);
  for (const auto& w : weigths) {
    if (w.weigth > limit) continue;
    if (k-- == 0) {
      out = w.card_type;
      break;
    }
  }
  return true;
}

// The bits of a kind's two neighbours in the rank cycle. Kinds past the table share its last slot,
// which is no rank: like any kind that is not a rank it has the neighbours of a two and is next to
// nothing.
constexpr std::array<uint32_t, field_ranks::kSlots> kNeighbourBits = [] {
  std::array<uint32_t, field_ranks::kSlots> out{};
  for (size_t k = 0; k < out.size(); ++k)
    out[k] = 1u << static_cast<uint32_t>(field_ranks::kPrev[k]) | 1u << static_cast<uint32_t>(field_ranks::kNext[k]);
  return out;
}();
static_assert(static_cast<uint32_t>(CardType::any) < field_ranks::kSlots - 1);

// The same for a live card's kind: a card without a rank (slot 0) rules out nothing, so a scan
// needs only the card's face for a mask.
constexpr std::array<uint32_t, field_ranks::kSlots> kRankedNeighbourBits = [] {
  std::array<uint32_t, field_ranks::kSlots> out = kNeighbourBits;
  out[static_cast<size_t>(CardType::none)] = 0;
  return out;
}();

uint32_t NeighbourSlot(CardType r) {
  return std::min(static_cast<uint32_t>(r), static_cast<uint32_t>(field_ranks::kSlots - 1));
}

constexpr uint32_t kSuitSlots = 8;  // every suit kind; a suit outside them is neither free nor counted

// A suit for a rank from the suits its open copies take (one bit per suit kind) and its open copies
// per suit (`up_count`): a free suit at random, else any; then rarely the same card open twice, and
// after the fourth suit of the list the suit stands.
template <class UpCount>
SuitType PickSuit(uint32_t taken, UpCount up_count, XorShift128& random, const std::array<SuitType, 4>& suitarr) {
  constexpr std::array<SuitType, 4> kSuits = {SuitType::heart, SuitType::diamonds, SuitType::clubs, SuitType::spades};
  std::array<SuitType, 4> free;
  int32_t n = 0;
  for (SuitType s : kSuits) {  // the open copies' suits are random: a select, not a branch
    free[n] = s;
    n += (taken >> static_cast<uint32_t>(s) & 1u) == 0 ? 1 : 0;
  }
  SuitType suit = n == 0 ? suitarr[random.Index(4)] : free[random.Index(n)];
  for (SuitType next : suitarr) {
    if (up_count(suit) < 2) break;
    suit = next;
  }
  return suit;
}

// The cards of the pile's top three ids, one card per id from the index by id (valid when no id is
// listed twice): a card in the pile lies at depth 2 or less exactly when its id is among the top
// three entries (membership is by id, and the depth is that of the topmost entry with the id).
template <class Pile, class Fn>
void ForPileTopThree(const Pile& pile, const std::vector<Cell*>& card_by_id, Fn fn) {
  const int32_t piled = pile.Count();
  int32_t seen[3];
  for (int32_t d = 0; d < 3 && d < piled; ++d) {
    const int32_t id = pile.arr[static_cast<size_t>(piled - 1 - d)]->card_id;
    seen[d] = id;
    if (id < 0 || static_cast<size_t>(id) >= card_by_id.size() || (d > 0 && id == seen[0]) || (d > 1 && id == seen[1]))
      continue;
    if (const Cell* c = card_by_id[static_cast<size_t>(id)]) fn(c);
  }
}

// Whether a card of the id is listed. The use lists grow through a level (a deck card or a field
// card per move) and a hit is rare, so four entries are tested a step with their compares or'd:
// one branch per step instead of one per entry. The last step tests the list's last four entries
// (an entry seen twice is no harm to a membership test), so no loop's length follows the list's
// length modulo four.
bool ListsId(const cPoolInfo<Cell>& list, int32_t id) {
  const Cell* const* a = list.arr.data();
  const int32_t n = list.Count();
  if (n < 4) {
    if (n <= 0) return false;
    return (a[0]->card_id == id) | (a[n > 1 ? 1 : 0]->card_id == id) | (a[n - 1]->card_id == id);
  }
  for (int32_t i = 0; i + 4 < n; i += 4)
    if ((a[i]->card_id == id) | (a[i + 1]->card_id == id) | (a[i + 2]->card_id == id) | (a[i + 3]->card_id == id))
      return true;
  const Cell* const* t = a + (n - 4);
  return (t[0]->card_id == id) | (t[1]->card_id == id) | (t[2]->card_id == id) | (t[3]->card_id == id);
}

// Whether a ready chain exists: some face-up ranked field card outside the pile that is no streak
// block card (it starts one).
bool HasReadyChain(const std::vector<Cell*>& field, const GameFieldInfo& f) {
  const bool blocks = f.streak_block_cards.Count() > 0;
  for (const Cell* c : field)
    if (c->is_up && c->card != CardType::none && !(blocks && f.IsChainStreakBreakCard(c->card_id))) return true;
  return false;
}

}  // namespace

// ---- Plan ----

void GameFieldInfo::CreateGamePlan() {
  chain_length.clear();
  tmp_chain_length.clear();
  if (use_deck_count <= 0) {
    chain_length.push_back(original_field_card_count);
    return;
  }
  // The lengths cover the field and may pass it by up to 4.
  for (int32_t n = original_field_card_count; n > 0;) {
    const int32_t len = 3 + random.Index(3);
    tmp_chain_length.push_back(len);
    n -= len;
  }
  while (static_cast<int32_t>(tmp_chain_length.size()) < use_deck_count) tmp_chain_length.push_back(0);
  while (!tmp_chain_length.empty()) {
    const int32_t i = random.Index(static_cast<int32_t>(tmp_chain_length.size()));
    chain_length.push_back(tmp_chain_length[i]);
    tmp_chain_length.erase(tmp_chain_length.begin() + i);
  }
}

bool GameFieldInfo::IsChainCard() {
  if (chain_length.empty()) return true;
  if (total_level_coins > 0) {
    if (is_plus_5_chain) [[unlikely]] {
      // A five-extra-cards use gives a short extra chain (or, the first time, maybe a break); rare,
      // so out of the usual path's code. False: a break, the plan untouched.
      const bool planned = [this]() __attribute__((noinline, cold)) {
        user_chain_card_count = 0;
        is_plus_5_chain = false;
        if (user_plus_5_level_count == 1) {
          if (random.Index(100) >= 50) return false;
          chain_length.push_back(1);
        } else if (user_plus_5_level_count == 2) {
          chain_length.push_back(1 + random.Index(2));
        } else {
          chain_length.push_back(2 + random.Index(2));
        }
        for (int32_t zeros = random.Index(3); zeros > 0; --zeros) chain_length.push_back(0);
        return true;
      }();
      if (!planned) return false;
    } else {
      // Near the end of the field a ready chain that fits in the field cards left means a break. A
      // chain holds distinct live field cards, so it always fits: one existing is enough, and
      // finding one reads no random draw.
      if (GetFieldCardCount() <= 5 && HasReadyChain(live_field_, *this)) return false;
    }
  }
  if (user_chain_card_count < chain_length.front()) return true;
  chain_length.erase(chain_length.begin());
  if (chain_length.empty()) chain_length.push_back(3 + random.Index(3));
  user_chain_card_count = 0;
  return false;
}

void GameFieldInfo::InitCardChain() {
  // Dealing a card changes no other card, so the deal keeps the live cards (collected once) and the
  // open cards still without a rank up to date itself: a dealt card leaves the open list and joins
  // the live cards at its place in list order. Places are indexes into the kept field list.
  constexpr size_t kHeld = 128;  // a larger field collects for every deal
  SyncLiveLists();
  const bool hold = live_field_.size() <= kHeld;
  std::array<int32_t, kHeld> live_at, open_at;
  CardList open = card_pool.Get();
  open->Clear();
  if (hold) {
    CollectLiveFieldCards();
    size_t next_live = 0;
    for (size_t i = 0; i < live_field_.size(); ++i) {
      Cell* c = live_field_[i];
      if (next_live < chain_live_.size() && chain_live_[next_live] == c) {
        live_at[next_live++] = static_cast<int32_t>(i);
      } else if (c->is_up && c->card == CardType::none) {
        open_at[static_cast<size_t>(open->Count())] = static_cast<int32_t>(i);
        open->AddItem(c);
      }
    }
  } else {
    // The open field cards still without a rank, in card-list order.
    const HandView hand = GetHandView();
    for (int32_t i = 0; i < cardarr.Count(); ++i) {
      Cell* c = cardarr.arr[i].get();
      if (c->place == StartCardPlace::field && c->is_up && c->card == CardType::none && !hand.Has(c))
        open->AddItem(c);
    }
  }
  int32_t picked = -1;
  auto pick = [this, &open, &picked]() -> Cell* {
    if (open->Count() == 0) return nullptr;
    picked = open->Count() == 1 ? 0 : random.Index(open->Count());
    return open->arr[static_cast<size_t>(picked)];
  };
  auto dealt = [&](Cell* c) {
    if (c->card == CardType::none) return;
    const int32_t at = hold ? open_at[static_cast<size_t>(picked)] : 0;
    open->RemoveItem(picked);
    if (!hold) return;
    std::move(open_at.begin() + picked + 1, open_at.begin() + open->Count() + 1, open_at.begin() + picked);
    size_t to = chain_live_.size();
    while (to > 0 && live_at[to - 1] > at) --to;
    std::move_backward(live_at.begin() + static_cast<std::ptrdiff_t>(to),
                       live_at.begin() + static_cast<std::ptrdiff_t>(chain_live_.size()),
                       live_at.begin() + static_cast<std::ptrdiff_t>(chain_live_.size() + 1));
    live_at[to] = at;
    chain_live_.insert(chain_live_.begin() + static_cast<std::ptrdiff_t>(to), c);
    chain_rank_.insert(chain_rank_.begin() + static_cast<std::ptrdiff_t>(to), c->card);
    ++live_rank_count_[std::min(static_cast<uint32_t>(c->card), static_cast<uint32_t>(live_rank_count_.size() - 1))];
  };

  Cell* card = pick();
  Cell* previous = GetUpHandCard();
  if (previous) {
    if (previous->suit == SuitType::none) previous->suit = suitarr[random.Index(4)];
    if (previous->card == CardType::none) previous->card = GetRandomCard();
  }
  // Suits the same way: the open cards of the other lists and of the pile's top three change no
  // more than the field's, so their suits are taken per rank once (as GetRandomSuitType takes them
  // when no id is listed twice).
  const bool hold_suits = hold && CardIdsUnique();
  std::array<uint8_t, field_ranks::kSlots> taken_by_rank{};
  if (hold_suits) {
    auto take = [&taken_by_rank](const Cell* c) {
      const auto k = static_cast<uint32_t>(c->card), s = static_cast<uint32_t>(c->suit);
      if (c->is_up && k < taken_by_rank.size() && s < kSuitSlots) taken_by_rank[k] |= static_cast<uint8_t>(1u << s);
    };
    for (const std::vector<Cell*>* list : {&live_deck_, &live_other_})
      for (const Cell* c : *list) take(c);
    ForPileTopThree(hand_card_arr, card_by_id_, take);
  }
  // The live field cards' suits per rank, kept as the cards join (they are taken too, in the same
  // masks): a card's rank and suit do not change during the deal, and the one being dealt has no
  // suit yet (its slot is never asked).
  std::array<std::array<uint8_t, kSuitSlots>, field_ranks::kSlots> up_field{};
  auto count_field = [&taken_by_rank, &up_field](const Cell* c) {
    const auto k = static_cast<uint32_t>(c->card), s = static_cast<uint32_t>(c->suit);
    if (k >= taken_by_rank.size() || s >= kSuitSlots) return;
    taken_by_rank[k] |= static_cast<uint8_t>(1u << s);
    up_field[k][s] += up_field[k][s] < 255 ? 1 : 0;  // held at 255: the pick only asks whether under two
  };
  if (hold_suits)
    for (const Cell* c : chain_live_) count_field(c);
  auto held_suit = [&](CardType r) {
    const auto k = static_cast<uint32_t>(r);
    if (r == CardType::none || k >= taken_by_rank.size()) return GetRandomSuitType(r);
    const uint32_t taken = taken_by_rank[k];
    std::array<int32_t, kSuitSlots> up;
    for (size_t s = 0; s < kSuitSlots; ++s) up[s] = up_field[k][s];
    if (const Cell* top = GetUpHandCard(); top && top->card == r && static_cast<uint32_t>(top->suit) < kSuitSlots)
      ++up[static_cast<uint32_t>(top->suit)];
    auto up_count = [this, r, &up](SuitType s) {
      return static_cast<uint32_t>(s) < kSuitSlots ? up[static_cast<uint32_t>(s)] : GetUpCardCount(r, s);
    };
    return PickSuit(taken, up_count, random, suitarr);
  };
  chain_live_held_ = hold;
  while (card) {
    if (IsChainCard()) {
      card->card = GetRandomNextChainCardField();
      // At the start each chain card advances the counter by two.
      user_chain_card_count += 1;
    } else {
      if (previous) AddChainBreakCard(previous);
      card->card = GetRandomBreakChainCard(previous ? previous->card : CardType::none);
    }
    dealt(card);  // the suit's scan sees the card with its rank, as a scan of the field would
    if (card->suit == SuitType::none) card->suit = hold_suits ? held_suit(card->card) : GetRandomSuitType(card->card);
    if (hold_suits && card->card != CardType::none) count_field(card);  // it joined the live cards
    AddChainCardCount(card->card);
    previous = card;
    card = pick();
  }
  chain_live_held_ = false;
  card_pool.Recycle(open);
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (c->is_up && c->suit == SuitType::none) c->suit = GetRandomSuitType(c->card);
  }
}

void GameFieldInfo::InitStreak() {
  num_card_streak = 0;
  streak_delta_wait = random.Index(2);
}

// ---- Bookkeeping ----

void GameFieldInfo::AddChainBreakCard(Cell* card) {
  if (!IsChainBreakCard(card)) chain_break_cardarr.AddItem(card);
}

bool GameFieldInfo::IsChainBreakCard(const Cell* card) const { return ListsId(chain_break_cardarr, card->card_id); }

void GameFieldInfo::RemoveRandomChainBreakCard() {
  if (chain_break_cardarr.Count() == 0) return;
  chain_break_cardarr.RemoveItem(random.Index(chain_break_cardarr.Count()));
}

int32_t& RankCounts::operator[](CardType k) {
  static thread_local int32_t scratch;
  if (!Fits(k)) return scratch = 0;
  if (auto it = find(k); it != end()) return it->second;
  int32_t at = n;
  while (at > 0 && items[static_cast<size_t>(at - 1)].first > k) --at;
  for (int32_t i = n; i > at; --i) items[static_cast<size_t>(i)] = items[static_cast<size_t>(i - 1)];
  items[static_cast<size_t>(at)] = {k, 0};
  ++n;
  for (int32_t i = 0; i < n; ++i) slot[static_cast<uint32_t>(items[static_cast<size_t>(i)].first)] = static_cast<int8_t>(i + 1);
  return items[static_cast<size_t>(at)].second;
}

void GameFieldInfo::AddChainCardCount(CardType card) {
  auto it = card_count_dict.find(card);
  if (it != card_count_dict.end()) it->second += 1;
}

int32_t GameFieldInfo::GetGameCardCount(CardType card) const { return card_count_dict.Count(card); }

void GameFieldInfo::AddDeckUseCard(Cell* card) {
  if (!IsDeckUseCardExists(card)) use_deck_cardarr.AddItem(card);
}

bool GameFieldInfo::IsDeckUseCardExists(const Cell* card) const { return ListsId(use_deck_cardarr, card->card_id); }

bool GameFieldInfo::IsFieldUseCardExists(const Cell* card) const { return ListsId(use_field_cardarr, card->card_id); }

bool GameFieldInfo::IsCompleteDeckControl() const { return use_deck_count - use_deck_cardarr.Count() <= 0; }

void GameFieldInfo::AddLevelUseCoins(int32_t coins) { total_level_coins = std::max(0, total_level_coins - coins); }

// ---- Ready chains ----

// Chains keep their buffers from call to call; only the live cards take part in the pairing.
void GameFieldInfo::CollectLiveFieldCards() {
  // The kept list of field cards outside the hand pile, in card-list order.
  SyncLiveLists();
  // The buffers keep their capacity, so filling them neither allocates nor clears slots first. (A
  // fill without a branch per card took more instructions than its mispredicts cost.)
  chain_live_.clear();
  chain_rank_.clear();
  if (chain_live_.capacity() < live_field_.size()) [[unlikely]] {
    chain_live_.reserve(live_field_.size());
    chain_rank_.reserve(live_field_.size());
  }
  live_rank_count_.fill(0);
  for (Cell* c : live_field_) {
    const CardType r = c->card;
    if (c->is_up && r != CardType::none) {
      chain_live_.push_back(c);
      chain_rank_.push_back(r);
      // The last slot is no kind: kinds past the table count there, unread.
      ++live_rank_count_[std::min(static_cast<uint32_t>(r), static_cast<uint32_t>(live_rank_count_.size() - 1))];
    }
  }
}

void GameFieldInfo::CollectChains(std::vector<Chain>& out) {
  CollectLiveFieldCards();
  auto neighbours = [this](CardType r, CardType& prev, CardType& next) { GetNextChainCard(r, prev, next); };
  const size_t live = chain_live_.size();
  size_t used = 0;
  for (size_t s = 0; s < live; ++s) {
    Cell* start = chain_live_[s];
    if (streak_block_cards.Count() > 0 && IsChainStreakBreakCard(start->card_id)) continue;
    if (used == out.size()) {
      if (spare_chains_.empty()) {
        out.emplace_back();
      } else {
        out.push_back(std::move(spare_chains_.back()));
        spare_chains_.pop_back();
      }
    }
    Chain& chain = out[used++];
    chain.clear();
    chain.push_back(start);
    CardType prev, next;
    neighbours(start->card, prev, next);
    for (size_t d = 0; d < live; ++d) {
      const CardType r = chain_rank_[d];
      if (d == s || (r != prev && r != next)) continue;
      chain.push_back(chain_live_[d]);
      neighbours(r, prev, next);
    }
  }
  while (out.size() > used) {
    spare_chains_.push_back(std::move(out.back()));
    out.pop_back();
  }
}

const std::vector<GameFieldInfo::Chain>& GameFieldInfo::GetReadyChains() {
  CollectChains(match_card_chain);
  return match_card_chain;
}

const std::vector<GameFieldInfo::Chain>& GameFieldInfo::GetControlReadyChains() {
  CollectChains(control_match_card_chain);
  return control_match_card_chain;
}

namespace {

// A rank's place in the cycle (0 for a two, 12 for an ace); a kind that is not a rank starts a
// chain as a two and, as a card met on the walk, takes the value kNoRank, which neighbours nothing.
constexpr uint8_t kNoRank = 0x80;
constexpr std::array<uint8_t, field_ranks::kSlots> kCyclePlace = [] {
  std::array<uint8_t, field_ranks::kSlots> out{};
  out.fill(kNoRank);
  for (size_t i = 0; i < field_ranks::kOrder.size(); ++i)
    out[static_cast<size_t>(field_ranks::kOrder[i])] = static_cast<uint8_t>(i);
  return out;
}();

using Lanes = uint8_t __attribute__((vector_size(16)));
constexpr size_t kLaneLive = 240;  // sizes, places and card indexes fit a byte

// The ready chains' ends, sixteen chains at once, one per byte lane: a lane holds its chain's last
// rank (as a place in the cycle), size and last card. The cards' ranks are random, so a walk step
// is a select per lane rather than a branch per card. `skip(s)`: no chain starts at live card s.
template <class Out, class Skip>
void PairChainEndsByLanes(const std::vector<CardType>& ranks, Out& out, Skip skip) {
  const size_t live = ranks.size();
  alignas(16) std::array<uint8_t, kLaneLive + 16> place, start;
  std::fill_n(start.begin() + static_cast<std::ptrdiff_t>(live), 16, uint8_t{0});  // the last block's spare lanes
  for (size_t d = 0; d < live; ++d) {
    const auto k = static_cast<uint32_t>(ranks[d]);
    place[d] = k < field_ranks::kSlots ? kCyclePlace[k] : kNoRank;
    start[d] = place[d] == kNoRank ? 0 : place[d];  // a kind that is not a rank has a two's neighbours
  }
  constexpr Lanes kLaneIds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (size_t first = 0; first < live; first += 16) {
    Lanes last;
    __builtin_memcpy(&last, start.data() + first, sizeof last);
    const Lanes self = kLaneIds + static_cast<uint8_t>(first);
    Lanes n = Lanes{} + uint8_t{1}, back = self, at = Lanes{};
    for (size_t d = 0; d < live; ++d, at += uint8_t{1}) {
      const Lanes card = Lanes{} + place[d];
      // A neighbour is one place up or down the cycle of 13: byte differences 1 or 255, or 12 or 244
      // across the ace; the smaller of a difference and its negation is then 1 or 12.
      const Lanes diff = card - last, neg = last - card;
      const Lanes dist = diff < neg ? diff : neg;
      const Lanes next = (Lanes)((dist == 1) | (dist == 12));
      const Lanes hit = next & (Lanes)(self != at);  // the start card itself is passed over
      last = (card & hit) | (last & ~hit);
      n -= hit;
      back = (at & hit) | (back & ~hit);
    }
    alignas(16) uint8_t sizes[16], backs[16];
    __builtin_memcpy(sizes, &n, sizeof sizes);
    __builtin_memcpy(backs, &back, sizeof backs);
    for (size_t s = first; s < live && s < first + 16; ++s) {
      if (skip(s)) continue;
      out.push_back({static_cast<int32_t>(s), backs[s - first], sizes[s - first]});
    }
  }
}

// The walk of CollectChains, keeping only each chain's size and last card, one chain at a time
// (fields past the lanes' reach: out of the usual path's code).
template <class Out, class Skip>
[[gnu::noinline, gnu::cold]] void PairChainEndsOneByOne(const std::vector<CardType>& ranks, Out& out, Skip skip) {
  const size_t live = ranks.size();
  std::vector<uint8_t> slots(live);
  for (size_t d = 0; d < live; ++d) slots[d] = static_cast<uint8_t>(NeighbourSlot(ranks[d]));
  for (size_t s = 0; s < live; ++s) {
    if (skip(s)) continue;
    uint32_t next_to = kNeighbourBits[slots[s]];
    size_t back = s;
    int32_t n = 1;
    auto walk = [&](size_t from, size_t to) {
      for (size_t d = from; d < to; ++d) {
        const uint32_t k = slots[d];
        if ((next_to >> k & 1u) == 0) continue;
        ++n;
        back = d;
        next_to = kNeighbourBits[k];
      }
    };
    walk(0, s);  // the start card itself is passed over
    walk(s + 1, live);
    out.push_back({static_cast<int32_t>(s), static_cast<int32_t>(back), n});
  }
}

}  // namespace

const std::vector<GameFieldInfo::ChainEnds>& GameFieldInfo::CollectChainEnds() {
  if (!chain_live_held_) CollectLiveFieldCards();
  const bool blocks = streak_block_cards.Count() > 0;
  if (ends_held_ && !blocks && ends_rank_ == chain_rank_) return chain_ends_;
  chain_ends_.clear();
  auto skip = [this, blocks](size_t s) { return blocks && IsChainStreakBreakCard(chain_live_[s]->card_id); };
  if (chain_rank_.size() <= kLaneLive) [[likely]] {
    PairChainEndsByLanes(chain_rank_, chain_ends_, skip);
  } else {
    PairChainEndsOneByOne(chain_rank_, chain_ends_, skip);
  }
  ends_held_ = !blocks;
  if (ends_held_) ends_rank_ = chain_rank_;
  return chain_ends_;
}

int32_t GameFieldInfo::GetReadyChainsLength(const Cell* card) {
  std::vector<Cell*>& chain = length_chain_;
  chain.clear();
  chain.push_back(const_cast<Cell*>(card));
  if (!chain_live_held_) CollectLiveFieldCards();
  // Chain membership by id from stamps; an id out of the stamps' range is looked up in the chain.
  chain_ids_.NewRound();
  auto in_chain = [this, &chain](int32_t id) {
    if (id >= 0 && id < IdStamps::kMaxId) return chain_ids_.Has(id);
    for (const Cell* c : chain)
      if (c->card_id == id) return true;
    return false;
  };
  chain_ids_.Mark(card->card_id);
  uint32_t next_to = kNeighbourBits[NeighbourSlot(card->card)];
  // Passes over the live cards, repeated until one appends nothing, are one walk round the list
  // that may stop a whole round after its last append: without an append nothing the test reads
  // changes, so no later pass could append either.
  const size_t live = chain_live_.size();
  for (size_t d = 0, quiet = 0; quiet < live; d = d + 1 == live ? 0 : d + 1) {
    const uint32_t k = NeighbourSlot(chain_rank_[d]);
    if ((next_to >> k & 1u) == 0) {
      ++quiet;
      continue;
    }
    Cell* c = chain_live_[d];
    if (in_chain(c->card_id)) {
      ++quiet;
      continue;
    }
    chain.push_back(c);
    chain_ids_.Mark(c->card_id);
    next_to = kNeighbourBits[k];
    quiet = 0;
  }
  return static_cast<int32_t>(chain.size());
}

bool GameFieldInfo::IsForHandCardExists() const {
  const Cell* top = GetUpHandCard();
  if (!top) return false;
  if (top->card == CardType::wild) return true;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    if (IsLiveFieldCard(c) && IsNeighbour(c->card, top->card)) return true;
  }
  return false;
}

int32_t GameFieldInfo::GetMaxChain() {
  int32_t best = 0;
  for (const Chain& c : GetReadyChains()) best = std::max(best, static_cast<int32_t>(c.size()));
  return best;
}

int32_t GameFieldInfo::GetFieldChainLength(Cell* card, CardType rank) {
  card->card = rank;
  int32_t best = 0;
  for (const Chain& c : GetControlReadyChains())
    if (std::find(c.begin(), c.end(), card) != c.end()) best = std::max(best, static_cast<int32_t>(c.size()));
  card->card = CardType::none;
  return best;
}

int32_t GameFieldInfo::GetFieldChainLengthFromCard(Cell* card, CardType rank) {
  card->card = rank;
  int32_t best = 0;
  for (const Chain& c : GetControlReadyChains())
    if (!c.empty() && (c.front() == card || c.back() == card)) best = std::max(best, static_cast<int32_t>(c.size()));
  card->card = CardType::none;
  return best;
}

// ---- Weighing ----

namespace {

// The weighing's sums, one lane per rank slot: every neighbour is a rank (kinds 1 to 13), so 16
// lanes hold them all. An end adds to the lanes of its two neighbours at once, so no branch or
// store per rank.
//
// Narrow lanes are bytes that saturate. The sums are only compared with the open length, and a
// sum held at 255 compares as the true one whenever that length is at most 255.
struct NarrowSlots {
  using V = uint8_t __attribute__((vector_size(16)));
  static constexpr int32_t kMax = 255;
  static V Splat(int32_t v) { return V{} + static_cast<uint8_t>(std::min(v, kMax)); }  // v >= 0
  static V All(bool flag) { return V{} - static_cast<uint8_t>(flag); }
  static V Add(V a, V b) { return (V)_mm_adds_epu8((__m128i)a, (__m128i)b); }
  static V Max(V a, V b) { return (V)_mm_max_epu8((__m128i)a, (__m128i)b); }
  static V Bits(uint32_t bits) {  // all ones in the lanes of the set bits
    // The low byte to lanes 0 to 7, the next one to lanes 8 to 15.
    __m128i x = _mm_cvtsi32_si128(static_cast<int32_t>(bits));
    x = _mm_unpacklo_epi8(x, x);
    x = _mm_unpacklo_epi16(x, x);
    const V b = (V)_mm_unpacklo_epi32(x, x);
    constexpr V kBit = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    return (V)((b & kBit) != 0);
  }
  static V AtLeast(V v, int32_t least) {  // `least` in [0, kMax]
    const __m128i x = (__m128i)v;
    return (V)_mm_cmpeq_epi8(_mm_max_epu8(x, (__m128i)Splat(least)), x);
  }
  static V NonZero(V v) { return (V)(v != 0); }
  static void Store(V v, std::array<uint8_t, 16>& out) { __builtin_memcpy(out.data(), &v, sizeof v); }
};

// Plain 32-bit lanes, for an open length past the narrow lanes' reach (a plan longer than 255
// cards): rare, so kept simple.
struct WideSlots {
  struct V {
    std::array<int32_t, 16> a;
    template <class Fn>
    friend V Each(const V& x, const V& y, Fn fn) {
      V out;
      for (size_t i = 0; i < 16; ++i) out.a[i] = fn(x.a[i], y.a[i]);
      return out;
    }
    friend V operator&(const V& x, const V& y) { return Each(x, y, [](int32_t p, int32_t q) { return p & q; }); }
    friend V operator|(const V& x, const V& y) { return Each(x, y, [](int32_t p, int32_t q) { return p | q; }); }
    friend V operator~(const V& x) { return Each(x, x, [](int32_t p, int32_t) { return ~p; }); }
  };
  static constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  static V Splat(int32_t v) {
    V out;
    out.a.fill(v);
    return out;
  }
  static V All(bool flag) { return Splat(-static_cast<int32_t>(flag)); }
  static V Add(const V& x, const V& y) { return Each(x, y, [](int32_t p, int32_t q) { return p + q; }); }
  static V Max(const V& x, const V& y) { return Each(x, y, [](int32_t p, int32_t q) { return std::max(p, q); }); }
  static V Bits(uint32_t bits) {
    V out;
    for (uint32_t i = 0; i < 16; ++i) out.a[i] = -static_cast<int32_t>(bits >> i & 1u);
    return out;
  }
  static V AtLeast(const V& x, int32_t least) {
    return Each(x, x, [least](int32_t p, int32_t) { return -static_cast<int32_t>(p >= least); });
  }
  static V NonZero(const V& x) {
    return Each(x, x, [](int32_t p, int32_t) { return -static_cast<int32_t>(p != 0); });
  }
  static void Store(const V& v, std::array<uint8_t, 16>& out) {
    for (size_t i = 0; i < 16; ++i) out[i] = static_cast<uint8_t>(v.a[i]);
  }
};

// Each slot's neighbour lanes, by kind slot (NeighbourSlot).
constexpr std::array<std::array<uint8_t, 16>, field_ranks::kSlots> kNeighbourLanes = [] {
  std::array<std::array<uint8_t, 16>, field_ranks::kSlots> out{};
  for (size_t k = 0; k < out.size(); ++k)
    for (size_t i = 0; i < 16; ++i) out[k][i] = (kNeighbourBits[k] >> i & 1u) ? 0xff : 0;
  return out;
}();

template <class P>
typename P::V NeighbourLanes(uint32_t k) {
  if constexpr (std::is_same_v<P, NarrowSlots>) {
    typename P::V v;
    __builtin_memcpy(&v, kNeighbourLanes[k].data(), sizeof v);
    return v;
  } else {
    return P::Bits(kNeighbourBits[k]);
  }
}

// The sums over the ends (see WeighChains) and each weighed slot's bonus. `end(i, front, back, n)`
// gives the i-th chain's neighbour slots and size and whether its ends count next to a break card.
// `order` gets the slots in the order they were first weighed; returns how many.
template <class P, class End>
uint32_t WeighSlots(size_t count, End end, uint32_t weighable, uint32_t next_break, int32_t open,
                    std::array<uint8_t, 16>& order, std::array<uint8_t, 16>& bonus) {
  using V = typename P::V;
  const V allowed = P::Bits(weighable), near_break = P::Bits(next_break & weighable);
  // Row 0 over every end (pool, longest chain), row 1 over the ends next to a break card (the last
  // one's pool, longest chain).
  V pooled = P::Splat(0), longest = pooled, pooled_next = pooled, longest_next = pooled;
  uint32_t seen = 0, ranks = 0;
  auto weigh = [&](uint32_t k, const V& size, const V& next) {
    // The lower neighbour first, then the upper one (GetNextChainCard).
    const uint32_t bits = kNeighbourBits[k] & weighable, fresh = bits & ~seen;
    const auto prev = static_cast<uint32_t>(field_ranks::kPrev[k]), up = static_cast<uint32_t>(field_ranks::kNext[k]);
    order[ranks] = static_cast<uint8_t>(prev);
    ranks += fresh >> prev & 1u;
    order[ranks] = static_cast<uint8_t>(up);
    ranks += fresh >> up & 1u;
    seen |= bits;
    const V lanes = NeighbourLanes<P>(k) & allowed, n = size & lanes, hit = lanes & next;
    pooled = P::Add(pooled, n);
    longest = P::Max(longest, n);
    pooled_next = (pooled & hit) | (pooled_next & ~hit);
    longest_next = P::Max(longest_next, n & hit);
  };
  for (size_t i = 0; i < count; ++i) {
    uint32_t front, back;
    int32_t n;
    const bool next = end(i, front, back, n);
    if (n == 0) [[unlikely]] {
      engine::Log::Error("assist problem: empty chain");
      continue;
    }
    const V size = P::Splat(n), hit = near_break & P::All(next);
    weigh(front, size, hit);
    if (n > 1) weigh(back, size, hit);
  }
  // +20 when some chain alone reaches the open length, else +10 when the pool does (a pool holds
  // every chain weighed for it, so it is never under the longest); +100 next to a break card, where
  // only the ends next to one count. A slot an end next to a break card weighed has a size there.
  const V zero = P::Splat(0), took_next = P::NonZero(longest_next);
  const V l = (longest_next & took_next) | (longest & ~took_next), p = (pooled_next & took_next) | (pooled & ~took_next);
  const V reach_l = open > P::kMax ? zero : P::AtLeast(l, std::max(open, 0));
  const V reach_p = open > P::kMax ? zero : P::AtLeast(p, std::max(open, 0));
  P::Store(P::Add(took_next & P::Splat(100), P::Add(reach_l & P::Splat(10), reach_p & P::Splat(10))), bonus);
  return ranks;
}

}  // namespace

// Both ends of every chain weigh the two ranks next to them. A rank's weight is the most any end
// gives it: its dealt count (1000 from four copies on), +10 when the chain alone, and +10 when the
// chains weighed for it so far, reach the planned length still open, +100 next to a break card unless
// the chain starts at a break card.
//
// The most over the ends follows from a few sums per rank, so an end only adds to them. The running
// pool only grows and holds the chain's own size, so: +20 when some chain alone reaches the open
// length, else +10 when the last pool does; and as the +100 outweighs both, a rank that got it at
// least once takes it with the best of the ends that gave it.
template <class Ends>
void GameFieldInfo::WeighChains(size_t count, Ends ends) {
  // Ranks next to a streak block card are never weighed.
  uint32_t weighable = ~0u;
  for (int32_t i = 0; i < streak_block_cards.Count(); ++i)
    weighable &= ~kNeighbourBits[NeighbourSlot(streak_block_cards.arr[i].card)];
  const bool breaks = chain_break_cardarr.Count() > 0;
  const uint32_t next_break = breaks ? BreakNeighbourMask() : 0u;
  // Break-list membership by id from stamps (the chain-length stamps, free between its calls); an id
  // the stamps cannot hold sends every test to the list.
  bool break_stamps = breaks;
  if (breaks) {
    chain_ids_.NewRound();
    for (int32_t i = 0; i < chain_break_cardarr.Count(); ++i)
      break_stamps = chain_ids_.Mark(chain_break_cardarr.arr[i]->card_id) && break_stamps;
  }
  auto is_break = [&](const Cell* c) {
    return break_stamps && c->card_id >= 0 && c->card_id < IdStamps::kMaxId ? chain_ids_.Has(c->card_id)
                                                                            : IsChainBreakCard(c);
  };
  auto end = [&](size_t i, uint32_t& front, uint32_t& back, int32_t& n) {
    const auto [first, front_rank, back_rank, size] = ends(i);
    front = NeighbourSlot(front_rank);
    back = NeighbourSlot(back_rank);
    n = size;
    // The break bonus counts only for chains that do not start at a break card.
    return n != 0 && next_break != 0 && !is_break(first);
  };
  const int32_t a = GetChainLenth();
  // With no plan no length is open: the comparisons never hold.
  const int32_t open = a >= 0 ? a - user_chain_card_count : std::numeric_limits<int32_t>::max();
  std::array<uint8_t, 16> order;  // the slots in the order they were first weighed
  alignas(16) std::array<uint8_t, 16> bonus;  // by slot
  const uint32_t ranks =
      a < 0 || open <= NarrowSlots::kMax
          ? WeighSlots<NarrowSlots>(count, end, weighable, next_break, open, order, bonus)
          : [&]() __attribute__((noinline, cold)) {
              return WeighSlots<WideSlots>(count, end, weighable, next_break, open, order, bonus);
            }();
  // Every entry is written below: only the entries past the last weighing's are made.
  weigth_arr.resize(ranks);
  for (uint32_t i = 0; i < ranks; ++i) {
    const uint32_t slot = order[i];
    const auto rank = static_cast<CardType>(slot);
    const int32_t d = card_count_dict.Count(rank);
    const int32_t used = d < 4 ? d : 1000;
    weigth_arr[i] = {rank, std::max(0, used + bonus[slot])};
  }
}

void GameFieldInfo::ColleckChainWeigth(const std::vector<Chain>& chains) {
  WeighChains(chains.size(), [&chains](size_t i) {
    const Chain& c = chains[i];
    if (c.empty()) return std::tuple<const Cell*, CardType, CardType, int32_t>(nullptr, CardType::none, CardType::none, 0);
    return std::tuple<const Cell*, CardType, CardType, int32_t>(c.front(), c.front()->card, c.back()->card,
                                                                static_cast<int32_t>(c.size()));
  });
}

void GameFieldInfo::WeighChainEnds(const std::vector<ChainEnds>& ends) {
  WeighChains(ends.size(), [this, &ends](size_t i) {
    // The ranks as collected with the ends: nothing changes a card between the two.
    const ChainEnds& e = ends[i];
    return std::tuple<const Cell*, CardType, CardType, int32_t>(chain_live_[static_cast<size_t>(e.front)],
                                                                chain_rank_[static_cast<size_t>(e.front)],
                                                                chain_rank_[static_cast<size_t>(e.back)], e.n);
  });
}

bool GameFieldInfo::GetWeigthInfo(CardType card, CardWeigthInfo*& info) {
  for (CardWeigthInfo& w : weigth_arr)
    if (w.card_type == card) {
      info = &w;
      return true;
    }
  info = nullptr;
  return false;
}

std::vector<CardType> GameFieldInfo::GetCardPoolWeigthLimit(int32_t limit) const {
  std::vector<CardType> out;
  for (const CardWeigthInfo& w : weigth_arr)
    if (w.weigth <= limit) out.push_back(w.card_type);
  return out;
}

// ---- Rank choice ----

CardType GameFieldInfo::GetRandomNextChainCardField() {
  const std::vector<ChainEnds>& chains = CollectChainEnds();
  CardType rank;
  if (chains.empty()) {
    rank = GetRandomCard();
  } else {
    const int32_t chain_count = static_cast<int32_t>(chains.size());
    WeighChainEnds(chains);
    // Deck draws still planned beyond the breaks already open.
    const int32_t planned = use_deck_count - use_deck_cardarr.Count() - chain_break_cardarr.Count();
    if (chain_count - 1 >= planned || IsCompleteDeckControl()) {
      if (!PickWeigthLimit(weigth_arr, 100, random, rank))
        rank = weigth_arr.empty() ? GetRandomCard()
                                  : weigth_arr[random.Index(static_cast<int32_t>(weigth_arr.size()))].card_type;
    } else {
      // Some rank weighed 7 or under: a rank at random, else a break rank. Only this branch reads
      // it, so only this one walks the weights.
      bool good = false;
      for (const CardWeigthInfo& w : weigth_arr) good |= w.weigth <= 7;
      rank = good ? GetRandomCard() : GetFieldAndHandBreakCardType();
    }
    // Nothing above changes a card: the live cards collected with the chains still count the copies.
    const Cell* top = GetUpHandCard();
    rank = CapUpCopies(rank, [this, top](CardType r) {
      const auto k = static_cast<uint32_t>(r);
      if (k >= live_rank_count_.size() - 1) return GetUpCardCount(r);  // the last slot is no kind
      return live_rank_count_[k] + (top && top->card == r ? 1 : 0);
    });
  }
  user_chain_card_count += 1;
  return rank;
}

CardType GameFieldInfo::GetRandomNextChainCardDeck() {
  const std::vector<ChainEnds>& chains = CollectChainEnds();
  if (chains.empty()) return GetRandomCard();
  const int32_t chain_count = static_cast<int32_t>(chains.size());
  WeighChainEnds(chains);
  if (CardType picked; PickWeigthLimit(weigth_arr, 20, random, picked)) return picked;
  if (weigth_arr.empty()) return GetRandomCard();
  const int32_t planned = use_deck_count - use_deck_cardarr.Count() - chain_break_cardarr.Count();
  if (chain_count - 1 < planned && !IsCompleteDeckControl()) return GetRandomCard();
  return weigth_arr[random.Index(static_cast<int32_t>(weigth_arr.size()))].card_type;
}

CardType GameFieldInfo::GetFieldAndHandBreakCardType() {
  constexpr size_t kSlots = field_ranks::kSlots;  // every rank of the order and every neighbour fits
  const Cell* top = GetUpHandCard();
  // One scan for both GetFieldBreakTapePool (the ranks no live card is next to) and GetUpCardCount
  // of every rank. Zeroed by plain vector stores: value-initialised, a table of this size compiles
  // to a `rep stos`, whose start-up costs more than the stores.
  using Quad = int32_t __attribute__((vector_size(16)));
  alignas(16) std::array<int32_t, kSlots> up;
  for (size_t half = 0; half < kSlots; half += kSlots / 2) {
    asm("" ::: "memory");  // keeps the stores from being turned back into a memset
    for (size_t q = half; q < half + kSlots / 2; q += 4) *reinterpret_cast<Quad*>(&up[q]) = Quad{};
  }
  // The ranks ruled out, one bit per kind: next to a live card, to the hand's top card, to a break
  // card or to a streak block card.
  uint32_t ruled_out = 0;
  {
    SyncLiveLists();
    static_assert(kSlots == 32);
    for (const Cell* c : live_field_) {
      // Faces and ranks are random: masks, not branches. A face-up card without a rank counts in
      // slot 0 (dropped below) and rules out nothing; the last slot is no kind.
      const uint32_t slot = NeighbourSlot(c->card);
      const auto face = static_cast<uint32_t>(c->is_up);
      up[slot] += static_cast<int32_t>(face);
      ruled_out |= kRankedNeighbourBits[slot] & (0u - face);
    }
    static_assert(static_cast<uint32_t>(CardType::none) == 0);
    up[0] = 0;  // cards without a rank are no open copies
    if (top && static_cast<uint32_t>(top->card) < up.size()) ++up[static_cast<uint32_t>(top->card)];
  }
  if (top) ruled_out |= kNeighbourBits[NeighbourSlot(top->card)];
  if (chain_break_cardarr.Count() > 0) ruled_out |= BreakNeighbourMask();
  for (int32_t i = 0; i < streak_block_cards.Count(); ++i)
    ruled_out |= kNeighbourBits[NeighbourSlot(streak_block_cards.arr[i].card)];
  auto up_count = [&](CardType r) {
    return static_cast<uint32_t>(r) < up.size() - 1 ? up[static_cast<uint32_t>(r)] : GetUpCardCount(r);
  };
  // GetLowUseCardType over the ranks left, in the order's sequence: the first with the lowest count.
  // The lowest starts above every count, so the first rank left is lower and none found keeps it.
  constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
  CardType best = CardType::none;
  int64_t low = kNone;
  static_assert(std::is_sorted(cardorder.begin(), cardorder.end()));  // rising bits walk the order
  constexpr uint32_t kRankBits = [] {
    uint32_t bits = 0;
    for (CardType r : field_ranks::kOrder) bits |= 1u << static_cast<uint32_t>(r);
    return bits;
  }();
  for (uint32_t left = kRankBits & ~ruled_out; left != 0; left &= left - 1) {
    const auto slot = static_cast<uint32_t>(std::countr_zero(left));
    const auto r = static_cast<CardType>(slot);
    const int32_t n = card_count_dict.Count(r);
    const bool better = (up[slot] <= 4) & (n < low);  // random counts: no branch
    best = better ? r : best;
    low = better ? n : low;
  }
  return CapUpCopies(low != kNone ? best : GetRandomCard(), up_count);
}

CardType GameFieldInfo::GetRandomBreakChainCard(CardType previous) {
  std::array<CardType, 13> pool;
  int32_t n = 0;
  for (CardType r : cardorder)
    if (!IsNeighbour(r, previous)) pool[n++] = r;
  const CardType rank = pool[random.Index(n)];
  if (!chain_live_held_) return GetUniqueUpCardType(rank);
  // The level-start deal keeps the live cards (and their counts per rank) up to date.
  const Cell* top = GetUpHandCard();
  return CapUpCopies(rank, [this, top](CardType r) {
    const auto k = static_cast<uint32_t>(r);
    if (k >= live_rank_count_.size() - 1) return GetUpCardCount(r);  // the last slot is no kind
    return live_rank_count_[k] + (top && top->card == r ? 1 : 0);
  });
}

CardType GameFieldInfo::GetRandomCard() {
  weigth_arr.clear();
  for (const auto& [rank, count] : card_count_dict) weigth_arr.push_back({rank, count < 4 ? count : 100});
  for (int32_t limit : {1, 2, 3, 20})
    if (CardType picked; PickWeigthLimit(weigth_arr, limit, random, picked)) return picked;
  return cardorder[random.Index(static_cast<int32_t>(cardorder.size()))];
}

template <class UpCount>
CardType GameFieldInfo::CapUpCopies(CardType card, UpCount up_count) {
  if (up_count(card) < 5) return card;
  CardType rank = card;
  for (int32_t tries = 0; tries < 5; ++tries) {
    rank = GetRandomCard();
    if (up_count(rank) < 5) break;
  }
  return rank;
}

CardType GameFieldInfo::GetUniqueUpCardType(CardType card) {
  return CapUpCopies(card, [this](CardType r) { return GetUpCardCount(r); });
}

std::vector<CardType> GameFieldInfo::GetFieldBreakTapePool() const {
  const HandView hand = GetHandView();
  std::vector<CardType> pool(cardorder.begin(), cardorder.end());
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    if (c->place != StartCardPlace::field || !c->is_up || c->card == CardType::none || hand.Has(c)) continue;
    CardType prev, next;
    GetNextChainCard(c->card, prev, next);
    std::erase(pool, prev);
    std::erase(pool, next);
  }
  return pool;
}

std::vector<CardType> GameFieldInfo::GetFieldChainTapePool() const {
  std::vector<CardType> pool;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    if (!IsLiveFieldCard(c)) continue;
    CardType prev, next;
    GetNextChainCard(c->card, prev, next);
    for (CardType r : {prev, next})
      if (std::find(pool.begin(), pool.end(), r) == pool.end()) pool.push_back(r);
  }
  return pool;
}

CardType GameFieldInfo::GetLowUseCardType(const std::vector<CardType>& pool) const {
  CardType best = pool.empty() ? CardType::none : pool.front();
  int32_t low = GetGameCardCount(best);
  for (CardType r : pool) {
    const int32_t n = GetGameCardCount(r);
    if (n < low) {
      low = n;
      best = r;
    }
  }
  return best;
}

uint32_t GameFieldInfo::BreakNeighbourMask() const {
  uint32_t mask = 0;
  for (int32_t i = 0; i < chain_break_cardarr.Count(); ++i) {
    CardType prev, next;
    GetNextChainCard(chain_break_cardarr.arr[i]->card, prev, next);
    mask |= 1u << static_cast<uint32_t>(prev) | 1u << static_cast<uint32_t>(next);
  }
  return mask;
}

bool GameFieldInfo::IsNextChainCardBreak(CardType card) const {
  for (int32_t i = 0; i < chain_break_cardarr.Count(); ++i)
    if (IsNeighbour(card, chain_break_cardarr.arr[i]->card)) return true;
  return false;
}

bool GameFieldInfo::IsFieldAndHandBreakCardType(CardType card) const {
  if (GetUpCardCount(card) > 4) return false;
  if (const Cell* top = GetUpHandCard(); top && IsNeighbour(card, top->card)) return false;
  return !IsNextChainCardBreak(card);
}

int32_t GameFieldInfo::GetUpCardCount(CardType card) const {
  int32_t n = 0;
  SyncLiveLists();  // the field cards outside the pile
  for (const Cell* c : live_field_)
    if (c->card == card && c->card != CardType::none && c->is_up) ++n;
  if (const Cell* top = GetUpHandCard(); top && top->card == card) ++n;
  return n;
}

int32_t GameFieldInfo::GetUpCardCount(CardType card, SuitType suit) const {
  int32_t n = 0;
  SyncLiveLists();
  for (const Cell* c : live_field_)
    if (c->card == card && c->suit == suit && c->card != CardType::none && c->is_up) ++n;
  if (const Cell* top = GetUpHandCard(); top && top->card == card && top->suit == suit) ++n;
  return n;
}

int32_t GameFieldInfo::GetCardCount(CardType card, SuitType suit) const {
  int32_t n = 0;
  for (int32_t i = 0; i < cardarr.Count(); ++i)
    if (cardarr.arr[i]->card == card && cardarr.arr[i]->suit == suit) ++n;
  return n;
}

int32_t GameFieldInfo::GetUpCardId(CardType card, SuitType suit) const {
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    if (IsLiveFieldCard(c) && c->card == card && c->suit == suit) return c->card_id;
  }
  return -1;
}

// ---- Suit choice ----

SuitType GameFieldInfo::GetRandomSuitType(CardType card) {
  // GetFreeCardSuit without its list (a suit drops out when an open copy lies outside the pile or
  // among its top three), and GetUpCardCount of every suit, from one scan.
  uint32_t taken = 0;  // one bit per suit kind
  std::array<int32_t, kSuitSlots> up{};
  auto take = [&taken](const Cell* c) {
    if (const auto s = static_cast<uint32_t>(c->suit); s < kSuitSlots) taken |= 1u << s;
  };
  const int32_t piled = hand_card_arr.Count();
  if (CardIdsUnique()) [[likely]] {
    // Every card outside the pile is in one of the kept lists; of the pile only the cards of the top
    // three ids count.
    SyncLiveLists();
    const uint32_t counted = card != CardType::none ? 1u : 0u;
    for (const Cell* c : live_field_) {
      // The rank first: it rules out most cards and is the better-predicted test.
      if (c->card != card || !c->is_up) continue;
      take(c);
      const auto s = static_cast<uint32_t>(c->suit);
      if (counted && c->place == StartCardPlace::field && s < kSuitSlots) ++up[s];
    }
    // Undrawn deck cards lie face down: the face first is the better-predicted test. The other
    // places' list is nearly always empty.
    auto scan_faces = [&](const std::vector<Cell*>& list) {
      for (const Cell* c : list) {
        if (!c->is_up || c->card != card) continue;
        take(c);
        const auto s = static_cast<uint32_t>(c->suit);
        if (counted && c->place == StartCardPlace::field && s < kSuitSlots) ++up[s];
      }
    };
    scan_faces(live_deck_);
    if (!live_other_.empty()) [[unlikely]]
      scan_faces(live_other_);
    ForPileTopThree(hand_card_arr, card_by_id_, [&](const Cell* c) {
      if (c->card == card && c->is_up) take(c);
    });
  } else {
    // An id listed twice (or the editor's lists): every card, out of the usual path's code.
    [&]() __attribute__((noinline, cold)) {
      const HandView hand = GetHandView();
      std::array<int32_t, 3> top3;
      top3.fill(-1);
      for (int32_t d = 0; d < 3 && d < piled; ++d) top3[d] = hand_card_arr.arr[static_cast<size_t>(piled - 1 - d)]->card_id;
      for (int32_t i = 0; i < cardarr.Count(); ++i) {
        const Cell* c = cardarr.arr[i].get();
        if (c->card != card || !c->is_up) continue;
        const bool in_hand = hand.Has(c);
        if (!in_hand || c->card_id == top3[0] || c->card_id == top3[1] || c->card_id == top3[2]) take(c);
        const auto s = static_cast<uint32_t>(c->suit);
        if (card != CardType::none && c->place == StartCardPlace::field && !in_hand && s < kSuitSlots) ++up[s];
      }
    }();
  }
  if (const Cell* top = GetUpHandCard(); top && top->card == card && static_cast<uint32_t>(top->suit) < kSuitSlots)
    ++up[static_cast<uint32_t>(top->suit)];
  auto up_count = [&](SuitType s) {
    return static_cast<uint32_t>(s) < kSuitSlots ? up[static_cast<uint32_t>(s)] : GetUpCardCount(card, s);
  };
  return PickSuit(taken, up_count, random, suitarr);
}

SuitType GameFieldInfo::GetRandomSuitType() { return suitarr[random.Index(4)]; }

std::vector<SuitType> GameFieldInfo::GetFreeCardSuit(CardType card) const {
  std::vector<SuitType> free = {SuitType::heart, SuitType::diamonds, SuitType::clubs, SuitType::spades};
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    if (!c->is_up || c->card != card) continue;
    const int32_t depth = GetHandDepth(c);
    if (depth <= 2) std::erase(free, c->suit);  // outside the pile (-1) or among its top three
  }
  return free;
}

int32_t GameFieldInfo::GetHandDepth(const Cell* card) const {
  const int32_t n = hand_card_arr.Count();
  for (int32_t i = n - 1; i >= 0; --i)
    if (hand_card_arr.arr[i]->card_id == card->card_id) return n - 1 - i;
  return -1;
}

void GameFieldInfo::CreateRandomForCard(Cell* card) {
  if (card->suit == SuitType::none) card->suit = GetRandomSuitType();
  if (card->card == CardType::none) card->card = GetRandomCard();
}

void GameFieldInfo::ChackCardSuit(Cell* card) {
  if (card->suit == SuitType::none) card->suit = GetRandomSuitType();
}

// ---- Streak assist ----

void GameFieldInfo::AssistInfo::CheckValues() {
  no_mach_count = std::max(0, no_mach_count);
  low_mach_count = std::max(0, low_mach_count);
  nobonus_mach_count = std::max(0, nobonus_mach_count);
  bonus_mach_count = std::max(0, bonus_mach_count);
  mach_min = std::clamp(mach_min, 2, 4);
  mach_max = std::clamp(mach_max, 3, 5);
  if (mach_max <= mach_min) mach_max = mach_min + 1;
  bonus_min = std::clamp(bonus_min, 5, 9);
  bonus_max = std::min(bonus_max, 10);
  if (bonus_max <= bonus_min) bonus_max = bonus_min + 1;
}

namespace {

bool StepSuitMatches(SuitType step, SuitType suit) {
  switch (step) {
    case SuitType::none:
    case SuitType::any: return true;
    case SuitType::red: return suit == SuitType::heart || suit == SuitType::diamonds;
    case SuitType::black: return suit == SuitType::spades || suit == SuitType::clubs;
    default: return step == suit;
  }
}

bool StepRankMatches(CardType step, CardType card) {
  return step == CardType::none || step == CardType::any || step == card;
}

}  // namespace

bool GameFieldInfo::IsStreakCard() const {
  const auto steps = static_cast<int32_t>(streak_arr.size());
  return (is_assis_streak_no_wild || is_assis_streak_wild) && streak_delta_wait <= 0 && steps > 0 &&
         streak_index < steps && num_card_streak < steps && IsComplexStreak();
}

bool GameFieldInfo::GetRandomNextCardStreak(StreakCard& card) {
  if (is_assis_streak_no_wild)
    card = GetRandomNextCardStreakNoWild();
  else if (is_assis_streak_wild)
    card = GetRandomNextCardStreakWild();
  else
    card = StreakCard{};
  return card.card != CardType::none && card.suit != SuitType::none;
}

namespace {

// A suit for the step from its pool, avoiding a third open copy of the card; none when every suit
// of the pool has two.
template <class CountFn>
SuitType StreakSuit(SuitType step, CardType rank, XorShift128& random, CountFn open_copies) {
  std::vector<SuitType> pool;
  switch (step) {
    case SuitType::none:
    case SuitType::any: pool = {SuitType::heart, SuitType::diamonds, SuitType::clubs, SuitType::spades}; break;
    case SuitType::red: pool = {SuitType::heart, SuitType::diamonds}; break;
    case SuitType::black: pool = {SuitType::clubs, SuitType::spades}; break;
    default: return step;
  }
  while (!pool.empty()) {
    const int32_t i = random.Index(static_cast<int32_t>(pool.size()));
    if (open_copies(rank, pool[i]) < 2) return pool[i];
    pool.erase(pool.begin() + i);
  }
  return SuitType::none;
}

// The first streak step from the current one that no field card is ready for yet, or -1.
int32_t FirstOpenStreakStep(const GameFieldInfo& f) {
  const auto steps = static_cast<int32_t>(f.streak_arr.size());
  for (int32_t s = std::max(0, f.streak_index); s < steps; ++s)
    if (f.GetStreakIndexReadyCard(s) <= 0) return s;
  return -1;
}

}  // namespace

GameFieldInfo::StreakCard GameFieldInfo::GetRandomNextCardStreakNoWild() {
  GetStreakFieldCards();
  const int32_t step = FirstOpenStreakStep(*this);
  if (step < 0) return {};
  const StreakCard& goal = streak_arr[step];
  CardType rank;
  if (IsRank(goal.card)) {
    rank = goal.card;
  } else if (step == 0) {
    const Cell* top = GetUpHandCard();
    rank = top ? GetRandomNextCard(top->card) : CardType::none;
  } else {
    const Cell* before = GetCard(GetStreakIndexReadyCard(step - 1));
    rank = before ? GetRandomNextCard(before->card) : GetFieldAndHandBreakCardType();
  }
  auto copies = [this](CardType r, SuitType s) { return GetUpCardCount(r, s); };
  return {StreakSuit(goal.suit, rank, random, copies), rank};
}

GameFieldInfo::StreakCard GameFieldInfo::GetRandomNextCardStreakWild() {
  GetStreakFieldCards();
  const int32_t step = FirstOpenStreakStep(*this);
  if (step < 0) return {};
  const StreakCard& goal = streak_arr[step];
  CardType rank;
  if (IsRank(goal.card)) {
    // Not now when the hand could take it at once: the streak is meant to start from a wild card.
    const Cell* top = GetUpHandCard();
    rank = top && IsNeighbour(goal.card, top->card) ? CardType::none : goal.card;
  } else if (num_card_streak > 0) {
    const Cell* before = step > 0 ? GetCard(GetStreakIndexReadyCard(step - 1)) : nullptr;
    rank = before ? GetRandomNextCard(before->card) : GetFieldAndHandBreakCardType();
  } else {
    rank = GetFieldAndHandBreakCardType();
  }
  auto copies = [this](CardType r, SuitType s) { return GetUpCardCount(r, s); };
  return {StreakSuit(goal.suit, rank, random, copies), rank};
}

void GameFieldInfo::GetStreakFieldCards() {
  const auto steps = static_cast<int32_t>(streak_arr.size());
  if (steps == 0) return;
  streak_cards_info.Clear();
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    if (!IsLiveFieldCard(c)) continue;
    for (int32_t s = 0; s < steps; ++s) {
      if (GetStreakIndexReadyCard(s) > 0) continue;
      if (!StepRankMatches(streak_arr[s].card, c->card) || !StepSuitMatches(streak_arr[s].suit, c->suit)) continue;
      streak_cards_info.AddItem({c->card_id, c->card, s, -1});
      break;
    }
  }
  streak_cards_info.Sort(SortStreakInfo);
  const int32_t n = streak_cards_info.Count();
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j) {
      SteakCardFieldInfo& a = *streak_cards_info.GetByRefItem(i);
      SteakCardFieldInfo& b = *streak_cards_info.GetByRefItem(j);
      if (!IsNeighbour(b.card, a.card)) continue;
      a.chain_card_id = b.card_id;
      b.chain_card_id = a.card_id;
    }
  // The first entry always stays; the others only when they link to a neighbour.
  for (int32_t i = n - 1; i >= 1; --i)
    if (streak_cards_info.GetItem(i).chain_card_id < 0) streak_cards_info.RemoveItem(i);
}

int32_t GameFieldInfo::GetStreakIndexReadyCard(int32_t step) const {
  for (int32_t i = 0; i < streak_cards_info.Count(); ++i)
    if (streak_cards_info.arr[i].streak_index == step) return streak_cards_info.arr[i].card_id;
  return -1;
}

int32_t GameFieldInfo::GetStreakFieldCardsReadyIndex() const {
  int32_t last = -1;
  for (int32_t s = 0; s < static_cast<int32_t>(streak_arr.size()); ++s) {
    if (GetStreakIndexReadyCard(s) <= 0) break;
    last = s;
  }
  return last;
}

bool GameFieldInfo::IsStreakFieldCardsReady() const {
  for (int32_t s = 0; s < static_cast<int32_t>(streak_arr.size()); ++s)
    if (GetStreakIndexReadyCard(s) < 0) return false;
  return true;
}

void GameFieldInfo::GetStreakBreakCard() {
  streak_block_cards.Clear();
  GetStreakFieldCards();
  for (int32_t i = 0; i < streak_cards_info.Count(); ++i) {
    const SteakCardFieldInfo& e = streak_cards_info.arr[i];
    if (e.streak_index == 0) streak_block_cards.AddItem({e.card_id, e.card});
  }
}

bool GameFieldInfo::IsStreakWildBlock() const {
  if (is_assis_streak_no_wild) return false;
  return !streak_arr.empty() && !IsStreakComplete() && IsComplexStreak();
}

bool GameFieldInfo::IsComplexStreak() const {
  for (const StreakCard& s : streak_arr)
    if ((s.card != CardType::none && s.card != CardType::any) || (s.suit != SuitType::none && s.suit != SuitType::any))
      return true;
  return false;
}

bool GameFieldInfo::IsChainStreakBreakCard(int32_t card_id) const {
  for (int32_t i = 0; i < streak_block_cards.Count(); ++i)
    if (streak_block_cards.arr[i].card_id == card_id) return true;
  return false;
}

bool GameFieldInfo::IsChainStreakBreakCard(CardType card) const {
  for (int32_t i = 0; i < streak_block_cards.Count(); ++i)
    if (IsNeighbour(card, streak_block_cards.arr[i].card)) return true;
  return false;
}

bool GameFieldInfo::IsChainStreakFistCardChain(CardType card) const {
  for (int32_t i = 0; i < streak_cards_info.Count(); ++i) {
    const SteakCardFieldInfo& e = streak_cards_info.arr[i];
    if (e.streak_index == streak_index && IsNeighbour(e.card, card)) return true;
  }
  return false;
}

CardType GameFieldInfo::GetRandomNextCard(CardType card) {
  CardType prev, next;
  GetNextChainCard(card, prev, next);
  const bool low_ok = GetUpCardCount(prev) < 3;
  const bool high_ok = GetUpCardCount(next) < 3;
  if (low_ok && high_ok) return random.Index(2) == 0 ? prev : next;
  if (low_ok) return prev;
  if (high_ok) return next;
  return CardType::none;
}
