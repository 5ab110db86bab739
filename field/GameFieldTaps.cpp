// The player's move: deck draws, field taps, the legality rule and the per-move modifier step.
// Undo records are appended in a fixed order per move kind; the journal reverts them newest first.
#include <algorithm>
#include <bit>
#include <cmath>

#include "field/GameFieldInfo.h"
#include "field/PutCardTest.h"
#include "field/CardRules.h"

using engine::Vector2;

namespace {

// A table the move empties: most moves find it empty, and the walk stays out of the move's code.
template <class T>
[[gnu::noinline]] void ClearHeldViews(GameFieldInfo& f) {
  f.ClearViewTable<T>();
}
template <class T>
void ClearViewTableIfHeld(GameFieldInfo& f) {
  if (f.GetViewTable<T>().Count() > 0) ClearHeldViews<T>(f);
}

// The hand moves with the card's pile depth given: the move path knows it for a card it has just
// put on top; any other caller asks GetCardHandDepth. The caller sets the corners (SetHandCorners).
// The flights' records only play: out of the move's line.
[[gnu::noinline]] void ShowMoveToHand(GameFieldInfo& f, const Cell* card, float tmmove, int32_t depth) {
  MoveHandView* v = f.AddView<MoveHandView>(card->card_id);
  v->card_type = card->card;
  v->from_pos = Vector2(card->x, card->y);
  v->field_to_pos = f.GetHandCardPos();
  v->tmmove = tmmove;
  v->curtmmove = 0.0f;
  v->depth = depth;
  v->total_field_card_count = f.user_total_field_card_count;
  v->is_complete_card = !f.IsGameFieldCardExists();
}

[[gnu::noinline]] void ShowMoveDeckToHand(GameFieldInfo& f, const Cell* card, float from_x, float from_y,
                                          float tmmove, int32_t depth) {
  MoveDeckHandView* v = f.AddView<MoveDeckHandView>(card->card_id);
  v->from_pos = Vector2(from_x, from_y);
  v->field_to_pos = f.GetHandCardPos();
  v->tmmove = tmmove;
  v->curtmmove = 0.0f;
  v->tmupdown = tmmove * 0.5f - 0.03f;
  v->curtmupdown = 0.0f;
  v->depth = depth;
  v->init_place = card->place;
  v->init_card = card->card;
  v->init_suit = card->suit;
  v->is_up = card->is_up;
}

void MoveToHandAt(GameFieldInfo& f, Cell* card, float tmmove, int32_t depth) {
  if (!f.bot_no_editor_view) ShowMoveToHand(f, card, tmmove, depth);

  Vector2 hand = f.GetHandCardPos();
  card->x = hand.x;
  card->y = hand.y;
  card->angle = 0.0f;
  card->depth = depth;
}

void MoveDeckToHandAt(GameFieldInfo& f, Cell* card, float from_x, float from_y, float tmmove, int32_t depth) {
  if (!f.bot_no_editor_view) ShowMoveDeckToHand(f, card, from_x, from_y, tmmove, depth);

  Vector2 hand = f.GetHandCardPos();
  card->x = hand.x;
  card->y = hand.y;
  card->depth = depth;
}

// A tap while a tutorial step is current: the step decides which taps count. Returns the card to
// play (the top deck card for a deck tap), or null when the tap ends here.
[[gnu::cold, gnu::noinline]] Cell* ResolveTipsTap(GameFieldInfo& f, int32_t card_id, const GameTipsWrapData& step) {
  if (step.dc == 1) {
    f.ShowNextTips();
    return nullptr;
  }
  if (step.cls.empty()) {
    if (step.gcb == static_cast<int32_t>(TipsGCBtnType::none) || f.IsBtnDefaultClickTips()) f.ShowNextTips();
    return nullptr;
  }
  // The step lists cards.
  Cell* card = f.GetCard(card_id);
  if (!card) {
    f.CreateCardTipsClick();
    return nullptr;
  }
  if (f.IsHandCard(card)) {
    if (f.IsCardTips(card->card_id))
      f.CreateEmptyMoveView(card);
    else
      f.CreateCardTipsClick();
    return nullptr;
  }
  if (card->place == StartCardPlace::add_deck) {
    card = f.GetTopDeckCard();
    if (!card || f.IsDeckWaitViewCard(card->card_id)) return nullptr;
  } else if (!card->is_up) {
    f.CreateCardTipsClick();
    return nullptr;
  }
  if (!f.IsCardTips(card->card_id)) {
    f.CreateCardTipsClick();
    return nullptr;
  }
  return card;
}

// Missed playable cards shake: with views, each of them gets its record.
[[gnu::noinline]] bool ShowMissedCards(GameFieldInfo& f, const Cell* hand_card) {
  cPoolInfo<Cell>& missed = f.GetNextChainCard(hand_card);
  for (int32_t i = 0; i < missed.Count(); ++i) f.CreateUndoEmptyMoveView(missed.arr[i]);
  return missed.Count() > 0;
}

// A field tap on ice, colour ice or coins (rarer than plain cards, kept out of the common tap).
[[gnu::noinline]] void TakeModifierCard(GameFieldInfo& f, Cell* card, const Cell* top, CardModifier mod) {
  f.AddModActInfo(card, CardActModType::destroy);
  f.AddUserChainActInfo(f.user_chain_count);
  if (mod == CardModifier::coins) {
    const int32_t coins = CardRules::GetCoinsModCount(mod);
    f.AddCoinsActInfo(CoinsActType::coins_mod, card->card_id, coins);
    card->modifier = CardModifier::none;
    f.ChangeUserCoinsCount(coins);
    f.MoveCoinsBreak(card, coins);
    f.PutFieldCardToHand(card);
    f.CreateCoinsAnalytic(coins, CoinsAnalyticType::card);
    f.CreateCoinsAnalytic(coins, CoinsAnalyticType::coins_mod_card);
    return;
  }
  if (f.bot_no_editor_view) {
    // Both break records only play.
    f.PutFieldCardToHand_MoveMod(card);
    return;
  }
  // The hand card leaves the list inside; keep what its break record needs.
  const Cell hand = *top;
  f.PutFieldCardToHand_MoveMod(card);
  if (mod == CardModifier::ice)
    f.MoveIceBreakFromHand(&hand, card);
  else
    f.MoveColorIceBreakFromHand(&hand, card, mod);
}

// Stable by depth, highest first (insertion: the lists are short and nearly in order).
[[gnu::noinline]] void SortByDepthDown(std::vector<Cell*>& cards) {
  for (size_t i = 1; i < cards.size(); ++i) {
    Cell* x = cards[i];
    size_t j = i;
    for (; j > 0 && x->depth > cards[j - 1]->depth; --j) cards[j] = cards[j - 1];
    cards[j] = x;
  }
}

// The deck's move records: each card from the slot behind to its own.
[[gnu::noinline]] void ShowDeckMoveForward(GameFieldInfo& f, Cell* const* deck, size_t n, float x0, float step,
                                           int32_t max_depth) {
  const float y = f.correct_bottom_y;
  for (size_t i = 0; i < n; ++i) {
    const Cell* c = deck[i];
    MoveCardView* v = f.AddView<MoveCardView>(c->card_id);
    v->from = Vector2(x0 - step * static_cast<float>(std::min(static_cast<int32_t>(i) + 1, max_depth)), y);
    v->to = Vector2(c->x, y);
    v->card_type = c->card;
    v->tmwait = 0.0f;
    v->curtmwait = 0.0f;
    v->tmmove = 0.25f;
    v->curtmmove = 0.0f;
    v->start_depth = c->depth;
  }
}

// The streak's step for a card taken from the field.
[[gnu::noinline]] void StreakTake(GameFieldInfo& f, Cell* card) {
  f.AddActStreactActInfo(card, f.streak_index);
  if (f.IsCardToStreak(card)) {
    f.SetCardToStreak(card);
  } else {
    f.SetLoseStreak();
    // A breaking card may start the next attempt.
    if (f.IsCardToStreak(card)) f.SetCardToStreak(card);
  }
}

}  // namespace

