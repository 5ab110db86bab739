// The streak bot: one move per call, reported as a BotResult. With bot_no_editor_view it plays
// without a presentation: the view tables are emptied before each move and the level's end is
// read from the model, not from its (emptied) end record.
#include <array>
#include <bit>
#include <cstdint>

#include "field/GameFieldInfo.h"
#include "field/PutCardTest.h"
#include "field/CardRules.h"

using engine::Vector2;

namespace {

// Masks by kind for the kinds a neighbour step can reach (none and the thirteen ranks), and one
// more slot that gathers every other kind, so the pass over the field stores without a test.
constexpr size_t kRankMasks = static_cast<size_t>(CardType::c_a) + 1;
constexpr size_t kOtherKinds = kRankMasks;
using RankMasks = std::array<uint64_t, kRankMasks + 2>;  // an even count: zeroed in pairs

// Plain vector stores: a value-initialised table of this size compiles to a `rep stos`, whose
// start-up costs more than the stores.
void ZeroMasks(RankMasks& masks) {
  for (size_t i = 0; i < masks.size(); i += 2) {
    asm("" ::: "memory");  // keeps the loop from being turned back into a memset
    masks[i] = 0;
    masks[i + 1] = 0;
  }
}

// All ones when the flag is set, else zero: a mask for selecting without a branch.
constexpr uint64_t MaskIf(bool flag) { return uint64_t{0} - static_cast<uint64_t>(flag); }

bool IsColourIce(CardModifier m) {
  return static_cast<uint32_t>(m) - static_cast<uint32_t>(CardModifier::color_ice_black) < 3u;
}

// For each rank, the open cards whose rank neighbours it (the cards a chain may take next). Only
// the ranks' slots are read.
void NeighbourMasks(const RankMasks& rank_bits, RankMasks& near) {
  for (const CardType r : field_ranks::kOrder) {
    const auto k = static_cast<size_t>(r);
    near[k] = rank_bits[static_cast<size_t>(field_ranks::kPrev[k])] |
              rank_bits[static_cast<size_t>(field_ranks::kNext[k])];
  }
}

// BotChainLength with the open ranked cards as one bit per live position and rank. A pass takes the
// lowest free neighbour at or after where it stands (`after`); one that finds none starts again
// from the first position, so the next card is the lowest free neighbour after the last one taken,
// else the lowest free one at all, and the chain ends when no neighbour is free.
int32_t ChainLengthByBits(const RankMasks& rank_bits, const RankMasks& near_bits,
                          const std::array<CardType, 64>& ranks, CardType prev, CardType next, int32_t pos) {
  uint64_t taken = uint64_t{1} << pos;
  uint64_t near = rank_bits[static_cast<size_t>(prev)] | rank_bits[static_cast<size_t>(next)];
  uint64_t after = ~uint64_t{0};
  int32_t length = 1;
  for (uint64_t free = near & ~taken; free != 0; free = near & ~taken) {
    // The lowest free one after the last taken, else the lowest free one: selected by mask, as
    // whether one lies ahead is random.
    const uint64_t ahead = free & after;
    const int32_t p = std::countr_zero(ahead | (free & MaskIf(ahead == 0)));
    taken |= uint64_t{1} << p;
    ++length;
    near = near_bits[static_cast<size_t>(ranks[static_cast<size_t>(p)])];  // taken cards are ranks
    after = ~((uint64_t{2} << p) - 1);  // 0 after the last position
  }
  return length;
}

// The weight a candidate's modifier adds: none 0; ice and rising or falling rank 10; a bomb 61 when
// fewer than 3 moves remain before it goes off, else 11; coins, the colour ices and any other 1.
constexpr std::array<int8_t, 8> kModifierBonus = {0, 10, 1, 10, 10, 1, 1, 1};
int32_t ModifierBonus(const Cell* card) {
  const auto m = static_cast<uint32_t>(card->modifier);
  if (m < kModifierBonus.size()) [[likely]]
    return kModifierBonus[m];
  if (IsBomb(card->modifier)) return CardRules::GetBombModCoint(card->modifier) - card->mod_count < 3 ? 61 : 11;
  return 1;
}

}  // namespace

