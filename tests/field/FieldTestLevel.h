/*
 * Level gathers card records through chained calls, Play builds a field from them in play mode,
 * and Journal turns the undo records appended from then on into lines of text. A Journal is
 * attached to a field that already exists, so whatever Play caused is not in it, and the field has
 * to outlive it because the destructor still writes to the field.
 */
#pragma once
// Small level fixtures with fixed ranks, a played field built from them, and a recorder of the
// undo journal in append order.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/util/Enum.h"
#include "field/GameFieldInfo.h"

namespace fieldtest {

// Cards 200 units apart never overlap (a card is 120 x 182).
struct Level {
  GameWrapData data;

  Level& Add(int32_t id, StartCardPlace place, CardType c, SuitType s, float x, float y, int32_t d,
             CardModifier m = CardModifier::none, float a = 0.0f) {
    CellData cd;
    cd.id = id;
    cd.s = static_cast<int32_t>(s);
    cd.c = static_cast<int32_t>(c);
    cd.pl = static_cast<int32_t>(place);
    cd.m = static_cast<int32_t>(m);
    cd.x = x;
    cd.y = y;
    cd.a = a;
    cd.d = d;
    data.carr.push_back(cd);
    return *this;
  }
  Level& Field(int32_t id, CardType c, SuitType s, float x, float y = 0.0f, int32_t d = 1,
               CardModifier m = CardModifier::none) {
    return Add(id, StartCardPlace::field, c, s, x, y, d, m);
  }
  Level& Hand(int32_t id, CardType c, SuitType s = SuitType::spades) {
    return Add(id, StartCardPlace::hand, c, s, 0.0f, -600.0f, 0);
  }
  // Deck cards in draw order: the first is drawn first.
  Level& Deck(int32_t first_id, std::vector<CardType> cards, SuitType s = SuitType::heart) {
    int32_t n = static_cast<int32_t>(cards.size());
    // Three cards from id 20 get ids 20, 21, 22 and d 100, 99, 98, so an earlier draw has the
    // higher d; a 101st card gets 0.
    for (int32_t i = 0; i < n; ++i) Add(first_id + i, StartCardPlace::add_deck, cards[i], s, 0.0f, 0.0f, 100 - i);
    return *this;
  }
};

inline GameFieldInfo::Config TestConfig() {
  // Settings not named here keep the defaults of Config; a test that needs others changes its own
  // copy, as this returns by value.
  GameFieldInfo::Config cfg;
  cfg.coins_card = 10;
  cfg.coins_add_card = 5;
  cfg.coins_combo_jackpot_gold = 300;
  cfg.coins_combo_jackpot_500_gold = 500;
  cfg.coins_combo_jackpot_1000_gold = 1000;
  cfg.coins_combo_jackpot_1500_gold = 1500;
  cfg.wild_enabled = true;
  cfg.undo_enabled = true;
  return cfg;
}

inline std::unique_ptr<GameFieldInfo> Play(const Level& level, const GameFieldInfo::Config& cfg = TestConfig(),
                                           int32_t seed = 1) {
  auto f = std::make_unique<GameFieldInfo>();
  // Seeded before the field is built, so that random choices made while building repeat from run
  // to run.
  f->random.Seed(seed);
  f->SetConfig(cfg);
  f->CreateField(level.data, FieldMode::play);
  return f;
}

// Records the journal as short texts in append order, e.g. "card:to_hand:5", "chain:0", "mod:change:7".
class Journal {
 public:
  explicit Journal(GameFieldInfo& f) : f_(f) {
    // The listener holds this, so a Journal must stay where it was built. A second Journal on the
    // same field would replace the listener of the first.
    f.undo_append_listener = [this](std::type_index t, const void* r) { lines.push_back(Describe(t, r)); };
  }
  // Without this the field would call into a destroyed Journal on its next append.
  ~Journal() { f_.undo_append_listener = nullptr; }

  std::vector<std::string> lines;

 private:
  template <class E>
  static std::string N(E e) {
    return engine::EnumToString(e);
  }
  static std::string Describe(std::type_index t, const void* p) {
    using G = GameFieldInfo;
    // The record arrives as an untyped pointer and static_cast checks nothing, so each cast has to
    // name exactly the type just compared.
    if (t == typeid(G::UserActCardInfo)) {
      auto* r = static_cast<const G::UserActCardInfo*>(p);
      return "card:" + N(r->act_type) + ":" + std::to_string(r->card_id);
    }
    if (t == typeid(G::UserActModInfo)) {
      auto* r = static_cast<const G::UserActModInfo*>(p);
      return "mod:" + N(r->mod_act_type) + ":" + std::to_string(r->card_id);
    }
    if (t == typeid(G::UserActComboInfo)) {
      auto* r = static_cast<const G::UserActComboInfo*>(p);
      return "combo:" + N(r->act_type);
    }
    if (t == typeid(G::UserActChainCountInfo))
      return "chain:" + std::to_string(static_cast<const G::UserActChainCountInfo*>(p)->user_chain_count);
    if (t == typeid(G::UserActCoinsInfo)) {
      auto* r = static_cast<const G::UserActCoinsInfo*>(p);
      return "coins:" + N(r->coins_source_type) + ":" + std::to_string(r->count);
    }
    if (t == typeid(G::UndoCoinsAnalyticView)) {
      auto* r = static_cast<const G::UndoCoinsAnalyticView*>(p);
      return "analytic:" + N(r->coins_type) + ":" + std::to_string(r->coins);
    }
    if (t == typeid(G::UserActScoreInfo)) return "score";
    if (t == typeid(G::UserActStreakInfo)) return "streak";
    if (t == typeid(G::UserActPlusCardInfo))
      return "plus:" + std::to_string(static_cast<const G::UserActPlusCardInfo*>(p)->from_card_id);
    if (t == typeid(G::UserActPlusWildCardInfo))
      return "wild:" + std::to_string(static_cast<const G::UserActPlusWildCardInfo*>(p)->from_card_id);
    // A record of another type still gets a line, so the order and count of the rest stay true.
    return "?";
  }
  GameFieldInfo& f_;
};

template <class T>
int32_t Count(GameFieldInfo& f) {
  return f.GetViewTable<T>().Count();
}

// The pointer is borrowed from the table, which owns the record; an empty table gives null.
template <class T>
T* Last(GameFieldInfo& f) {
  auto& t = f.GetViewTable<T>();
  return t.Count() > 0 ? t.arr[t.Count() - 1].get() : nullptr;
}

}  // namespace fieldtest