void GameFieldInfo::OnCardTap(int32_t card_id) {
  // The model's end state, not only its record: emptied view tables must not reopen the level.
  if (IsGameComplete() || IsTipsActWait() || !IsGameFieldCardExists()) return;

  Cell* card;
  if (const GameTipsWrapData* step = GetCurrentTips()) [[unlikely]] {
    card = ResolveTipsTap(*this, card_id, *step);
    if (!card) return;
  } else {
    card = GetCard(card_id);
    if (!card) return;
    if (IsHandCard(card)) [[unlikely]] {
      CreateEmptyMoveView(card);
      return;
    }
    if (card->place == StartCardPlace::add_deck) {
      // Any deck card stands for the top of the deck.
      card = GetTopDeckCard();
      if (!card || IsDeckWaitViewCard(card->card_id)) return;
    } else if (!card->is_up) {
      return;
    }
  }
  TapResolvedCard(card);
}

void GameFieldInfo::TapResolvedCard(Cell* card) {
  bool show_plus5_tips = false;
  bool ended = false;
  if (card->place == StartCardPlace::add_deck)
    ended = DeckDraw(card, show_plus5_tips);
  else if (card->place == StartCardPlace::field)
    ended = FieldTap(card);
  if (ended) return;

  ClearViewTableIfHeld<TipsTimerView>(*this);
  if (show_plus5_tips && plus5_tips_enabled) [[unlikely]]
    ShowTipsPlus5();
  else
    ShowNextTips();
}

