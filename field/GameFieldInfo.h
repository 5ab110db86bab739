#pragma once
// The field model and rules engine of one level: cards, hand pile, deck, legal moves, modifiers and
// special cards. It owns no scene objects; it appends view records for the presentation to play and
// undo records for the journal, one pooled table per record type.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "data/records/DataEnums.h"
#include "engine/math/Vector2.h"
#include "field/random/XorShift128.h"
#include "field/records/Cell.h"
#include "field/records/FieldEnums.h"
#include "field/records/LevelData.h"
#include "field/views/FieldViewList.h"
#include "framework/pools/Pools.h"

// True when the tuple of tables holds a pool of exactly that type.
template <class Pool, class Tuple>
inline constexpr bool kHasTable = false;
template <class Pool, class... Tables>
inline constexpr bool kHasTable<Pool, std::tuple<Tables...>> = (std::is_same_v<Pool, Tables> || ...);

namespace fieldtables {
// std::tuple of one pool per type of a list that starts with a void placeholder (so a macro can put
// a comma before every type).
template <template <class> class Pool, class Placeholder, class... Records>
struct PoolTuple {
  using type = std::tuple<Pool<Records>...>;
};
}  // namespace fieldtables
#define FIELD_LIST_ARG(T) , T

// The undo record types, in registration order (declared inside GameFieldInfo).
#define FIELD_UNDO_TYPES(X) \
  X(GameFieldInfo::UserActCardInfo) \
  X(GameFieldInfo::UserActComboInfo) \
  X(GameFieldInfo::UserActStarInfo) \
  X(GameFieldInfo::UserActCoinsInfo) \
  X(GameFieldInfo::UserActScoreInfo) \
  X(GameFieldInfo::UserActPlusCardInfo) \
  X(GameFieldInfo::UserActPlusWildCardInfo) \
  X(GameFieldInfo::UserActChainCountInfo) \
  X(GameFieldInfo::UserActChainCardCountInfo) \
  X(GameFieldInfo::UserActModInfo) \
  X(GameFieldInfo::UndoCoinsAnalyticView) \
  X(GameFieldInfo::UserActStreakInfo)

// Membership by card id for one round at a time: a stamp per id, renewed by bumping the round,
// so starting a new set costs nothing. Ids outside 0..kMaxId-1 are not held (callers fall back).
struct IdStamps {
  static constexpr int32_t kMaxId = 1 << 16;
  std::vector<uint32_t> stamp;
  uint32_t gen = 0;
  void NewRound() {
    if (++gen == 0) {
      std::fill(stamp.begin(), stamp.end(), 0u);
      gen = 1;
    }
  }
  bool Mark(int32_t id) {  // false when the id cannot be held
    if (id < 0 || id >= kMaxId) return false;
    if (static_cast<size_t>(id) >= stamp.size()) stamp.resize(static_cast<size_t>(id) + 1, 0u);
    stamp[static_cast<size_t>(id)] = gen;
    return true;
  }
  bool Has(int32_t id) const {
    const auto k = static_cast<size_t>(static_cast<uint32_t>(id));
    return k < stamp.size() && stamp[k] == gen;
  }
};

// A pile's log of its latest changes, one per version step of the pile (the pool's own count of
// changes) from log_from. Any change the log cannot describe empties it, and so does the first
// logged change after one made through the base list (it moved the version without an entry), so a
// reader older than the log treats the pile as new. A full log either drops its older half (readers
// within the newer half still replay) or empties.
template <class Change, size_t MaxLog, bool HalveWhenFull>
struct PileChangeLog {
  static constexpr size_t kMaxLog = MaxLog;
  uint64_t log_from = 0;
  std::vector<Change> log;
  // The log holds every change up to `version`.
  bool LogReaches(uint64_t version) const { return log_from + log.size() == version; }

 protected:
  // After the change that moved the pile to `version`.
  void Note(const Change& c, uint64_t version) {
    if (!LogReaches(version - 1)) {
      log.clear();
      log_from = version - 1;
    } else if (log.size() >= kMaxLog) {
      if constexpr (HalveWhenFull) {
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(kMaxLog / 2));
        log_from += kMaxLog / 2;
      } else {
        log.clear();
        log_from = version - 1;
      }
    }
    log.push_back(c);
  }
  void Forget(uint64_t version) {
    log.clear();
    log_from = version;
  }
};

// A hand pile change: a card put on at a slot or taken from one.
struct HandPileChange {
  const Cell* cell;
  int32_t index;
  bool removed;
};

// The hand pile: a list of references whose every change is counted, so the kept lists know when
// to rebuild without comparing the whole pile on each query. It also keeps membership by card id:
// a card put on top is stamped as it comes (the usual move), any other change leaves the stamps to
// be rebuilt by the next reader. A card's id is fixed while it lies in the pile.
class HandPile : public cPoolInfo<Cell>, public PileChangeLog<HandPileChange, 32, true> {
 public:
  using Change = HandPileChange;
  static constexpr uint64_t kNever = ~uint64_t{0};
  mutable IdStamps ids;
  mutable uint64_t ids_version = kNever;  // the version the stamps hold for
  bool IdsHold() const { return ids_version == version; }
  void AddItem(Cell* item) {
    const bool held = IdsHold();
    cPoolInfo::AddItem(item);
    Note({item, _count - 1, false}, version);
    if (held && ids.Mark(item->card_id)) ids_version = version;
  }
  void RemoveItem(int32_t index) {
    if (index < 0 || index >= _count) return;
    const Cell* gone = arr[static_cast<size_t>(index)];
    cPoolInfo::RemoveItem(index);
    Note({gone, index, true}, version);
  }
  void SetItem(int32_t index, Cell* value) {
    cPoolInfo::SetItem(index, value);
    Forget(version);
  }
  void Clear() {
    cPoolInfo::Clear();
    Forget(version);
  }
  template <class Cmp>
  void Sort(Cmp cmp) {
    cPoolInfo::Sort(cmp);
    Forget(version);
  }
  // The stamps anew from the pile; they stay unheld when an id cannot be stamped.
  void Restamp() const {
    ids.NewRound();
    ids_version = kNever;
    for (int32_t i = 0; i < _count; ++i)
      if (!ids.Mark(arr[static_cast<size_t>(i)]->card_id)) return;
    ids_version = version;
  }
};

// The rank cycle: two to ace, then two again.
namespace field_ranks {
inline constexpr std::array<CardType, 13> kOrder = {CardType::c_2, CardType::c_3, CardType::c_4,  CardType::c_5,
                                                    CardType::c_6, CardType::c_7, CardType::c_8,  CardType::c_9,
                                                    CardType::c_10, CardType::c_j, CardType::c_q, CardType::c_k,
                                                    CardType::c_a};
inline constexpr size_t kSlots = 32;  // every card kind fits
// The rank before (or after) each kind in the cycle; a kind that is not a rank counts as a two.
constexpr std::array<CardType, kSlots> Neighbours(bool after) {
  std::array<CardType, kSlots> out{};
  const int32_t last = static_cast<int32_t>(kOrder.size()) - 1;
  for (uint32_t k = 0; k < kSlots; ++k) {
    int32_t i = 0;
    for (int32_t o = 0; o <= last; ++o)
      if (static_cast<uint32_t>(kOrder[static_cast<size_t>(o)]) == k) i = o;
    out[k] = after ? (i == last ? CardType::c_2 : kOrder[static_cast<size_t>(i + 1)])
                   : (i == 0 ? CardType::c_a : kOrder[static_cast<size_t>(i - 1)]);
  }
  return out;
}
inline constexpr std::array<CardType, kSlots> kPrev = Neighbours(false), kNext = Neighbours(true);
}  // namespace field_ranks

// Dealt copies per rank: a map's interface (key order, find, operator[]) over a fixed table, read
// many times per move by the value generator.
struct RankCounts {
  using value_type = std::pair<CardType, int32_t>;
  using iterator = value_type*;
  using const_iterator = const value_type*;
  std::array<value_type, field_ranks::kSlots> items{};  // ascending by kind
  std::array<int8_t, field_ranks::kSlots> slot{};       // index + 1 in items, 0 when absent
  int32_t n = 0;
  iterator begin() { return items.data(); }
  iterator end() { return items.data() + n; }
  const_iterator begin() const { return items.data(); }
  const_iterator end() const { return items.data() + n; }
  static bool Fits(CardType k) { return static_cast<uint32_t>(k) < field_ranks::kSlots; }
  iterator find(CardType k) {
    return Fits(k) && slot[static_cast<uint32_t>(k)] ? items.data() + slot[static_cast<uint32_t>(k)] - 1 : end();
  }
  const_iterator find(CardType k) const { return const_cast<RankCounts*>(this)->find(k); }
  int32_t Count(CardType k) const { return Fits(k) && slot[static_cast<uint32_t>(k)] ? items[slot[static_cast<uint32_t>(k)] - 1].second : 0; }
  int32_t& operator[](CardType k);  // only kinds that fit are kept; others share a scratch entry
};


class GameFieldInfo {
 public:
  using PlayerItemType = Velk::Utilites::PlayerItemType;

  // One step of a streak goal.
  struct StreakCard {
    SuitType suit = SuitType::none;
    CardType card = CardType::none;
  };

  // One target of the combo cycle.
  struct ComboInfo {
    int32_t id = 0;
    ComboType type = ComboType::add_gold_200;
    int32_t card_count = 0;
  };

  // A live field card matched to a streak step, and a card that matches the first step.
  struct SteakCardFieldInfo {
    int32_t card_id = 0;
    CardType card = CardType::none;
    int32_t streak_index = 0;
    int32_t chain_card_id = -1;
  };
  struct SteakCardFieldBreakInfo {
    int32_t card_id = 0;
    CardType card = CardType::none;
  };