BotResult GameFieldInfo::OnBotCardTap() {
  if (bot_no_editor_view) {
    ClearViewTables();
  } else if (IsCompleteViewExists() || IsTipsActWait() || GetViewTable<BotTapWait>().Count() > 0) {
    return BotResult::wait_field_active;
  }
  if (end_state != EndState::none) [[unlikely]]
    return IsGameLost() ? BotResult::game_lose : BotResult::game_complete;

  // The moves other than a tap come a few times a level: out of line, so the tap's path stays short.
  auto wait = [this]() {
    if (bot_no_editor_view) return;
    BotTapWait* w = AddView<BotTapWait>(-1);
    w->tmmove = 1.2f;
    w->curtmmove = 0.0f;
  };
  auto wild = [this, wait](BotResult r) __attribute__((noinline, cold)) {
    AddWildCard();
    wait();
    if (r == BotResult::card_streak_wild_click) is_bot_assist_streak_last_card = false;
    return r;
  };
  auto no_card = [this, wait]() __attribute__((noinline, cold)) {
    // Drawn cards stay on the pile: a pile of 100 cards or fewer cannot hold more than 100 of them.
    if (hand_card_arr.Count() > 100 && GetUsedDeckCardCount() > 100) return BotResult::tap_count_error;
    wait();
    AddPlus5Cards();
    return BotResult::card_plus5_click;
  };
  auto cleared = [this]() __attribute__((noinline, cold)) {
    // A cleared field with the streak unfinished is a loss by the rules; let the model decide.
    CreateGameComplete();
    return IsGameLost() ? BotResult::game_lose : BotResult::game_complete;
  };

  SyncLiveLists();
  const bool field_left = !live_field_.empty();
  if (bot_streak_and_coins && !streak_arr.empty() && !IsStreakComplete() && (live_deck_.empty() || !field_left))
    [[unlikely]]
    return BotResult::game_lose;
  if (!field_left) [[unlikely]]
    return cleared();

  // Most levels have no steps, or are past them.
  if (const GameTipsWrapData* step = GetCurrentTips()) [[unlikely]] {
    if (step->cls.empty() || step->dc == 1 || step->gcb != static_cast<int32_t>(TipsGCBtnType::none)) {
      ShowNextTips();
      return BotResult::default_tips_click;
    }
  }

  // The lists are in step with the piles since the sync above: the choice takes them as they are.
  Cell* card = ChooseBotCard();
  if (IsBotBombAlarm()) [[unlikely]]
    return wild(BotResult::card_bomb_wild_click);
  // The tap below would look up again what the choice has just found: with one card per id and no
  // tutorial step, OnCardTap(id) resolves a chosen field card (open, on the field, outside the pile)
  // or the top of the deck to that same card, and the field is not empty. Nothing between the choice
  // and the tap changes a card, except the streak check, which then takes the plain tap.
  bool direct = bot_choice_direct_;
  if (is_bot_assist_streak_last_card && is_assis_streak_wild) [[unlikely]] {
    direct = false;
    if (GetBotStreakTapCard()) return wild(BotResult::card_streak_wild_click);
  }
  // A direct choice had no current step (a step that names no cards has been advanced above, one
  // that names cards makes the choice by id), and the level's end was ruled out above.
  direct = direct && !IsCompleteViewExists() && !IsTipsActWait();
  if (card) {
    is_bot_assist_streak_last_card = false;
    const int32_t id = card->card_id;
    const Vector2 pos(card->x, card->y);
    if (direct) [[likely]]
      TapResolvedCard(card);
    else
      OnCardTap(id);
    if (!bot_no_editor_view) CreateBotTapView(GetCard(id), pos);
    return BotResult::card_field_click;
  }
  // Nothing above moves a deck card: the top of the deck is looked up only when no field card fits.
  Cell* deck = GetTopDeckCard();
  if (!deck) [[unlikely]]
    return no_card();
  const int32_t id = deck->card_id;
  const Vector2 pos(deck->x, deck->y);
  bot_no_fit_top_ = bot_empty_pool_top_;
  if (!direct) [[unlikely]]
    OnCardTap(id);
  else if (!IsDeckWaitViewCard(id))
    TapResolvedCard(deck);
  bot_no_fit_top_ = nullptr;
  if (!bot_no_editor_view) CreateBotTapView(GetCard(id), pos);
  return BotResult::card_deck_click;
}