// Returns true when the draw ended the tap (the undo tip was shown instead of the next step).
bool GameFieldInfo::DeckDraw(Cell* card, bool& show_plus5_tips) {
  user_move_index += 1;

  ComboInfo* combo = GetComboInfo();
  AddComboActInfo(card->card_id, ComboActType::reset_by_deck, combo ? combo->type : ComboType::add_gold_200,
                  user_combo_card_count, user_combo_index, user_combo_card_suit_table);
  AddCardActInfo(card, CardActType::to_hand);
  AddUserChainActInfo(user_chain_count);
  if (!streak_arr.empty()) [[unlikely]]
    AddActStreactActInfo(card, streak_index);

  bool show_undo_tips = false;
  if (Cell* top = GetUpHandCard()) {
    if (ViewNoChainCard(top, show_undo_tips))
      user_card_lose += 1;
    else
      user_card_lose = 0;
  }

  const int32_t step_reached = user_combo_card_count;
  user_chain_count = 0;
  user_combo_card_suit_table.clear();

  ChangeUpDownMod(card);
  ResetCardComboCount(card);
  // The top deck card is a live deck card, which no pile card shares an id with (play mode).
  PlaceDeckCard(card, show_plus5_tips, field_mode == FieldMode::play || !IsHandCard(card));

  // Pending combo animations are dropped.
  ClearViewTableIfHeld<WildCardComboMove>(*this);
  ClearViewTableIfHeld<ComboPointView>(*this);
  ClearViewTableIfHeld<FlyComboSuitView>(*this);

  combo = GetComboInfo();
  if (step_reached > 0) {
    CreateViewNextCombo(0.0f, 0.0f, false);
    CreateComboFUAnalytic(combo ? combo->card_count : 0, step_reached, user_combo_wild_card_count);
  }
  SetLoseStreak();
  ClearViewTableIfHeld<TipsTimerView>(*this);

  if (show_undo_tips && undo_enabled && undo_tips_enabled) [[unlikely]] {
    ShowTipsUndo();
    return true;
  }
  return false;
}

// Returns true when the tap ended without touching the tutorial (no hand card).
bool GameFieldInfo::FieldTap(Cell* card) {
  Cell* top = GetUpHandCard();
  if (!top) return true;
  if (!PutCardTest(*this, top)(card)) {
    CreateEmptyMoveView(card);
    return false;
  }

  user_move_index += 1;
  user_field_card_count += 1;
  user_card_lose = 0;
  ChangeUpDownMod(card);

  const CardModifier mod = card->modifier;
  if (mod == CardModifier::ice || mod == CardModifier::coins || PutCardTest::IsColourIce(mod)) [[unlikely]] {
    TakeModifierCard(*this, card, top, mod);
  } else {
    if (mod != CardModifier::none) [[unlikely]] {
      AddModActInfo(card, CardActModType::destroy);
      ticking_known_ = false;  // perhaps the level's last one
    }
    AddUserChainActInfo(user_chain_count);
    if (mod != CardModifier::none) [[unlikely]] ClearCardModView(card, mod);
    card->modifier = CardModifier::none;
    TakeFieldCard(card, true);  // the tap has checked that it is not in the pile
  }
  AddComboWildCardShow();
  return false;
}

