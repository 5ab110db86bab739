// Boosters on the field: the wild card, five extra deck cards, the undo barrier they set, and the
// booster buttons the console applies. Boosters are not moves: no move index, no modifier step,
// no undo records of their own.
#include "engine/core/Log.h"
#include "field/GameFieldInfo.h"

using engine::Vector2;

void GameFieldInfo::AddWildCard() {
  if (IsGameComplete()) return;
  Cell* card = cardarr.AddItem();
  card->OnInit();
  card->card_id = ++last_card_id;
  const Vector2 hand = GetHandCardPos();
  card->x = hand.x;
  card->y = hand.y;
  card->angle = 0.0f;
  card->place = StartCardPlace::combo;
  card->suit = SuitType::none;
  card->card = CardType::wild;
  card->is_up = true;
  hand_card_arr.AddItem(card);
  card->depth = hand_card_arr.Count() - 1;
  card->InitCornerPoints(card_width_half, card_heigth_half);
  user_combo_wild_card_count += 1;

  PrepareCardView(card);
  PrepareModifierView(card);
  WildCardMoveView* v = AddView<WildCardMoveView>(card->card_id);
  v->hand_pos = hand;
  v->from = hand;
  v->depth = card->depth;
  v->tmwait = 0.06f;
  v->curtmwait = 0.0f;
  v->tmmove = 0.25f;
  v->curtmmove = 0.0f;
  v->isdown = true;

  DisableGameUndo();
  ComboInfo* combo = GetComboInfo();
  CreateComboWildAnalytic(combo ? combo->card_count : 0, user_combo_card_count);
  ClearViewTable<WildCardComboMove>();
}

void GameFieldInfo::AddPlus5Cards() {
  if (IsGameComplete()) return;
  // The booster is offered on an empty deck; should cards be left, the new ones are inserted and
  // the others shifted back, so that no two deck cards share a slot or a depth.
  CardList deck = BorrowDeckSortDown();
  const int32_t slot = DeckInsertSlot(deck->Count());
  for (int32_t num = 0; num < 5; ++num) {
    Cell* card = cardarr.AddItem();
    card->OnInit();
    card->card_id = ++last_card_id;
    const Vector2 pos = GetDeckCardPos(slot + num);
    card->x = pos.x;
    card->y = pos.y;
    card->angle = 0.0f;
    card->place = StartCardPlace::add_deck;
    card->card = CardType::none;
    card->suit = SuitType::none;
    card->is_up = false;
    card->depth = max_deck_card + 1 - slot - num;
    card->InitCornerPoints(card_width_half, card_heigth_half);
    PrepareCardView(card);
    PrepareModifierView(card);

    const float slide_wait = 0.06f * static_cast<float>(num);
    if (!bot_no_editor_view) {  // the slide only plays
      MoveCardView* m = AddView<MoveCardView>(card->card_id);
      m->from = GetDeckCardPos(0);
      m->to = pos;
      m->card_type = card->card;
      m->tmwait = slide_wait;
      m->curtmwait = 0.0f;
      m->tmmove = 0.25f;
      m->curtmmove = 0.0f;
      m->start_depth = card->depth;
    }

    // Taps wait for this one (IsTipsActWait), so it is kept without views too.
    Plus5AddMoveCardView* p = AddView<Plus5AddMoveCardView>(card->card_id);
    p->start_pos = pos;
    p->tmwait = slide_wait + 0.25f + 0.08f;
    p->curtmwait = 0.0f;
    p->tmmove = 0.5f;
    p->curtmmove = 0.0f;
    p->gravity = 2000.0f;
    p->scale_gravity = 5.0f;
  }
  if (deck->Count() > 0) MoveDeckOnAddCard(*deck, 5, slot, 0.0f);
  card_pool.Recycle(deck);

  EnableBoosterView(PlayerItemType::plus5, false);
  DisableGameUndo();
  ClearViewTable<WildCardComboMove>();
  plus5_tips_enabled = false;
  is_plus_5_chain = true;
  user_plus_5_level_count += 1;
}

void GameFieldInfo::DisableGameUndo() {
  const int32_t h = hand_card_arr.Count();
  if (h <= 1) return;
  // The pile below its top, from the top down. The pool grows in the steps AddItem takes, so its
  // slots end as they would after h - 1 AddItem calls.
  cPoolInfo<Cell>& barrier = disabled_hand_card_arr;
  const size_t step = barrier.addcount > 0 ? static_cast<size_t>(barrier.addcount) : 1;
  size_t slots = barrier.arr.size();
  while (slots < static_cast<size_t>(h - 1)) slots += step;
  if (slots != barrier.arr.size()) barrier.arr.resize(slots, nullptr);
  for (int32_t i = 0; i < h - 1; ++i) barrier.arr[static_cast<size_t>(i)] = hand_card_arr.arr[h - 2 - i];
  barrier._count = h - 1;
  EnableBoosterView(PlayerItemType::undo, false);
}

void GameFieldInfo::EnableBoosterView(PlayerItemType type, bool enable) {
  ::EnableBoosterView* v = AddView<::EnableBoosterView>(-1);
  v->booster_type = type;
  v->enable = enable && IsBoosterPermEnable(type);
}

bool GameFieldInfo::IsBoosterPermEnable(PlayerItemType type) const {
  switch (type) {
    case PlayerItemType::wild: return wild_enabled;
    case PlayerItemType::undo: return undo_enabled;
    default: return true;
  }
}

bool GameFieldInfo::IsHandWild() const {
  const Cell* top = GetUpHandCard();
  if (!top) {
    engine::Log::Error("IsHandWild: up card is null");
    return false;
  }
  return top->card == CardType::wild;
}

void GameFieldInfo::ClearWaitTipsTimer() {
  auto& table = GetViewTable<TipsTimerView>();
  for (int32_t i = 0; i < table.Count(); ++i) {
    TipsTimerView* v = table.arr[i].get();
    v->OnClearView();
    v->OnRemove();
    v->active = false;
    v->init = false;
  }
}

bool GameFieldInfo::IsWaitEnableBooster(PlayerItemType type) const {
  const auto& table = GetViewTable<::EnableBoosterView>();
  for (int32_t i = 0; i < table.Count(); ++i)
    if (table.arr[i]->booster_type == type) return true;
  return false;
}
