// The level generator: builds every level of the game on the field model, tunes each deck with the
// streak bot, checks each level with the field's own error checks, writes the level files in the data
// layer's envelope and the balancing tables. With --report it turns the game's bot-run reports into
// resources/Levels/README.md.
//
//   levelgen --content DIR [--games N] [--level N]...
//   levelgen --report --content DIR --bot DIR --out FILE
//     (DIR holds bot_act.csv, and bot_main_coins.csv and bot_challenge_coins.csv when measured)
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/local/LocalSaveData.h"
#include "engine/core/Log.h"
#include "framework/log/CDebug.h"
#include "tools/levelgen/Builder.h"
#include "tools/levelgen/Layout.h"
#include "tools/levelgen/Plan.h"
#include "tools/levelgen/Tables.h"

namespace fs = std::filesystem;
using namespace levelgen;

namespace {

bool ParseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

LevelSpec MainSpec(int n) {
  const LevelSlot s = SlotOf(n);
  const double t = s.size > 1 ? static_cast<double>(s.pos) / (s.size - 1) : 0.0;
  LevelSpec spec;
  spec.number = n;
  spec.cards = std::clamp(12 + 2 * s.loc + static_cast<int>(std::lround(8 * t)), 10, 36);
  if (n <= 3) spec.cards = 8 + 2 * n;
  spec.shape = n <= 4 ? n - 1 : (n * 7 + s.loc * 3) % ShapeCount();
  spec.draws = 3 + spec.cards / 5 + s.loc / 3;
  spec.target = TargetWinRate(n);
  spec.difficulty = std::min(8, s.loc + (2 * s.pos) / s.size);
  spec.mechanics_upto = n;
  spec.intro = IntroAt(n) != nullptr;
  spec.fixed_deal = n <= kFixedDealLevels;
  return spec;
}

LevelSpec ChallengeSpec(int i) {
  LevelSpec spec;
  spec.number = kChallengeFirst + i;
  spec.cards = std::min(32, 16 + i / 3);
  spec.shape = (i * 5 + 2) % ShapeCount();
  spec.draws = 4 + spec.cards / 5;
  spec.target = ChallengeWinRate(i);
  spec.difficulty = std::min(8, 2 + i / 6);
  spec.mechanics_upto = kMainLevels;
  return spec;
}

LevelSpec TreasureSpec(int i) {
  LevelSpec spec;
  spec.number = kTreasureFirst + i;
  spec.cards = std::min(30, 14 + i / 2);
  spec.shape = (i * 3 + 1) % ShapeCount();
  spec.draws = 3 + spec.cards / 5;
  spec.target = TreasureWinRate(i);
  spec.difficulty = i / 4;
  spec.mechanics_upto = IntroLevel(Mechanic::jackpot);
  return spec;
}

bool SaveLevel(const std::string& dir, int number, GameWrapData& data) {
  std::string text, error;
  if (!LocalSaveData::Wrap(data.ToJson(), 0, false, false, text, error)) {
    std::cerr << "levelgen: can't wrap " << LevelName(number) << ": " << error << "\n";
    return false;
  }
  std::ofstream f(fs::path(dir) / (LevelName(number) + ".json"), std::ios::binary);
  f << text;
  return static_cast<bool>(f);
}

int Generate(const std::string& content, int games, const std::vector<int>& only) {
  const std::string levels = content + "/Levels";
  std::error_code ec;
  fs::create_directories(levels, ec);
  GameFieldInfo field;
  std::vector<LevelSpec> specs;
  for (int n = 1; n <= kMainLevels; ++n) specs.push_back(MainSpec(n));
  for (int i = 0; i < kChallengeCount; ++i) specs.push_back(ChallengeSpec(i));
  for (int i = 0; i < kTreasureCount; ++i) specs.push_back(TreasureSpec(i));

  int failures = 0;
  std::vector<TreasureRow> treasures;
  for (const LevelSpec& spec : specs) {
    const bool picked = only.empty() || std::find(only.begin(), only.end(), spec.number) != only.end();
    if (!picked) {
      if (spec.number >= kTreasureFirst) treasures.push_back({spec.number, spec.target});
      continue;
    }
    // A level the bot almost never wins even with the largest deck has a stalled layout, and no
    // normal level should fall near the 15% floor: try other draws of the same plan, keep the best.
    BuiltLevel level = BuildLevel(spec, field, games);
    for (int v = 1; v < 6 && level.win_rate < std::max(0.2, std::min(0.3, spec.target * 0.6)); ++v) {
      LevelSpec again = spec;
      again.variant = v;
      BuiltLevel other = BuildLevel(again, field, games);
      if (other.errors.empty() && other.win_rate > level.win_rate) level = std::move(other);
    }
    if (!level.errors.empty()) {
      ++failures;
      for (const std::string& e : level.errors) std::cerr << LevelName(spec.number) << ": " << e << "\n";
      continue;
    }
    if (!SaveLevel(levels, spec.number, level.data)) ++failures;
    if (spec.number >= kTreasureFirst) treasures.push_back({spec.number, level.win_rate});
    std::printf("%s %-16s cards %2d deck %2d draws %2d-%2d target %3.0f%% bot %3.0f%%", LevelName(spec.number).c_str(),
                level.shape.c_str(), spec.cards, level.deck, level.data.udc, level.data.udcto - 1, spec.target * 100,
                level.win_rate * 100);
    if (level.hint_rate >= 0)
      std::printf(" fixed deal: hint %3.0f%% random play %3.0f%%", level.hint_rate * 100, level.any_rate * 100);
    std::printf("\n");
    std::fflush(stdout);
  }
  for (const std::string& f : WriteTables(content + "/Tables", treasures)) {
    std::cerr << "levelgen: can't write " << f << "\n";
    ++failures;
  }
  return failures ? 1 : 0;
}

// ---- Report ----

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> cells;
  std::string cur;
  bool quoted = false;
  for (char ch : line) {
    if (ch == '"') {
      quoted = !quoted;
    } else if (ch == ',' && !quoted) {
      cells.push_back(cur);
      cur.clear();
    } else if (ch != '\r') {
      cur += ch;
    }
  }
  cells.push_back(cur);
  return cells;
}