bool GameFieldInfo::IsPutCard(const Cell* card) const { return IsPutCard(card, GetUpHandCard()); }

// The rule itself lives in PutCardTest, which scans over many cards share.
bool GameFieldInfo::IsPutCard(const Cell* card, const Cell* hand_card) const {
  return PutCardTest(*this, hand_card)(card);
}

bool GameFieldInfo::IsNextChainCard(CardType card, CardType check_card) const {
  CardType prev, next;
  GetNextChainCard(card, prev, next);
  return check_card == prev || check_card == next;
}

cPoolInfo<Cell>& GameFieldInfo::GetNextChainCard(const Cell* hand_card) {
  const HandView hand = GetHandView();
  const PutCardTest put(*this, hand_card);
  tmp_card_arr.Clear();
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (!c->is_up || c->place == StartCardPlace::add_deck || hand.Has(c)) continue;
    if (put(c)) tmp_card_arr.AddItem(c);
  }
  return tmp_card_arr;
}

bool GameFieldInfo::NoTickingCards() const {
  if (!ticking_known_) [[unlikely]] {
    ticking_none_ = true;
    for (int32_t i = 0; i < cardarr.Count() && ticking_none_; ++i) {
      const CardModifier m = cardarr.arr[i]->modifier;
      ticking_none_ = !(IsBomb(m) || m == CardModifier::c_up || m == CardModifier::c_down);
    }
    ticking_known_ = true;
  }
  return ticking_none_;
}

void GameFieldInfo::ChangeUpDownMod(const Cell* tap_card) {
  if (!NoTickingCards()) [[unlikely]]
    StepTickingCards(tap_card);
}

[[gnu::noinline]] void GameFieldInfo::StepTickingCards(const Cell* tap_card) {
  // Most moves meet no open modifier card: then there is nothing to walk.
  bool any = false;
  for (int32_t i = 0; i < cardarr.Count() && !any; ++i) {
    const Cell* c = cardarr.arr[i].get();
    any = c->is_up && (IsBomb(c->modifier) || c->modifier == CardModifier::c_up || c->modifier == CardModifier::c_down);
  }
  if (!any) return;
  // A bomb going off re-sorts the card list; walk a copy so every card is visited once.
  CardList cards = SnapshotCards();
  const int32_t tap_id = tap_card->card_id;
  for (int32_t i = 0; i < cards->Count(); ++i) {
    Cell* c = cards->arr[i];
    if (c->card_id == tap_id || !c->is_up) continue;
    if (IsBomb(c->modifier)) {
      AddModActInfo(c, CardActModType::change);
      c->mod_count += 1;
      CreateBombChangeCount(c);
      if (c->mod_count >= CardRules::GetBombModCoint(c->modifier)) CreateCardFall();
    } else if (c->modifier == CardModifier::c_up || c->modifier == CardModifier::c_down) {
      AddModActInfo(c, CardActModType::change);
      CardType prev, next;
      GetNextChainCard(c->card, prev, next);
      c->card = c->modifier == CardModifier::c_up ? next : prev;
      CreateUpDownChangeView(c, c->card);
    }
  }
  card_pool.Recycle(cards);
}

namespace {

uint32_t FloatBits(float v) { return std::bit_cast<uint32_t>(v); }

}  // namespace

