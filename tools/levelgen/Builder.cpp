#include "tools/levelgen/Builder.h"

#include <algorithm>
#include <memory>

#include "tools/levelgen/Layout.h"

namespace levelgen {
namespace {

constexpr float kHandY = 800.0f - 156.3f;  // the hand row of the default field

GameFieldInfo::Config BotConfig() {
  // The settings of the checker's level run, so the tuned rates are the ones it measures.
  GameFieldInfo::Config cfg;
  cfg.score_card = 1;
  cfg.score_add_card = 1;
  cfg.combo_enabled = cfg.wild_enabled = cfg.undo_enabled = true;
  cfg.undo_tips_enabled = cfg.plus5_tips_enabled = true;
  cfg.streak_tips_enabled = false;
  cfg.bot_no_editor_view = true;
  return cfg;
}

CellData Card(int id, StartCardPlace place, float x, float y, float a, int depth) {
  CellData c;
  c.id = id;
  c.pl = static_cast<int32_t>(place);
  c.x = x;
  c.y = y;
  c.a = a;
  c.d = depth;
  return c;
}

void SetDeck(GameWrapData& data, int deck) {
  std::erase_if(data.carr, [](const CellData& c) { return c.pl == static_cast<int32_t>(StartCardPlace::add_deck); });
  int next = 0;
  for (const CellData& c : data.carr) next = std::max(next, c.id);
  for (int i = 0; i < deck; ++i)
    data.carr.push_back(Card(next + 1 + i, StartCardPlace::add_deck, -150.0f - 12.0f * static_cast<float>(std::min(i, 17)),
                             kHandY, 0.0f, 18 - i));
}

GameTipsWrapData Step(int num, const char* key, const std::vector<int>& ids) {
  GameTipsWrapData s;
  s.num = num;
  s.lk = key;
  s.bpv = engine::Vector2(0.0f, -420.0f);
  s.banv = 1;  // centre
  s.bph = engine::Vector2(0.0f, -300.0f);
  s.banh = 1;
  s.st = 0;
  s.dc = 1;  // any tap goes on: the step explains, it does not force a move
  s.at = 0.3f;
  s.nct = 0.5f;
  for (int id : ids) {
    CellTipsData t;
    t.id = id;
    t.ar = 1;
    s.cls.push_back(t);
  }
  return s;
}

struct Picker {
  GameWrapData& data;
  const std::vector<bool>& up;  // by field index
  XorShift128& random;
  std::vector<bool> used;
  std::vector<std::vector<bool>> under;  // under[a][b]: b lies, directly or not, under a

