// Chain coins, the combo cycle, the star score and coin bookkeeping.
#include <algorithm>
#include <cmath>

#include "field/GameFieldInfo.h"

namespace {

// A record's table append (with its pool's growth) out of the writer's line: the writers sit on the
// move's path, and most of them make nothing at all without views.
template <class T>
[[gnu::noinline]] T* AddViewOutOfLine(GameFieldInfo& f, int32_t card_id) {
  return f.AddView<T>(card_id);
}

}  // namespace

// Refills the cycle of three targets. Their order matters: SwitchComboInfo and UnSwitchComboInfo
// toggle the entry at index 1, so the two-card reward has to stay second. The running index and
// the wrap count are left as they stand.
void GameFieldInfo::PrepareComboInfo() {
  combo_arr.Clear();
  const std::pair<ComboType, int32_t> cycle[] = {
      {ComboType::add_gold_200, 3}, {ComboType::add_card_2, 5}, {ComboType::add_jackpot, 8}};
  for (const auto& [type, count] : cycle) {
    ComboInfo* c = combo_arr.AddItem();
    // Target ids come from the same counter as card ids, so a combo and a card made from that
    // counter do not share an id.
    c->id = ++last_card_id;
    c->type = type;
    c->card_count = count;
  }
}

// Not a plain getter: an index past the last entry is set back to 0 and the cycle is switched,
// which renews the ids and raises the wrap count. With three entries, index 3 becomes 0 and a
// second target of two deck cards becomes a wild card. The result is null when the cycle is empty.
GameFieldInfo::ComboInfo* GameFieldInfo::GetComboInfo() {
  if (combo_arr.Count() == 0) return nullptr;
  if (user_combo_index >= combo_arr.Count()) {
    user_combo_index = 0;
    SwitchComboInfo();
  }
  return combo_arr.arr[user_combo_index].get();
}

// Copies the running target out and, like the other overload, may wrap the cycle. With an empty
// cycle the id and count are -1 and the type is only a filler, so a caller has to test the id or
// the count.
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
  // A new round gets new ids, so records that carry a combo id from the round before do not match
  // a target of this one.
  for (int32_t i = 0; i < combo_arr.Count(); ++i) combo_arr.arr[i]->id = ++last_card_id;
  combo_wrap_count += 1;
}

// Takes back one wrap: the second target's toggle is its own inverse; the entries keep new ids.
void GameFieldInfo::UnSwitchComboInfo() {
  // Only the second target's type and the wrap count go back here; user_combo_index is not
  // touched.
  if (combo_arr.Count() >= 2) {
    ComboInfo* second = combo_arr.arr[1].get();
    second->type = second->type == ComboType::add_card_2 ? ComboType::add_wild_card : ComboType::add_card_2;
  }
  combo_wrap_count -= 1;
}

