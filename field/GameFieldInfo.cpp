// Construction, set-up of a field from a level record, the card queries and the tables.
#include "field/GameFieldInfo.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "field/PileChanges.h"
#include "field/CardRules.h"


namespace {

GameTipsWrapData MakeBuiltInTips(int32_t gcb, int32_t num, const char* lk, engine::Vector2 bpv, int32_t banv,
                                 engine::Vector2 a1pv, float a1av, int32_t a1anv, float at, int32_t dc) {
  GameTipsWrapData t;
  t.gcb = gcb;
  t.num = num;
  t.lk = lk;
  t.bpv = bpv;
  t.banv = banv;
  t.a1pv = a1pv;
  t.a1av = a1av;
  t.a1ev = 1;
  t.a1anv = a1anv;
  t.at = at;
  t.dc = dc;
  return t;
}

}  // namespace

GameFieldInfo::~GameFieldInfo() = default;

GameFieldInfo::GameFieldInfo() {
  suitarr = {SuitType::spades, SuitType::clubs, SuitType::diamonds, SuitType::heart};
  for (CardType c : cardorder) card_count_dict[c] = 0;

  undo_tips_data = MakeBuiltInTips(1, -1, "tips001", {0.0f, 622.0f}, 5, {197.0f, 288.0f}, 0.0f, 5, 0.0f, 0);
  plus5_tips_data = MakeBuiltInTips(2, -2, "tips002", {0.0f, 622.0f}, 5, {-202.0f, 357.0f}, 0.0f, 5, 0.0f, 0);
  streak_tips_data = MakeBuiltInTips(6, -3, "tips023", {0.0f, -600.0f}, 4, {0.0f, -360.0f}, 180.0f, 4, 0.5f, 1);

  std::apply([this](auto&... t) { (view_table_order.push_back(&t), ...); }, table_view_dic);
}

void GameFieldInfo::SetConfig(const Config& cfg) {
  score_card = cfg.score_card;
  score_add_card = cfg.score_add_card;
  coins_crad = cfg.coins_card;
  coins_add_crad = cfg.coins_add_card;
  coins_deck_card = cfg.coins_deck_card;
  coins_deck_card_add = cfg.coins_deck_card_add;
  coins_combo_add_gold_200 = cfg.coins_combo_add_gold_200;
  coins_combo_jackpot_gold = cfg.coins_combo_jackpot_gold;
  coins_combo_jackpot_500_gold = cfg.coins_combo_jackpot_500_gold;
  coins_combo_jackpot_1000_gold = cfg.coins_combo_jackpot_1000_gold;
  coins_combo_jackpot_1500_gold = cfg.coins_combo_jackpot_1500_gold;
  combo_enabled = cfg.combo_enabled;
  wild_enabled = cfg.wild_enabled;
  undo_enabled = cfg.undo_enabled;
  undo_tips_enabled = cfg.undo_tips_enabled;
  plus5_tips_enabled = cfg.plus5_tips_enabled;
  streak_tips_enabled = cfg.streak_tips_enabled;
  total_level_coins = cfg.total_level_coins;
  bot_no_editor_view = cfg.bot_no_editor_view;
  bot_streak_fist = cfg.bot_streak_fist;
  bot_streak_and_coins = cfg.bot_streak_and_coins;
  level_complete_star_count_coins_0 = cfg.level_complete_star_count_coins_0;
  level_complete_star_count_coins_1 = cfg.level_complete_star_count_coins_1;
  level_complete_star_count_coins_2 = cfg.level_complete_star_count_coins_2;
  level_complete_star_count_coins_3 = cfg.level_complete_star_count_coins_3;
  streak_arr = cfg.streak_arr;
  is_assis_streak_wild = cfg.is_assis_streak_wild;
  is_assis_streak_no_wild = cfg.is_assis_streak_no_wild;
}