  // The value generator's weighing: a candidate rank and its weight (lower is preferred), and the
  // chain length a candidate would extend.
  struct CardWeigthInfo {
    CardType card_type = CardType::none;
    int32_t weigth = 0;
  };
  // A plan record nothing fills or reads (kept for the level checker's reports).
  struct GamePlanInfo {
    int32_t chain_count = 0;
    int32_t deck_count = 0;
    int32_t card_in_hand = 0;
    Cell* last_card = nullptr;
    int32_t GetCardCount() const { return chain_count - card_in_hand > 0 ? chain_count - card_in_hand : 0; }
  };
  // Assistance settings nothing creates; CheckValues clamps them into their ranges.
  struct AssistInfo {
    int32_t no_mach_count = 0, low_mach_count = 0, nobonus_mach_count = 0, bonus_mach_count = 0;
    int32_t mach_min = 0, mach_max = 0, bonus_min = 0, bonus_max = 0;
    void CheckValues();
    AssistInfo GetCopy() const { return *this; }
  };

  // How the level ended, kept beside the GameCompleteView record so that emptying the view tables
  // does not forget it.
  enum class EndState : int32_t { none = 0, won = 1, lost = 2 };

  // A ready chain: live field cards in dealing order (pointers into cardarr).
  using Chain = std::vector<Cell*>;

  // The per-level rule values, filled by the match manager and the level checker.
  struct Config {
    int32_t score_card = 0;
    int32_t score_add_card = 0;
    int32_t coins_card = 0;
    int32_t coins_add_card = 0;
    int32_t coins_deck_card = 0;
    int32_t coins_deck_card_add = 0;
    int32_t coins_combo_add_gold_200 = 0;
    int32_t coins_combo_jackpot_gold = 0;
    int32_t coins_combo_jackpot_500_gold = 0;
    int32_t coins_combo_jackpot_1000_gold = 0;
    int32_t coins_combo_jackpot_1500_gold = 0;
    bool combo_enabled = false;
    bool wild_enabled = false;
    bool undo_enabled = false;
    bool undo_tips_enabled = false;
    bool plus5_tips_enabled = false;
    bool streak_tips_enabled = false;
    int32_t total_level_coins = 0;
    bool bot_no_editor_view = false;
    bool bot_streak_fist = false;
    bool bot_streak_and_coins = false;
    int32_t level_complete_star_count_coins_0 = 0;
    int32_t level_complete_star_count_coins_1 = 0;
    int32_t level_complete_star_count_coins_2 = 0;
    int32_t level_complete_star_count_coins_3 = 0;
    std::vector<StreakCard> streak_arr;
    bool is_assis_streak_wild = false;
    bool is_assis_streak_no_wild = false;
  };

  // Undo journal records; each carries the move that wrote it.
  struct UserActCardInfo {
    int32_t move_index = 0;
    int32_t card_id = 0;
    CardType card_type = CardType::none;
    SuitType suit_type = SuitType::none;
    StartCardPlace card_place = StartCardPlace::field;
    CardActType act_type = CardActType::face_up;
    bool is_up = false;  // the opposite of the card's face-up flag when recorded
  };
  struct UserActComboInfo {
    int32_t move_index = 0;
    ComboActType act_type = ComboActType::add_field_card;
    int32_t card_id = 0;
    ComboType combo_type = ComboType::add_gold_200;
    int32_t user_combo_card_count = 0;
    int32_t user_combo_index = 0;
    std::vector<SuitType> suit_arr;
    int32_t combo_wrap_count = 0;  // wraps of the combo cycle so far, so undo can take one back
  };
  struct UserActStarInfo {
    int32_t move_index = 0;
    int32_t star_num = 0;
  };
  struct UserActCoinsInfo {
    int32_t move_index = 0;
    int32_t count = 0;
    int32_t card_id = -1;
    CoinsActType coins_source_type = CoinsActType::card;
  };
  struct UserActScoreInfo {
    int32_t move_index = 0;
    int32_t card_id = 0;
    float count = 0.0f;
  };
  struct UserActPlusCardInfo {
    int32_t move_index = 0;
    int32_t from_card_id = 0;
    std::vector<int32_t> create_card_id_arr;
    PlusCardActType card_source_type = PlusCardActType::card;
  };
  struct UserActPlusWildCardInfo {
    int32_t move_index = 0;
    int32_t from_card_id = 0;
    int32_t create_card_id = 0;
    PlusCardActType card_source_type = PlusCardActType::card;
  };
  struct UserActChainCountInfo {
    int32_t move_index = 0;
    int32_t user_chain_count = 0;
  };
  struct UserActChainCardCountInfo {
    int32_t move_index = 0;
    int32_t user_chain_card_count = 0;
    int32_t chain_length = 0;
  };
  struct UserActModInfo {
    int32_t move_index = 0;
    int32_t card_id = 0;
    CardType card_type = CardType::none;
    SuitType suit_type = SuitType::none;
    CardModifier modifier = CardModifier::none;
    CardActModType mod_act_type = CardActModType::change;
    int32_t mod_count = 0;
  };
  struct UndoCoinsAnalyticView {
    int32_t move_index = 0;
    CoinsAnalyticType coins_type = CoinsAnalyticType::combo_200;
    int32_t coins = 0;
  };
  struct UserActStreakInfo {
    int32_t move_index = 0;
    int32_t card_id = 0;
    int32_t streak_index = 0;
  };

  // The view tables in registration order (the order every all-table operation walks).
  using ViewTables = fieldtables::PoolTuple<lPoolInfoView, void FIELD_VIEW_TYPES(FIELD_LIST_ARG)>::type;
  using UndoTables = fieldtables::PoolTuple<lPoolInfo, void FIELD_UNDO_TYPES(FIELD_LIST_ARG)>::type;

  // A pooled scratch list of cards, handed back with card_pool.Recycle.
  using CardList = std::shared_ptr<cPoolInfo<Cell>>;

  GameFieldInfo();
  ~GameFieldInfo();
  GameFieldInfo(const GameFieldInfo&) = delete;
  GameFieldInfo& operator=(const GameFieldInfo&) = delete;

  // ---- Life cycle and level data ----
  void SetConfig(const Config& cfg);
  void Init(float card_width, float card_heigth, float cam_size);
  // The record is kept as the level (originaldata); a null record builds the editor's default field.
  void CreateField(std::shared_ptr<GameWrapData> data, FieldMode mode);
  void CreateField(const GameWrapData& data, FieldMode mode);
  void CreateEmptyField();
  void CreateDefaultField();
  void DataToOriginal(FieldMode mode);
  void RestartField();
  void GetOriginalData();
  // The field as a level record. Its steps are the level's own, never the built-in streak step.
  GameWrapData GetData() const;
  void SetCardData(Cell* cell, const CellData& data);
  void AfterCreateData();
  void OnUpdate(float dtTime);
  void GetFieldSize();
  float GetTopAnchor() const { return top_anchor; }
  float GetBottomAnchor() const { return bottom_anchor; }
  bool IsComboEnabled() const { return combo_enabled; }
  bool IsWildEnabled() const { return wild_enabled; }
  bool IsUndoEnabled() const { return undo_enabled; }

  // ---- Positions of the piles ----
  engine::Vector2 GetHandCardPos() const { return {0.0f, correct_bottom_y}; }
  engine::Vector2 GetDeckCardPos(int32_t num) const;
  int32_t GetDeckCardDepth(int32_t num) const { return max_deck_card - num + 1; }
  Cell* AddCard(float x, float y, float angle);

  // ---- Card queries (list order of cardarr) ----
  Cell* GetCard(int32_t id) const {
    if (CardsUnchanged(index_key_)) {
      if (id < 0 || static_cast<size_t>(id) >= card_by_id_.size()) return nullptr;
      return card_by_id_[static_cast<size_t>(id)];
    }
    return FindCard(id);
  }
  Cell* FindCard(int32_t id) const;  // GetCard after a change to the list: rebuilds the index
  bool IsHandCard(const Cell* card) const {
    if (!card) return false;
    if (hand_card_arr.IdsHold()) [[likely]]
      return hand_card_arr.ids.Has(card->card_id);
    return IsHandCardSlow(card);
  }
  Cell* GetUpHandCard() const {
    return hand_card_arr.Count() > 0 ? hand_card_arr.arr[hand_card_arr.Count() - 1] : nullptr;
  }
  bool IsFieldCard(const Cell* card) const { return card->place == StartCardPlace::field && !IsHandCard(card); }
  int32_t GetFieldCardCount() const;
  int32_t GetDeckCardCount() const;
  cPoolInfo<Cell>& GetDeckArr();
  cPoolInfo<Cell>& GetDeckSortArrDown();
  cPoolInfo<Cell>& GetDeckSortArrUp();
  cPoolInfo<Cell>& GetDeckHandArr();
  cPoolInfo<Cell>& GetOriginalCardPool(StartCardPlace place);
  void RemoveFromHand(const Cell* card);
  cPoolInfo<Cell>& GetHandArr() { return hand_card_arr; }
  int32_t GetCardHandDepth(const Cell* card) const;
  Cell* GetTopDeckCard() const;
  Cell* GetInitHandCard() const;

  // ---- Tables ----
  template <class T>
  static constexpr bool IsViewTable = kHasTable<lPoolInfoView<T>, ViewTables>;
  template <class T>
  static constexpr bool IsUndoTable = kHasTable<lPoolInfo<T>, UndoTables>;

