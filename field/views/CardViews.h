/*
 * Gives each kind of card and card modifier a record type of its own, next to records that re-sort
 * or place a card. The empty classes add no data to BaseCardView; they are separate types so that
 * FIELD_VIEW_TYPES can register each one by itself.
 */
#pragma once
// Card objects and the modifier objects on them.
#include <cstdint>

#include "field/views/MoveView.h"

class CardView : public BaseCardView {};
class WildCardView : public BaseCardView {};
class JackpotCardView : public BaseCardView {};
class PlusCardView : public BaseCardView {
 public:
  int32_t cardcount = 0;
};
class CardCarrotView : public BaseCardView {};
class CardRabbitView : public BaseCardView {};

class CardIceModifierView : public MoveView {
 public:
  float init_x = 0.0f, init_y = 0.0f, init_angle = 0.0f;
};
class CardCoinsModifierView : public MoveView {
 public:
  float init_x = 0.0f, init_y = 0.0f, init_angle = 0.0f;
};
class CardUpDownModifierView : public MoveView {
 public:
  // The ice and coins records have no such field, so there the type alone names the modifier; here
  // the value must be set, as it starts at none.
  CardModifier mod_type = CardModifier::none;
  float init_x = 0.0f, init_y = 0.0f, init_angle = 0.0f;
};
class CardColorIceModifierView : public MoveView {
 public:
  CardModifier mod_type = CardModifier::none;
  float init_x = 0.0f, init_y = 0.0f, init_angle = 0.0f;
};
class CardBombModifierView : public MoveView {
 public:
  CardModifier mod_type = CardModifier::none;
  float init_x = 0.0f, init_y = 0.0f, init_angle = 0.0f;
};

// Re-sorts a card's object.
class SetCardDepthView : public BaseView {
 public:
  int32_t depth = 0;
  CardType card_type = CardType::none;
};

// Places a card at once.
class SetCardPosView : public BaseView {
 public:
  float x = 0.0f, y = 0.0f, angle = 0.0f;
  int32_t depth = 0;
  bool is_up = false;
  // Starts as field, like Cell::place, so a card that began elsewhere needs this set explicitly.
  StartCardPlace init_place = StartCardPlace::field;
  CardType card_type = CardType::none;
};

// Asks for the real position of the bottom row.
class CorrectBottomView : public BaseView {
 public:
  float x = 0.0f, y = 0.0f;
};