void GameFieldInfo::Init(float width, float heigth, float size) {
  card_width = width;
  card_heigth = heigth;
  cam_size = size;
  card_width_half = width / 2.0f;
  card_heigth_half = heigth / 2.0f;
  top_limit = 150.0f;
  top_anchor = 150.0f;
  bottom_anchor = 156.3f;
  bottom_limit = 250.0f;

  cardarr.Clear();
  hand_card_arr.Clear();
  disabled_hand_card_arr.Clear();
  disabled_depth_card_arr.Clear();
  select_card_arr.Clear();
  select_movetop_card_arr.Clear();
  change_updown_card_arr.Clear();
  tmp_card_arr.Clear();
  use_deck_cardarr.Clear();
  use_field_cardarr.Clear();
  chain_break_cardarr.Clear();
  streak_cards_info.Clear();
  streak_block_cards.Clear();
  chain_length.clear();
  tmp_chain_length.clear();
  match_card_chain.clear();
  control_match_card_chain.clear();
  weigth_arr.clear();
  end_state = EndState::none;

  use_deck_count = 0;
  star_score_count = star_score_1 = star_score_2 = star_score_3 = 0;
  user_coins_count = 0;
  user_score_count = 0.0f;
  user_star_count = 0;
  user_chain_count = 0;
  user_combo_index = 0;
  user_combo_card_count = 0;
  user_combo_card_suit_table.clear();
  user_combo_wild_card_count = 0;
  user_move_index = 0;
  field_changed = false;
  last_combo_id = 0;
  combo_wrap_count = 0;
  original_field_card_count = 0;
  num_card_streak = 0;
  is_bot_assist_streak_last_card = false;
  user_plus_5_level_count = 0;
  is_plus_5_chain = false;
  bot_combo_card_count = bot_combo_wild_card_count = 0;
  bot_field_card_count = bot_field_wild_card_count = 0;
  user_tips_index = 0;
  user_card_lose = 0;
  streak_index = 0;
  streak_delta_wait = 0;
  user_field_card_count = 0;
  user_deck_card_count = 0;
  user_total_field_card_count = 0;
  user_chain_card_count = 0;
  user_score_count_dic = 1;
  user_coins_count_dic = 1;

  // Editor undo and redo rebuild from the snapshot list and keep its history.
  if (field_mode != FieldMode::undo && field_mode != FieldMode::redo) {
    data_change_save_array.clear();
    selected_change_save_index = 0;
  }
  for (auto& [rank, count] : card_count_dict) count = 0;

  ClearViewTables();
  ClearUndoTables();

  vertExtent = cam_size;
  horzExtent = cam_size * 0.5625f;
  correct_bottom_y = cam_size - bottom_anchor;
  card_pool.Recycle();
}

void GameFieldInfo::GetFieldSize() {
  vertExtent = cam_size;
  horzExtent = cam_size * 0.5625f;
  correct_bottom_y = cam_size - bottom_anchor;
}

void GameFieldInfo::CreateField(const GameWrapData& data, FieldMode mode) {
  CreateField(std::make_shared<GameWrapData>(data), mode);
}

void GameFieldInfo::CreateField(std::shared_ptr<GameWrapData> data, FieldMode mode) {
  field_mode = mode;
  if (!data) {
    engine::Log::Error("GameFieldInfo CreateField data is null");
    CreateEmptyField();
    AfterCreateData();
    return;
  }
  engine::Vector2 card_size = CardRules::GetDefaultCardSize();
  Init(card_size.x, card_size.y, CardRules::GetDefaultCamSize());

  int32_t max_id = 0;
  layout_restored_ = mode == FieldMode::play && LayoutMemoFits(data->carr);
  layout_keep_ = false;
  if (layout_restored_) {
    // The same cards as the kept build: each takes what it had after the openness pass and the
    // deck's fan. The pooled record's own flags (active, init) stay, as SetCardData leaves them;
    // the whole assignment lets the copy go in wide moves.
    for (const Cell& kept : layout_memo_.cells) {
      Cell* cell = cardarr.AddItem();
      const bool active = cell->active, init = cell->init;
      *cell = kept;
      cell->active = active;
      cell->init = init;
    }
    ticking_known_ = false;
    max_id = layout_memo_.max_id;
  } else {
    bool twice = false;
    created_ids_.NewRound();
    std::vector<int32_t> other_ids;  // ids outside the stamps' range, rare
    for (const CellData& cd : data->carr) {
      Cell* cell = cardarr.AddItem();
      SetCardData(cell, cd);
      max_id = std::max(max_id, cd.id);
      bool seen = created_ids_.Has(cd.id);
      if (!created_ids_.Mark(cd.id)) {
        seen = std::find(other_ids.begin(), other_ids.end(), cd.id) != other_ids.end();
        if (!seen) other_ids.push_back(cd.id);
      }
      // The queries see only the first card of an id; the level checker reports these as well.
      if (seen) engine::Log::Error("GameFieldInfo CreateField duplicate card id=" + std::to_string(cd.id));
      twice = twice || seen;
    }
    layout_keep_ = mode == FieldMode::play && !twice;
  }

  // The deal's appends would fill the card list's change log, and the level's first changes would
  // then find it full; the kept lists rebuild after a deal anyway, so the log starts afresh here.
  if (const int32_t n = cardarr.Count(); n > 0) cardarr.SetItem(n - 1, cardarr.arr[static_cast<size_t>(n - 1)]);

  use_deck_count_from = data->udc;
  use_deck_count_to = data->udcto;

  level_tips_data = data->tarr;
  if (!data->tarr)
    originaltipsdata.clear();
  else if (streak_tips_enabled)
    originaltipsdata.assign(1, streak_tips_data);
  else
    originaltipsdata = *data->tarr;

  use_deck_count = data->udc;
  if (data->udc < data->udcto)
    use_deck_count = data->udc + static_cast<int32_t>(random.Value() * (data->udcto - data->udc));

  PrepareComboInfo();

  switch (mode) {
    case FieldMode::edit:
      originaldata = data;
      // Snapshot 0 is a copy of its own: the caller's record and later edits never reach it.
      data_change_save_array.push_back(std::make_shared<GameWrapData>(*data));
      break;
    case FieldMode::play:
      originaldata = data;
      break;
    case FieldMode::undo:
    case FieldMode::redo:
      field_mode = FieldMode::edit;
      break;
  }
  last_card_id = max_id + 1;
  AfterCreateData();
  if (layout_keep_) KeepLayoutMemo(data->carr, max_id);
  layout_restored_ = layout_keep_ = false;
}

