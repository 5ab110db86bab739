#include "tools/levelgen/Builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "tools/levelgen/Layout.h"

namespace levelgen {
namespace {

constexpr float kHandY = 800.0f - 156.3f;  // the hand row of the default field (where deck cards are dealt)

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

// A step that points at cards takes the tap on them (the card is played); one without cards is an
// explanation that any tap closes.
GameTipsWrapData Step(int num, const char* key, const std::vector<int>& ids, engine::Vector2 balloon) {
  GameTipsWrapData s;
  s.num = num;
  s.lk = key;
  s.bpv = balloon;
  s.banv = 1;  // centre
  s.bph = engine::Vector2(0.0f, -300.0f);
  s.banh = 1;
  s.st = 0;
  s.dc = ids.empty() ? 1 : 0;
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

// Where the balloon goes on the portrait canvas (centre anchor): in the gap between the field and the
// hand row, else over the field when there is room, so the view never has to move it off the hand row.
// The canvas is 720 wide for the field's 900, both centred on the screen; the balloon is 170 high.
engine::Vector2 BalloonPos(float field_low, float field_high) {
  constexpr float kCanvasPerUnit = 0.8f;
  constexpr float kHalf = 85.0f / kCanvasPerUnit;
  constexpr float kGap = 20.0f;        // the view keeps 16 canvas units between a balloon and the hand row
  constexpr float kHandTop = -537.0f;  // the hand row's upper edge on the 9:16 screen
  constexpr float kPanel = 590.0f;     // the top panel's lower edge
  float y = std::max((field_low + kHandTop) / 2, kHandTop + kGap + kHalf);
  if (field_low - kHandTop < 2 * (kHalf + kGap) && field_high + 2 * (kHalf + kGap) <= kPanel)
    y = field_high + kGap + kHalf;
  return engine::Vector2(0.0f, std::round(y * kCanvasPerUnit));
}

struct Picker {
  GameWrapData& data;
  const std::vector<bool>& up;  // by field index
  XorShift128& random;
  std::vector<bool> used;
  std::vector<std::vector<bool>> under;  // under[a][b]: b lies, directly or not, under a
  std::vector<int> rabbits, carrots;     // placed so far

  // Marks as taken, for one pick, every free card above or below one of `cards`; answers what to free again.
  std::vector<int> Block(const std::vector<int>& cards) {
    std::vector<int> blocked;
    for (size_t b = 0; b < used.size(); ++b) {
      if (used[b]) continue;
      for (int c : cards)
        if (under[static_cast<size_t>(c)][b] || under[b][static_cast<size_t>(c)]) {
          used[b] = true;
          blocked.push_back(static_cast<int>(b));
          break;
        }
    }
    return blocked;
  }
  void Unblock(const std::vector<int>& blocked, int keep) {
    for (int b : blocked)
      if (b != keep) used[static_cast<size_t>(b)] = false;
  }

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
        // Both start under other cards (the field stalls when one lies open from the start). A rabbit
        // pairs with the nearest open carrot, whichever that is, and a waiting one stays on the field:
        // so no carrot may lie above or below any rabbit. Otherwise the carrot under a waiting rabbit
        // can be the only one left, a dead end the player meets as often as the order of play allows.
        std::vector<int> blocked = pk.Block(pk.rabbits);
        const int c = pk.Pick(0, true);
        pk.Unblock(blocked, c);
        if (c < 0) return out;
        std::vector<int> carrots = pk.carrots;
        carrots.push_back(c);
        blocked = pk.Block(carrots);
        const int r = pk.Pick(0, true);
        pk.Unblock(blocked, r);
        if (r < 0) {
          pk.used[static_cast<size_t>(c)] = false;
          return out;
        }
        pk.rabbits.push_back(r);
        pk.carrots.push_back(c);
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

constexpr int kSpareDeck = 3;

// Writes a won game into the level: the game's hint player plays it with the value generator until it
// clears the field with kSpareDeck deck cards or more left over, and every rank and suit that game dealt
// becomes part of the level. Of the games tried, the one that random legal play also wins most often
// under the match's rules is kept; the undealt spare deck cards are left to the generator.
void FreezeDeal(GameFieldInfo& field, GameWrapData& d, int level, BuiltLevel& out) {
  GameFieldInfo::Config record = MatchConfig(level);
  record.total_level_coins = 0;
  const int deck = DeckSize(d);
  GameWrapData best = d;
  double best_score = -1;
  for (int attempt = 0; attempt < 60; ++attempt) {
    field.SetConfig(record);
    field.random.Seed(level * 1009 + attempt);
    XorShift128 pick(attempt + 1);
    auto data = std::make_shared<GameWrapData>(d);
    if (!PlayOnce(field, data, Player::hint, pick) || field.GetUsedDeckCardCount() > deck - kSpareDeck) continue;
    GameWrapData frozen = d;
    for (CellData& c : frozen.carr) {
      const Cell* cell = field.GetCard(c.id);
      if (!cell || cell->card == CardType::none || c.m != static_cast<int32_t>(CardModifier::none)) continue;
      if (c.c != static_cast<int32_t>(CardType::none) && c.c != static_cast<int32_t>(cell->card)) continue;
      c.c = static_cast<int32_t>(cell->card);
      c.s = static_cast<int32_t>(cell->suit);
    }
    const double hint = WinRate(field, frozen, MatchConfig(level), Player::hint, 20, level * 7 + attempt);
    const double any = WinRate(field, frozen, MatchConfig(level), Player::any_move, 100, level * 11 + attempt);
    const double score = (hint >= 1.0 ? 1.0 : 0.0) + any;
    if (score > best_score) {
      best_score = score;
      best = frozen;
      out.hint_rate = hint;
      out.any_rate = any;
    }
    if (hint >= 1.0 && any >= 0.98) break;
  }
  if (best_score < 0) std::fprintf(stderr, "levelgen: %s: no won game to fix the deal from\n", LevelName(level).c_str());
  d = best;
}

}  // namespace

// The rules the match deals a main level with: no combos on level 1, no wild card before level 3, no
// undo before level 4, and a positive coin budget. The budget's size does not matter to the bot; that
// it is positive does: it makes the value generator break every chain once five field cards or fewer
// are left, so a player who is stuck near the end stays stuck until five more cards are bought.
GameFieldInfo::Config MatchConfig(int level) {
  GameFieldInfo::Config cfg = BotConfig();
  cfg.total_level_coins = 100;
  cfg.combo_enabled = level != 1;
  cfg.wild_enabled = level > 2;
  cfg.undo_enabled = level > 3;
  return cfg;
}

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

bool PlayOnce(GameFieldInfo& field, const std::shared_ptr<GameWrapData>& data, Player who, XorShift128& pick) {
  field.ClearViewTables();
  field.CreateField(data, FieldMode::play);
  for (int step = 0; step < 2000; ++step) {
    field.OnUpdate(0.02f);
    if (who == Player::hint) {
      // The bot asks for five more cards only when nothing else is left: that is a lost game here.
      const BotResult r = field.OnBotCardTap();
      if (r == BotResult::game_complete) return true;
      if (r == BotResult::game_lose || r == BotResult::tap_count_error || r == BotResult::card_plus5_click) return false;
      continue;
    }
    field.ClearViewTables();
    if (field.IsGameLost()) return false;
    if (field.IsGameWon()) return true;
    if (!field.IsGameFieldCardExists()) {
      field.CreateGameComplete();
      return field.IsGameWon();
    }
    if (const GameTipsWrapData* tip = field.GetCurrentTips()) {
      if (tip->cls.empty() || tip->dc == 1) {
        field.ShowNextTips();
        continue;
      }
      Cell* c = field.GetPutCardTips();
      if (!c) return false;  // the step waits for a card that cannot be played
      field.OnCardTap(c->card_id);
      continue;
    }
    std::vector<int32_t> legal;
    for (int32_t i = 0; i < field.cardarr.Count(); ++i) {
      const Cell* c = field.cardarr.arr[i].get();
      if (c->is_up && c->place == StartCardPlace::field && !field.IsHandCard(c) && field.IsPutCard(c))
        legal.push_back(c->card_id);
    }
    if (!legal.empty())
      field.OnCardTap(legal[static_cast<size_t>(pick.Index(static_cast<int32_t>(legal.size())))]);
    else if (const Cell* deck = field.GetTopDeckCard())
      field.OnCardTap(deck->card_id);
    else
      return false;
  }
  return false;
}

double WinRate(GameFieldInfo& field, const GameWrapData& level, const GameFieldInfo::Config& cfg, Player who,
               int games, int seed) {
  field.SetConfig(cfg);
  field.random.Seed(seed);
  XorShift128 pick(seed * 3 + 1);
  auto data = std::make_shared<GameWrapData>(level);
  int wins = 0;
  for (int g = 0; g < games; ++g) wins += PlayOnce(field, data, who, pick) ? 1 : 0;
  return games ? static_cast<double>(wins) / games : 0.0;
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
  float field_low = 1e9f, field_high = -1e9f;
  for (int i = 0; i < field_cards; ++i) {
    const Cell* c = field.GetCard(i + 1);
    up[static_cast<size_t>(i)] = c && c->is_up;
    if (!c) continue;
    for (const engine::Vector2& p : {c->up_left, c->up_right, c->low_left, c->low_right}) {
      field_low = std::min(field_low, p.y);
      field_high = std::max(field_high, p.y);
    }
  }

  Picker pk{d, up, random, std::vector<bool>(static_cast<size_t>(field_cards), false), {}, {}, {}};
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
    // The cards a step points at must be playable when it shows, whatever the deal: the hand card and
    // those cards get fixed ranks one apart (the hand black, so a black colour ice fits it too).
    CellData& hand = d.carr[static_cast<size_t>(field_cards)];
    const int hand_rank = static_cast<int>(CardType::c_6) + spec.number % 4;
    hand.c = hand_rank;
    hand.s = static_cast<int32_t>(SuitType::spades);
    auto fits_black = [&](int i) {
      const CellData& c = d.carr[static_cast<size_t>(i)];
      return c.c == static_cast<int32_t>(CardType::none) && c.m != static_cast<int32_t>(CardModifier::color_ice_red);
    };
    std::vector<int> ids;
    if (intro->mechanic == Mechanic::basics) {
      for (int i = 0; i < field_cards && ids.size() < 2; ++i)
        if (up[static_cast<size_t>(i)]) ids.push_back(i);
    } else {
      // Only open cards: a carrot waits for its rabbit, and covered cards cannot be tapped.
      for (int i : shown)
        if (up[static_cast<size_t>(i)] && ids.size() < 2 && fits_black(i)) ids.push_back(i);
    }
    for (size_t k = 0; k < ids.size(); ++k)
      d.carr[static_cast<size_t>(ids[k])].c = hand_rank + (k % 2 ? -1 : 1);
    std::vector<int> card_ids;
    for (int i : ids) card_ids.push_back(i + 1);
    const engine::Vector2 balloon = BalloonPos(field_low, field_high);
    std::vector<GameTipsWrapData> steps;
    steps.push_back(Step(1, intro->key, card_ids, balloon));
    if (intro->mechanic == Mechanic::basics) steps.push_back(Step(2, kDeckTipKey, {}, balloon));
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
  if (spec.fixed_deal) {
    // Room for a player who goes another way than the hint: the spare cards stay undealt.
    lo += kSpareDeck;
    SetDeck(d, lo);
    FreezeDeal(field, d, spec.number, out);
  } else {
    SetDeck(d, lo);
  }
  out.deck = lo;
  out.win_rate = PlayLevel(field, d, 100, spec.number * 131 + 7).Rate();

  field.CreateField(d, FieldMode::edit);
  out.errors = field.GetFieldErrors();
  return out;
}

}  // namespace levelgen
