#pragma once
// Records that move, turn or shake cards: taps, draws, the deck fan, the level-start deal, undo.
#include <cstdint>

#include "engine/math/Vector2.h"
#include "field/views/MoveView.h"


class CardChangeView : public MoveView {  // a card turns over
 public:
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  CardType init_card = CardType::none;
  SuitType init_suit = SuitType::none;
  bool is_sound = false;
  bool is_up_sound = false;
};

class CardChangeDownView : public MoveView {
 public:
  float tmmove = 0.0f, curtmmove = 0.0f;
};

class EmptyMoveView : public MoveView {  // an illegal tap shakes the card
 public:
  CardType card_type = CardType::none;
  float init_x = 0.0f, init_y = 0.0f, init_angle = 0.0f;
  float tmmove = 0.0f, curtmmove = 0.0f;
};

class UndoCardEmptyMove : public MoveView {  // a missed playable card shakes on a draw
 public:
  CardType card_type = CardType::none;
  float init_x = 0.0f, init_y = 0.0f, init_angle = 0.0f;
  float tmmove = 0.0f, curtmmove = 0.0f;
  float tmscale = 0.0f, curtmscale = 0.0f, scale_dir = 0.0f;
};

class CardToPosHoverView : public BaseView {
 public:
  float x = 0.0f, y = 0.0f;
  int32_t depth = 0;
};

class MoveHandView : public MoveView {  // a taken field card flies to the hand
 public:
  CardType card_type = CardType::none;
  engine::Vector2 from_pos, field_to_pos;
  float tmmove = 0.0f, curtmmove = 0.0f;
  int32_t total_field_card_count = 0;
  bool is_complete_card = false;
};

class MoveDeckHandView : public MoveView {  // a deck card flies to the hand, turning face up
 public:
  engine::Vector2 from_pos, field_to_pos;
  float tmmove = 0.0f, curtmmove = 0.0f, tmupdown = 0.0f, curtmupdown = 0.0f;
  StartCardPlace init_place = StartCardPlace::field;
  CardType init_card = CardType::none;
  SuitType init_suit = SuitType::none;
};

class WildCardMoveView : public MoveView {
 public:
  engine::Vector2 hand_pos, from;
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  bool isdown = false;
};

class MoveDeckHandUndoView : public MoveView {
 public:
  CardType init_card = CardType::none;
  SuitType init_suit = SuitType::none;
  engine::Vector2 from_pos, field_to_pos;
  float tmmove = 0.0f, curtmmove = 0.0f, tmupdown = 0.0f, curtmupdown = 0.0f;
};

class MoveDestroyCardFromDeck : public MoveView {
 public:
  float tmmove = 0.0f, curtmmove = 0.0f, from_alpha = 0.0f, to_alpha = 0.0f;
  engine::Vector2 from, to;
};

class MoveDestroyCardToHandView : public MoveView {
 public:
  float tmmove = 0.0f, curtmmove = 0.0f, from_alpha = 0.0f, to_alpha = 0.0f;
  engine::Vector2 from, to;
};

class MoveDestroyCardBack : public MoveView {
 public:
  float tmmove = 0.0f, curtmmove = 0.0f, card_angle = 0.0f;
  int32_t card_depth = 0;
  float from_alpha = 0.0f, to_alpha = 0.0f, from_scale = 0.0f, to_scale = 0.0f;
};

class MoveHandUndoView : public MoveView {
 public:
  float init_x = 0.0f, init_y = 0.0f, init_angle = 0.0f;
  SuitType init_suit = SuitType::none;
  CardType init_card = CardType::none;
  StartCardPlace init_place = StartCardPlace::field;
  float tmmove = 0.0f, curtmmove = 0.0f;
  engine::Vector2 from_pos, field_to_pos;
};

class MoveCardView : public MoveView {  // a deck card moves to another slot
 public:
  CardType card_type = CardType::none;
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  engine::Vector2 from, to;
  int32_t start_depth = 0;
};

class MoveHandDeckUpDown : public MoveView {
 public:
  CardType card_type = CardType::none;
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  engine::Vector2 from, to;
  int32_t start_depth = 0;
  bool is_down = false;
};

class CardFallView : public MoveView {  // a bomb went off: the field cards fall
 public:
  CardType init_card = CardType::none;
  SuitType init_suit = SuitType::none;
  float init_angle = 0.0f;
  bool init_up = false;
  float tmwait = 0.0f, curtmwait = 0.0f, curtmmove = 0.0f;
  bool x_axis = false, y_axis = false;
  float dir = 0.0f, speed = 0.0f, angle_speed = 0.0f, cur_angle = 0.0f;
};

class ShowFieldMoveView : public MoveView {  // level-start deal of a field card
 public:
  engine::Vector2 from, to;
  float angle = 0.0f;
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  bool is_sound = false;
  CardType card_type = CardType::none;
};

class ShowDeckMoveView : public MoveView {  // level-start deal of a deck card
 public:
  float tmmove = 0.0f, curtmmove = 0.0f;
  float tmscale = 0.0f, curtmscale = 0.0f;  // no reader
  float tmwait = 0.0f, curtmwait = 0.0f;
  engine::Vector2 from, to;
  float max_y = 0.0f;  // no reader
  float gravity = 0.0f, speed = 0.0f;  // the arc of the flight, set when the deal first touches it
  CardType card_type = CardType::none;
  bool is_sound = false;

  // A flight of `move` seconds under `g` that leaves and meets the straight line at its ends.
  void SetMove(float move, float g) {
    tmmove = move;
    curtmmove = 0.0f;
    gravity = g;
    speed = move * g * 0.5f;
  }
};

class Plus5AddMoveCardView : public MoveView {
 public:
  engine::Vector2 start_pos;
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  float gravity = 0.0f, scale_gravity = 0.0f;
};