void GameFieldInfo::AfterCreateData() {
  // The start only needs how many cards begin on the field, not the list the query would build.
  int32_t field_cards = 0;
  for (int32_t i = 0; i < cardarr.Count(); ++i)
    field_cards += cardarr.arr[static_cast<size_t>(i)]->place == StartCardPlace::field ? 1 : 0;
  PrepareScoreStarCount(field_cards);
  if (layout_restored_) {
    // The cards hold the pass's openness and the fan already; the marks and stamps the pass leaves
    // are made as it makes them.
    MarkLiveFieldCards();
    if (!HandStampsHold()) RestampHand();
  } else {
    CheckAllCardsUp();
    CorrectDeckPosDepth();
    if (layout_keep_) {
      layout_memo_.ok = false;  // until KeepLayoutMemo has the record beside these cards
      layout_memo_.half_w = card_width_half;
      layout_memo_.half_h = card_heigth_half;
      layout_memo_.bottom_y = correct_bottom_y;
      layout_memo_.deck_max = max_deck_card;
      layout_memo_.cells.clear();
      for (int32_t i = 0; i < cardarr.Count(); ++i) layout_memo_.cells.push_back(*cardarr.arr[static_cast<size_t>(i)]);
    }
  }
  if (field_mode == FieldMode::play) {
    original_field_card_count = field_cards;
    GetInitCardHand();
    GetInitCardDeck();
    CreateGamePlan();
    InitCardChain();
    InitStreak();
    EnableBoosterView(PlayerItemType::wild, wild_enabled);
  } else {
    CreateFieldBoundView();
    CreateModColorView();
  }
  PrepareViews();
}

namespace {
// A record's card as the memo keeps it (Card is GameFieldInfo::LayoutCard).
template <class Card>
Card LayoutCardOf(const CellData& cd) {
  return {cd.id, cd.s, cd.c, cd.pl, cd.m, std::bit_cast<uint32_t>(cd.x), std::bit_cast<uint32_t>(cd.y),
          std::bit_cast<uint32_t>(cd.a), cd.d};
}
}  // namespace

bool GameFieldInfo::LayoutMemoFits(const std::vector<CellData>& carr) const {
  const LayoutMemo& m = layout_memo_;
  if (!m.ok || m.record.size() != carr.size() || m.deck_max != max_deck_card) return false;
  // Init has just set the sizes the corners and the fan are made from.
  if (m.half_w != card_width_half || m.half_h != card_heigth_half || m.bottom_y != correct_bottom_y) return false;
  for (size_t i = 0; i < carr.size(); ++i) {
    const LayoutCard a = LayoutCardOf<LayoutCard>(carr[i]);
    if (std::memcmp(&a, &m.record[i], sizeof a) != 0) return false;
  }
  return true;
}

// After a build from the record; the cards were taken in AfterCreateData. A build that changed the
// list before that point (none does) would leave them out of step with the record: then nothing is
// kept.
void GameFieldInfo::KeepLayoutMemo(const std::vector<CellData>& carr, int32_t max_id) {
  LayoutMemo& m = layout_memo_;
  m.ok = m.cells.size() == carr.size();
  for (size_t i = 0; i < carr.size() && m.ok; ++i) m.ok = m.cells[i].card_id == carr[i].id;
  if (!m.ok) return;
  m.max_id = max_id;
  m.record.clear();
  for (const CellData& cd : carr) m.record.push_back(LayoutCardOf<LayoutCard>(cd));
}

void GameFieldInfo::GetInitCardHand() {
  Cell* hand = GetInitHandCard();
  if (!hand) return;
  hand->is_up = true;
  // Init has emptied the pile; a clear of the empty pile would count as a change that is no card put
  // on top, and the openness marks and live lists would rebuild for it.
  if (hand_card_arr.Count() > 0) hand_card_arr.Clear();
  hand_card_arr.AddItem(hand);
}

void GameFieldInfo::GetInitCardDeck() {
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (c->place == StartCardPlace::add_deck) c->is_up = false;
  }
}

void GameFieldInfo::CorrectDeckPosDepth() {
  CardList deck = card_pool.Get();
  deck->Clear();
  for (int32_t i = 0; i < cardarr.Count(); ++i)
    if (cardarr.arr[i]->place == StartCardPlace::add_deck) deck->AddItem(cardarr.arr[i].get());
  deck->Sort(SortCardDepthDown);
  for (int32_t i = 0; i < deck->Count(); ++i) {
    Cell* c = deck->arr[i];
    engine::Vector2 pos = GetDeckCardPos(i);
    c->x = pos.x;
    c->y = pos.y;
    c->angle = 0.0f;
    c->depth = max_deck_card - i + 1;
    c->InitCornerPoints(card_width_half, card_heigth_half);
  }
  card_pool.Recycle(deck);
}