// The number of a level file name "gl_NNNN"; 0 for any other name.
int LevelNumber(const std::string& name) {
  int n = 0;
  return name.size() > 3 && name.compare(0, 3, "gl_") == 0 && ParseInt(name.substr(3), n) ? n : 0;
}

std::vector<std::vector<std::string>> ReadReport(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  for (int i = 0; std::getline(f, line); ++i)
    if (i >= 2 && !line.empty() && line != "\r") rows.push_back(SplitCsv(line));
  return rows;
}

bool LoadLevel(const std::string& levels, const std::string& name, GameWrapData& out) {
  std::ifstream f(fs::path(levels) / (name + ".json"), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  LocalSaveData envelope;
  std::string payload, error;
  return LocalSaveData::Unwrap(ss.str(), envelope, payload, error) && out.FromJson(payload, &error);
}

struct Measured {
  int games = 0, wins = 0, deck = 0, deck_med = 0, giveups = 0;
  double Rate() const { return games ? static_cast<double>(wins) / games : 0.0; }
  double GiveUpRate() const { return games ? static_cast<double>(giveups) / games : 0.0; }
};

// A level where the bot gives up this often (a field no card changes) is a dead end to look at.
constexpr double kGiveUpLimit = 0.05;

int Report(const std::string& content, const std::string& bot, const std::string& out_path) {
  const std::string levels = content + "/Levels";
  std::map<std::string, Measured> measured;
  for (const auto& row : ReadReport(bot + "/bot_act.csv")) {
    if (row.size() < 19) continue;
    GameWrapData data;
    if (!LoadLevel(levels, row[0], data)) continue;
    Measured m;
    m.deck = DeckSize(data);
    int med = 0;
    ParseInt(row[5], med);
    m.deck_med = med;
    ParseInt(row[2], m.giveups);
    std::stringstream list(row[17]);
    for (std::string v; std::getline(list, v, ',');) {
      int used = 0;
      if (!ParseInt(v, used)) continue;
      ++m.games;
      if (used <= m.deck) ++m.wins;
    }
    measured[row[0]] = m;
  }
  if (measured.empty()) {
    std::cerr << "levelgen: no bot figures in " << bot << "/bot_act.csv\n";
    return 1;
  }

  // The main-game coins run, when it was measured: one row per main level.
  struct Purse {
    int tries = 0, won = 0, spent = 0, earned = 0, purse = 0, short_tries = 0;
  };
  auto read_purses = [](const std::string& path) {
    std::map<int, Purse> purses;
    for (const auto& row : ReadReport(path)) {
      if (row.size() < 12) continue;
      int v[11] = {};
      bool ok = true;
      for (int i = 0; i < 11; ++i) ok = ok && ParseInt(row[i + 1], v[i]);
      const int n = LevelNumber(row[0]);
      if (!ok || n <= 0) continue;
      // Tries, Won, Packs, Wilds, Start, Booster, Level, Lose, Chest, Purse, Short
      purses[n] = {v[0], v[1], v[4] + v[5], v[6] + v[7] + v[8], v[9], v[10]};
    }
    return purses;
  };
  // One pack a try, and (when measured) a player who never buys a pack.
  const std::map<int, Purse> purses = read_purses(bot + "/bot_main_coins.csv");
  const std::map<int, Purse> thrifty = read_purses(bot + "/bot_main_coins_nopacks.csv");

  std::ostringstream md;
  md << "# Levels\n\n"
        "Generated by `scripts/make-levels` (the level generator in tools/levelgen/ builds every level on the\n"
        "field model, tunes its deck with the streak bot and writes the tables; the game's own\n"
        "`--check-levels` and `--bot-run` then check and measure the result, and this file is written from\n"
        "their reports). Do not edit by hand.\n\n"
        "A game counts as won when the bot clears the field without extra cards (deck cards used <= the\n"
        "level's deck). Figures below come from `game --bot-run levels --games 100` with a fixed seed; the\n"
        "tries and purse columns, when present, from the main-game coins run (see Economy).\n\n";
  md << "## Mechanics and the levels that teach them\n\n| level | mechanic | tutorial key |\n|---|---|---|\n";
  const char* names[] = {"taking cards, the deck", "coins", "ice", "rising ranks", "falling ranks", "colour ice",
                         "bombs", "rabbit and carrot", "jackpot", "plus cards"};
  for (const MechanicIntro& i : kIntros)
    md << "| " << LevelName(i.level) << " | " << names[static_cast<int>(i.mechanic)] << " | `" << i.key
       << (i.mechanic == Mechanic::basics ? std::string("`, `") + kDeckTipKey : std::string()) << "` |\n";

  // The first levels as a new player meets them: the match's rules, no bought cards.
  md << "\n## The first levels\n\n"
        "Levels gl_0001 to gl_000" << kFixedDealLevels
     << " deal the same game every time: the generator played each with the\n"
        "game's hint until it was won with cards to spare and wrote that game's ranks and suits into the level\n"
        "(the spare deck cards are dealt by the value generator). The tutorial steps of every teaching level\n"
        "point at open cards whose ranks are fixed one apart from a fixed hand card, so the pointed card can\n"
        "always be taken. Below, 100 games each under the rules the match deals them with (coin budget, no\n"
        "combos on level 1), without bought cards: the game's hint, and a player who takes any fitting card\n"
        "at random.\n\n| level | deck | hint player | random play |\n|---|---|---|---|\n";
  {
    GameFieldInfo field;
    for (int n = 1; n <= kFixedDealLevels; ++n) {
      GameWrapData data;
      if (!LoadLevel(levels, LevelName(n), data)) continue;
      const double hint = WinRate(field, data, MatchConfig(n), Player::hint, 100, 1000 + n);
      const double any = WinRate(field, data, MatchConfig(n), Player::any_move, 100, 2000 + n);
      md << "| " << LevelName(n) << " | " << DeckSize(data) << " | " << std::lround(hint * 100) << "% | "
         << std::lround(any * 100) << "% |\n";
    }
  }

  // The first level of each location in the game window (drawn by scripts/level-screenshots).
  md << "\n## Screenshots\n\nThe first level of each location in the game window once the deal has finished "
        "(`scripts/level-screenshots`\nredraws them with `game --level N`).\n";
  for (int row = 0; row < kLocations; row += 3) {
    md << "\n|";
    for (int l = row; l < row + 3 && l < kLocations; ++l) md << " Loc0" << l + 1 << ", " << LevelName(FirstLevelOf(l)) << " |";
    md << "\n|---|---|---|\n|";
    for (int l = row; l < row + 3 && l < kLocations; ++l)
      md << " ![Loc0" << l + 1 << "](../../docs/screenshots/loc0" << l + 1 << "-first.png) |";
    md << "\n";
  }

  double lowest = 1.0;
  std::string lowest_name;
  int below = 0;
  for (int l = 0; l < kLocations; ++l) {
    const bool with_purse = !purses.empty();
    md << "\n## Loc" << (l < 9 ? "0" : "") << l + 1 << "\n\n| level | deck | deck used (median) | planned | bot win |"
       << (with_purse ? " tries | purse |" : "") << "\n|---|---|---|---|---|" << (with_purse ? "---|---|" : "") << "\n";
    const int first = FirstLevelOf(l);
    double sum = 0;
    int count = 0;
    for (int n = first; n < first + kLocSize[l]; ++n) {
      const auto it = measured.find(LevelName(n));
      if (it == measured.end()) {
        md << "| " << LevelName(n) << " | - | - | " << std::lround(TargetWinRate(n) * 100) << "% | not measured |"
           << (with_purse ? " - | - |" : "") << "\n";
        continue;
      }
      const Measured& m = it->second;
      md << "| " << LevelName(n) << " | " << m.deck << " | " << m.deck_med << " | " << std::lround(TargetWinRate(n) * 100)
         << "% | " << std::lround(m.Rate() * 100) << "% |";
      if (with_purse) {
        const auto p = purses.find(n);
        if (p == purses.end())
          md << " - | - |";
        else
          md << " " << p->second.tries << " | " << p->second.purse << " |";
      }
      md << "\n";
      sum += m.Rate();
      ++count;
      if (m.Rate() < lowest) {
        lowest = m.Rate();
        lowest_name = LevelName(n);
      }
      if (m.Rate() < 0.15) ++below;
    }
    if (count) md << "\nMean bot win rate: " << std::lround(sum / count * 100) << "%.\n";
  }
  md << "\nLowest normal level: " << lowest_name << " at " << std::lround(lowest * 100) << "%; levels below 15%: "
     << below << ".\n";

  // Give-ups: the bot drew more than 100 deck cards in a field that none of them changed.
  {
    std::vector<std::pair<std::string, Measured>> stuck;
    for (const auto& [name, m] : measured)
      if (m.GiveUpRate() > kGiveUpLimit) stuck.emplace_back(name, m);
    md << "\n## Give-ups\n\nLevels where the bot gave up (more than 100 deck cards drawn while no field card "
          "could be\ntaken) in more than " << std::lround(kGiveUpLimit * 100) << " % of its games: ";
    if (stuck.empty()) {
      md << "none.\n";
    } else {
      md << stuck.size() << ".\n\n| level | give-ups | games |\n|---|---|---|\n";
      for (const auto& [name, m] : stuck) {
        md << "| " << name << " | " << m.giveups << " | " << m.games << " |\n";
        std::cerr << "levelgen: the bot gives up " << name << " in " << m.giveups << " of " << m.games << " games\n";
      }
    }
  }

  auto group = [&](const char* title, int first, int count) {
    md << "\n## " << title << "\n\n| level | deck | bot win |\n|---|---|---|\n";
    for (int n = first; n < first + count; ++n) {
      const auto it = measured.find(LevelName(n));
      if (it == measured.end()) continue;
      md << "| " << LevelName(n) << " | " << it->second.deck << " | " << std::lround(it->second.Rate() * 100) << "% |\n";
    }
  };
  group("Challenge levels", kChallengeFirst, kChallengeCount);
  group("Treasure levels", kTreasureFirst, kTreasureCount);

  // Economy of the main game as the coins run measured it.
  md << "\n## Economy\n\n";
  if (purses.empty()) {
    md << "Main game: not measured (no bot_main_coins.csv).\n";
  } else {
    md << "Main game, from `game --bot-run coins --main --games 50 --packs 1 --seed 1`: the bot plays the main\n"
          "levels in order with one purse, starting at 0 coins as a new player does. Each try pays the level's\n"
          "price (`Costs`; the first three levels are free, replays after a loss at the `Const` sale percents),\n"
          "at most one five-card pack and the wild cards it needs at the `Costs` prices (boosters and tickets\n"
          "from the chests first); a won try earns the field's coins (cards, combos, stars, deck left) and the\n"
          "level reward, a lost try `rewardLevelLose`; the star and level chests open as the game opens them.\n"
          "The daily bonus, the free-coins button, treasures and the shop are left out, so the purse errs on\n"
          "the poor side. \"level starts\" is the purse over the next level's price. The last two columns are\n"
          "the same run with `--packs 0`: a player who never buys a pack and so wins at the bot's rate.\n"
          "A try is dealt with the level's coin budget less what the lost tries of the level spent; while it is\n"
          "positive the value generator breaks every chain once five field cards or fewer are left, so a first\n"
          "try is rarely won without a pack; once lost tries have spent the budget, a replay plays as the bot\n"
          "run does (the fixed deals of the first levels do not depend on it).\n\n"
          "| after level | tries | coins spent | coins earned | purse | level starts | purse, no packs | level starts |\n"
          "|---|---|---|---|---|---|---|---|\n";
    int tries = 0, spent = 0, earned = 0, shorts = 0, unwon = 0;
    int lowest = 0, lowest_at = 0, highest_starts = 0;
    bool first = true;
    for (const auto& [n, p] : purses) {
      tries += p.tries;
      spent += p.spent;
      earned += p.earned;
      shorts += p.short_tries;
      if (!p.won) ++unwon;
      if (first || p.purse < lowest) lowest = p.purse, lowest_at = n;
      first = false;
      const int next_price = BandFor(n + 1).cost_level;
      const int starts = next_price > 0 ? p.purse / next_price : 0;
      if (n >= 20) highest_starts = std::max(highest_starts, starts);
      if (n % 20 == 0 || n == purses.begin()->first) {
        md << "| " << n << " | " << tries << " | " << spent << " | " << earned << " | " << p.purse << " | " << starts
           << " | ";
        const auto t = thrifty.find(n);
        if (t == thrifty.end())
          md << "- | - |\n";
        else
          md << t->second.purse << " | " << (next_price > 0 ? t->second.purse / next_price : 0) << " |\n";
      }
    }
    md << "\nOne pack a try: lowest purse " << lowest << " after " << LevelName(lowest_at)
       << "; tries the purse could not pay: " << shorts << "; levels not won in 50 tries: " << unwon
       << "; most level starts held after level 20: " << highest_starts << ".\n";
    if (!thrifty.empty()) {
      int low = 0, low_at = 0, short_tries = 0, not_won = 0;
      bool first_row = true;
      for (const auto& [n, p] : thrifty) {
        if (first_row || p.purse < low) low = p.purse, low_at = n;
        first_row = false;
        short_tries += p.short_tries;
        if (!p.won) ++not_won;
      }
      md << "No packs: lowest purse " << low << " after " << LevelName(low_at) << "; tries the purse could not pay: "
         << short_tries << "; levels not won in 50 tries: " << not_won << ".\n";
    }
  }

  std::ifstream coins(bot + "/bot_challenge_coins.csv", std::ios::binary);
  if (coins) {
    md << "\nChallenge coins run (`game --bot-run coins`), per challenge set:\n\n```\n";
    std::string line;
    for (int i = 0; std::getline(coins, line); ++i) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      md << line << "\n";
    }
    md << "```\n";
  }

  std::ofstream f(out_path, std::ios::binary);
  f << md.str();
  return f ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string content, bot, out;
  bool report = false;
  int games = 40;
  std::vector<int> only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    int n = 0;
    bool ok = true;
    if (a == "--content")
      ok = next(content);
    else if (a == "--bot")
      ok = next(bot);
    else if (a == "--out")
      ok = next(out);
    else if (a == "--report")
      report = true;
    else if (a == "--games")
      ok = next(v) && ParseInt(v, games) && games > 0;
    else if (a == "--level")
      ok = next(v) && ParseInt(v, n) && (only.push_back(n), true);
    else
      ok = false;
    if (!ok) {
      std::cerr << "usage: levelgen --content DIR [--games N] [--level N]...\n"
                   "       levelgen --report --content DIR --bot DIR --out FILE\n";
      return 2;
    }
  }
  if (content.empty()) {
    std::cerr << "levelgen: --content DIR is needed\n";
    return 2;
  }
  engine::Log::SetEcho(false);
  Velk::Utilites::CDebug::SetLogLevel(Velk::Utilites::LogLevel::nolog);
  if (report) return Report(content, bot, out.empty() ? content + "/Levels/README.md" : out);
  return Generate(content, games, only);
}
