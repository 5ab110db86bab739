/*
 * Holds what the level editor shows or changes, as plain data with no methods. Selections store
 * their four corners as separate points, because a turned card's outline cannot be described by a
 * minimum and a maximum alone.
 */
#pragma once
// The level editor's records: selections, bounds, layer filter, modifier colours.
#include <cstdint>

#include "engine/math/Vector2.h"
#include "field/views/MoveView.h"

class CardSelectView : public MoveView {
 public:
  // Starts at single, so any other kind of selection must set it.
  SelectType select_type = SelectType::single;
  engine::Vector2 up_left_corner, up_right_corner, down_right_corner, down_left_corner;
  float x = 0.0f, y = 0.0f, angle = 0.0f;
};
class CardSelectPosView : public BaseView {
 public:
  float x = 0.0f, y = 0.0f, angle = 0.0f;
  int32_t depth = 0;
  engine::Vector2 up_left_corner, up_right_corner, down_right_corner, down_left_corner;
};
class BoxSelectView : public MoveView {
 public:
  engine::Vector2 up_left_corner, up_right_corner, down_rigth_corner, down_left_corner;
};
class BoxSelectPosView : public BaseView {
 public:
  engine::Vector2 up_left_corner, up_right_corner, down_rigth_corner, down_left_corner;
};
class FieldBoundsView : public MoveView {
 public:
  engine::Vector2 start, end;
};
class CardDisabledDepthView : public BaseView {
 public:
  bool is_desabled = false;
};
class EditorModSuitColor : public BaseView {
 public:
  CardType card_type = CardType::none;
  CardModifier mod_type = CardModifier::none;
};
// Carries no data beyond BaseView; the presence of a record is the whole message.
class EditorUpdateInfoView : public BaseView {};