namespace {

// A combo's completion: its reward, maybe a star, and the next target (once per 3 to 8 taken
// cards, so out of the common tap's code).
[[gnu::noinline]] void CompleteCombo(GameFieldInfo& f, const GameFieldInfo::ComboInfo& combo, Cell* card,
                                     float tmwait, float a) {
  // The three numbers for the closing analytic are copied first, because the counters are zeroed
  // below before it is made.
  const int32_t wild_count = f.user_combo_wild_card_count;
  const int32_t count = combo.card_count;
  const int32_t reached = f.user_combo_card_count;
  // t is when the reward starts to show and d is the move time handed to the next target's view.
  // With tmwait 0.2, t is 0.7 and d is 3.0; the gold case shortens d to t + 1.0, which is 1.7.
  const float t = tmwait + 0.5f;
  float d = t + 2.3f;
  switch (combo.type) {
    case ComboType::add_gold_200:
      // The balance and its undo record are the model's part. Of the calls after them,
      // CreateCoinsAnalytic also writes a journal entry, so it is needed without views too.
      f.ChangeUserCoinsCount(f.coins_combo_add_gold_200);
      f.AddCoinsActInfo(CoinsActType::combo, -1, f.coins_combo_add_gold_200);
      f.CreateComboCoinsView(t, false, false, false, false);
      f.CreateConsoleCoinsView(f.coins_combo_add_gold_200, 2.0f * tmwait + 0.5f);
      f.CreateConsoleChest(2.0f * tmwait + 0.9f);
      f.CreateCoinsAnalytic(f.coins_combo_add_gold_200, CoinsAnalyticType::combo_200);
      d = t + 1.3f - 0.3f;
      break;
    case ComboType::add_card_2: {
      // One id list goes both to the call that makes the cards and to the act record, so the two
      // name the same cards.
      std::vector<int32_t> ids = f.CreateNewCardIdArr(2);
      f.CreatePlusCardCombo(-1, ids, 0.0f, 0.0f, true, t);
      f.AddPlusCardActInfo(-1, ids, PlusCardActType::combo);
      f.CreateCardAnalytic(2, CardType::plus_2);
      f.bot_combo_card_count += 2;
      break;
    }
    case ComboType::add_wild_card:
      f.CreateWildCombo(-1, 0.0f, 0.0f, true, t);
      f.CreateCardAnalytic(1, CardType::wild);
      f.bot_combo_wild_card_count += 1;
      break;
    case ComboType::add_jackpot:
      f.ChangeUserCoinsCount(f.coins_combo_jackpot_gold);
      f.AddCoinsActInfo(CoinsActType::combo, -1, f.coins_combo_jackpot_gold);
      f.CreateJackpotCombo(-1, f.coins_combo_jackpot_gold, 0.0f, 0.0f, true, t);
      f.CreateCoinsAnalytic(f.coins_combo_jackpot_gold, CoinsAnalyticType::combo_jackpot);
      break;
    default:
      d = 1.0f;
      break;
  }
  // Progress starts again from zero for the next target; cards are not carried over.
  f.user_combo_card_count = 0;
  f.user_combo_wild_card_count = 0;
  f.user_combo_card_suit_table.clear();
  // After the last target the index equals the number of entries. It stays there until the next
  // GetComboInfo call wraps it.
  f.user_combo_index += 1;
  // A star is given when the targets finished in this round exceed the stars held: index 1 gives
  // the first, 2 the second, 3 the third. In later rounds the index starts low again while three
  // stars are held, so neither stars nor score are added.
  if (f.user_star_count < f.user_combo_index && f.user_star_count <= 2) {
    // The star count has to rise before AddStarCoins, which picks the amount from it. The score
    // added here is the last card's own share, since AddCardCombo returns without adding it.
    f.user_star_count = f.user_combo_index;
    f.ChangeUserScoreCount(a);
    f.CreateConsoleScoreView(a, tmwait, card->card_id);
    f.AddStarCoins();
    f.AddScoreActInfo(card, a);
  }
  // Takes the running entry, so the cycle wraps at once after its last target.
  f.CreateViewNextCombo(0.65f, d, true);
  f.CreateComboFUAnalytic(count, reached, wild_count);
}

}  // namespace

// Counts a taken field card toward the running target. A card that reaches the target is passed to
// CompleteCombo, which handles its score; any other card adds its share here. Nothing happens when
// the cycle is empty.
void GameFieldInfo::AddCardCombo(Cell* card, float card_start_x, float card_start_y, float tmwait) {
  ComboInfo* combo = GetComboInfo();
  if (!combo) return;
  // The record takes the card count, index and suit list as they were before this card, so it must
  // be added before the next two lines change them.
  AddComboActInfo(card->card_id, ComboActType::add_field_card, combo->type, user_combo_card_count, user_combo_index,
                  user_combo_card_suit_table);
  user_combo_card_suit_table.push_back(card->suit);
  user_combo_card_count += 1;
  AddComboPointView(combo->id, combo->card_count, user_combo_card_count, combo->type, card, card_start_x,
                    card_start_y, tmwait);
  // Worked out while the target is still the running one; completing it moves the index on and may
  // wrap the cycle.
  const float a = GetCardComboScore(*combo);

  if (user_combo_card_count >= combo->card_count) [[unlikely]] {
    CompleteCombo(*this, *combo, card, tmwait, a);
    return;
  }
  if (user_star_count <= 2) {
    ChangeUserScoreCount(a);
    CreateConsoleScoreView(a, tmwait, card->card_id);
    AddScoreActInfo(card, a);
  }
}