void GameFieldInfo::CreateEmptyField() {
  engine::Vector2 card_size = CardRules::GetDefaultCardSize();
  Init(card_size.x, card_size.y, CardRules::GetDefaultCamSize());
  CreateDefaultField();
  originaldata = std::make_shared<GameWrapData>(GetData());
}

void GameFieldInfo::CreateDefaultField() {
  auto add = [this](int32_t id, StartCardPlace place, engine::Vector2 pos, int32_t depth) {
    Cell* c = cardarr.AddItem();
    c->OnInit();
    c->card_id = id;
    c->place = place;
    c->x = pos.x;
    c->y = pos.y;
    c->depth = depth;
    c->InitCornerPoints(card_width_half, card_heigth_half);
  };
  add(1, StartCardPlace::field, {0.0f, 0.0f}, 0);
  add(2, StartCardPlace::field, {150.0f, 0.0f}, 0);
  add(3, StartCardPlace::hand, GetHandCardPos(), 0);
  for (int32_t i = 0; i < 15; ++i) add(4 + i, StartCardPlace::add_deck, GetDeckCardPos(i), 18 - i);
  last_card_id = 18;
}

void GameFieldInfo::DataToOriginal(FieldMode mode) {
  originaldata = std::make_shared<GameWrapData>(GetData());
  CreateField(originaldata, mode);
}

void GameFieldInfo::RestartField() {
  if (!originaldata) engine::Log::Error("GameFieldInfo: RestartField original data is null");
  CreateField(originaldata, FieldMode::play);
}

void GameFieldInfo::GetOriginalData() {
  if (!originaldata) {
    engine::Log::Error("[FieldInfo] GetOriginalData original data is null");
    return;
  }
  CreateField(originaldata, FieldMode::edit);
}

GameWrapData GameFieldInfo::GetData() const {
  GameWrapData d;
  d.cw = card_width;
  d.ch = card_heigth;
  d.cs = cam_size;
  d.udc = use_deck_count_from;
  d.udcto = use_deck_count_to;
  d.carr.reserve(cardarr.Count());
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    CellData cd;
    cd.id = c->card_id;
    cd.s = static_cast<int32_t>(c->suit);
    cd.c = static_cast<int32_t>(c->card);
    cd.pl = static_cast<int32_t>(c->place);
    cd.m = static_cast<int32_t>(c->modifier);
    cd.x = c->x;
    cd.y = c->y;
    cd.a = c->angle;
    cd.d = c->depth;
    d.carr.push_back(cd);
  }
  d.tarr = level_tips_data;
  return d;
}

void GameFieldInfo::SetCardData(Cell* cell, const CellData& data) {
  cell->OnInit();
  cell->card_id = data.id;
  cell->suit = static_cast<SuitType>(data.s);
  cell->card = static_cast<CardType>(data.c);
  cell->place = static_cast<StartCardPlace>(data.pl);
  cell->modifier = static_cast<CardModifier>(data.m);
  ticking_known_ = false;
  cell->x = data.x;
  cell->y = data.y;
  cell->angle = data.a;
  cell->depth = data.d;
  cell->InitCornerPoints(card_width_half, card_heigth_half);
}

void GameFieldInfo::SetEditorTipsData(const std::vector<GameTipsWrapData>& tips) {
  originaltipsdata = tips;
  level_tips_data = tips;
  // A tips edit is a level edit: the next snapshot records it, so editor undo takes it back.
  field_changed = true;
}

void GameFieldInfo::OnUpdate(float /*dtTime*/) { CreateGameComplete(); }

// ---- Positions ----

engine::Vector2 GameFieldInfo::GetDeckCardPos(int32_t num) const {
  return {-1.25f * card_width - (card_width / 10.0f) * static_cast<float>(std::min(num, max_deck_card)),
          correct_bottom_y};
}

Cell* GameFieldInfo::AddCard(float x, float y, float angle) {
  Cell* c = cardarr.AddItem();
  c->OnInit();
  c->card_id = ++last_card_id;
  c->place = StartCardPlace::field;
  c->x = x;
  c->y = y;
  c->angle = angle;
  c->InitCornerPoints(card_width_half, card_heigth_half);
  return c;
}

// ---- Card queries ----

namespace {
constexpr int32_t kMaxIndexedId = 1 << 16;
}  // namespace


