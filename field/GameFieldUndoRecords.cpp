// Writers of the undo journal. Each record carries the move that wrote it.
#include <vector>

#include "field/GameFieldInfo.h"

namespace {

// The record may be a reused one holding another move's suits: refilled in its own buffer. A combo
// holds a few suits, so appending them one by one costs less than the library's sized copies.
void CopySuits(std::vector<SuitType>& to, const std::vector<SuitType>& from) {
  // Past this test the appends cannot reallocate, since clear keeps the capacity: with room for 4
  // and 3 suits to copy, all three land in the old buffer. `from` must be a different vector from
  // `to`, or clear would empty the source before the loop reads it.
  if (from.size() > to.capacity()) [[unlikely]] {
    to = from;
    return;
  }
  to.clear();
  for (const SuitType s : from) to.push_back(s);
}

}  // namespace

// AddUndo may hand back a reused record, so the fields are filled before NotifyUndo announces it.
// A field added to the record type needs its own line here, or it could keep a value from another
// move.
void GameFieldInfo::AddCardActInfo(const Cell* card, CardActType act_type) {
  UserActCardInfo* r = AddUndo<UserActCardInfo>();
  r->move_index = user_move_index;
  r->card_id = card->card_id;
  r->card_type = card->card;
  r->suit_type = card->suit;
  r->card_place = card->place;
  r->act_type = act_type;
  // Stores the opposite of the side the card shows at this moment: a card now face up is recorded
  // as false.
  r->is_up = !card->is_up;
  NotifyUndo(r);
}

void GameFieldInfo::AddModActInfo(const Cell* card, CardActModType act_type) {
  // The card's CardModUndoView goes before the new record is made and announced, so the old view
  // does not stand beside it.
  RemoveView<CardModUndoView>(card->card_id);
  UserActModInfo* r = AddUndo<UserActModInfo>();
  r->move_index = user_move_index;
  r->card_id = card->card_id;
  r->card_type = card->card;
  r->suit_type = card->suit;
  r->modifier = card->modifier;
  r->mod_act_type = act_type;
  r->mod_count = card->mod_count;
  NotifyUndo(r);
}

void GameFieldInfo::AddComboActInfo(int32_t card_id, ComboActType act_type, ComboType combo_type,
                                    int32_t combo_card_count, int32_t combo_index,
                                    const std::vector<SuitType>& suit_arr) {
  UserActComboInfo* r = AddUndo<UserActComboInfo>();
  r->move_index = user_move_index;
  r->act_type = act_type;
  r->card_id = card_id;
  r->combo_type = combo_type;
  r->user_combo_card_count = combo_card_count;
  r->user_combo_index = combo_index;
  CopySuits(r->suit_arr, suit_arr);
  // Taken from the field rather than passed in, so the call must come while combo_wrap_count still
  // has the value the record is to keep.
  r->combo_wrap_count = combo_wrap_count;
  NotifyUndo(r);
}

void GameFieldInfo::AddScoreActInfo(const Cell* card, float count) {
  UserActScoreInfo* r = AddUndo<UserActScoreInfo>();
  r->move_index = user_move_index;
  // A score that belongs to no card is recorded with id -1; a reader must test for that before
  // looking the card up.
  r->card_id = card ? card->card_id : -1;
  r->count = count;
  NotifyUndo(r);
}

void GameFieldInfo::AddPlusCardActInfo(int32_t from_card_id, const std::vector<int32_t>& create_card_arr,
                                       PlusCardActType source_type) {
  UserActPlusCardInfo* r = AddUndo<UserActPlusCardInfo>();
  r->move_index = user_move_index;
  r->from_card_id = from_card_id;
  // The ids are copied, so the caller may reuse or change its list afterwards.
  r->create_card_id_arr = create_card_arr;
  r->card_source_type = source_type;
  NotifyUndo(r);
}

void GameFieldInfo::AddWildCardActInfo(int32_t from_card_id, int32_t create_card_id, PlusCardActType source_type) {
  UserActPlusWildCardInfo* r = AddUndo<UserActPlusWildCardInfo>();
  r->move_index = user_move_index;
  r->from_card_id = from_card_id;
  r->create_card_id = create_card_id;
  r->card_source_type = source_type;
  NotifyUndo(r);
}

void GameFieldInfo::AddUserChainActInfo(int32_t chain_count) {
  UserActChainCountInfo* r = AddUndo<UserActChainCountInfo>();
  r->move_index = user_move_index;
  r->user_chain_count = chain_count;
  NotifyUndo(r);
}

void GameFieldInfo::AddActCoinsAnalyticActInfo(int32_t coins, CoinsAnalyticType type) {
  UndoCoinsAnalyticView* r = AddUndo<UndoCoinsAnalyticView>();
  r->move_index = user_move_index;
  r->coins_type = type;
  r->coins = coins;
  NotifyUndo(r);
}

void GameFieldInfo::AddActStreactActInfo(const Cell* card, int32_t index) {
  UserActStreakInfo* r = AddUndo<UserActStreakInfo>();
  r->move_index = user_move_index;
  r->card_id = card->card_id;
  r->streak_index = index;
  NotifyUndo(r);
}