// Asked on every draw and take: inline, with the rebuild out of line.
[[gnu::always_inline]] inline bool GameFieldInfo::SlotsReady() {
  const SlotFrame now{FloatBits(card_width_half), FloatBits(card_heigth_half), FloatBits(correct_bottom_y),
                      FloatBits(card_width), max_deck_card};
  // One test for the whole frame: the sizes never change within a level.
  const uint32_t diff = (now.w ^ slot_frame_.w) | (now.h ^ slot_frame_.h) | (now.y ^ slot_frame_.y) |
                        (now.width ^ slot_frame_.width) |
                        static_cast<uint32_t>(now.max_depth ^ slot_frame_.max_depth) |
                        static_cast<uint32_t>(!slot_frame_ok_);
  if (diff == 0) [[likely]]
    return true;
  slot_frame_ok_ = RebuildSlots();
  slot_frame_ = now;
  return slot_frame_ok_;
}

// The slots' table from the places a card is laid out on by itself. Once per level at most, when a
// size has changed.
[[gnu::noinline, gnu::cold]] bool GameFieldInfo::RebuildSlots() {
  constexpr int32_t kMaxSlots = 1024;  // a configured fan beyond this is laid out card by card
  if (max_deck_card < 0 || max_deck_card >= kMaxSlots) return false;
  const size_t slots = static_cast<size_t>(max_deck_card) + 1;
  deck_slot_x_.resize(slots);
  deck_slot_corners_.resize(slots);
  Cell probe;
  probe.angle = 0.0f;
  auto corners_at = [&](engine::Vector2 at) {
    probe.x = at.x;
    probe.y = at.y;
    probe.InitCornerPoints(card_width_half, card_heigth_half);
    return SlotCorners{probe.up_left, probe.up_right, probe.low_left, probe.low_right};
  };
  for (size_t s = 0; s < slots; ++s) {
    const engine::Vector2 at = GetDeckCardPos(static_cast<int32_t>(s));
    deck_slot_x_[s] = at.x;
    deck_slot_corners_[s] = corners_at(at);
  }
  hand_corners_ = corners_at(GetHandCardPos());
  return true;
}

[[gnu::always_inline]] inline void GameFieldInfo::SetHandCorners(Cell* card) {
  // A card on the hand's place lies there unturned, except a drawn card that came turned.
  if (card->angle == 0.0f && !std::signbit(card->angle) && SlotsReady()) [[likely]] {
    card->up_left = hand_corners_.up_left;
    card->up_right = hand_corners_.up_right;
    card->low_left = hand_corners_.low_left;
    card->low_right = hand_corners_.low_right;
    return;
  }
  card->InitCornerPoints(card_width_half, card_heigth_half);
}

void GameFieldInfo::PlaceDeckCardToHand(Cell* card, bool& show_plus5_tips) {
  PlaceDeckCard(card, show_plus5_tips, !IsHandCard(card));
}

void GameFieldInfo::PlaceDeckCard(Cell* card, bool& show_plus5_tips, bool fresh) {
  show_plus5_tips = false;
  user_deck_card_count += 1;
  // A card of an id not yet in the pile goes on top: its pile depth (the first index of its id) is
  // the top index as long as the pile has not changed since. Outside play mode ids may change in
  // place, so the depth is asked for.
  hand_card_arr.AddItem(card);
  const uint64_t pile_after = hand_card_arr.version;
  card->is_up = true;

  if (card->card == CardType::none) {
    CardType kind;
    if (IsChainCard()) {
      if (IsStreakWildBlock()) GetStreakBreakCard();
      RemoveRandomChainBreakCard();
      kind = GetRandomNextChainCardDeck();
      user_chain_card_count += 1;
    } else {
      kind = GetFieldAndHandBreakCardType();
    }
    card->card = kind;
    AddChainCardCount(kind);
    AddDeckUseCard(card);
  }
  if (card->suit == SuitType::none) card->suit = GetRandomSuitType(card->card);
  if (IsCompleteDeckControl()) chain_break_cardarr.Clear();

  const bool on_top = fresh && hand_card_arr.version == pile_after && field_mode == FieldMode::play;
  MoveDeckToHandAt(*this, card, card->x, card->y, 0.3f, on_top ? hand_card_arr.Count() - 1 : GetCardHandDepth(card));
  SetHandCorners(card);
  MoveCardDeckQueryForward();

  // The deck's move has just brought the kept lists up to date and changed no card's place.
  if (live_deck_.empty() && !live_field_.empty() && !IsPlusCardShow()) [[unlikely]] {
    EnableBoosterView(PlayerItemType::plus5, true);
    show_plus5_tips = true;
  }
  EnableBoosterView(PlayerItemType::undo, true);
  user_total_field_card_count = 0;
}

