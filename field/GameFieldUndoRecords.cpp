// Writers of the undo journal. Each record carries the move that wrote it.
#include <vector>

#include "field/GameFieldInfo.h"

namespace {

template <class T>
__attribute__((noinline, cold)) T* GrowAndTake(lPoolInfo<T>& table) {
  return table.AddItem();
}

// AddUndo with its common case inline: a table that once held as many records hands out a spare
// without growing, and the table is marked changed without a virtual call (the tables are pools
// of exactly this type). A writer then stays a short leaf.
template <class T>
T* TakeRecord(lPoolInfo<T>& table) {
  T* r = table._count < static_cast<int32_t>(table.arr.size()) ? table.arr[static_cast<size_t>(table._count++)].get()
                                                                : GrowAndTake(table);
  table.lPoolInfo<T>::SetChanged(true);
  return r;
}

// The record may be a reused one holding another move's suits: refilled in its own buffer. A combo
// holds a few suits, so appending them one by one costs less than the library's sized copies.
void CopySuits(std::vector<SuitType>& to, const std::vector<SuitType>& from) {
  if (from.size() > to.capacity()) [[unlikely]] {
    to = from;
    return;
  }
  to.clear();
  for (const SuitType s : from) to.push_back(s);
}

}  // namespace

void GameFieldInfo::AddCardActInfo(const Cell* card, CardActType act_type) {
  UserActCardInfo* r = TakeRecord(GetUndoTable<UserActCardInfo>());
  r->move_index = user_move_index;
  r->card_id = card->card_id;
  r->card_type = card->card;
  r->suit_type = card->suit;
  r->card_place = card->place;
  r->act_type = act_type;
  r->is_up = !card->is_up;
  if (undo_append_listener) [[unlikely]]
    NotifyUndo(r);
}

void GameFieldInfo::AddModActInfo(const Cell* card, CardActModType act_type) {
  RemoveView<CardModUndoView>(card->card_id);
  UserActModInfo* r = TakeRecord(GetUndoTable<UserActModInfo>());
  r->move_index = user_move_index;
  r->card_id = card->card_id;
  r->card_type = card->card;
  r->suit_type = card->suit;
  r->modifier = card->modifier;
  r->mod_act_type = act_type;
  r->mod_count = card->mod_count;
  if (undo_append_listener) [[unlikely]]
    NotifyUndo(r);
}

void GameFieldInfo::AddComboActInfo(int32_t card_id, ComboActType act_type, ComboType combo_type,
                                    int32_t combo_card_count, int32_t combo_index,
                                    const std::vector<SuitType>& suit_arr) {
  UserActComboInfo* r = TakeRecord(GetUndoTable<UserActComboInfo>());
  r->move_index = user_move_index;
  r->act_type = act_type;
  r->card_id = card_id;
  r->combo_type = combo_type;
  r->user_combo_card_count = combo_card_count;
  r->user_combo_index = combo_index;
  CopySuits(r->suit_arr, suit_arr);
  r->combo_wrap_count = combo_wrap_count;
  if (undo_append_listener) [[unlikely]]
    NotifyUndo(r);
}

void GameFieldInfo::AddScoreActInfo(const Cell* card, float count) {
  UserActScoreInfo* r = TakeRecord(GetUndoTable<UserActScoreInfo>());
  r->move_index = user_move_index;
  r->card_id = card ? card->card_id : -1;
  r->count = count;
  if (undo_append_listener) [[unlikely]]
    NotifyUndo(r);
}

void GameFieldInfo::AddPlusCardActInfo(int32_t from_card_id, const std::vector<int32_t>& create_card_arr,
                                       PlusCardActType source_type) {
  UserActPlusCardInfo* r = TakeRecord(GetUndoTable<UserActPlusCardInfo>());
  r->move_index = user_move_index;
  r->from_card_id = from_card_id;
  r->create_card_id_arr = create_card_arr;
  r->card_source_type = source_type;
  if (undo_append_listener) [[unlikely]]
    NotifyUndo(r);
}

void GameFieldInfo::AddWildCardActInfo(int32_t from_card_id, int32_t create_card_id, PlusCardActType source_type) {
  UserActPlusWildCardInfo* r = TakeRecord(GetUndoTable<UserActPlusWildCardInfo>());
  r->move_index = user_move_index;
  r->from_card_id = from_card_id;
  r->create_card_id = create_card_id;
  r->card_source_type = source_type;
  if (undo_append_listener) [[unlikely]]
    NotifyUndo(r);
}

void GameFieldInfo::AddUserChainActInfo(int32_t chain_count) {
  UserActChainCountInfo* r = TakeRecord(GetUndoTable<UserActChainCountInfo>());
  r->move_index = user_move_index;
  r->user_chain_count = chain_count;
  if (undo_append_listener) [[unlikely]]
    NotifyUndo(r);
}

void GameFieldInfo::AddActCoinsAnalyticActInfo(int32_t coins, CoinsAnalyticType type) {
  UndoCoinsAnalyticView* r = TakeRecord(GetUndoTable<UndoCoinsAnalyticView>());
  r->move_index = user_move_index;
  r->coins_type = type;
  r->coins = coins;
  if (undo_append_listener) [[unlikely]]
    NotifyUndo(r);
}

void GameFieldInfo::AddActStreactActInfo(const Cell* card, int32_t index) {
  UserActStreakInfo* r = TakeRecord(GetUndoTable<UserActStreakInfo>());
  r->move_index = user_move_index;
  r->card_id = card->card_id;
  r->streak_index = index;
  if (undo_append_listener) [[unlikely]]
    NotifyUndo(r);
}