  template <class T>
  lPoolInfoView<T>& AddViewTable() {
    return GetViewTable<T>();
  }
  // Every table is registered by the constructor; asking for a type that is not is a compile error.
  template <class T>
    requires IsViewTable<T>
  lPoolInfoView<T>& GetViewTable() {
    return std::get<lPoolInfoView<T>>(table_view_dic);
  }
  template <class T>
    requires IsViewTable<T>
  const lPoolInfoView<T>& GetViewTable() const {
    return std::get<lPoolInfoView<T>>(table_view_dic);
  }
  template <class T>
  T* AddView(int32_t card_id) {
    if constexpr (kShownOnly<T>)
      if (bot_no_editor_view) return ShownOnlySink<T>(card_id);
    auto& table = GetViewTable<T>();
    T* v = table.AddItem();
    v->card_id = card_id;
    v->active = true;
    v->init = false;
    table.SetChanged(true);
    MarkViewTable<T>();
    return v;
  }
  template <class T>
  static T* GetView(const lPoolInfoView<T>& table, int32_t card_id) {
    for (int32_t i = 0; i < table.Count(); ++i)
      if (table.arr[i]->card_id == card_id) return table.arr[i].get();
    return nullptr;
  }
  template <class T>
  T* GetView(int32_t card_id) {
    return GetView(GetViewTable<T>(), card_id);
  }
  template <class T>
  bool IsViewExists(int32_t card_id) const {
    return GetView(GetViewTable<T>(), card_id) != nullptr;
  }
  template <class T>
  void RemoveView(int32_t card_id) {
    auto& table = GetViewTable<T>();
    for (int32_t i = table.Count() - 1; i >= 0; --i) {
      T* v = table.arr[i].get();
      if (v->card_id != card_id) continue;
      DropView(v);
      table.RemoveItem(i);
    }
  }
  template <class T>
  void RemoveView(T* record) {
    auto& table = GetViewTable<T>();
    for (int32_t i = table.Count() - 1; i >= 0; --i) {
      if (table.arr[i].get() != record) continue;
      DropView(record);
      table.RemoveItem(i);
      return;
    }
  }
  template <class T>
  void ClearViewTable() {
    auto& table = GetViewTable<T>();
    for (int32_t i = 0; i < table.Count(); ++i) {
      T* v = table.arr[i].get();
      v->OnClearView();
      v->OnRemove();
      v->active = false;
      v->init = false;
    }
    table.Clear();
  }
  template <class T>
  void ClearViews(int32_t card_id) {
    auto& table = GetViewTable<T>();
    table.ClearViewById(card_id);
    table.RemoveById(card_id);
  }
  void ClearViews(int32_t card_id);
  void ClearViews(const Cell* card) { ClearViews(card->card_id); }
  void ClearViewTables();
  void UpdateViewTables();
  BaseCardView* GetCardView(int32_t card_id);

  template <class T>
  lPoolInfo<T>& AddUndoTable() {
    return GetUndoTable<T>();
  }
  template <class T>
    requires IsUndoTable<T>
  lPoolInfo<T>& GetUndoTable() {
    return std::get<lPoolInfo<T>>(table_undo_dic);
  }
  template <class T>
    requires IsUndoTable<T>
  const lPoolInfo<T>& GetUndoTable() const {
    return std::get<lPoolInfo<T>>(table_undo_dic);
  }
  template <class T>
  T* AddUndo() {
    auto& table = GetUndoTable<T>();
    T* r = table.AddItem();
    table.lPoolInfo<T>::SetChanged(true);  // the table's own type: a direct call
    return r;
  }
  // Follows the journal across its tables: called with each record once the writer has filled it.
  std::function<void(std::type_index type, const void* record)> undo_append_listener;
  template <class T>
  void RemoveUndo(const T* record) {
    auto& table = GetUndoTable<T>();
    for (int32_t i = table.Count() - 1; i >= 0; --i) {
      if (table.arr[i].get() == record) {
        table.RemoveItem(i);
        return;
      }
    }
  }
  template <class T>
  void ClearUndoTable() {
    GetUndoTable<T>().Clear();
  }
  void ClearUndoTables();

  // ---- Sorters (C# comparisons: negative puts a first) ----
  static int32_t SortCardDepthDown(const Cell* a, const Cell* b);
  static int32_t SortCardDepthUp(const Cell* a, const Cell* b);
  static int32_t SortCardPos(const Cell* a, const Cell* b);
  static int32_t SortCardPosByY(const Cell* a, const Cell* b);
  static int32_t SortStreakInfo(const SteakCardFieldInfo& a, const SteakCardFieldInfo& b) {
    return a.streak_index < b.streak_index ? -1 : (a.streak_index > b.streak_index ? 1 : 0);
  }

  // ---- Geometry and openness ----
  engine::Vector2 UpperLeftCorner(float x, float y, float angle) const;
  engine::Vector2 UpperRightCorner(float x, float y, float angle) const;
  engine::Vector2 LowerLeftCorner(float x, float y, float angle) const;
  engine::Vector2 LowerRightCorner(float x, float y, float angle) const;
  bool Intersects(const Cell* act_card, const Cell* check_card);
  bool Intersects(const Cell* act_card, const engine::Vector2& up_left, const engine::Vector2& up_right,
                  const engine::Vector2& low_left, const engine::Vector2& low_right);
  bool IsAxisCollision(const Cell* act_card, const engine::Vector2& up_left, const engine::Vector2& up_right,
                       const engine::Vector2& low_left, const engine::Vector2& low_right,
                       const engine::Vector2& axis);
  static float GenerateScalar(const engine::Vector2& corner, const engine::Vector2& axis);
  bool PointInRectangle(const Cell* card, float pos_x, float pos_y) const;
  static bool PointInTriangle(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, engine::Vector2 p);
  Cell* GetTopCard(float x, float y) const;
  Cell* GetCard(float x, float y) const;
  std::vector<Cell*> GetCards(float x, float y) const;
  Cell* GetTopIntersectCard(const Cell* check_card);
  bool IsCardDepthTop(const Cell* check_card);
  CardList GetAllCardsUp();
  CardList CheckFieldCardsUp();
  void CheckAllCardsUp();
  Cell* GetCardPair(CardType card_type, float center_pos_x, float center_pos_y) const;

  // ---- Taps and moves ----
  void OnCardTap(int32_t card_id);
  bool IsPutCard(const Cell* card) const;
  bool IsPutCard(const Cell* card, const Cell* hand_card) const;
  void GetNextChainCard(CardType card, CardType& prew_card, CardType& next_card) const {
    if (const auto kind = static_cast<uint32_t>(card); kind < field_ranks::kSlots) {
      prew_card = field_ranks::kPrev[kind];
      next_card = field_ranks::kNext[kind];
      return;
    }
    prew_card = CardType::c_a;  // a kind that is not a rank counts as a two
    next_card = cardorder[1];
  }
  bool IsNextChainCard(CardType card, CardType check_card) const;
  // The face-up cards outside deck and hand pile that may be played on hand_card (scratch list).
  cPoolInfo<Cell>& GetNextChainCard(const Cell* hand_card);
  void ChangeUpDownMod(const Cell* tap_card);
  void PlaceDeckCardToHand(Cell* card, bool& show_plus5_tips);
  void PutFieldCardToHand(Cell* card);
  void PutFieldCardToHand_MoveMod(Cell* card);
  void MoveCardToHand(Cell* card, float tmmove);
  void MoveDeckCardToHand(Cell* card, float tmmove);
  void MoveDeckCardToHand(Cell* card, float from_x, float from_y, float tmmove);
  void MoveCardDeckQueryForward();
  void MoveIceBreakFromHand(const Cell* hand_card, const Cell* field_card);
  void MoveColorIceBreakFromHand(const Cell* hand_card, const Cell* field_card, CardModifier field_card_modifier);
  void MoveCoinsBreak(const Cell* card, int32_t coins);
  void ClearCardModView(const Cell* card, CardModifier old_mod);
  void CreateEmptyMoveView(const Cell* card);
  void CreateUndoEmptyMoveView(const Cell* card);
  bool ViewNoChainCard(const Cell* hand_card, bool& show_undo_tips);
  void CreateBombChangeCount(const Cell* card);
  void CreateUpDownChangeView(const Cell* card, CardType newcard_type);
  void AddFieldUseCard(Cell* card);
  void ResetCardChainReward() { user_chain_count = 0; }
  bool IsUserMoveExists() const { return user_move_index > 0; }

  // ---- Uncovering and special cards ----
  void ActivateUpFieldCards();
  void ComboCardToDec(Cell* card, float card_start_x, float card_start_y, float tmwait);
  void PairCardAct(Cell* card, float tmwait);
  bool CreateCarrotRabbitPair(Cell* card, float tmwait);
  void CreateRabbitBreakView(int32_t card_id, float from_x, float from_y);
  bool IsMoveCarrotBreakViewExists(int32_t rabbit_card_id) const;
  int32_t GetJackpotCardCoins(CardType card_type) const;
  void CreateJackpotCombo(int32_t field_card_id, int32_t coins_count, float from_x, float from_y, bool move_from_top,
                          float tmwait);
  void CreatePlusCardCombo(int32_t field_card_id, const std::vector<int32_t>& create_card_arr, float from_x,
                           float from_y, bool move_from_top, float tmwait);
  void CreateWildCombo(int32_t field_card_id, float from_x, float from_y, bool move_from_top, float tmwait);
  std::vector<int32_t> CreateNewCardIdArr(int32_t card_count);
  Cell* AddDecWildCard(CardType card_type, float tmwait);
  void AddDecCard(int32_t field_card_id, const std::vector<int32_t>& create_card_arr, CardType card_type,
                  float tmwait);
  void MoveDeckOnAddCard(const cPoolInfo<Cell>& deck, int32_t card_count, int32_t start_add_num, float tmwait);
  float GetWaitComboTime() const;
  void CheckDeckDepth(int32_t card_id, int32_t check_depth);
  void MoveCardDeckQueryBack();
  CardChangeView* CreateCardChangeView(const Cell* card);
  CardChangeView* CreateCardChangeView(const Cell* card, float tmmove);
  CardChangeDownView* CreateCardChangeDownView(const Cell* card, float tmmove);
  bool IsPlusCardShow() const;

  // ---- View records made when a field is built, and the level-start deal ----
  void PrepareViews();
  void PrepareViews(const Cell* card);
  void PrepareCardView(const Cell* card);
  void PrepareModifierView(const Cell* card);
  void CreateBottomCorrect();
  void CreateFieldBoundView();
  void CreateModColorView();
  void PrepareEditModSuitColor(const Cell* card);
  float CreateShowFieldMoveView(float total_wait);
  float CreateShowDeckMoveView(float total_wait);
  void MoveInitHandCardToHand();
  void ChangeFieldCardUp(float wait);