// Every change through the pile moves its change count by one; only an addition on top also moves
// its length by one. Equal steps of both mean additions only; the old top still in its slot
// catches a change made around the pile's methods.
int32_t GameFieldInfo::HandAddedSince(const PileKey& k) const {
  const int32_t h = hand_card_arr.Count();
  const int32_t added = h - k.hand_count;
  if (k.hand_version == PileKey::kNever) return -1;
  if (added <= 0 || hand_card_arr.version - k.hand_version != static_cast<uint64_t>(added)) return -1;
  if (k.hand_count > 0 && hand_card_arr.arr[static_cast<size_t>(k.hand_count - 1)] != k.hand_top) return -1;
  return added;
}

void GameFieldInfo::StampCards(PileKey& k) const {
  const int32_t n = cardarr.Count();
  k.card_version = field_mode == FieldMode::play ? cardarr.version : PileKey::kNever;
  k.card_count = n;
  k.last_card = n > 0 ? cardarr.arr[static_cast<size_t>(n - 1)].get() : nullptr;
  k.last_id = k.last_card ? k.last_card->card_id : 0;
  k.last_place = k.last_card ? k.last_card->place : StartCardPlace::field;
}

void GameFieldInfo::StampHand(PileKey& k) const {
  const int32_t h = hand_card_arr.Count();
  k.hand_version = field_mode == FieldMode::play ? hand_card_arr.version : PileKey::kNever;
  k.hand_count = h;
  k.hand_top = h > 0 ? hand_card_arr.arr[static_cast<size_t>(h - 1)] : nullptr;
}

// Removals keep the order of the other cards and additions go to the end, so the list now is the
// key's cards without the gone ones, followed by the added ones still listed. A card added and
// removed again within the log is in neither; its record may already serve a newer card.
bool GameFieldInfo::CardChangesSince(const PileKey& k) const {
  if (!k.ok() || field_mode != FieldMode::play) return false;
  const uint64_t back = cardarr.version - k.card_version;
  // A change through the base list is in no log.
  if (back == 0 || back > cardarr.version - cardarr.log_from || !cardarr.LogReaches(cardarr.version)) return false;
  // A log entry is written once per version step and never rewritten, so the net changes between
  // two versions are the same for every reader keyed at the first.
  if (!changes_held_ || changes_from_ != k.card_version || changes_to_ != cardarr.version) {
    const auto& log = cardarr.log;
    const size_t from = log.size() - back;
    log_gone_.clear();
    log_added_.clear();
    // One pass: a removal of a card added within the log takes that addition back (the list holds a
    // record once, so the addition is the latest one of that record); any other removal is a gone card.
    for (size_t p = from; p < log.size(); ++p) {
      const CardPile::Change& e = log[p];
      Cell* const cell = const_cast<Cell*>(e.cell);
      if (!e.removed) {
        log_added_.push_back(cell);
        continue;
      }
      const auto it = std::find(log_added_.begin(), log_added_.end(), cell);
      if (it != log_added_.end())
        log_added_.erase(it);
      else
        log_gone_.push_back({e.cell, e.id});
    }
    changes_held_ = true;
    changes_from_ = k.card_version;
    changes_to_ = cardarr.version;
  }
  const int32_t n = cardarr.Count();
  const auto added = static_cast<int32_t>(log_added_.size());
  if (k.card_count - static_cast<int32_t>(log_gone_.size()) + added != n) return false;
  for (int32_t j = 0; j < added; ++j)
    if (cardarr.arr[static_cast<size_t>(n - added + j)].get() != log_added_[static_cast<size_t>(j)]) return false;
  // The key's last card, still listed, must be the last of the key's cards and read as it did (a
  // writer fills a card after adding it).
  if (k.last_card) {
    bool left = false;
    for (const GoneCard& g : log_gone_) left = left || g.cell == k.last_card;
    if (!left && (n - added < 1 || cardarr.arr[static_cast<size_t>(n - added - 1)].get() != k.last_card ||
                  k.last_card->card_id != k.last_id || k.last_card->place != k.last_place))
      return false;
  }
  return true;
}

void GameFieldInfo::RebuildCardIndex() const {
  const int32_t n = cardarr.Count();
  StampCards(index_key_);
  card_by_id_.assign(card_by_id_.size(), nullptr);
  bool index_unique = true;
  for (int32_t i = 0; i < n; ++i) {
    Cell* c = cardarr.arr[static_cast<size_t>(i)].get();
    const int32_t cid = c->card_id;
    if (cid < 0 || cid >= kMaxIndexedId) {
      index_key_.Drop();
      break;
    }
    if (static_cast<size_t>(cid) >= card_by_id_.size()) card_by_id_.resize(static_cast<size_t>(cid) + 1, nullptr);
    Cell*& slot = card_by_id_[static_cast<size_t>(cid)];
    if (!slot)
      slot = c;  // the first card of an id, as the scan finds it
    else
      index_unique = false;
  }
  card_ids_unique_ = index_unique && index_key_.ok();
}