Cell* GameFieldInfo::GetBotTapCard() {
  SyncLiveLists();
  return ChooseBotCard();
}

Cell* GameFieldInfo::ChooseBotCard() {
  bot_empty_pool_top_ = nullptr;
  bot_choice_direct_ = false;
  // IsCardTapTips without its call.
  if (static_cast<size_t>(user_tips_index) < originaltipsdata.size() &&
      !originaltipsdata[static_cast<size_t>(user_tips_index)].cls.empty()) [[unlikely]]
    return GetPutCardTips();
  bot_weigth_arr.clear();
  const int32_t h = hand_card_arr.Count();
  if (h == 0) [[unlikely]] return nullptr;
  const Cell* top = hand_card_arr.arr[static_cast<size_t>(h - 1)];

  // Rare shapes, out of the way of the common one: an id listed twice (chain membership by
  // position then no longer stands for membership by id), or more live cards than a mask's bits.
  auto by_pool = [this]() __attribute__((noinline, cold)) {
    CardList pool = GetBotPutCardPool();
    Cell* best = nullptr;
    int32_t best_weigth = 0;
    // Weighing changes no card: the live cards are collected once for every candidate.
    CollectLiveFieldCards();
    chain_live_held_ = true;
    for (int32_t i = 0; i < pool->Count(); ++i) {
      Cell* c = pool->arr[i];
      const int32_t w = GetPutCardWeigth(c);
      bot_weigth_arr.push_back({c, w});
      if (!best || w > best_weigth) {
        best = c;
        best_weigth = w;
      }
    }
    chain_live_held_ = false;
    card_pool.Recycle(pool);
    return best;
  };
  auto by_rank_lists = [this](const Cell* hand) __attribute__((noinline, cold)) {
    // One pass over the live field finds the candidates (GetBotPutCardPool's, in list order) and
    // lists the open ranked cards by rank, each rank's positions ascending (the order the chain
    // pass visits them).
    const PutCardTest put(*this, hand);
    const auto n = static_cast<int32_t>(live_field_.size());
    bot_rank_head_.fill(-1);
    std::array<int32_t, field_ranks::kSlots> tail;
    tail.fill(-1);
    if (bot_rank_next_.size() < static_cast<size_t>(n)) {
      bot_rank_next_.resize(static_cast<size_t>(n));
      bot_cands_.resize(static_cast<size_t>(n));
      bot_pos_.resize(static_cast<size_t>(n));
    }
    size_t cands = 0;
    for (int32_t i = 0; i < n; ++i) {
      Cell* c = live_field_[static_cast<size_t>(i)];
      if (!c->is_up) continue;
      if (put(c)) {
        bot_cands_[cands] = c;
        bot_pos_[cands++] = i;
      }
      if (c->card == CardType::none) continue;
      const auto k = static_cast<uint32_t>(c->card);
      if (k >= field_ranks::kSlots) continue;  // a kind no neighbour step reaches
      bot_rank_next_[static_cast<size_t>(i)] = -1;
      if (tail[k] < 0)
        bot_rank_head_[k] = i;
      else
        bot_rank_next_[static_cast<size_t>(tail[k])] = i;
      tail[k] = i;
    }
    if (cands == 0) {
      bot_empty_pool_top_ = hand;
      return static_cast<Cell*>(nullptr);
    }
    Cell* best = nullptr;
    int32_t best_weigth = 0;
    for (size_t i = 0; i < cands; ++i) {
      Cell* c = bot_cands_[i];
      const int32_t w = BotChainLength(c, bot_pos_[i]) + BotWeigthBonus(c);
      bot_weigth_arr.push_back({c, w});
      if (!best || w > best_weigth) {
        best = c;
        best_weigth = w;
      }
    }
    return best;
  };
  if (!CardIdsUnique()) [[unlikely]]
    return by_pool();
  bot_choice_direct_ = true;
  const size_t n = live_field_.size();
  if (n > 64) [[unlikely]]
    return by_rank_lists(top);

  // One bit per live position. The pass over the field only sorts the open cards by kind; the
  // candidates then follow from the hand card's two neighbour ranks, with colour-ice cards (played
  // by colour) and a wild hand card (any kind that may be played) apart. Their bits in ascending
  // order are GetBotPutCardPool's list order.
  RankMasks rank_bits;
  ZeroMasks(rank_bits);
  std::array<CardType, 64> ranks;
  uint64_t colour_ice = 0;
  Cell* const* live = live_field_.data();
  // The open cards first as bits, then one visit per open card: no branch on the flag per card.
  uint64_t up = 0;
  for (size_t i = 0; i < n; ++i) up |= static_cast<uint64_t>(live[i]->is_up) << i;
  for (uint64_t m = up; m != 0; m &= m - 1) {
    const auto i = static_cast<size_t>(std::countr_zero(m));
    const Cell* c = live[i];
    const uint64_t bit = uint64_t{1} << i;
    const auto k = static_cast<uint32_t>(c->card);
    ranks[i] = c->card;
    rank_bits[k < kRankMasks ? k : kOtherKinds] |= bit;
    colour_ice |= bit & MaskIf(IsColourIce(c->modifier));
  }
  CardType prev, next;
  GetNextChainCard(top->card, prev, next);
  uint64_t cands;
  if (top->card == CardType::wild) [[unlikely]] {
    // Every open card but the kinds never played.
    cands = 0;
    for (const uint64_t m : rank_bits) cands |= m;
    for (uint64_t m = rank_bits[kOtherKinds]; m != 0; m &= m - 1) {
      const int32_t p = std::countr_zero(m);
      if (PutCardTest::NeverPlayed(ranks[static_cast<size_t>(p)])) cands &= ~(uint64_t{1} << p);
    }
  } else {
    cands = rank_bits[static_cast<size_t>(prev)] | rank_bits[static_cast<size_t>(next)];
    if (colour_ice != 0) [[unlikely]] {
      const bool black = CardRules::IsBlack(top->suit);
      for (uint64_t m = colour_ice; m != 0; m &= m - 1) {
        const int32_t p = std::countr_zero(m);
        const Cell* c = live[p];
        const bool played = !PutCardTest::NeverPlayed(c->card) &&
                            (c->modifier == CardModifier::color_ice ||
                             (c->modifier == CardModifier::color_ice_black ? black : !black));
        const uint64_t bit = uint64_t{1} << p;
        cands = (cands & ~bit) | (bit & MaskIf(played));
      }
    }
  }
  if (cands == 0) {
    bot_empty_pool_top_ = top;
    return nullptr;
  }
  RankMasks near_bits;
  NeighbourMasks(rank_bits, near_bits);
  const bool streak = !streak_arr.empty();
  Cell* best = nullptr;
  int32_t best_weigth = INT32_MIN;  // the first candidate always takes it
  for (uint64_t m = cands; m != 0; m &= m - 1) {
    const int32_t p = std::countr_zero(m);
    Cell* c = live[p];
    CardType cp, cn;
    GetNextChainCard(c->card, cp, cn);  // the first card may be of any kind
    int32_t w = ChainLengthByBits(rank_bits, near_bits, ranks, cp, cn, p) + ModifierBonus(c);
    if (streak && IsCardToStreak(c)) w += 25;
    bot_weigth_arr.push_back({c, w});
    const bool better = w > best_weigth;
    best = better ? c : best;
    best_weigth = better ? w : best_weigth;
  }
  return best;
}

