// Booster buttons the console applies.
#include "field/GameFieldInfo.h"

void GameFieldInfo::EnableBoosterView(PlayerItemType type, bool enable) {
  ::EnableBoosterView* v = AddView<::EnableBoosterView>(-1);
  v->booster_type = type;
  v->enable = enable && IsBoosterPermEnable(type);
}

bool GameFieldInfo::IsBoosterPermEnable(PlayerItemType type) const {
  switch (type) {
    case PlayerItemType::wild: return wild_enabled;
    case PlayerItemType::undo: return undo_enabled;
    default: return true;
  }
}