// Each target is worth 0.33 of score, shared evenly among its cards: 0.11 a card for 3 cards,
// 0.066 for 5, 0.04125 for 8. A count of 0 or less gives the whole 0.33 and avoids dividing by
// zero.
float GameFieldInfo::GetCardComboScore(const ComboInfo& info) {
  return info.card_count > 0 ? 0.33f / static_cast<float>(info.card_count) : 0.33f;
}

// Drops an unfinished combo. The score falls back to the base of the stars already held: with one
// star and 2 of 5 cards taken it is 0.462, so x is 0.132 and 0.33 remains. With three stars the
// score stays and only the progress is cleared.
void GameFieldInfo::ResetCardComboCount(const Cell* card) {
  if (user_star_count <= 2) {
    const float base = user_star_count == 0 ? 0.0f : (user_star_count == 1 ? 0.33f : 0.66f);
    const float x = user_score_count - base;
    ChangeUserScoreCount(-x);
    if (!bot_no_editor_view) CreateConsoleScoreUndoView(x, 0.0f, card->card_id);  // only plays
    AddScoreActInfo(card, -x);
  }
  user_combo_card_count = 0;
  user_combo_wild_card_count = 0;
  user_combo_card_suit_table.clear();
}

// One card short of the combo with no playable card left: point the console at the wild booster.
void GameFieldInfo::AddComboWildCardShow() {
  ComboInfo* combo = GetComboInfo();
  if (!combo) return;
  // The cheap count test comes first: for a target of 5, a count of 3 returns at once and a count
  // of 4 goes on.
  const int32_t n = combo->card_count;
  const int32_t p = user_combo_card_count;
  if (p < n - 1) [[likely]]
    return;
  // A wild card is of no use if the field holds fewer cards than the combo still needs.
  // HandCardPlayable comes last because it may walk the whole live field.
  if (GetFieldCardCount() < n - p || HandCardPlayable()) return;
  auto& table = GetViewTable<WildCardComboMove>();
  // An existing record is reused and its wait restarted, so repeated calls do not pile up hints.
  WildCardComboMove* v = table.Count() > 0 ? table.arr[0].get() : AddViewOutOfLine<WildCardComboMove>(*this, -1);
  v->tmwait = 1.5f;
  v->curtmwait = 0.0f;
}

// In play mode this looks for an open field card whose kind is next to the top hand card's; suits
// and modifiers are not compared. Other modes ask IsForHandCardExists. An empty hand gives false,
// and a wild top gives true without looking at the field.
bool GameFieldInfo::HandCardPlayable() const {
  if (field_mode != FieldMode::play) return IsForHandCardExists();
  const Cell* top = GetUpHandCard();
  if (!top) return false;
  if (top->card == CardType::wild) return true;
  CardType prev, next;
  GetNextChainCard(top->card, prev, next);
  // The live list has to be brought in step with the piles before it is read.
  SyncLiveLists();
  for (const Cell* c : live_field_)
    if (c->is_up && c->card != CardType::none && (c->card == prev || c->card == next)) return true;
  return false;
}

// The level's star amounts are running totals, so each star pays the difference from the one
// before. Totals of 10, 25 and 50 would pay 10, 15 and 25. user_star_count must already include
// the new star; a count outside 1 to 3 pays nothing.
void GameFieldInfo::AddStarCoins() {
  int32_t amount;
  CoinsActType source;
  switch (user_star_count) {
    case 1:
      amount = level_complete_star_count_coins_1;
      source = CoinsActType::star_1;
      break;
    case 2:
      amount = level_complete_star_count_coins_2 - level_complete_star_count_coins_1;
      source = CoinsActType::star_2;
      break;
    case 3:
      amount = level_complete_star_count_coins_3 - level_complete_star_count_coins_2;
      source = CoinsActType::star_3;
      break;
    default:
      return;
  }
  AddCoinsActInfo(source, -1, amount);
  ChangeUserCoinsCount(amount);
}