  // ---- Undo journal writers (each record tagged with user_move_index) ----
  void AddCardActInfo(const Cell* card, CardActType act_type);
  void AddModActInfo(const Cell* card, CardActModType act_type);
  void AddComboActInfo(int32_t card_id, ComboActType act_type, ComboType combo_type, int32_t combo_card_count,
                       int32_t combo_index, const std::vector<SuitType>& suit_arr);
  void AddScoreActInfo(const Cell* card, float count);
  void AddPlusCardActInfo(int32_t from_card_id, const std::vector<int32_t>& create_card_arr,
                          PlusCardActType source_type);
  void AddWildCardActInfo(int32_t from_card_id, int32_t create_card_id, PlusCardActType source_type);
  void AddUserChainActInfo(int32_t chain_count);
  void AddActCoinsAnalyticActInfo(int32_t coins, CoinsAnalyticType type);
  void AddActStreactActInfo(const Cell* card, int32_t index);

  // ---- Streak bot ----
  struct BotCardWeigth {
    Cell* card = nullptr;
    int32_t weigth = 0;
  };
  // One move of the bot. Without views (bot_no_editor_view) it empties the view tables first and
  // reads the level's end from the model.
  BotResult OnBotCardTap();
  Cell* GetBotTapCard();
  CardList GetBotPutCardPool();
  int32_t GetPutCardWeigth(const Cell* card);
  Cell* GetPutCardTips();
  bool IsBotBombAlarm() const;
  bool GetBotStreakTapCard();
  int32_t GetUsedDeckCardCount() const;
  void CreateBotTapView(const Cell* card, engine::Vector2 point);
  void StartStreakView(float wait);
  void ClearStreakCheck(int32_t index);
  bool IsStreakCardType(CardType card) const;
  const std::vector<StreakCard>& GetStreakArr() const { return streak_arr; }
  bool IsStreakWithCard() const;
  std::string GetStreakInfoStr() const;
  int32_t GetBotComboCardCount() const { return bot_combo_card_count; }
  int32_t GetBotComboWildCardCount() const { return bot_combo_wild_card_count; }
  int32_t GetBotFiledCardCount() const { return bot_field_card_count; }
  int32_t GetBotFiledWildCardCount() const { return bot_field_wild_card_count; }
  std::vector<BotCardWeigth> bot_weigth_arr;
  // ---- pbot: the bot's weighing and the draw that follows an empty choice ----
 private:
  // GetPutCardWeigth without its chain pass per candidate: the open ranked field cards are listed
  // once per choice by rank (positions in the live field list), and each chain walks those lists.
  int32_t BotChainLength(const Cell* card, int32_t pos);
  int32_t BotWeigthBonus(const Cell* card) const;
  std::array<int32_t, field_ranks::kSlots> bot_rank_head_{};
  std::vector<int32_t> bot_rank_next_;  // per live position: the next open card of the same rank
  std::vector<int32_t> bot_pos_;        // per candidate: its live position
  IdStamps bot_taken_;                  // live positions already in the chain being walked
  std::vector<Cell*> bot_cands_;
  // The hand card the bot's last choice found no open field card for (its pool path only), and the
  // same while the deck draw that follows runs: the draw's missed-card check then skips the field.
  const Cell* bot_empty_pool_top_ = nullptr;
  const Cell* bot_no_fit_top_ = nullptr;
  // ---- qbot: the chosen card handed to the tap ----
  // GetBotTapCard with the live lists already in step with the piles (OnBotCardTap has synced them).
  Cell* ChooseBotCard();
  // The last choice found one card per id and no tutorial step: a tap by the chosen card's id would
  // resolve to that same card, so the bot's tap may take it as chosen.
  bool bot_choice_direct_ = false;
  // OnCardTap once its card is resolved (an open field card outside the pile, or the top deck card).
  void TapResolvedCard(Cell* card);

 public:

  // ---- Undo journal ----
  void CardPlayUndo();
  bool IsLastMoveDestroyFromHandExists() const;
  std::optional<CellData> GetOriginalCardData(int32_t card_id) const;
  bool IsCardUndoExists() const { return hand_card_arr.Count() > 1; }
  void UndoCardMod();
  void MoveCardToHandUndo(const Cell* card, float tmmove);
  void MoveDeckCardToHandUndo(Cell* card, float tmmove);
  void MoveDestroyCardToHandUndo(const Cell* card, float tmmove);
  void MoveDestroyCardBackOnUndo(const Cell* card, float tmmove);
  void MoveDestroyCardFromDeckOnUndo(const Cell* card, float tmmove);
  void MoveCardModUndo(const Cell* card, float tmwait, float tmmove);
  void MoveDeckAfterUndo();
  void CreateViewNextComboUndo(const ComboInfo* combo, const std::vector<SuitType>& suits);
  void CreateConsoleCoinsUndoViewWnd(int32_t value, float tmwait);
  void CreateComboCoinsUndoWnd(float x, float y, float tm_delay);
  void CreateComboCoinsUndoView(float tmwait, bool is_start_move, bool is_star1_move, bool is_star2_move,
                                bool is_star3_move);

  // ---- Chains, combos, stars and coins ----
  void PrepareComboInfo();
  ComboInfo* GetComboInfo();
  void GetComboInfo(int32_t& combo_id, int32_t& card_count, ComboType& type);
  void SwitchComboInfo();
  void AddCardCombo(Cell* card, float card_start_x, float card_start_y, float tmwait);
  void ResetCardComboCount(const Cell* card);
  void AddComboWildCardShow();
  void AddCardChainReward(const Cell* card, float tmmove);
  void ChangeUserScoreCount(float value);
  void ChangeUserCoinsCount(int32_t value);
  void AddCoinsActInfo(CoinsActType source_type, int32_t card_id, int32_t count);
  void PrepareScoreStarCount(int32_t field_cards);  // from the count of cards that start on the field
  void AddStarCoins();
  void MoveStartGameCoins(int32_t coins_cont, float tmwait);
  void MoveStar1Coins(int32_t coins_cont, float tmwait);
  void MoveStar2Coins(int32_t coins_cont, float tmwait);
  void MoveStar3Coins(int32_t coins_cont, float tmwait);
  void CreateComboCoinsView(float tmwait, bool is_start_move, bool is_star1_move, bool is_star2_move,
                            bool is_star3_move);
  void CreateCoinsModView(float start_pos_x, float start_pos_y, float tmwait);
  void CreateComboCoinsWnd(float start_pos_x, float start_pos_y, float tm_delay);
  void CreateConsoleCoinsViewWnd(int32_t value, float tmwait) { CreateConsoleCoinsView(value, tmwait); }
  void CreateConsoleChest(float tmwait);
  void AddComboPointView(int32_t combo_id, int32_t combo_count, int32_t point_count, ComboType combo_type,
                         const Cell* card, float card_start_x, float card_start_y, float tmwait);
  void CreateUndoCoinsAnalytic(int32_t count, CoinsAnalyticType type);
  void CreateComboWildAnalytic(int32_t combo, int32_t step);
  int32_t GetUserStarCount() const { return user_star_count; }
  int32_t GetStarScoreCount() const { return star_score_count; }
  float GetUserScoreStar() const { return user_score_count; }
  int32_t GetUserCoinsCount() const { return user_coins_count; }
  int32_t GetCoinsChainAdd() const { return coins_crad + coins_add_crad * user_chain_count; }
  int32_t GetScoreChainAdd() const { return score_card + score_add_card * user_chain_count; }
  static float GetCardComboScore(const ComboInfo& info);
  void EditorCreateCoins200Combo();
  void EditorCreatePlusCardCombo(int32_t card_count);
  void EditorCreateWildCardCombo();
  void EditorCreateJackpotCombo();
  void CreateConsoleCoinsView(int32_t value, float tmwait);
  void CreateConsoleScoreView(float value, float tmwait, int32_t card_id);
  void CreateConsoleScoreUndoView(float value, float tmwait, int32_t card_id);
  void CreateFieldCoinsView(int32_t value, float tmwait, int32_t card_id);
  void CreateViewNextCombo(float tmwait, float tmmove, bool play_sound);
  void CreateCoinsAnalytic(int32_t count, CoinsAnalyticType type);
  void CreateCardAnalytic(int32_t count, CardType card);
  void CreateComboFUAnalytic(int32_t combo, int32_t step, int32_t wild);

  // ---- Streak goal ----
  bool IsCardToStreak(const Cell* card) const;
  void SetCardToStreak(const Cell* card);
  void SetLoseStreak();
  void SetStreacCompleteView(bool complete, float tmwait);
  void SetStreakItemCheckView(int32_t index, bool is_up, float tmwait);
  bool IsStreakComplete() const;
  bool IsStreak() const { return !streak_arr.empty(); }

  // ---- Level end ----
  void CreateGameComplete();
  // The level has ended: the model's own end state, or an end record made before it existed.
  bool IsGameComplete() const { return end_state != EndState::none || IsCompleteViewExists(); }
  bool IsGameWon() const { return end_state == EndState::won; }
  bool IsGameLost() const { return end_state == EndState::lost; }
  void CreateDeckToCoins();
  bool IsMoveToScoreExists(int32_t card_id) const { return IsViewExists<MoveToScoreView>(card_id); }
  void CreateGameLose() { CreateGameLose(0.0f); }
  void CreateGameLose(float tmwait);
  void CreateCardFall();
  void ViewCardDepth(const Cell* card);
  void MoveHandDeckCardDown();
  void MoveHandDeckCardUp();
  void SetEditLevelComplete();
  void ShowCompleteLog() const;

  // ---- Boosters ----
  void AddWildCard();
  void AddPlus5Cards();
  void DisableGameUndo();
  void EnableBoosterView(PlayerItemType type, bool enable);
  bool IsBoosterPermEnable(PlayerItemType type) const;
  // False (after logging) on an empty hand pile: a wild card there is a sound use of the booster.
  bool IsHandWild() const;
  bool IsWaitTipsTimerExists() const { return GetViewTable<TipsTimerView>().Count() > 0; }
  void ClearWaitTipsTimer();
  bool IsWaitEnableBooster(PlayerItemType type) const;