void GameFieldInfo::PutFieldCardToHand(Cell* card) { TakeFieldCard(card, !IsHandCard(card)); }

void GameFieldInfo::TakeFieldCard(Cell* card, bool fresh) {
  const float start_x = card->x, start_y = card->y;
  AddCardActInfo(card, CardActType::to_hand);
  hand_card_arr.AddItem(card);  // its depth below, as in PlaceDeckCard
  const uint64_t pile_after = hand_card_arr.version;

  ActivateUpFieldCards();

  if (!streak_arr.empty() && !IsStreakComplete()) [[unlikely]]
    StreakTake(*this, card);

  const bool on_top = fresh && hand_card_arr.version == pile_after && field_mode == FieldMode::play;
  MoveToHandAt(*this, card, 0.35f, on_top ? hand_card_arr.Count() - 1 : GetCardHandDepth(card));
  SetHandCorners(card);
  AddCardChainReward(card, 0.35f);
  EnableBoosterView(PlayerItemType::undo, true);
  if (combo_enabled) AddCardCombo(card, start_x, start_y, 0.35f);
  user_total_field_card_count += 1;
  streak_delta_wait -= 1;
  AddFieldUseCard(card);
}

void GameFieldInfo::PutFieldCardToHand_MoveMod(Cell* card) {
  card->modifier = CardModifier::none;

  if (Cell* top = GetUpHandCard()) {
    AddCardActInfo(top, CardActType::destroy_from_hand);
    RemoveFromHand(top);
    RemoveCardFromList(top);
  }

  if (hand_card_arr.Count() > 0) {
    if (disabled_hand_card_arr.Count() == hand_card_arr.Count())
      disabled_hand_card_arr.RemoveItem(disabled_hand_card_arr.Count() - 1);
  } else if (Cell* deck = GetTopDeckCard()) {
    // The pile must never stay empty while the deck has cards; this draw is not a move.
    AddCardActInfo(deck, CardActType::to_hand);
    bool ignored = false;
    PlaceDeckCard(deck, ignored, field_mode == FieldMode::play || !IsHandCard(deck));  // a live deck card
  }

  if (hand_card_arr.Count() - disabled_hand_card_arr.Count() > 1) EnableBoosterView(PlayerItemType::undo, true);
}

void GameFieldInfo::MoveCardToHand(Cell* card, float tmmove) {
  MoveToHandAt(*this, card, tmmove, GetCardHandDepth(card));
  SetHandCorners(card);
}

void GameFieldInfo::MoveDeckCardToHand(Cell* card, float tmmove) { MoveDeckCardToHand(card, card->x, card->y, tmmove); }

void GameFieldInfo::MoveDeckCardToHand(Cell* card, float from_x, float from_y, float tmmove) {
  MoveDeckToHandAt(*this, card, from_x, from_y, tmmove, GetCardHandDepth(card));
  SetHandCorners(card);
}