// Unlike the star functions below, this one does change the balance.
void GameFieldInfo::MoveStartGameCoins(int32_t coins_cont, float tmwait) {
  ChangeUserCoinsCount(coins_cont);
  CreateConsoleCoinsView(coins_cont, tmwait);
}

// The star coins were counted by AddStarCoins; these only show them.
void GameFieldInfo::MoveStar1Coins(int32_t coins_cont, float tmwait) {
  if (!combo_enabled) return;
  CreateComboCoinsView(tmwait, false, true, false, false);
  CreateConsoleCoinsView(coins_cont, tmwait + 0.6f);
  CreateConsoleChest(tmwait + 0.6f);
  // This call also adds a journal entry, with or without views, so the function does more than
  // play an animation.
  CreateCoinsAnalytic(coins_cont, CoinsAnalyticType::stars);
}

// Works as for the first star, with only the star flag changed.
void GameFieldInfo::MoveStar2Coins(int32_t coins_cont, float tmwait) {
  if (!combo_enabled) return;
  CreateComboCoinsView(tmwait, false, false, true, false);
  CreateConsoleCoinsView(coins_cont, tmwait + 0.6f);
  CreateConsoleChest(tmwait + 0.6f);
  CreateCoinsAnalytic(coins_cont, CoinsAnalyticType::stars);
}

void GameFieldInfo::MoveStar3Coins(int32_t coins_cont, float tmwait) {
  if (!combo_enabled) return;
  CreateComboCoinsView(tmwait, false, false, false, true);
  CreateConsoleCoinsView(coins_cont, tmwait + 0.6f);
  CreateConsoleChest(tmwait + 0.6f);
  CreateCoinsAnalytic(coins_cont, CoinsAnalyticType::stars);
}

namespace {

template <class V>
void SetCoinTimers(V* v, float tmwait) {
  // Both wait and elapsed times are written, so a record starts from these values whatever it held
  // before. It is a template because two record types share the fields.
  v->tmwait = tmwait;
  v->tmcoins = 0.04f;
  v->curtmcoins = 0.0f;
  v->curtmwait = 0.0f;
  v->tmmove = 0.8f;
  v->curtmmove = 0.0f;
  v->tmscale = 0.25f;
  v->curtmscale = 0.0f;
}

}  // namespace

// Makes five coins that start 0.1 apart: a tmwait of 0.7 gives 0.7, 0.8, 0.9, 1.0 and 1.1. It runs
// without views as well and makes two random draws per coin, so skipping it would shift what later
// draws from the same generator give.
void GameFieldInfo::CreateComboCoinsView(float tmwait, bool is_start_move, bool is_star1_move, bool is_star2_move,
                                         bool is_star3_move) {
  for (int32_t i = 0; i < 5; ++i) {
    CoinsMoveComboView* v = AddViewOutOfLine<CoinsMoveComboView>(*this, -1);
    SetCoinTimers(v, tmwait + 0.1f * static_cast<float>(i));
    v->coins_index = 1 + random.Index(15);
    // One draw serves both x and y, so the coin keeps its proportions.
    const float g = random.Range(0.3f, 0.5f);
    v->start_scale = engine::Vector3(g, g, 1.0f);
    v->offset_pos = engine::Vector2(0.0f, 0.0f);
    v->is_start_move = is_start_move;
    v->is_star1_move = is_star1_move;
    v->is_star2_move = is_star2_move;
    v->is_star3_move = is_star3_move;
    v->custom_move = false;
  }
}

// Three coins that leave from a given point. custom_move is true here because start_pos is filled
// in; CreateComboCoinsView sets it to false and leaves start_pos alone. The random draws are made
// without views here too.
void GameFieldInfo::CreateCoinsModView(float start_pos_x, float start_pos_y, float tmwait) {
  for (int32_t i = 0; i < 3; ++i) {
    CoinsMoveComboView* v = AddViewOutOfLine<CoinsMoveComboView>(*this, -1);
    SetCoinTimers(v, tmwait + 0.1f * static_cast<float>(i));
    v->coins_index = 1 + random.Index(15);
    const float g = random.Range(0.3f, 0.5f);
    v->start_scale = engine::Vector3(g, g, 1.0f);
    v->start_pos = engine::Vector3(start_pos_x, start_pos_y, 0.0f);
    v->offset_pos = engine::Vector2(0.0f, 0.0f);
    v->is_start_move = v->is_star1_move = v->is_star2_move = v->is_star3_move = false;
    v->custom_move = true;
  }
}