  // ---- Card-value generator ----
  void CreateGamePlan();
  void InitCardChain();
  void InitStreak();
  bool IsChainCard();
  void AddChainBreakCard(Cell* card);
  bool IsChainBreakCard(const Cell* card) const;
  void RemoveRandomChainBreakCard();
  void AddChainCardCount(CardType card);
  int32_t GetGameCardCount(CardType card) const;
  void AddDeckUseCard(Cell* card);
  bool IsDeckUseCardExists(const Cell* card) const;
  bool IsFieldUseCardExists(const Cell* card) const;
  bool IsCompleteDeckControl() const;
  int32_t GetChainLenth() const { return chain_length.empty() ? -1 : chain_length.front(); }
  // The ready chains; the result is the model's own list and stays valid until the next call.
  const std::vector<Chain>& GetReadyChains();
  const std::vector<Chain>& GetControlReadyChains();
  int32_t GetReadyChainsLength(const Cell* card);
  bool IsForHandCardExists() const;
  void AddLevelUseCoins(int32_t coins);
  int32_t GetMaxChain();
  int32_t GetFieldChainLength(Cell* card, CardType rank);
  int32_t GetFieldChainLengthFromCard(Cell* card, CardType rank);
  bool IsLiveFieldCard(const Cell* card) const {
    return card->place == StartCardPlace::field && card->is_up && card->card != CardType::none && !IsHandCard(card);
  }
  // `rank` is one of the two neighbours of `of` in the rank cycle.
  bool IsNeighbour(CardType rank, CardType of) const {
    CardType prev, next;
    GetNextChainCard(of, prev, next);
    return rank == prev || rank == next;
  }

  // Rank and suit choice. Pools are returned by value: no result aliases a later call's.
  CardType GetRandomNextChainCardField();
  CardType GetRandomNextChainCardDeck();
  CardType GetFieldAndHandBreakCardType();
  CardType GetRandomBreakChainCard(CardType previous);
  CardType GetRandomCard();
  CardType GetUniqueUpCardType(CardType card);
  void ColleckChainWeigth(const std::vector<Chain>& chains);
  bool GetWeigthInfo(CardType card, CardWeigthInfo*& info);
  std::vector<CardType> GetCardPoolWeigthLimit(int32_t limit) const;
  std::vector<CardType> GetFieldBreakTapePool() const;
  std::vector<CardType> GetFieldChainTapePool() const;
  CardType GetLowUseCardType(const std::vector<CardType>& pool) const;
  bool IsNextChainCardBreak(CardType card) const;
  bool IsFieldAndHandBreakCardType(CardType card) const;
  // The ranks next to a chain-break card, one bit per kind.
  uint32_t BreakNeighbourMask() const;
  int32_t GetUpCardCount(CardType card) const;
  int32_t GetUpCardCount(CardType card, SuitType suit) const;
  int32_t GetCardCount(CardType card, SuitType suit) const;
  int32_t GetUpCardId(CardType card, SuitType suit) const;
  static bool IsReadyChainCard(const Cell* card) { return card->is_up && card->card != CardType::none; }
  SuitType GetRandomSuitType(CardType card);
  SuitType GetRandomSuitType();
  std::vector<SuitType> GetFreeCardSuit(CardType card) const;
  int32_t GetHandDepth(const Cell* card) const;
  void CreateRandomForCard(Cell* card);
  void ChackCardSuit(Cell* card);

  // Streak assist.
  bool IsStreakCard() const;
  bool GetRandomNextCardStreak(StreakCard& card);
  StreakCard GetRandomNextCardStreakNoWild();
  StreakCard GetRandomNextCardStreakWild();
  void GetStreakFieldCards();
  int32_t GetStreakIndexReadyCard(int32_t step) const;
  int32_t GetStreakFieldCardsReadyIndex() const;
  bool IsStreakFieldCardsReady() const;
  void GetStreakBreakCard();
  bool IsStreakWildBlock() const;
  bool IsComplexStreak() const;
  bool IsChainStreakBreakCard(int32_t card_id) const;
  bool IsChainStreakBreakCard(CardType card) const;
  bool IsChainStreakFistCardChain(CardType card) const;
  CardType GetRandomNextCard(CardType card);

  // ---- Tutorial steps ----
  // A negative index wraps to a size no level reaches, so one comparison tests both ends.
  const GameTipsWrapData* GetCurrentTips() const {
    const auto i = static_cast<size_t>(user_tips_index);
    return i < originaltipsdata.size() ? &originaltipsdata[i] : nullptr;
  }
  bool IsTips() const { return GetCurrentTips() != nullptr; }
  bool IsCardTapTips() const;
  bool IsDefaultClickTips() const;
  bool IsBtnTips() const;
  bool IsBtnDefaultClickTips() const;
  bool IsCardTips(int32_t card_id) const;
  bool IsTipsActWait() const;
  bool IsDeckWaitViewCard(int32_t card_id) const;
  void ShowTips();
  void ShowNextTips();
  void CreateCardTipsClick();
  void ShowTipsUndo();
  void ShowTipsPlus5();
  void OnBtnTipsClick(TipsGCBtnType button);
  void EditorShowTips(int32_t index);
  bool IsBaloonTips() const;
  const GameTipsWrapData* GetTipsData(int32_t index) const;
  float GetTipsActTime(const GameTipsWrapData& step) const;
  bool IsBaloonTipsExists() const { return GetViewTable<BaloonTipsView>().Count() > 0; }
  bool IsBaloonTipsExists(int32_t id) const { return IsViewExists<BaloonTipsView>(id); }
  bool IsDefaultBaloonTipsExists() const { return IsBaloonTipsExists(-1) || IsBaloonTipsExists(-2); }
  bool IsCardTipsViewExists(int32_t card_id) const { return IsViewExists<CardTipsView>(card_id); }
  bool IsArrowTipsViewExists(int32_t id) const { return IsViewExists<ArrowTipsView>(id); }
  CardTipsDepthMove* GetCardTipsDepth(int32_t card_id) { return GetView<CardTipsDepthMove>(card_id); }
  CardTipsDepthBackMove* GetCardBackTipsDepth(int32_t card_id) { return GetView<CardTipsDepthBackMove>(card_id); }
  bool IsBtnTipsExists(TipsGCBtnType button) const;
  bool IsBoosterFreeTips(PlayerItemType type) const;
  void CreateBaloonTips(int32_t id, const GameTipsWrapData& step);
  void CreateArrowTips(const GameTipsWrapData& step);
  TipsBtnView* AddTipsBtnView(const GameTipsWrapData& step);
  void AddTipsActView(const GameTipsWrapData& step);
  void AddTipsNoClick(const GameTipsWrapData& step);
  void StartCardTipsTimer();
  void AddCloseTipsBtnView(int32_t index);
  void CreateCardBackTipsView(int32_t index);
  void CreateBackAlpha(float from, float to, bool remove_back);
  void ShowComboView(float wait);
  const std::vector<GameTipsWrapData>& GetTipsArr() const { return originaltipsdata; }
  void SetEditorTipsData(const std::vector<GameTipsWrapData>& tips);

  // ---- Edit mode: card operations, depth rules and selection (field/editor/) ----
  // Records of single editor actions; kept for the editor's history, never filled.
  enum class EditAct : int32_t { get_card = 0, set_card = 1, create_card = 2, delete_card = 3 };
  struct EditActionInfo {
    EditAct act_type = EditAct::get_card;
    int32_t card_id = 0;
    float x = 0.0f, y = 0.0f, angle = 0.0f;
    int32_t depth = 0;
    std::vector<int32_t> child, parent;
  };
  static EditActionInfo& CardToEditAction(const Cell* card, EditActionInfo& info);

  Cell* CreateCard();
  engine::Vector2 GetNewCardPos() const { return {-865.0f, 0.0f}; }
  Cell* AddCard(int32_t card_id, float x, float y, float angle);
  void RemoveCard(int32_t card_id);
  void RemoveSelectedCards();
  void SetEditCardSuit(int32_t id, SuitType suit);
  void SetEditCardType(int32_t id, CardType card);
  void SetEditCardMod(int32_t id, CardModifier mod);
  void SetEditCardPos(int32_t id, float x, float y, float angle, int32_t depth);
  void SetNewCardPos(int32_t card_id, float x, float y);
  void SetNewCardPos(Cell* card, float x, float y);
  void SetNewCardDeltaAngle(int32_t card_id, float delta);
  void SetNewCardDeltaAngle(Cell* card, float delta);
  void SetNewCardAngle(Cell* card, float angle);
  engine::Vector2 GetCardPos(int32_t card_id) const;
  float GetCardAngle(int32_t card_id) const;
  bool IsDeckCard(const Cell* card) const;
  bool IsTopDeck(const Cell* card) const;
  int32_t GetDeckCount() const;
  static bool IsCardExists(const Cell* card, const std::vector<Cell*>& arr);
  static bool IsPoolCardExists(const Cell* card, const cPoolInfo<Cell>& list);
  bool IsDisabledDepthCard(const Cell* card) const { return IsInLayerFilter(card); }
  // Angle reduced to (-180, 180] and then folded into -90..90 (a card turned upside down reads the same).
  static float ReduceAngle(float angle);
  static float FoldAngle(float angle);

  void SetSingleSelectCard(int32_t card_id);
  void AddSingleSelectCard(int32_t card_id);
  void RemoveSingleSelectCard(int32_t card_id);
  void RemoveSelectedCard(const Cell* card);
  void ClearCardSelected();
  bool IsSelectedCard(const Cell* card) const;
  bool IsSelectedCard(int32_t card_id) const;
  bool IsSelectedCard() const { return select_card_arr.Count() > 0; }
  bool IsMultiplyCardSelected() const { return select_card_arr.Count() > 1; }
  bool IsSingleCardSelected() const { return select_card_arr.Count() == 1; }
  cPoolInfo<Cell>& GetSelectedCards() { return select_card_arr; }
  bool IsSelectedMoveTopCard(const Cell* card) const;
  bool GetSelecetdVertCoord(float& y) const;
  bool GetSelecetdHorCoord(float& x) const;
  void SetSingleSelectCardView(int32_t card_id);
  void AddSingleSelectCardView(int32_t card_id);
  CardSelectView* AddSelectCardView(const Cell* card, SelectType type);
  CardSelectPosView* AddSelectCardPosView(const Cell* card);
  void AddSelectBoxView(float up_left_x, float up_left_y, float low_right_x, float low_right_y);
  void AddSelectBoxPosView(float first_x, float first_y, float last_x, float last_y, int32_t top_depth);
  void ClearBoxSelectView();