  // A free rank card, face up or covered as asked (either when none is left of that kind).
  int Pick(int want_up, bool strict = false) {
    std::vector<int> pool, any;
    for (size_t i = 0; i < used.size(); ++i) {
      if (used[i]) continue;
      any.push_back(static_cast<int>(i));
      if (want_up < 0 || up[i] == (want_up == 1)) pool.push_back(static_cast<int>(i));
    }
    const std::vector<int>& from = pool.empty() && !strict ? any : pool;
    if (from.empty()) return -1;
    const int i = from[static_cast<size_t>(random.Index(static_cast<int>(from.size())))];
    used[static_cast<size_t>(i)] = true;
    return i;
  }
};

// Puts `count` cards of a mechanic on the field; returns the indices of the cards it changed.
std::vector<int> Apply(Mechanic m, int count, int difficulty, bool show, Picker& pk) {
  std::vector<int> out;
  auto cell = [&](int i) -> CellData& { return pk.data.carr[static_cast<size_t>(i)]; };
  // Taught cards lie open, so the tutorial can point at them.
  const int want = show ? 1 : -1;
  for (int k = 0; k < count; ++k) {
    switch (m) {
      case Mechanic::coins:
      case Mechanic::ice:
      case Mechanic::rank_up:
      case Mechanic::rank_down:
      case Mechanic::color_ice: {
        const int i = pk.Pick(want);
        if (i < 0) return out;
        CardModifier mod = CardModifier::coins;
        if (m == Mechanic::ice) mod = CardModifier::ice;
        if (m == Mechanic::rank_up) mod = CardModifier::c_up;
        if (m == Mechanic::rank_down) mod = CardModifier::c_down;
        if (m == Mechanic::color_ice) {
          const CardModifier kinds[] = {CardModifier::color_ice, CardModifier::color_ice_black,
                                        CardModifier::color_ice_red};
          mod = kinds[k % 3];
        }
        cell(i).m = static_cast<int32_t>(mod);
        out.push_back(i);
        break;
      }
      case Mechanic::bomb: {
        // A covered bomb starts counting when it opens; harder levels have shorter fuses.
        const int i = pk.Pick(show ? 1 : 0);
        if (i < 0) return out;
        const CardModifier mod =
            difficulty < 4 ? CardModifier::bomb_9 : (difficulty < 7 ? CardModifier::bomb_8 : CardModifier::bomb_7);
        cell(i).m = static_cast<int32_t>(mod);
        out.push_back(i);
        return out;  // one bomb a level
      }
      case Mechanic::rabbit: {
        // Both start under other cards (the field stalls when one lies open from the start), and
        // neither lies under the other: whichever shows first waits, face up, for its partner.
        const int c = pk.Pick(0, true);
        if (c < 0) return out;
        std::vector<bool> saved = pk.used;
        for (size_t b = 0; b < pk.used.size(); ++b)
          if (pk.under[static_cast<size_t>(c)][b] || pk.under[b][static_cast<size_t>(c)]) pk.used[b] = true;
        const int r = pk.Pick(0, true);
        for (size_t b = 0; b < saved.size(); ++b)
          if (!saved[b] && static_cast<int>(b) != r && static_cast<int>(b) != c) pk.used[b] = false;
        if (r < 0) {
          pk.used[static_cast<size_t>(c)] = false;
          return out;
        }
        cell(r).c = static_cast<int32_t>(CardType::rabbit);
        cell(c).c = static_cast<int32_t>(CardType::carrot);
        out.push_back(r);
        out.push_back(c);
        break;
      }
      case Mechanic::jackpot: {
        // Both act when they are uncovered, so they start under other cards.
        const int i = pk.Pick(0, true);
        if (i < 0) return out;
        const CardType kinds[] = {CardType::jackpot, CardType::jackpot_500, CardType::jackpot_1000,
                                  CardType::jackpot_1500};
        cell(i).c = static_cast<int32_t>(kinds[std::min(3, difficulty / 2)]);
        out.push_back(i);
        return out;
      }
      case Mechanic::plus: {
        const int i = pk.Pick(0, true);
        if (i < 0) return out;
        const CardType kinds[] = {CardType::plus_2, CardType::plus_3, CardType::plus_4};
        cell(i).c = static_cast<int32_t>(kinds[std::min(2, difficulty / 3)]);
        out.push_back(i);
        break;
      }
      default: return out;
    }
  }
  return out;
}

}  // namespace

int DeckSize(const GameWrapData& level) {
  return static_cast<int>(std::count_if(level.carr.begin(), level.carr.end(), [](const CellData& c) {
    return c.pl == static_cast<int32_t>(StartCardPlace::add_deck);
  }));
}

BotStats PlayLevel(GameFieldInfo& field, const GameWrapData& level, int games, int seed) {
  BotStats st;
  field.random.Seed(seed);
  field.SetConfig(BotConfig());
  auto data = std::make_shared<GameWrapData>(level);
  const int deck = DeckSize(level);
  for (int g = 0; g < games; ++g) {
    field.ClearViewTables();
    field.CreateField(data, FieldMode::play);
    BotResult r = BotResult::none;
    for (int step = 0; step < 20000; ++step) {
      field.OnUpdate(0.02f);
      r = field.OnBotCardTap();
      if (r == BotResult::game_complete || r == BotResult::game_lose || r == BotResult::tap_count_error) break;
    }
    ++st.games;
    if (r == BotResult::game_complete && field.GetUsedDeckCardCount() <= deck) ++st.wins;
  }
  return st;
}

BuiltLevel BuildLevel(const LevelSpec& spec, GameFieldInfo& field, int tune_games) {
  XorShift128 random(spec.number * 7919 + 17 + spec.variant * 104729);
  BuiltLevel out;
  const Layout layout = MakeLayout(spec.shape, spec.cards, random);
  out.shape = layout.shape;

  GameWrapData& d = out.data;
  d.cw = 120.0f;
  d.ch = 182.0f;
  d.cs = 800.0f;
  d.udc = spec.draws;
  d.udcto = spec.draws + 2;
  int id = 0;
  for (size_t i = 0; i < layout.poses.size(); ++i) {
    const Pose& p = layout.poses[i];
    d.carr.push_back(Card(++id, StartCardPlace::field, p.x, p.y, p.a, static_cast<int>(i) + 1));
  }
  const int field_cards = id;
  d.carr.push_back(Card(++id, StartCardPlace::hand, 0.0f, kHandY, 0.0f, field_cards + 2));

  // Which cards lie open at the start, by the field's own rule.
  field.CreateField(d, FieldMode::edit);
  std::vector<bool> up(static_cast<size_t>(field_cards));
  for (int i = 0; i < field_cards; ++i) {
    const Cell* c = field.GetCard(i + 1);
    up[static_cast<size_t>(i)] = c && c->is_up;
  }

  Picker pk{d, up, random, std::vector<bool>(static_cast<size_t>(field_cards), false), {}};
  {
    // What covers what, closed over chains of covering cards.
    const size_t n = static_cast<size_t>(field_cards);
    auto& under = pk.under;
    under.assign(n, std::vector<bool>(n, false));
    for (size_t a = 0; a < n; ++a)
      for (size_t b = 0; b < n; ++b) {
        const Cell* ca = field.GetCard(static_cast<int>(a) + 1);
        const Cell* cb = field.GetCard(static_cast<int>(b) + 1);
        if (a != b && ca && cb && ca->depth > cb->depth && field.Intersects(ca, cb)) under[a][b] = true;
      }
    for (size_t k = 0; k < n; ++k)
      for (size_t a = 0; a < n; ++a)
        if (under[a][k])
          for (size_t b = 0; b < n; ++b)
            if (under[k][b]) under[a][b] = true;
  }
  const MechanicIntro* intro = spec.intro ? IntroAt(spec.number) : nullptr;
  std::vector<int> shown;
  if (intro && intro->mechanic != Mechanic::basics) {
    const int count = intro->mechanic == Mechanic::bomb || intro->mechanic == Mechanic::jackpot ? 1 : 3;
    shown = Apply(intro->mechanic, count, 0, true, pk);
  }
  // Older mechanics come back, more of them and more often as the game goes on.
  int extra = 0;
  for (const MechanicIntro& m : kIntros) {
    if (m.mechanic == Mechanic::basics || m.level > spec.mechanics_upto) continue;
    if (intro && m.mechanic == intro->mechanic) continue;
    const double p = std::min(0.65, 0.3 + 0.04 * spec.difficulty);
    if (extra >= 2 + spec.difficulty / 3 || random.Value() >= p) continue;
    ++extra;
    const int count = 1 + random.Index(1 + spec.difficulty / 3);
    Apply(m.mechanic, count, spec.difficulty, false, pk);
  }

  if (intro) {
    std::vector<GameTipsWrapData> steps;
    if (intro->mechanic == Mechanic::basics) {
      std::vector<int> open;
      for (int i = 0; i < field_cards && open.size() < 2; ++i)
        if (up[static_cast<size_t>(i)]) open.push_back(i + 1);
      steps.push_back(Step(1, intro->key, open));
      steps.push_back(Step(2, kDeckTipKey, {}));
    } else {
      // The step points at open cards the player can take; a carrot waits for its rabbit, and a
      // step waiting on a card that cannot be taken would hold the tutorial.
      std::vector<int> ids;
      for (int i : shown)
        if (up[static_cast<size_t>(i)] && ids.size() < 2 &&
            d.carr[static_cast<size_t>(i)].c == static_cast<int32_t>(CardType::none))
          ids.push_back(i + 1);
      steps.push_back(Step(1, intro->key, ids));
    }
    d.tarr = steps;
  }

  // The deck: the smallest that lets the bot win as often as planned.
  int lo = std::max(2, spec.draws - 3), hi = spec.draws + 26;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    SetDeck(d, mid);
    if (PlayLevel(field, d, tune_games, spec.number * 31 + mid).Rate() >= spec.target)
      hi = mid;
    else
      lo = mid + 1;
  }
  SetDeck(d, lo);
  out.deck = lo;
  out.win_rate = PlayLevel(field, d, 100, spec.number * 131 + 7).Rate();

  field.CreateField(d, FieldMode::edit);
  out.errors = field.GetFieldErrors();
  return out;
}

}  // namespace levelgen
