#pragma once
// The map entities of each location, shared by the location tables (tools/levelgen/Tables.cpp) and the
// map bundles (tools/content/Maps.cpp), so every table row names an object the map back has.
// Row 0 of a location's "Structure" table is empty, row 1 the walking character ("Entity/Pers"), then
// one row per building in this order; an entity's object is "Entity/<Name>" with the label in CamelCase.
#include <cctype>
#include <string>
#include <vector>

namespace mapplan {

constexpr int kLocations = 9;
constexpr const char* kPersObject = "Pers";

inline const std::vector<std::vector<std::string>>& EntityLabels() {
  static const std::vector<std::vector<std::string>> kLabels = {
      {"campfire", "woodcutter_hut", "old_well", "berry_garden", "forest_bridge", "lookout_tree"},
      {"oasis", "nomad_tent", "sand_well", "camel_stable", "market_stall", "sun_temple"},
      {"mountain_lodge", "ice_bridge", "sled_shed", "snow_fort", "warm_spring", "signal_fire"},
      {"fishing_pier", "beach_hut", "lighthouse", "coral_garden", "boat_shed", "shell_market", "palm_grove"},
      {"quarry", "miner_cabin", "stone_bridge", "old_mine", "forge", "rock_garden", "watchtower"},
      {"tree_house", "rope_bridge", "waterfall_pool", "jungle_shrine", "fruit_stand", "vine_gate", "parrot_perch"},
      {"lava_bridge", "ash_camp", "fire_temple", "obsidian_mine", "steam_vent", "smithy", "crater_path", "ember_tower"},
      {"windmill", "bakery", "village_well", "flower_garden", "barn", "town_square", "bee_garden", "clock_tower"},
      {"castle_gate", "drawbridge", "great_hall", "castle_garden", "library", "royal_stables", "wizard_tower",
       "throne_room"},
  };
  return kLabels;
}

// "woodcutter_hut" -> "WoodcutterHut".
inline std::string ObjectName(const std::string& label) {
  std::string out;
  bool up = true;
  for (char c : label) {
    if (c == '_') {
      up = true;
      continue;
    }
    out += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    up = false;
  }
  return out;
}

}  // namespace mapplan