// The same five-coin stagger and random draws, written to a separate record type that holds its
// scale and start as two-dimensional vectors.
void GameFieldInfo::CreateComboCoinsWnd(float start_pos_x, float start_pos_y, float tm_delay) {
  for (int32_t i = 0; i < 5; ++i) {
    CoinsMoveComboWndView* v = AddViewOutOfLine<CoinsMoveComboWndView>(*this, -1);
    SetCoinTimers(v, tm_delay + 0.1f * static_cast<float>(i));
    v->coins_index = 1 + random.Index(15);
    const float g = random.Range(0.3f, 0.5f);
    v->start_scale = engine::Vector2(g, g);
    v->start_pos = engine::Vector2(start_pos_x, start_pos_y);
  }
}

void GameFieldInfo::CreateConsoleChest(float tmwait) {
  if (bot_no_editor_view) return;  // the record only plays
  ConsoleChestAnimView* v = AddViewOutOfLine<ConsoleChestAnimView>(*this, -1);
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
}

namespace {

// The combo point's two records only play: out of the taken card's line.
[[gnu::noinline]] void ShowComboPoint(GameFieldInfo& f, int32_t combo_id, int32_t combo_count, int32_t point_count,
                                      ComboType combo_type, const Cell* card, float card_start_x, float card_start_y) {
  ComboPointView* p = f.AddView<ComboPointView>(card->card_id);
  p->combo_id = combo_id;
  p->combo_type = combo_type;
  p->combo_count = combo_count;
  p->point_count = point_count;
  p->suit_type = card->suit;
  // The point waits 0.5, the same time the flying suit below needs to arrive (no wait, then a move
  // of 0.5). Change the two together or the point no longer appears as the suit lands.
  p->tmwait = 0.5f;
  p->curtmwait = 0.0f;
  FlyComboSuitView* fly = f.AddView<FlyComboSuitView>(card->card_id);
  fly->suit_type = card->suit;
  fly->field_pos = engine::Vector2(card_start_x, card_start_y);
  fly->combo_count = combo_count;
  fly->point_count = point_count;
  fly->tmwait = 0.0f;
  fly->curtmwait = 0.0f;
  fly->tmmove = 0.5f;
  fly->curtmmove = 0.0f;
  fly->iswait_end = false;
}

}  // namespace

// The delay parameter is unnamed and unused: the timings are fixed in ShowComboPoint, whatever the
// caller passes.
void GameFieldInfo::AddComboPointView(int32_t combo_id, int32_t combo_count, int32_t point_count,
                                      ComboType combo_type, const Cell* card, float card_start_x, float card_start_y,
                                      float /*tmwait*/) {
  if (bot_no_editor_view) return;  // both records only play
  ShowComboPoint(*this, combo_id, combo_count, point_count, combo_type, card, card_start_x, card_start_y);
}

// Reports the amount as negative. Unlike CreateCoinsAnalytic it adds no journal entry, and the
// record is made even without views.
void GameFieldInfo::CreateUndoCoinsAnalytic(int32_t count, CoinsAnalyticType type) {
  CoinsAnalyticView* v = AddViewOutOfLine<CoinsAnalyticView>(*this, -1);
  v->coins_type = type;
  v->coins = -count;
}

// AddWildCard passes the target's card count as combo, or 0 when the cycle is empty, and the cards
// counted so far as step.
void GameFieldInfo::CreateComboWildAnalytic(int32_t combo, int32_t step) {
  if (bot_no_editor_view) return;  // the record only plays
  ComboWildAnalyticView* v = AddViewOutOfLine<ComboWildAnalyticView>(*this, -1);
  v->combo = combo;
  v->step = step;
}

// The editor calls show a reward directly: they do not advance the combo cycle, and the coin ones
// add no coin undo record here.
void GameFieldInfo::EditorCreateCoins200Combo() {
  ChangeUserCoinsCount(coins_combo_add_gold_200);
  CreateComboCoinsView(0.0f, false, false, false, false);
  CreateConsoleCoinsView(coins_combo_add_gold_200, 0.1f);
  CreateConsoleChest(1.0f);
}