// With one card per id a card that leaves frees its slot and a new one takes a free slot; a second
// card of an id keeps the first (the earlier in the list).
bool GameFieldInfo::ReplayCardIndex() const {
  if (!card_ids_unique_ || !CardChangesSince(index_key_)) return false;
  for (const GoneCard& g : log_gone_) {
    if (g.id < 0 || static_cast<size_t>(g.id) >= card_by_id_.size() || card_by_id_[static_cast<size_t>(g.id)] != g.cell)
      return false;
    card_by_id_[static_cast<size_t>(g.id)] = nullptr;
  }
  for (Cell* c : log_added_) {
    const int32_t cid = c->card_id;
    if (cid < 0 || cid >= kMaxIndexedId) return false;
    if (static_cast<size_t>(cid) >= card_by_id_.size()) card_by_id_.resize(static_cast<size_t>(cid) + 1, nullptr);
    Cell*& slot = card_by_id_[static_cast<size_t>(cid)];
    if (!slot)
      slot = c;
    else
      card_ids_unique_ = false;
  }
  StampCards(index_key_);
  return true;
}

Cell* GameFieldInfo::FindCard(int32_t id) const {
  if (field_mode == FieldMode::play && !CardsUnchanged(index_key_) && !ReplayCardIndex()) RebuildCardIndex();
  if (CardsUnchanged(index_key_)) {
    if (id < 0 || static_cast<size_t>(id) >= card_by_id_.size()) return nullptr;
    return card_by_id_[static_cast<size_t>(id)];
  }
  const int32_t n = cardarr.Count();
  for (int32_t i = 0; i < n; ++i)
    if (cardarr.arr[i]->card_id == id) return cardarr.arr[i].get();
  return nullptr;
}

// The lists hold each listed card at most once; a card that left is taken out where it is, a new
// one goes to the end of its list, as a rebuild in list order would put it.
bool GameFieldInfo::ReplayLiveLists() const {
  if (!CardChangesSince(live_key_)) return false;
  for (const GoneCard& g : log_gone_) {
    for (std::vector<Cell*>* list : {&live_field_, &live_deck_, &live_other_}) {
      auto it = std::find(list->begin(), list->end(), g.cell);
      if (it != list->end()) {
        list->erase(it);
        break;
      }
    }
  }
  if (!log_added_.empty()) {
    const HandView hand = GetHandView();
    for (Cell* c : log_added_) {
      if (hand.Has(c)) continue;
      if (c->place == StartCardPlace::field)
        live_field_.push_back(c);
      else if (c->place == StartCardPlace::add_deck)
        live_deck_.push_back(c);
      else
        live_other_.push_back(c);
    }
  }
  return true;
}

void GameFieldInfo::UpdateLiveLists() const {
  const bool hand_same = HandUnchanged(live_key_);
  const bool cards_same = CardsUnchanged(live_key_);
  int32_t hand_added = hand_same ? 0 : HandAddedSince(live_key_);
  if (hand_added < 0)
    hand_added = pile_changes::AddedOverKeySince(hand_card_arr, live_key_.hand_version, live_key_.hand_count,
                                                 live_key_.hand_top, hand_taken_);
  // The pile's top card left the pile and the card list together: it was in no list.
  const Cell* taken_top = nullptr;
  if (hand_added < 0 && !cards_same) {
    hand_added = pile_changes::TopTakenSince(hand_card_arr, live_key_.hand_version, live_key_.hand_count,
                                             live_key_.hand_top);
    if (hand_added >= 0) taken_top = live_key_.hand_top;
  }
  const bool top_gone = !taken_top;
  if (live_key_.ok() && hand_added >= 0 && (cards_same || ReplayLiveLists()) &&
      (top_gone || std::any_of(log_gone_.begin(), log_gone_.end(), [taken_top](const GoneCard& g) {
         return g.cell == taken_top;
       }))) {
    // Membership is by id: every card of a new pile card's id leaves the lists. When the index holds
    // the pile card as the only card of its id, that card alone leaves, from its place's list.
    const bool one_per_id = card_ids_unique_ && CardsUnchanged(index_key_);
    for (int32_t i = hand_card_arr.Count() - hand_added; i < hand_card_arr.Count(); ++i) {
      Cell* top = hand_card_arr.arr[static_cast<size_t>(i)];
      const int32_t id = top->card_id;
      if (one_per_id && static_cast<uint32_t>(id) < card_by_id_.size() && card_by_id_[static_cast<size_t>(id)] == top) {
        // The place decides the list by index, not by branch: draws and taps come in random order.
        std::vector<Cell*>* const lists[3] = {&live_field_, &live_deck_, &live_other_};
        const int place_field = top->place != StartCardPlace::field;
        const int place_other = place_field & static_cast<int>(top->place != StartCardPlace::add_deck);
        std::vector<Cell*>& list = *lists[place_field + place_other];
        if (auto it = std::find(list.begin(), list.end(), top); it != list.end()) {
          list.erase(it);
          continue;
        }
      }
      auto gone = [id](const Cell* c) { return c->card_id == id; };
      std::erase_if(live_field_, gone);
      std::erase_if(live_deck_, gone);
      if (!live_other_.empty()) std::erase_if(live_other_, gone);
    }
    // A card put on the pile and taken off again since the key needs nothing more: it never left the
    // lists; one the card list lost left them with the list, and one whose id still lies in the
    // pile lies among the key's cards (its id was out then) or among the cards just taken out.
    // A key whose version still holds already reads as a fresh stamp would.
    if (!cards_same) StampCards(live_key_);
    if (!hand_same) StampHand(live_key_);
    return;
  }
  const HandView hand = GetHandView();
  live_field_.clear();
  live_deck_.clear();
  live_other_.clear();
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[static_cast<size_t>(i)].get();
    if (c->place == StartCardPlace::field) {
      if (!hand.Has(c)) live_field_.push_back(c);
    } else if (c->place == StartCardPlace::add_deck) {
      if (!hand.Has(c)) live_deck_.push_back(c);
    } else if (!hand.Has(c)) {
      live_other_.push_back(c);
    }
  }
  StampCards(live_key_);
  StampHand(live_key_);
}

