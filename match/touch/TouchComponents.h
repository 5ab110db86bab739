#pragma once
// The one touch in progress on the card field, and the request to cut the win sequence short.
#include "engine/math/Vector2.h"
#include "engine/scene/Transform.h"

namespace Velk::Utilites {

enum class TouchType { down, up, hoverenter, hoverexit };

struct TouchComponent {
  TouchType type = TouchType::down;
  engine::Ref<engine::Transform> trdown;
  engine::Vector2 tapdownpos;  // screen pixels
  engine::Ref<engine::Transform> trlast;
  engine::Vector2 taplastpos;  // screen pixels, last handled frame
  bool isalttap = false;
  bool is_enable_booster_exists = false;
  bool is_gui_tap = false;
};

// Present once the player asked to cut the win sequence short; cleared with the match.
struct QuickGameCompleteComponent {};

}  // namespace Velk::Utilites
