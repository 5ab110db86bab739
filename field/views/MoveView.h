#pragma once
// Bases of the view records that drive a scene object. The presentation binds the object;
// the field model only fills the pose and timers.
#include <cstdint>

#include "field/records/FieldEnums.h"
#include "framework/views/BaseView.h"

class MoveView : public BaseView {
 public:
  int32_t depth = 0;
  bool is_up = false;
  float alpha = 0.0f;

  void OnRemove() override {
    active = false;
    init = false;
  }
  virtual void SetDepth(int32_t value) { depth = value; }
  virtual void SetUp(bool value) { is_up = value; }
  virtual void SetAlpha(float value) { alpha = value; }
  virtual int32_t GetDepth() const { return depth; }
  virtual void SetColor(float /*r*/, float /*g*/, float /*b*/, float /*a*/) {}
};

// A card's object: its pose and identity as the view knows them.
class BaseCardView : public MoveView {
 public:
  float init_x = 0.0f;
  float init_y = 0.0f;
  float init_angle = 0.0f;
  SuitType init_suit = SuitType::none;
  CardType init_card = CardType::none;
  StartCardPlace init_place = StartCardPlace::field;
};