bool GameFieldInfo::IsHandCardSlow(const Cell* card) const {
  RestampHand();
  if (HandStampsHold()) return hand_card_arr.ids.Has(card->card_id);
  for (int32_t i = 0; i < hand_card_arr.Count(); ++i)
    if (hand_card_arr.arr[i]->card_id == card->card_id) return true;
  return false;
}

int32_t GameFieldInfo::GetFieldCardCount() const {
  SyncLiveLists();
  return static_cast<int32_t>(live_field_.size());
}

int32_t GameFieldInfo::GetDeckCardCount() const {
  SyncLiveLists();
  return static_cast<int32_t>(live_deck_.size());
}

cPoolInfo<Cell>& GameFieldInfo::GetDeckArr() {
  SyncLiveLists();
  tmp_card_arr.Clear();
  for (Cell* c : live_deck_) tmp_card_arr.AddItem(c);
  return tmp_card_arr;
}

cPoolInfo<Cell>& GameFieldInfo::GetDeckSortArrDown() {
  GetDeckArr().Sort(SortCardDepthDown);
  return tmp_card_arr;
}

cPoolInfo<Cell>& GameFieldInfo::GetDeckSortArrUp() {
  GetDeckArr().Sort(SortCardDepthUp);
  return tmp_card_arr;
}

cPoolInfo<Cell>& GameFieldInfo::GetDeckHandArr() {
  GetDeckArr();
  for (int32_t i = 0; i < hand_card_arr.Count(); ++i) tmp_card_arr.AddItem(hand_card_arr.arr[i]);
  return tmp_card_arr;
}

cPoolInfo<Cell>& GameFieldInfo::GetOriginalCardPool(StartCardPlace place) {
  tmp_card_arr.Clear();
  for (int32_t i = 0; i < cardarr.Count(); ++i)
    if (cardarr.arr[i]->place == place) tmp_card_arr.AddItem(cardarr.arr[i].get());
  return tmp_card_arr;
}

void GameFieldInfo::RemoveFromHand(const Cell* card) {
  const int32_t id = card->card_id;
  for (int32_t i = hand_card_arr.Count() - 1; i >= 0; --i)
    if (hand_card_arr.arr[i]->card_id == id) hand_card_arr.RemoveItem(i);
}

// The first pile index of each id, kept by the pile's change count: a card put on top keeps every
// earlier first index, so only the new cards are entered; any other change rebuilds the table.
int32_t GameFieldInfo::GetCardHandDepth(const Cell* card) const {
  const int32_t h = hand_card_arr.Count();
  // The editor changes ids in place, under the pile's feet. The key's card version marks the table
  // as usable.
  if (field_mode != FieldMode::play) hand_first_key_.Drop();
  if (field_mode == FieldMode::play && (!hand_first_key_.ok() || !HandUnchanged(hand_first_key_))) {
    int32_t from = hand_first_key_.ok() ? HandAddedSince(hand_first_key_) : -1;
    if (from > 0) {
      from = h - from;
    } else {
      from = 0;
      hand_first_ids_.NewRound();
    }
    bool ok = true;
    for (int32_t i = from; i < h && ok; ++i) {
      const int32_t id = hand_card_arr.arr[static_cast<size_t>(i)]->card_id;
      if (hand_first_ids_.Has(id)) continue;
      ok = hand_first_ids_.Mark(id);
      if (ok) {
        if (hand_first_.size() < hand_first_ids_.stamp.size()) hand_first_.resize(hand_first_ids_.stamp.size());
        hand_first_[static_cast<size_t>(id)] = i;
      }
    }
    if (ok) {
      hand_first_key_.card_version = 0;
      StampHand(hand_first_key_);
    } else {
      hand_first_key_.Drop();
    }
  }
  if (hand_first_key_.ok())
    return hand_first_ids_.Has(card->card_id) ? hand_first_[static_cast<size_t>(card->card_id)] : 0;
  // An id the table cannot hold: the scan.
  for (int32_t i = 0; i < h; ++i)
    if (hand_card_arr.arr[i]->card_id == card->card_id) return i;
  return 0;
}

