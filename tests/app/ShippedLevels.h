#pragma once
// The shipped levels and the rules the match deals a main level with, for the tests that walk them.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "field/GameFieldInfo.h"

namespace shippedlevels {

inline const std::string kResources = std::string(CARDGAME_SOURCE_DIR) + "/resources";

inline std::vector<std::string> ShippedLevels() {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(kResources + "/Levels"))
    if (e.path().extension() == ".json") names.insert(e.path().stem().string());
  return {names.begin(), names.end()};
}

inline int LevelNumber(const std::string& name) { return std::stoi(name.substr(3)); }

// The rules the match deals a main level with (its coin budget is positive, which changes how the value
// generator ends a field).
inline GameFieldInfo::Config MatchRules(int level) {
  GameFieldInfo::Config cfg;
  cfg.score_card = cfg.score_add_card = 1;
  cfg.total_level_coins = 100;
  cfg.combo_enabled = level != 1;
  cfg.wild_enabled = level > 2;
  cfg.undo_enabled = level > 3;
  cfg.undo_tips_enabled = cfg.plus5_tips_enabled = true;
  cfg.bot_no_editor_view = true;
  return cfg;
}

}  // namespace shippedlevels
