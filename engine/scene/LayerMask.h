#pragma once
// Named layers (the original platform's built-in ones; the game adds none) and layer masks.
#include <cstdint>
#include <string_view>

namespace engine {

struct LayerMask {
  // -1 when the name is unknown.
  static int32_t NameToLayer(std::string_view name) {
    for (int32_t i = 0; i < 32; ++i)
      if (!LayerToName(i).empty() && LayerToName(i) == name) return i;
    return -1;
  }
  static std::string_view LayerToName(int32_t layer) {
    switch (layer) {
      case 0: return "Default";
      case 1: return "TransparentFX";
      case 2: return "Ignore Raycast";
      case 4: return "Water";
      case 5: return "UI";
      default: return {};
    }
  }
  static int32_t GetMask(std::string_view name) {
    int32_t layer = NameToLayer(name);
    return layer < 0 ? 0 : static_cast<int32_t>(1u << layer);
  }
};

}  // namespace engine