void GameFieldInfo::EditorCreatePlusCardCombo(int32_t card_count) {
  CreatePlusCardCombo(-1, CreateNewCardIdArr(card_count), 0.0f, 0.0f, true, 0.0f);
}

void GameFieldInfo::EditorCreateWildCardCombo() { CreateWildCombo(-1, 0.0f, 0.0f, true, 0.0f); }

void GameFieldInfo::EditorCreateJackpotCombo() {
  ChangeUserCoinsCount(coins_combo_jackpot_gold);
  CreateJackpotCombo(-1, coins_combo_jackpot_gold, 0.0f, 0.0f, true, 0.0f);
}

void GameFieldInfo::AddCardChainReward(const Cell* card, float tmmove) {
  // The pay grows along the chain. With coins_crad 10 and coins_add_crad 2, the first card pays 10
  // and the fourth, at a chain count of 3, pays 16. The count is raised only after the amount is
  // taken, so the first card gets the plain base.
  const int32_t coins = coins_crad + coins_add_crad * user_chain_count;
  ChangeUserCoinsCount(coins);
  CreateFieldCoinsView(coins, tmmove, card->card_id);
  CreateConsoleCoinsView(coins, tmmove);
  AddCoinsActInfo(CoinsActType::chain, -1, coins);
  user_chain_count += 1;
  CreateCoinsAnalytic(coins, CoinsAnalyticType::combo_progress);
}

namespace {

// A turn of the score's or the coins' direction: the console resynchronises from the value before
// the change (the draws turn the score on every move, the coins rarely turn).
[[gnu::noinline]] void TurnScoreDirection(GameFieldInfo& f, int32_t dir) {
  // Undo records still waiting are dropped only when the score turns upward; a turn downward
  // leaves the table alone.
  if (dir > 0) f.ClearViewTable<ConsoleScoreChainUndoView>();
  if (!f.bot_no_editor_view) AddViewOutOfLine<ConsoleScoreChainSyncView>(f, -1)->value = f.user_score_count;
  f.user_score_count_dic = dir;
}

[[gnu::noinline]] void TurnCoinsDirection(GameFieldInfo& f, int32_t dir) {
  // The coins keep a direction and tables of their own, so a turn of the score does not affect
  // them.
  if (dir > 0) f.ClearViewTable<ConsoleCoinsChainUndoView>();
  if (!f.bot_no_editor_view) AddViewOutOfLine<ConsoleCoinsChainSyncView>(f, -1)->value = f.user_coins_count;
  f.user_coins_count_dic = dir;
}

}  // namespace

void GameFieldInfo::ChangeUserScoreCount(float value) {
  // Zero counts as downward, so a reset that takes nothing off still turns a rising score.
  const int32_t dir = value > 0.0f ? 1 : -1;
  // The turn has to be handled before the addition, because its sync record stores the old score.
  if (dir != user_score_count_dic) TurnScoreDirection(*this, dir);
  user_score_count += value;
}

void GameFieldInfo::ChangeUserCoinsCount(int32_t value) {
  const int32_t dir = value > 0 ? 1 : -1;
  if (dir != user_coins_count_dic) [[unlikely]]
    TurnCoinsDirection(*this, dir);
  // The balance stops at 0: taking 50 from 30 leaves 0, and adding 50 back then gives 50, not 30.
  // A removal larger than the balance is therefore not reversed by the same amount.
  user_coins_count = std::max(0, user_coins_count + value);
}

void GameFieldInfo::AddCoinsActInfo(CoinsActType source_type, int32_t card_id, int32_t count) {
  UserActCoinsInfo* r = AddUndo<UserActCoinsInfo>();
  // The move index ties the coins to the current move.
  r->move_index = user_move_index;
  r->count = count;
  r->card_id = card_id;
  r->coins_source_type = source_type;
  // Called last, once the record's fields are filled in.
  NotifyUndo(r);
}