void GameFieldInfo::MoveCardDeckQueryForward() {
  // The deck by depth, highest first. A draw leaves the kept deck list in that order, and a stable
  // sort of an ordered list changes nothing, so the sorted copy is made only when it is out of order
  // (cards added to the deck come last in list order with top depths).
  SyncLiveLists();
  const size_t n = live_deck_.size();
  bool ordered = true;
  for (size_t i = 1; i < n; ++i) ordered &= live_deck_[i - 1]->depth >= live_deck_[i]->depth;
  Cell* const* deck = live_deck_.data();
  if (!ordered) [[unlikely]] {
    // The kept list is in card-list order, as the sorted query list starts; an insertion sort keeps
    // ties in that order, as its stable sort does.
    deck_by_depth_.assign(live_deck_.begin(), live_deck_.end());
    SortByDepthDown(deck_by_depth_);
    deck = deck_by_depth_.data();
  }
  // Locals, not members: the stores into the cards could otherwise alias them.
  const int32_t max_depth = max_deck_card;
  const float w = card_width_half, h = card_heigth_half, y = correct_bottom_y;
  if (SlotsReady()) [[likely]] {
    // The slots' places come from the table; cards past the last slot share it.
    const float* slot_x = deck_slot_x_.data();
    const SlotCorners* corners = deck_slot_corners_.data();
    const size_t last = static_cast<size_t>(max_depth);
    for (size_t i = 0; i < n; ++i) {
      Cell* c = deck[i];
      const size_t s = std::min(i, last);
      c->x = slot_x[s];
      c->y = y;
      c->depth = max_depth - static_cast<int32_t>(i) + 1;
      if (c->angle == 0.0f && !std::signbit(c->angle)) [[likely]] {
        const SlotCorners& k = corners[s];
        c->up_left = k.up_left;
        c->up_right = k.up_right;
        c->low_left = k.low_left;
        c->low_right = k.low_right;
      } else {
        c->InitCornerPoints(w, h);
      }
    }
  } else {
    for (size_t i = 0; i < n; ++i) {
      Cell* c = deck[i];
      const Vector2 at = GetDeckCardPos(static_cast<int32_t>(i));
      c->x = at.x;
      c->y = at.y;
      c->depth = max_depth - static_cast<int32_t>(i) + 1;
      c->InitCornerPoints(w, h);
    }
  }
  if (!bot_no_editor_view) {  // only plays
    const float x0 = -1.25f * card_width, step = card_width / 10.0f;  // GetDeckCardPos's terms
    ShowDeckMoveForward(*this, deck, n, x0, step, max_depth);
  }
}

void GameFieldInfo::MoveIceBreakFromHand(const Cell* hand_card, const Cell* field_card) {
  MoveIceBreakCard* v = AddView<MoveIceBreakCard>(hand_card->card_id);
  v->hand_card_type = hand_card->card;
  v->ice_card_id = field_card->card_id;
  v->from_pos = GetHandCardPos();
  v->field_to_pos = Vector2(field_card->x, field_card->y);
  v->tmmove = 0.5f;
  v->curtmmove = 0.0f;
  v->curtmwait = 0.0f;
  v->state = 0;
}

void GameFieldInfo::MoveColorIceBreakFromHand(const Cell* hand_card, const Cell* field_card,
                                              CardModifier field_card_modifier) {
  MoveColorIceBreakCard* v = AddView<MoveColorIceBreakCard>(hand_card->card_id);
  v->mod_type = field_card_modifier;
  v->hand_card_type = hand_card->card;
  v->ice_card_id = field_card->card_id;
  v->from_pos = GetHandCardPos();
  v->field_to_pos = Vector2(field_card->x, field_card->y);
  v->field_angle = field_card->angle;
  v->tmmove = 0.5f;
  v->curtmmove = 0.0f;
  v->curtmwait = 0.0f;
  v->state = 0;
}

void GameFieldInfo::MoveCoinsBreak(const Cell* card, int32_t coins) {
  MoveCoinsBreakCard* v = AddView<MoveCoinsBreakCard>(card->card_id);
  v->coins_count = coins;
  v->init_x = card->x;
  v->init_y = card->y;
  v->tmmove = 0.0f;
  v->curtmmove = 0.0f;
}

void GameFieldInfo::ClearCardModView(const Cell* card, CardModifier old_mod) {
  if (old_mod == CardModifier::c_up || old_mod == CardModifier::c_down) {
    RemoveView<CardUpDownModifierView>(card->card_id);
  } else if (IsBomb(old_mod)) {
    CardBombModBreakView* v = AddView<CardBombModBreakView>(card->card_id);
    v->tmmove = 1.5f;
    v->curtmmove = 0.0f;
  }
}

void GameFieldInfo::CreateEmptyMoveView(const Cell* card) {
  EmptyMoveView* v = AddView<EmptyMoveView>(card->card_id);
  v->card_type = card->card;
  v->init_x = card->x;
  v->init_y = card->y;
  v->init_angle = card->angle;
  v->tmmove = 0.15f;
  v->curtmmove = 0.0f;
}