Cell* GameFieldInfo::GetTopDeckCard() const {
  // The bot asks before its draw and the tap asks again: the second answer is the kept one.
  if (deck_top_cards_ == cardarr.version && deck_top_hand_ == hand_card_arr.version) {
#ifndef NDEBUG
    SyncLiveLists();
    if (TopDeckCardScan() != deck_top_) {
      engine::Log::Error("GameFieldInfo: kept top deck card is stale");
      std::abort();
    }
#endif
    return deck_top_;
  }
  SyncLiveLists();
  deck_top_ = TopDeckCardScan();
  const bool keep = field_mode == FieldMode::play;
  deck_top_cards_ = keep ? cardarr.version : PileKey::kNever;
  deck_top_hand_ = keep ? hand_card_arr.version : PileKey::kNever;
  return deck_top_;
}

Cell* GameFieldInfo::TopDeckCardScan() const {
  Cell* top = nullptr;
  for (Cell* c : live_deck_)
    if (!top || c->depth > top->depth) top = c;
  return top;
}

bool GameFieldInfo::CardIdsUniqueAfterChange() const {
  FindCard(-1);
  return card_ids_unique_ && CardsUnchanged(index_key_);
}

void GameFieldInfo::CheckFilledBeforeQuery(const PileKey& k) const {
  const int32_t n = cardarr.Count();
  const Cell* last = n > 0 ? cardarr.arr[static_cast<size_t>(n - 1)].get() : nullptr;
  if (last == k.last_card && (!last || (last->card_id == k.last_id && last->place == k.last_place))) return;
  engine::Log::Error("GameFieldInfo: a card list change without a version step (a card filled after a query, or a list written in place)");
  std::abort();
}

Cell* GameFieldInfo::GetInitHandCard() const {
  for (int32_t i = 0; i < cardarr.Count(); ++i)
    if (cardarr.arr[i]->place == StartCardPlace::hand) return cardarr.arr[i].get();
  return nullptr;
}

bool GameFieldInfo::IsInLayerFilter(const Cell* card) const {
  for (int32_t i = 0; i < disabled_depth_card_arr.Count(); ++i)
    if (disabled_depth_card_arr.arr[i]->card_id == card->card_id) return true;
  return false;
}

GameFieldInfo::CardList GameFieldInfo::BorrowDeckSortDown() {
  CardList deck = card_pool.Get();
  deck->Clear();
  cPoolInfo<Cell>& src = GetDeckSortArrDown();
  for (int32_t i = 0; i < src.Count(); ++i) deck->AddItem(src.arr[i]);
  return deck;
}

void GameFieldInfo::RemoveCardFromList(Cell* card) { cardarr.RemoveItem(card); }

GameFieldInfo::CardList GameFieldInfo::SnapshotCards() {
  CardList list = card_pool.Get();
  list->Clear();
  for (int32_t i = 0; i < cardarr.Count(); ++i) list->AddItem(cardarr.arr[i].get());
  return list;
}

// ---- Level-state queries ----

bool GameFieldInfo::IsCompleteViewExists() const { return GetViewTable<GameCompleteView>().Count() > 0; }


// ---- Tables ----

void GameFieldInfo::ClearViews(int32_t card_id) {
  for (IlPoolView* t : view_table_order) {
    t->ClearViewById(card_id);
    t->RemoveById(card_id);
  }
}

void GameFieldInfo::UpdateViewTables() {
  for (IlPoolView* t : view_table_order) t->SetChanged(true);
}

BaseCardView* GameFieldInfo::GetCardView(int32_t card_id) {
  if (auto* v = GetView<WildCardView>(card_id)) return v;
  if (auto* v = GetView<JackpotCardView>(card_id)) return v;
  if (auto* v = GetView<PlusCardView>(card_id)) return v;
  if (auto* v = GetView<CardCarrotView>(card_id)) return v;
  if (auto* v = GetView<CardRabbitView>(card_id)) return v;
  return GetView<CardView>(card_id);
}

// ---- Sorters ----

int32_t GameFieldInfo::SortCardDepthDown(const Cell* a, const Cell* b) {
  return a->depth > b->depth ? -1 : (a->depth < b->depth ? 1 : 0);
}

int32_t GameFieldInfo::SortCardDepthUp(const Cell* a, const Cell* b) {
  return a->depth < b->depth ? -1 : (a->depth > b->depth ? 1 : 0);
}

int32_t GameFieldInfo::SortCardPos(const Cell* a, const Cell* b) {
  if (a->x < b->x) return -1;
  if (a->x > b->x) return 1;
  if (a->y > b->y) return -1;
  if (a->y < b->y) return 1;
  return 0;
}

int32_t GameFieldInfo::SortCardPosByY(const Cell* a, const Cell* b) {
  if (a->y < b->y) return -1;
  if (a->y > b->y) return 1;
  if (a->x < b->x) return -1;
  if (a->x > b->x) return 1;
  return 0;
}