// Sums a series of s cards whose first is worth score_card and each next one score_add_card more,
// then scales it to n cards. With s 5, score_card 10 and score_add_card 2 the series is 70; for n
// 20 the total is 280. score_series_count must be set and not zero before the call.
void GameFieldInfo::PrepareScoreStarCount(int32_t n) {
  const int32_t s = score_series_count;
  // The product is even for any whole numbers, so halving it loses nothing.
  const int32_t series = s * (score_add_card * (s - 1) + score_card * 2) / 2;
  star_score_count = static_cast<int32_t>(
      std::floor(static_cast<float>(n) / static_cast<float>(s) * static_cast<float>(series)));
  // The first threshold is rounded down and the second is twice it, while the third is the full
  // total: 280 gives 93, 186 and 280.
  star_score_1 = star_score_count / 3;
  star_score_2 = 2 * star_score_1;
  star_score_3 = star_score_count;
}

void GameFieldInfo::CreateConsoleCoinsView(int32_t value, float tmwait) {
  if (bot_no_editor_view) return;  // the record only plays
  ConsoleCoinsChainView* v = AddViewOutOfLine<ConsoleCoinsChainView>(*this, -1);
  v->value = value;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
}

void GameFieldInfo::CreateConsoleScoreView(float value, float tmwait, int32_t card_id) {
  if (bot_no_editor_view) return;  // the record only plays
  ConsoleScoreChainView* v = AddViewOutOfLine<ConsoleScoreChainView>(*this, card_id);
  v->value = value;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
}

// There is no test for views here; ResetCardComboCount makes it before calling.
void GameFieldInfo::CreateConsoleScoreUndoView(float value, float tmwait, int32_t card_id) {
  ConsoleScoreChainUndoView* v = AddViewOutOfLine<ConsoleScoreChainUndoView>(*this, card_id);
  v->value = value;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
}

void GameFieldInfo::CreateFieldCoinsView(int32_t value, float tmwait, int32_t card_id) {
  if (bot_no_editor_view) return;  // the record only plays
  FieldCoinsChainView* v = AddViewOutOfLine<FieldCoinsChainView>(*this, card_id);
  v->value = value;
  v->tmwait = tmwait;
  v->curtmwait = 0.0f;
  v->curtmmove = 0.0f;
  // The amount starts from the hand pile, not from the card's place on the field.
  v->from = GetHandCardPos();
}

void GameFieldInfo::CreateViewNextCombo(float tmwait, float tmmove, bool play_sound) {
  if (bot_no_editor_view) {
    // Both records only play; the running entry is still taken, since that wraps the cycle.
    GetComboInfo();
    return;
  }
  // A pending undo of the target display would conflict with the new one, so it is cleared first.
  ClearViewTable<ComboNextUndoView>();
  // After a completion this call fetches the next target, wrapping the cycle if needed, and the
  // count copied below is already 0.
  ComboInfo* combo = GetComboInfo();
  if (!combo) return;
  ComboNextView* v = AddViewOutOfLine<ComboNextView>(*this, -1);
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
  if (!bot_no_editor_view) {  // the record only plays; its journal entry is the model's
    CoinsAnalyticView* v = AddViewOutOfLine<CoinsAnalyticView>(*this, -1);
    v->coins_type = type;
    v->coins = count;
  }
  // Must stay outside the test above, so that the journal holds the same entries with and without
  // views.
  AddActCoinsAnalyticActInfo(count, type);
}

void GameFieldInfo::CreateCardAnalytic(int32_t count, CardType card) {
  if (bot_no_editor_view) return;  // the record only plays
  CardAnalyticView* v = AddViewOutOfLine<CardAnalyticView>(*this, -1);
  v->card = card;
  v->count = count;
}

// combo is the target's card count, step the count reached and wild the wild boosters used on the
// way. CompleteCombo passes values saved before its reset.
void GameFieldInfo::CreateComboFUAnalytic(int32_t combo, int32_t step, int32_t wild) {
  if (bot_no_editor_view) return;  // the record only plays
  ComboAnalyticView* v = AddViewOutOfLine<ComboAnalyticView>(*this, -1);
  v->combo = combo;
  v->step = step;
  v->wild_count = wild;
}
