#pragma once
// One card of the field, the deck or the hand pile. Its identity is card_id.
#include <cmath>
#include <cstdint>

#include "engine/math/Vector2.h"
#include "field/records/FieldEnums.h"
#include "framework/views/BaseView.h"

class Cell : public BaseView {
 public:
  SuitType suit = SuitType::none;
  CardType card = CardType::none;
  // Where the card started; it does not change while the card exists.
  StartCardPlace place = StartCardPlace::field;
  CardModifier modifier = CardModifier::none;
  float x = 0.0f;
  float y = 0.0f;
  float angle = 0.0f;  // degrees, counter-clockwise
  int32_t depth = 0;   // higher lies on top; pile order for deck and hand cards
  bool is_up = false;
  int32_t mod_count = 0;  // moves counted by a bomb
  bool wait_act = false;  // bound to a running rabbit and carrot action
  engine::Vector2 up_left;
  engine::Vector2 up_right;
  engine::Vector2 low_left;
  engine::Vector2 low_right;

  // Zeroes the card; place and corners keep their values.
  void OnInit() override;
  void OnRemove() override {}
  void SetDefault() { OnInit(); }
  void Copy(const Cell& orig);

  // Recompute the stored corners from x, y and angle; call whenever the card is placed, moved or turned.
  // An unturned card (every deck and hand placement) is the inline case: cosine 1 and sine 0 in the
  // same expressions as a turned card, so the corners are bit for bit those of the general case.
  void InitCornerPoints(float card_width_half, float card_heigth_half) {
    if (angle == 0.0f && !std::signbit(angle)) {
      const float w = card_width_half, h = card_heigth_half;
      constexpr float c = 1.0f, s = 0.0f;
      up_left = {x - w * c - h * s, y - w * s + h * c};
      up_right = {x + w * c - h * s, y + w * s + h * c};
      low_left = {x - w * c + h * s, y - w * s - h * c};
      low_right = {x + w * c + h * s, y + w * s - h * c};
      return;
    }
    InitTurnedCornerPoints(card_width_half, card_heigth_half);
  }
  void InitTurnedCornerPoints(float card_width_half, float card_heigth_half);

  static engine::Vector2 UpperLeftCorner(float w, float h, float x, float y, float angle);
  static engine::Vector2 UpperRightCorner(float w, float h, float x, float y, float angle);
  static engine::Vector2 LowerLeftCorner(float w, float h, float x, float y, float angle);
  static engine::Vector2 LowerRightCorner(float w, float h, float x, float y, float angle);

  engine::Vector2 GetUpperLeftCorner() const { return up_left; }
  engine::Vector2 GetUpperRightCorner() const { return up_right; }
  engine::Vector2 GetLowerLeftCorner() const { return low_left; }
  engine::Vector2 GetLowerRightCorner() const { return low_right; }
  engine::Vector2& GetUpperLeftCornerRef() { return up_left; }
  engine::Vector2& GetUpperRightCornerRef() { return up_right; }
  engine::Vector2& GetLowerLeftCornerRef() { return low_left; }
  engine::Vector2& GetLowerRightCornerRef() { return low_right; }
};
