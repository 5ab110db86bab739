// Chain coins, the combo cycle, the star score and coin bookkeeping.
#include <algorithm>
#include <cmath>

#include "field/GameFieldInfo.h"

void GameFieldInfo::PrepareComboInfo() {
  combo_arr.Clear();
  const std::pair<ComboType, int32_t> cycle[] = {
      {ComboType::add_gold_200, 3}, {ComboType::add_card_2, 5}, {ComboType::add_jackpot, 8}};
  for (const auto& [type, count] : cycle) {
    ComboInfo* c = combo_arr.AddItem();
    c->id = ++last_card_id;
    c->type = type;
    c->card_count = count;
  }
}

GameFieldInfo::ComboInfo* GameFieldInfo::GetComboInfo() {
  if (combo_arr.Count() == 0) return nullptr;
  if (user_combo_index >= combo_arr.Count()) {
    user_combo_index = 0;
    SwitchComboInfo();
  }
  return combo_arr.arr[user_combo_index].get();
}

void GameFieldInfo::GetComboInfo(int32_t& combo_id, int32_t& card_count, ComboType& type) {
  if (ComboInfo* c = GetComboInfo()) {
    combo_id = c->id;
    card_count = c->card_count;
    type = c->type;
    return;
  }
  combo_id = -1;
  card_count = -1;
  type = ComboType::add_gold_200;
}

// Rounds alternate: gold, two deck cards, jackpot; then gold, a wild card, jackpot.
void GameFieldInfo::SwitchComboInfo() {
  if (combo_arr.Count() >= 2) {
    ComboInfo* second = combo_arr.arr[1].get();
    second->type = second->type == ComboType::add_card_2 ? ComboType::add_wild_card : ComboType::add_card_2;
  }
  for (int32_t i = 0; i < combo_arr.Count(); ++i) combo_arr.arr[i]->id = ++last_card_id;
}

// Not built yet (does nothing): a taken card counting for the combo, and the completion rewards.
void GameFieldInfo::AddCardCombo(Cell* /*card*/, float /*card_start_x*/, float /*card_start_y*/, float /*tmwait*/) {}

void GameFieldInfo::ResetCardComboCount(const Cell* card) {
  if (user_star_count <= 2) {
    const float base = user_star_count == 0 ? 0.0f : (user_star_count == 1 ? 0.33f : 0.66f);
    const float x = user_score_count - base;
    ChangeUserScoreCount(-x);
    CreateConsoleScoreUndoView(x, 0.0f, card->card_id);
    AddScoreActInfo(card, -x);
  }
  user_combo_card_count = 0;
  user_combo_wild_card_count = 0;
  user_combo_card_suit_table.clear();
}

// Not built yet (does nothing): the hint to use a wild card when the combo is one card short.
void GameFieldInfo::AddComboWildCardShow() {}

void GameFieldInfo::AddCardChainReward(const Cell* card, float tmmove) {
  const int32_t coins = coins_crad + coins_add_crad * user_chain_count;
  ChangeUserCoinsCount(coins);
  CreateFieldCoinsView(coins, tmmove, card->card_id);
  CreateConsoleCoinsView(coins, tmmove);
  AddCoinsActInfo(CoinsActType::chain, -1, coins);
  user_chain_count += 1;
  CreateCoinsAnalytic(coins, CoinsAnalyticType::combo_progress);
}

void GameFieldInfo::ChangeUserScoreCount(float value) {
  const int32_t dir = value > 0.0f ? 1 : -1;
  if (dir != user_score_count_dic) {
    if (dir > 0) ClearViewTable<ConsoleScoreChainUndoView>();
    AddView<ConsoleScoreChainSyncView>(-1)->value = user_score_count;
    user_score_count_dic = dir;
  }
  user_score_count += value;
}

void GameFieldInfo::ChangeUserCoinsCount(int32_t value) {
  const int32_t dir = value > 0 ? 1 : -1;
  if (dir != user_coins_count_dic) {
    if (value > 0) ClearViewTable<ConsoleCoinsChainUndoView>();
    AddView<ConsoleCoinsChainSyncView>(-1)->value = user_coins_count;
    user_coins_count_dic = dir;
  }
  user_coins_count = std::max(0, user_coins_count + value);
}

void GameFieldInfo::AddCoinsActInfo(CoinsActType source_type, int32_t card_id, int32_t count) {
  UserActCoinsInfo* r = AddUndo<UserActCoinsInfo>();
  r->move_index = user_move_index;
  r->count = count;
  r->card_id = card_id;
  r->coins_source_type = source_type;
  NotifyUndo(r);
}

void GameFieldInfo::PrepareScoreStarCount() {
  const int32_t n = GetOriginalCardPool(StartCardPlace::field).Count();
  const int32_t s = score_series_count;
  const int32_t series = s * (score_add_card * (s - 1) + score_card * 2) / 2;
  star_score_count = static_cast<int32_t>(
      std::floor(static_cast<float>(n) / static_cast<float>(s) * static_cast<float>(series)));
  star_score_1 = star_score_count / 3;
  star_score_2 = 2 * star_score_1;
  star_score_3 = star_score_count;
}

void GameFieldInfo::CreateConsoleCoinsView(int32_t value, float tmwait) {
  ConsoleCoinsChainView* v = AddView<ConsoleCoinsChainView>(-1);
  v->value = value;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
}

void GameFieldInfo::CreateConsoleScoreView(float value, float tmwait, int32_t card_id) {
  ConsoleScoreChainView* v = AddView<ConsoleScoreChainView>(card_id);
  v->value = value;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
}

void GameFieldInfo::CreateConsoleScoreUndoView(float value, float tmwait, int32_t card_id) {
  ConsoleScoreChainUndoView* v = AddView<ConsoleScoreChainUndoView>(card_id);
  v->value = value;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
}

void GameFieldInfo::CreateFieldCoinsView(int32_t value, float tmwait, int32_t card_id) {
  FieldCoinsChainView* v = AddView<FieldCoinsChainView>(card_id);
  v->value = value;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
  v->curtmmove = 0.0f;
  v->from = GetHandCardPos();
}

void GameFieldInfo::CreateViewNextCombo(float tmwait, float tmmove, bool play_sound) {
  ClearViewTable<ComboNextUndoView>();
  ComboInfo* combo = GetComboInfo();
  if (!combo) return;
  ComboNextView* v = AddView<ComboNextView>(-1);
  v->combo_id = combo->id;
  v->combo_type = combo->type;
  v->combo_count = combo->card_count;
  v->point_count = user_combo_card_count;
  v->play_sound = play_sound;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
  v->tmmove = tmmove;
  v->curtmmove = 0.0f;
  v->combo_cell_show = false;
}

void GameFieldInfo::CreateCoinsAnalytic(int32_t count, CoinsAnalyticType type) {
  CoinsAnalyticView* v = AddView<CoinsAnalyticView>(-1);
  v->coins_type = type;
  v->coins = count;
  AddActCoinsAnalyticActInfo(count, type);
}

void GameFieldInfo::CreateCardAnalytic(int32_t count, CardType card) {
  CardAnalyticView* v = AddView<CardAnalyticView>(-1);
  v->card = card;
  v->count = count;
}

void GameFieldInfo::CreateComboFUAnalytic(int32_t combo, int32_t step, int32_t wild) {
  ComboAnalyticView* v = AddView<ComboAnalyticView>(-1);
  v->combo = combo;
  v->step = step;
  v->wild_count = wild;
}