  void CopySelected();
  void CopySelected(float dx, float dy);
  void CopySelectedLocal();
  void RotateByHorizont();
  void RotateByVertical();
  void CheckSelectedMoveTop();
  void SetNewCardDeltaPosHover(float dx, float dy);
  void SetNewCardDeltaPosHover(Cell* card, float dx, float dy);
  void SetSelectedCardDeltaAngle(float delta);
  void SetSelectedSingleCardDeltaAngle(float delta);
  void SetSelectedCardAngle(float angle);
  void SetCardDepthDown();
  void SetCardDepthUp();
  void AppSelectedCards();
  void SetAllCardCenter();
  engine::Vector2 GetFieldCenter() const;

  // Depth rules over the visible field cards (the layer filter's hidden cards take no part).
  void CheckCardDepthRecursive(Cell* card);
  void CheckCardDepth(Cell* card);
  void CheckAllCardDepth();
  Cell* GetPrewIntersectCard(const Cell* card);
  int32_t GetTotalTopDepth() const;
  Cell* GetTopIntersectCardExceptPool(const Cell* card, const cPoolInfo<Cell>& except);
  std::vector<Cell*> GetIntersectCards(const Cell* card);
  int32_t GetIntersectCardsUpDepth(const Cell* card);
  std::vector<Cell*> GetIntersectCardsNextDepth(const Cell* card, int32_t depth);

  SetCardPosView* ViewCardPos(const Cell* card);
  void ViewAllCardPos();
  EditorUpdateInfoView* CreateEditorUpdateInfoView();
  void ChackAllCardsUpView();

  // ---- Field error checks (field/editor/) ----
  std::vector<std::string> GetFieldErrors();
  std::vector<int32_t> GetDepthError();
  std::vector<int32_t> GetOutFieldError();
  std::vector<int32_t> GetAngleErro();
  std::vector<int32_t> GetDistError();
  std::vector<int32_t> GetFieldCards() const;
  static bool IsCardInRectangle(const Cell* card, engine::Vector2 up_left, engine::Vector2 low_left,
                                engine::Vector2 up_right, engine::Vector2 low_right);

  // ---- Editor layers, deck and snapshots (field/editor/) ----
  std::vector<int32_t> GetDepthNumArr();
  int32_t GetDepthNumberToVal(int32_t n);
  void SetSelectedDepth(int32_t layer);
  void CreateDeck(int32_t deck_count);
  void SetUseDeckCountFrom(int32_t n);
  void SetUseDeckCountTo(int32_t n);
  int32_t GetUseDeckCount() const { return use_deck_count; }
  int32_t GetUseDeckCountFrom() const { return use_deck_count_from; }
  int32_t GetUseDeckCountTo() const { return use_deck_count_to; }
  void SetCorrectCardPos(int32_t card_id, float x, float y);
  void AddEditorUndo();
  void EditorUndo();
  void EditorRedo();

  std::vector<std::vector<EditActionInfo>> edit_actions;
  std::vector<GameWrapData> edit_actions_data;

  // ---- Level-state queries ----
  bool IsCompleteViewExists() const;
  bool IsGameFieldCardExists() const {
    SyncLiveLists();
    return !live_field_.empty();
  }
  bool IsGameDeckCardExists() const {
    SyncLiveLists();
    return !live_deck_.empty();
  }

  // ---- State (public as plain records are; the presentation and the level checker read it) ----
  // Geometry.
  float card_width = 0.0f, card_heigth = 0.0f, cam_size = 0.0f;
  float card_width_half = 0.0f, card_heigth_half = 0.0f;
  float vertExtent = 0.0f, horzExtent = 0.0f;
  float top_limit = 0.0f, top_anchor = 0.0f, bottom_anchor = 0.0f, bottom_limit = 0.0f;
  float correct_bottom_y = 0.0f;

  // Fixed values.
  int32_t score_series_count = 4;
  int32_t max_deck_card = 17;
  float max_tips_alpha = 0.25f;
  int32_t act_count = 100;
  int32_t selected_depth = -1;

  // ---- pbot: card list with a change count, live field and deck lists, lookup by id ----
  // The card list counts every change made through it, so the lists kept below know when to
  // rebuild without walking the cards on each query.
  // A card list change: a card appended, or a card removed (with its id then, since the removed
  // record may be reused). A kept list within the log replays the entries.
  struct CardPileChange {
    const Cell* cell;
    int32_t id;
    bool removed;
  };
  class CardPile : public lPoolInfo<Cell>, public PileChangeLog<CardPileChange, 64, false> {
   public:
    using Change = CardPileChange;
    // A writer fills the new card's id and place before the next query: the kept lists take the
    // list as it reads then (checked in debug builds).
    Cell* AddItem() {
      Cell* c = lPoolInfo::AddItem();
      Note({c, 0, false}, version);
      return c;
    }
    void RemoveItem(int32_t index) {
      if (index < 0 || index >= _count) return;
      const Change gone{arr[static_cast<size_t>(index)].get(), arr[static_cast<size_t>(index)]->card_id, true};
      lPoolInfo::RemoveItem(index);
      Note(gone, version);
    }
    void RemoveItem(const Cell* item) {
      for (int32_t i = 0; i < _count; ++i)
        if (arr[static_cast<size_t>(i)].get() == item) return RemoveItem(i);
    }
    void SetItem(int32_t index, std::shared_ptr<Cell> value) {
      lPoolInfo::SetItem(index, std::move(value));
      Forget(version);
    }
    void Resize(int32_t n) override {
      lPoolInfo::Resize(n);
      Forget(version);
    }
    void Clear() override {
      lPoolInfo::Clear();
      Forget(version);
    }
    template <class Cmp>
    void Sort(Cmp cmp) {
      lPoolInfo::Sort(cmp);
      Forget(version);
    }
  };

 private:
  // What a kept list was built from: the versions of the card list and the hand pile (each moves
  // with every change through the list's methods, so equal versions mean the same lists), and what
  // the replays of the change logs start from (counts, the last card, the pile's top). Only in play
  // mode: the editor changes ids and places in place, so its keys never hold.
  struct PileKey {
    static constexpr uint64_t kNever = ~uint64_t{0};
    uint64_t card_version = kNever, hand_version = kNever;
    int32_t card_count = 0, hand_count = 0;
    const Cell* last_card = nullptr;
    int32_t last_id = 0;
    StartCardPlace last_place = StartCardPlace::field;
    const Cell* hand_top = nullptr;
    bool ok() const { return card_version != kNever; }
    void Drop() { card_version = hand_version = kNever; }
  };
  bool CardsUnchanged(const PileKey& k) const {
    const bool same = k.card_version == cardarr.version;
#ifndef NDEBUG
    if (same) CheckFilledBeforeQuery(k);
#endif
    return same;
  }
  bool HandUnchanged(const PileKey& k) const { return k.hand_version == hand_card_arr.version; }
  // Debug builds: the list's last card still reads as when the key was taken (its writer filled it
  // before the query that took the key).
  void CheckFilledBeforeQuery(const PileKey& k) const;
  // Cards put on top of the pile since the key (taps and draws), or -1 after any other change.
  int32_t HandAddedSince(const PileKey& k) const;
  void StampCards(PileKey& k) const;
  void StampHand(PileKey& k) const;