// GetReadyChainsLength over the rank lists: each of its passes takes, from where it stands, the
// next open card (in list order) whose rank neighbours the last card taken; a pass that took a card
// is followed by one from the start, and a pass that took none ends the chain.
int32_t GameFieldInfo::BotChainLength(const Cell* card, int32_t pos) {
  bot_taken_.NewRound();
  bot_taken_.Mark(pos);
  CardType prev, next;
  GetNextChainCard(card->card, prev, next);
  int32_t length = 1;
  int32_t from = 0;
  for (;;) {
    int32_t found = -1;
    for (const CardType r : {prev, next}) {
      const auto k = static_cast<uint32_t>(r);
      if (k >= field_ranks::kSlots) continue;
      for (int32_t p = bot_rank_head_[k]; p >= 0; p = bot_rank_next_[static_cast<size_t>(p)]) {
        if (p < from || bot_taken_.Has(p)) continue;
        if (found < 0 || p < found) found = p;
        break;  // positions ascend: the first free one at or after `from` is this rank's
      }
    }
    if (found < 0) {
      if (from == 0) break;  // a pass from the start took nothing
      from = 0;
      continue;
    }
    bot_taken_.Mark(found);
    ++length;
    GetNextChainCard(live_field_[static_cast<size_t>(found)]->card, prev, next);
    from = found + 1;
  }
  return length;
}