void GameFieldInfo::CreateUndoEmptyMoveView(const Cell* card) {
  UndoCardEmptyMove* v = AddView<UndoCardEmptyMove>(card->card_id);
  v->card_type = card->card;
  v->init_x = card->x;
  v->init_y = card->y;
  v->init_angle = card->angle;
  v->tmmove = 0.15f;
  v->curtmmove = 0.0f;
  v->tmscale = 0.15f;
  v->curtmscale = 0.0f;
  v->scale_dir = 1.0f;
}

bool GameFieldInfo::ViewNoChainCard(const Cell* hand_card, bool& show_undo_tips) {
  if (!bot_no_editor_view) [[unlikely]] {
    show_undo_tips = ShowMissedCards(*this, hand_card);
    return show_undo_tips;
  }
  // Nothing shows the missed cards: whether there is one is all the move needs.
  bool scan_field = true;
  if (field_mode == FieldMode::play) [[likely]] {
    // The kept lists of field cards and of the other places' cards (the first hand card, wild
    // cards) outside the pile hold the same cards without a walk over the deck and the pile. The
    // bot draws only when its choice found no open field card for this hand card.
    SyncLiveLists();
    scan_field = hand_card != bot_no_fit_top_;
    if (!scan_field && live_other_.empty()) {
      show_undo_tips = false;
      return false;
    }
  }
  show_undo_tips = [&]() __attribute__((noinline)) {
    const HandView hand = GetHandView();
    const PutCardTest put(*this, hand_card);
    auto missed = [&](const Cell* c) {
      return c->is_up && c->place != StartCardPlace::add_deck && !hand.Has(c) && put(c);
    };
    if (field_mode != FieldMode::play) {
      for (int32_t i = 0; i < cardarr.Count(); ++i)
        if (missed(cardarr.arr[i].get())) return true;
      return false;
    }
    if (scan_field)
      for (const Cell* c : live_field_)
        if (missed(c)) return true;
    for (const Cell* c : live_other_)
      if (missed(c)) return true;
    return false;
  }();
  return show_undo_tips;
}

void GameFieldInfo::CreateBombChangeCount(const Cell* card) {
  RemoveView<CardBombChangeCount>(card->card_id);
  CardBombChangeCount* v = AddView<CardBombChangeCount>(card->card_id);
  v->newcount = CardRules::GetBombModCoint(card->modifier) - card->mod_count;
}

void GameFieldInfo::CreateUpDownChangeView(const Cell* card, CardType newcard_type) {
  float elapsed = 0.0f;
  if (CardUpDownChangeView* old = GetView<CardUpDownChangeView>(card->card_id)) elapsed = old->curtmmove;
  RemoveView<CardUpDownChangeView>(card->card_id);
  CardUpDownChangeView* v = AddView<CardUpDownChangeView>(card->card_id);
  v->card_type = newcard_type;
  v->tmmove = 0.3f;
  v->curtmmove = elapsed;
}

void GameFieldInfo::AddFieldUseCard(Cell* card) {
  // Once per card: membership by id instead of a walk over the list. The stamps follow this
  // writer's own appends; any other change of the list (a new level's clear, the editor) moves its
  // version, and the stamps are taken again from the list.
  constexpr uint64_t kNone = ~uint64_t{0};
  if (use_field_key_ != use_field_cardarr.version) [[unlikely]] {
    use_field_ids_.NewRound();
    use_field_key_ = use_field_cardarr.version;
    for (int32_t i = 0; i < use_field_cardarr.Count(); ++i)
      if (!use_field_ids_.Mark(use_field_cardarr.arr[i]->card_id)) use_field_key_ = kNone;
  }
  if (use_field_key_ == kNone) [[unlikely]] {  // an id the stamps cannot hold
    if (!IsFieldUseCardExists(card)) use_field_cardarr.AddItem(card);
    return;
  }
  if (use_field_ids_.Has(card->card_id)) return;
  use_field_cardarr.AddItem(card);
  use_field_key_ = use_field_ids_.Mark(card->card_id) ? use_field_cardarr.version : kNone;
}