  // Field cards and undrawn deck cards (place field / add_deck, not in the hand pile), in list order.
  // A card put on top of the pile leaves them without a rebuild.
  void SyncLiveLists() const {
    if (!CardsUnchanged(live_key_) || !HandUnchanged(live_key_)) [[unlikely]]
      UpdateLiveLists();
  }
  void UpdateLiveLists() const;
  mutable std::vector<Cell*> live_field_, live_deck_;
  mutable std::vector<Cell*> live_other_;  // the other places' cards outside the pile (rare)
  mutable PileKey live_key_;
  // The first card of each id in cardarr.
  mutable std::vector<Cell*> card_by_id_;
  mutable PileKey index_key_;
  mutable bool card_ids_unique_ = false;  // no id twice in cardarr, as of the index
  IdStamps created_ids_;                   // CreateField's duplicate-id check
  std::vector<Chain> spare_chains_;        // chains CollectChains dropped, kept with their buffers
  // Play mode with a current index and no id listed twice: one card per id.
  bool CardIdsUnique() const {
    if (CardsUnchanged(index_key_)) [[likely]]
      return card_ids_unique_;
    return CardIdsUniqueAfterChange();
  }
  // The marks of MarkLiveFieldCards (without a layer filter).
  PileKey marks_key_;
  // ---- qsync: answers kept until the piles' versions move ----
  bool CardIdsUniqueAfterChange() const;  // rebuilds or replays the index first
  // The top of the deck as of the two versions (play mode). Deck depths change only in the
  // operations that also change a pile, and a relayout keeps the deck's order, so the answer stands
  // until a version moves (checked against the scan in debug builds).
  Cell* TopDeckCardScan() const;
  mutable Cell* deck_top_ = nullptr;
  mutable uint64_t deck_top_cards_ = PileKey::kNever, deck_top_hand_ = PileKey::kNever;
  // ---- plog: kept lists follow the card list's change log ----
  // A card of the list that has left it since a key, with its id at the time.
  struct GoneCard {
    const Cell* cell;
    int32_t id;
  };
  // The card list's changes since the key, net: the cards listed then that have left (gone) and the
  // cards added since that are still listed (added, in list order, the list's last ones). False when
  // the log does not reach back to the key or the list moved around its methods; then rebuild.
  bool CardChangesSince(const PileKey& k) const;
  mutable std::vector<GoneCard> log_gone_;
  mutable std::vector<Cell*> log_added_;
  bool ReplayLiveLists() const;
  bool ReplayCardIndex() const;
  void RebuildCardIndex() const;
  // Marks after cards left or joined the list: false when a full pass must run.
  bool ReplayMarks();
  // A field card new to the cover graph (or whose key no longer matches): its pairs with every other
  // keyed card, tested as a full build would, and the graph's lists rebuilt around them.
  void AddToCoverGraph(const Cell* c);
  // Per id, from the marks: the card and its place in list order (indices of the last full pass,
  // then increasing for cards appended since; a card leaving keeps the order of the others).
  std::vector<Cell*> mark_cell_;
  int32_t mark_next_order_ = 0;
  // What the last marks pass changed when it was incremental: the ids that stopped covering (their
  // under lists are rechecked) and the field cards that joined (rechecked with their under lists).
  // The cards put on the pile stopped covering too: the pile's last marks_pile_left_ cards.
  bool marks_incremental_ = false;
  std::vector<int32_t> marks_left_, marks_joined_;
  int32_t marks_pile_left_ = 0;
  // ---- qlog: kept lists follow the hand pile's log; one log walk serves every reader ----
  // The cards put on the pile and taken off again since a kept list's key (pile_changes).
  mutable std::vector<const Cell*> hand_taken_;
  // The card list's versions log_gone_ and log_added_ were last walked between: readers keyed at
  // the same version (the usual case after a move) reuse the walk.
  mutable uint64_t changes_from_ = 0, changes_to_ = 0;
  mutable bool changes_held_ = false;
  // A card put on the pile and taken off again since the marks: false when a full pass must run.
  bool UnmarkTakenCards(bool cards_same);
  // ---- qlog: a level's layout kept across rebuilds ----
  // The bot and restarts build the same level record again and again. What a play-mode build
  // derives from the record alone (each card after its data, the openness pass over the new field
  // and the deck's fan) is kept with a copy of the record's cards; a build from equal cards takes it
  // instead of deriving it. Only records without a duplicate id are kept.
  struct LayoutCard {  // a record's card, floats as bits, so equal means the same derivation
    int32_t id, s, c, pl, m;
    uint32_t x, y, a;
    int32_t d;
  };
  struct LayoutMemo {
    bool ok = false;
    float half_w = 0.0f, half_h = 0.0f, bottom_y = 0.0f;
    int32_t deck_max = 0;
    int32_t max_id = 0;
    std::vector<LayoutCard> record;
    std::vector<Cell> cells;  // the cards after the openness pass and the deck's fan, in list order
  };
  bool LayoutMemoFits(const std::vector<CellData>& carr) const;
  void KeepLayoutMemo(const std::vector<CellData>& carr, int32_t max_id);
  LayoutMemo layout_memo_;
  bool layout_restored_ = false;  // the build in progress took its cards from the memo
  bool layout_keep_ = false;      // the build in progress may be kept

  // View tables that may hold records, by registration index: AddView marks its table, and
  // ClearViewTables visits only the marked ones (the bot without views empties them every move).
  template <class T>
  static constexpr size_t ViewTableIndex() {
    return []<class... Ts>(std::type_identity<std::tuple<Ts...>>) {
      size_t i = 0;
      (void)((std::is_same_v<lPoolInfoView<T>, Ts> || (++i, false)) || ...);
      return i;
    }(std::type_identity<ViewTables>{});
  }
  template <class T>
  void MarkViewTable() {
    constexpr size_t i = ViewTableIndex<T>();
    view_marks_[i / 64] |= uint64_t{1} << (i % 64);
  }
  std::array<uint64_t, 2> view_marks_{};
  // ---- qtap: the move path ----
  // The deck by depth, highest first, when the kept deck list is out of that order.
  std::vector<Cell*> deck_by_depth_;
  // IsForHandCardExists from the kept field list (play mode) instead of a walk over every card.
  bool HandCardPlayable() const;
  // The draw and the taken field card with the caller's word that the card is not in the pile yet
  // (a live deck card, or a field card the tap has just checked): no membership query for its depth.
  void PlaceDeckCard(Cell* card, bool& show_plus5_tips, bool fresh);
  void TakeFieldCard(Cell* card, bool fresh);
  // ChangeUpDownMod past its check for a level without ticking cards (out of the move's line).
  void StepTickingCards(const Cell* tap_card);
  // ---- qmove3: the deck's slots, the hand's corners, taken field card ids ----
  // What the deck's slots and the hand's corners follow from (floats as bits, so equal means the
  // same arithmetic). The draw and the take lay cards out on these places on every move.
  struct SlotFrame {
    uint32_t w = 0, h = 0, y = 0, width = 0;
    int32_t max_depth = 0;
  };
  struct SlotCorners {
    engine::Vector2 up_left, up_right, low_left, low_right;
  };
  // Per deck slot 0..max_deck_card, an unturned card's x and corners; the hand's place likewise.
  // Rebuilt when a size changed; false when the deck's fan cannot be tabled.
  bool SlotsReady();
  bool RebuildSlots();  // SlotsReady's rare part
  // The corners of a card just put on the hand's place.
  void SetHandCorners(Cell* card);
  SlotFrame slot_frame_;
  bool slot_frame_ok_ = false;
  std::vector<float> deck_slot_x_;
  std::vector<SlotCorners> deck_slot_corners_;
  SlotCorners hand_corners_;
  // AddFieldUseCard's membership by id, stamped for the list's version `use_field_key_`.
  IdStamps use_field_ids_;
  uint64_t use_field_key_ = ~uint64_t{0};

 public:
  // Cards. Every list holds references into cardarr.
  CardPile cardarr;
  HandPile hand_card_arr;                  // play order; the last is the open hand card
  cPoolInfo<Cell> disabled_hand_card_arr;  // the undo barrier
  cPoolInfo<Cell> tmp_card_arr;            // scratch of the queries; valid until the next query
  PoolCache<cPoolInfo<Cell>> card_pool;
  cPoolInfo<Cell> change_updown_card_arr, select_card_arr, select_movetop_card_arr, disabled_depth_card_arr;
  cPoolInfo<Cell> use_deck_cardarr, use_field_cardarr, chain_break_cardarr;

  // Counters of the level.
  int32_t user_move_index = 0;
  int32_t user_chain_count = 0;
  int32_t user_total_field_card_count = 0;
  int32_t user_field_card_count = 0;
  int32_t user_deck_card_count = 0;
  int32_t user_card_lose = 0;
  int32_t user_combo_index = 0;
  int32_t user_combo_card_count = 0;
  int32_t user_combo_wild_card_count = 0;
  std::vector<SuitType> user_combo_card_suit_table;
  float user_score_count = 0.0f;
  int32_t user_star_count = 0;
  int32_t user_coins_count = 0;
  int32_t user_score_count_dic = 1;
  int32_t user_coins_count_dic = 1;
  int32_t streak_index = 0;
  int32_t user_tips_index = 0;
  int32_t user_plus_5_level_count = 0;
  bool is_plus_5_chain = false;
  int32_t last_card_id = 0;
  int32_t original_field_card_count = 0;
  int32_t bot_combo_card_count = 0, bot_combo_wild_card_count = 0;
  int32_t bot_field_card_count = 0, bot_field_wild_card_count = 0;
  int32_t last_combo_id = 0;
  int32_t combo_wrap_count = 0;  // SwitchComboInfo calls in this field
  int32_t star_score_count = 0, star_score_1 = 0, star_score_2 = 0, star_score_3 = 0;
  EndState end_state = EndState::none;

  // Generator and streak bookkeeping.
  int32_t use_deck_count = 0, use_deck_count_from = 0, use_deck_count_to = 0;
  int32_t user_chain_card_count = 0;
  int32_t num_card_streak = 0;
  int32_t streak_delta_wait = 0;
  bool is_bot_assist_streak_last_card = false;
  std::vector<int32_t> chain_length;      // the plan: the current chain's length first, 0 = a break
  std::vector<int32_t> tmp_chain_length;  // scratch while the plan is built
  std::vector<Chain> match_card_chain, control_match_card_chain;
  std::vector<CardWeigthInfo> weigth_arr;
  std::vector<GamePlanInfo> plan_arr;
  sPoolInfo<SteakCardFieldInfo> streak_cards_info;
  sPoolInfo<SteakCardFieldBreakInfo> streak_block_cards;
  RankCounts card_count_dict;
  static constexpr std::array<CardType, 13> cardorder = field_ranks::kOrder;
  std::array<SuitType, 4> suitarr{};

  // Rule values (SetConfig).
  int32_t score_card = -1, score_add_card = 0;
  int32_t coins_crad = -1, coins_add_crad = 0;
  int32_t coins_deck_card = 0, coins_deck_card_add = 0;
  int32_t coins_combo_add_gold_200 = 0, coins_combo_jackpot_gold = 0;
  int32_t coins_combo_jackpot_500_gold = 0, coins_combo_jackpot_1000_gold = 0, coins_combo_jackpot_1500_gold = 0;
  bool combo_enabled = false, wild_enabled = false, undo_enabled = false;
  bool undo_tips_enabled = false, plus5_tips_enabled = false, streak_tips_enabled = false;
  int32_t total_level_coins = 0;
  bool bot_no_editor_view = false, bot_streak_fist = false, bot_streak_and_coins = false;
  int32_t level_complete_star_count_coins_0 = 0, level_complete_star_count_coins_1 = 0;
  int32_t level_complete_star_count_coins_2 = 0, level_complete_star_count_coins_3 = 0;
  std::vector<StreakCard> streak_arr;
  bool is_assis_streak_wild = false, is_assis_streak_no_wild = false;

  // Level data, snapshots and tutorial steps.
  std::shared_ptr<GameWrapData> originaldata;
  std::vector<std::shared_ptr<GameWrapData>> data_change_save_array;
  int32_t selected_change_save_index = 0;
  bool field_changed = false;
  FieldMode field_mode = FieldMode::edit;
  std::vector<GameTipsWrapData> originaltipsdata;                // the steps in force
  std::optional<std::vector<GameTipsWrapData>> level_tips_data;  // the level's own steps
  GameTipsWrapData undo_tips_data, plus5_tips_data, streak_tips_data;