int32_t GameFieldInfo::BotWeigthBonus(const Cell* card) const {
  return (!streak_arr.empty() && IsCardToStreak(card) ? 25 : 0) + ModifierBonus(card);
}

GameFieldInfo::CardList GameFieldInfo::GetBotPutCardPool() {
  const Cell* top = GetUpHandCard();
  CardList pool = card_pool.Get();
  pool->Clear();
  if (!top) return pool;
  const PutCardTest put(*this, top);
  SyncLiveLists();
  for (Cell* c : live_field_)
    if (c->is_up && put(c)) pool->AddItem(c);
  return pool;
}

int32_t GameFieldInfo::GetPutCardWeigth(const Cell* card) { return GetReadyChainsLength(card) + BotWeigthBonus(card); }

Cell* GameFieldInfo::GetPutCardTips() {
  const GameTipsWrapData* step = GetCurrentTips();
  if (!step) return nullptr;
  for (const CellTipsData& t : step->cls)
    if (Cell* c = GetCard(t.id); c && IsPutCard(c)) return c;
  return nullptr;
}

bool GameFieldInfo::IsBotBombAlarm() const {
  if (NoTickingCards()) return false;  // no bomb in the level
  // Asked before every move: the scan is out of line, so the common answer stays a short call.
  auto scan = [this]() __attribute__((noinline)) {
    const Cell* top = GetUpHandCard();
    if (top && top->card == CardType::wild) return false;
    SyncLiveLists();
    for (const Cell* c : live_field_)
      if (c->is_up && IsBomb(c->modifier) && CardRules::GetBombModCoint(c->modifier) - c->mod_count < 2) return true;
    return false;
  };
  return scan();
}

bool GameFieldInfo::GetBotStreakTapCard() {
  if (streak_arr.empty() || IsStreakComplete() || IsCardTapTips()) return false;
  const Cell* top = GetUpHandCard();
  if (!top || top->card == CardType::wild) return false;
  GetStreakFieldCards();
  if (GetStreakFieldCardsReadyIndex() < 2) return false;
  for (int32_t i = 0; i < streak_cards_info.Count(); ++i) {
    const SteakCardFieldInfo& e = streak_cards_info.arr[i];
    if (e.streak_index == streak_index && IsNeighbour(e.card, top->card)) return false;
  }
  return true;
}

int32_t GameFieldInfo::GetUsedDeckCardCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < hand_card_arr.Count(); ++i)
    n += static_cast<int32_t>(hand_card_arr.arr[i]->place == StartCardPlace::add_deck);  // no branch per card
  return n;
}

void GameFieldInfo::CreateBotTapView(const Cell* card, Vector2 point) {
  if (bot_no_editor_view) return;
  BotCardTapView* v = AddView<BotCardTapView>(card ? card->card_id : -1);
  v->pos = point;
  v->tmmove = 0.5f;
  v->curtmmove = 0.0f;
  BotTapWait* w = AddView<BotTapWait>(-1);
  w->tmmove = 1.2f;
  w->curtmmove = 0.0f;
}

void GameFieldInfo::StartStreakView(float wait) {
  if (streak_arr.empty()) return;
  StreakStartView* v = AddView<StreakStartView>(-1);
  v->tmwait = wait;
  v->curtmwait = 0.0f;
}

void GameFieldInfo::ClearStreakCheck(int32_t index) {
  auto& table = GetViewTable<StreakItemCheckView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i)
    if (table.arr[i]->index == index) RemoveView(table.arr[i].get());
}

bool GameFieldInfo::IsStreakCardType(CardType card) const {
  for (CardType r : cardorder)
    if (r == card) return true;
  return false;
}

bool GameFieldInfo::IsStreakWithCard() const {
  for (const StreakCard& s : streak_arr)
    if (IsStreakCardType(s.card)) return true;
  return false;
}

std::string GameFieldInfo::GetStreakInfoStr() const {
  if (is_assis_streak_no_wild) return "str_limit";
  if (is_assis_streak_wild) return "str_wild";
  return "none";
}
