#pragma once
// Builds one level record on the field model: layout, card kinds and modifiers, tutorial steps and a
// deck tuned with the streak bot until its win rate meets the plan.
#include <memory>
#include <string>
#include <vector>

#include "field/GameFieldInfo.h"
#include "field/records/LevelData.h"
#include "tools/levelgen/Plan.h"

namespace levelgen {

struct LevelSpec {
  int number = 0;         // file number ("gl_NNNN")
  int cards = 0;          // field cards wanted
  int shape = 0;          // layout index
  int draws = 0;          // planned deck draws (udc); the field plans udc or udc + 1
  double target = 0.9;    // wanted bot win rate
  int difficulty = 0;     // 0 .. 8: how many and how strong the modifiers are
  int mechanics_upto = 0; // level whose introduced mechanics may appear
  bool intro = false;     // first showing of a mechanic: tutorial steps
  int variant = 0;        // another try at the same level: other layout draws and modifier picks
  bool fixed_deal = false; // every rank written into the level: a deal that a new player wins
};

struct BuiltLevel {
  GameWrapData data;
  std::string shape;
  int deck = 0;
  double win_rate = 0;
  double hint_rate = -1, any_rate = -1;  // a fixed deal under the match's rules: the hint player, random play
  std::vector<std::string> errors;  // the field model's own level errors
};

// A bot game's outcome: won without extra cards.
struct BotStats {
  int games = 0, wins = 0;
  double Rate() const { return games ? static_cast<double>(wins) / games : 0.0; }
};

// Plays `games` games of a level with the streak bot on the checker's settings.
BotStats PlayLevel(GameFieldInfo& field, const GameWrapData& level, int games, int seed);
int DeckSize(const GameWrapData& level);

// How a game is played: `hint` as the game's hint (and the input script's play-level) does, the card
// with the longest chain first; `any_move` a legal card at random, the deck only when none fits. Both
// follow the tutorial steps and never buy cards.
enum class Player { hint, any_move };
// One game of a level on the field's current settings: true when the field was cleared.
bool PlayOnce(GameFieldInfo& field, const std::shared_ptr<GameWrapData>& data, Player who, XorShift128& pick);
double WinRate(GameFieldInfo& field, const GameWrapData& level, const GameFieldInfo::Config& cfg, Player who,
               int games, int seed);
// The settings the match plays main level `level` with.
GameFieldInfo::Config MatchConfig(int level);

BuiltLevel BuildLevel(const LevelSpec& spec, GameFieldInfo& field, int tune_games);

}  // namespace levelgen