  lPoolInfo<ComboInfo> combo_arr;
  XorShift128 random;

 private:
  template <class T>
  void NotifyUndo(const T* r) {
    if (undo_append_listener) [[unlikely]]
      undo_append_listener(std::type_index(typeid(T)), r);
  }
  template <class T>
  static void DropView(T* v) {
    v->active = false;
    v->init = false;
    v->OnClearView();
    v->OnRemove();
  }
  void GetInitCardHand();
  void GetInitCardDeck();
  void CorrectDeckPosDepth();
  bool IsInLayerFilter(const Cell* card) const;
  // Drops every list's reference to a card that leaves the card list.
  void ForgetCard(const Cell* card);
  bool IsEditOverlapCandidate(const Cell* card, const Cell* other) const;
  int32_t DeckInsertSlot(int32_t deck_count);
  // The deck cards left to draw, next draw first, in a list of its own.
  CardList BorrowDeckSortDown();
  void RemoveCardFromList(Cell* card);
  CardList SnapshotCards();
  bool DeckDraw(Cell* card, bool& show_plus5_tips);
  std::vector<Cell*> UndoDestroyCardInfo();
  void UndoCardInfo();
  void UndoModInfo();
  void UndoComboPointInfo();
  void UndoPlusCardInfo();
  void UndoWildCardInfo();
  void UndoCoins();
  void UndoScore();
  void UndoUserChainCount();
  void UndoUserAnalyticCoins();
  void UndoStreak();
  void UnSwitchComboInfo();
  bool FieldTap(Cell* card);

  // Openness without pairwise overlap tests on every move: for each field card the cards that
  // could cover it (overlapping, at least as deep), built once per layout. A card's key records what
  // its edges were computed from; the graph holds while every live field card still matches its key.
  struct CoverKey {
    const Cell* cell = nullptr;
    int32_t card_id = 0;
    StartCardPlace place = StartCardPlace::field;
    int32_t depth = 0;
    engine::Vector2 corners[4];
  };
  bool CoverKeyMatches(const CoverKey& key, const Cell* c) const;
  void BuildCoverGraph();
  // Field cards neither in the hand pile nor hidden by the layer filter, by cardarr index (live_).
  void MarkLiveFieldCards();
  bool UpdateOpenness(Cell* c, int32_t index);
  std::vector<CoverKey> cover_key_;
  std::vector<int32_t> cover_begin_, cover_list_;
  std::vector<uint8_t> live_;
  std::vector<uint32_t> filter_stamp_;
  uint32_t stamp_gen_ = 0;

  // In-hand lookup: the pile's stamps per card id (HandPile), rebuilt here when a change other than
  // a card put on top has left them behind.
  void RestampHand() const { hand_card_arr.Restamp(); }
  bool IsHandCardSlow(const Cell* card) const;
  bool HandStampsHold() const { return hand_card_arr.IdsHold(); }
  // Membership for a scan over many cards: the stamps when they hold, else the slow path per card.
  struct HandView {
    const GameFieldInfo* f;
    const uint32_t* stamp;
    size_t size;
    uint32_t gen;
    bool fast;
    bool Has(const Cell* c) const {
      if (!fast) return f->IsHandCard(c);
      const auto id = static_cast<size_t>(static_cast<uint32_t>(c->card_id));
      return id < size && stamp[id] == gen;
    }
  };
  HandView GetHandView() const {
    if (!HandStampsHold()) RestampHand();
    const IdStamps& ids = hand_card_arr.ids;
    return {this, ids.stamp.data(), ids.stamp.size(), ids.gen, HandStampsHold()};
  }
  // Live field cards of the last chain collection and their ranks (scratch).
  void CollectLiveFieldCards();
  void CollectChains(std::vector<Chain>& out);
  std::vector<Cell*> chain_live_;
  std::vector<CardType> chain_rank_;
  bool chain_live_held_ = false;  // the bot's weighing: the live cards stay as collected
  // ---- pgen: open copies without rescans ----
  // Live field cards per rank kind, filled with chain_live_ (valid while no card changed since).
  std::array<int32_t, 32> live_rank_count_{};
  // GetUniqueUpCardType with the open copies counted by `up_count` (rank -> copies, the hand's top
  // card included), for callers that have just counted them.
  template <class UpCount>
  CardType CapUpCopies(CardType card, UpCount up_count);
  // Membership of the chain GetReadyChainsLength grows, by card id: a stamp per id. Between its
  // calls the weighing marks the break list in it.
  IdStamps chain_ids_;
  // ---- pgen: ready chains as their ends, without the chain lists ----
  // One ready chain as the weighing reads it: its first and last card (indexes into chain_live_)
  // and its size.
  struct ChainEnds {
    int32_t front, back, n;
  };
  // The ready chains' ends from freshly collected live cards. The pairing reads only the live ranks
  // in list order and the streak block cards, so with no block cards and the same ranks as the last
  // pairing, its ends stand (deals in a row on a field that has not changed).
  const std::vector<ChainEnds>& CollectChainEnds();
  // The weighing of ColleckChainWeigth over `count` chains; ends(i) gives the i-th chain's first
  // card, last card and size.
  template <class Ends>
  void WeighChains(size_t count, Ends ends);
  void WeighChainEnds(const std::vector<ChainEnds>& ends);
  std::vector<ChainEnds> chain_ends_;
  std::vector<CardType> ends_rank_;  // the live ranks chain_ends_ was paired from
  bool ends_held_ = false;
  std::vector<Cell*> length_chain_;  // GetReadyChainsLength's chain

  // ---- pview: view records without a presentation, modifier cards ----
  template <class T, class... L>
  static constexpr bool kOneOf = (std::is_same_v<T, L> || ...);
  // Records that only the presentation plays. With bot_no_editor_view nothing plays them, so they
  // go to a scratch record instead of a table. A table that a rule or the bot's driver reads back
  // (level end, deck deals, rewards in flight, rabbits, boosters, tips, waits) is never listed.
  template <class T>
  static constexpr bool kShownOnly =
      kOneOf<T, CardView, WildCardView, JackpotCardView, PlusCardView, CardCarrotView, CardRabbitView,
             CardIceModifierView, CardCoinsModifierView, CardUpDownModifierView, CardColorIceModifierView,
             CardBombModifierView, CorrectBottomView, CardChangeView, CardChangeDownView, EmptyMoveView,
             UndoCardEmptyMove, MoveHandView, MoveDeckHandView, MoveDeckHandUndoView, MoveDestroyCardFromDeck,
             MoveDestroyCardToHandView, MoveDestroyCardBack, MoveHandUndoView, MoveCardView, FieldCoinsChainView,
             ConsoleCoinsChainView, ConsoleCoinsChainUndoView, ConsoleCoinsChainSyncView,
             ConsoleScoreChainSyncView, ConsoleChestAnimView, ConsoleScoreChainView, ConsoleScoreChainUndoView,
             ComboPointView, ComboPointUndoView, FlyComboSuitView, FlyComboSuitUndoView, ComboNextView,
             ComboNextUndoView, CoinsMoveComboView, CoinsMoveComboUndoView, CoinsMoveComboWndView,
             CoinsMoveUndoWndView, MoveIceBreakCard, MoveColorIceBreakCard, MoveCoinsBreakCard,
             CardBombModBreakView, CardBombChangeCount, CardUpDownChangeView, CardModUndoView, SetCardDepthView,
             MoveHandDeckUpDown, CardFallView, CoinsAnalyticView, CardAnalyticView, ComboAnalyticView,
             UndoAnalyticView, ComboWildAnalyticView>;
  // One scratch record per type and thread: writers fill it and nobody reads it.
  template <class T>
  static T* ShownOnlySink(int32_t card_id) {
    static thread_local T sink;
    sink.card_id = card_id;
    sink.active = true;
    sink.init = false;
    return &sink;
  }
  // Cards with a modifier that every move steps (bombs, rising and falling ranks): none in most
  // levels, and then the per-move step has nothing to walk. Checked once per level and after each
  // change that can bring such a card back (undo, a card's data set, the editor).
  mutable bool ticking_known_ = false;
  mutable bool ticking_none_ = false;
  bool NoTickingCards() const;

  // Openness after a move and hand depth without scans of every card.
  // The reverse of the cover graph: for each card id, the field cards it may cover.
  std::vector<int32_t> under_begin_, under_list_;
  // Per id, from the marks: the card's place in list order (see mark_cell_).
  std::vector<int32_t> mark_index_;
  std::vector<Cell*> recheck_;
  void BuildUnderLists();
  // ---- qlist3: openness as a count of the covering cards ----
  // Per id, the cards of its cover list that cover now (live_'s covering mark): kept with every change
  // of a mark, so a card's openness reads one count instead of walking its cover list.
  std::vector<int32_t> cover_count_;
  void RecountCovers();
  // The card stopped covering (by -1) or covers again (by 1): the counts of the cards under it move.
  void MoveCovers(int32_t id, int32_t by);
  // GetCardHandDepth: the first pile index of each id in the pile, under the pile's change count.
  mutable PileKey hand_first_key_;
  mutable IdStamps hand_first_ids_;
  mutable std::vector<int32_t> hand_first_;

  ViewTables table_view_dic;
  UndoTables table_undo_dic;
  std::vector<IlPoolView*> view_table_order;
};

// The pools are instantiated once, in FieldViewPools*.cpp; every other file only refers to them.
#define FIELD_EXTERN_VIEW_POOL(T) \
  extern template class lPoolInfo<T>; \
  extern template class lPoolInfoView<T>;
FIELD_VIEW_TYPES(FIELD_EXTERN_VIEW_POOL)
#undef FIELD_EXTERN_VIEW_POOL

#define FIELD_EXTERN_UNDO_POOL(T) extern template class lPoolInfo<T>;
FIELD_UNDO_TYPES(FIELD_EXTERN_UNDO_POOL)
#undef FIELD_EXTERN_UNDO_POOL
