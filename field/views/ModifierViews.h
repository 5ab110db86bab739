#pragma once
// Modifier steps and breaks, special-card shows and the rabbit and carrot pair.
#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"
#include "field/views/MoveView.h"

class MoveIceBreakCard : public MoveView {  // the hand card breaks an ice card
 public:
  CardType hand_card_type = CardType::none;
  int32_t ice_card_id = 0;
  engine::Vector2 from_pos, field_to_pos;
  float tmmove = 0.0f, curtmmove = 0.0f, curtmwait = 0.0f;
  int32_t state = 0;
};

class MoveColorIceBreakCard : public MoveView {
 public:
  CardModifier mod_type = CardModifier::none;
  CardType hand_card_type = CardType::none;
  int32_t ice_card_id = 0;
  engine::Vector2 from_pos, field_to_pos;
  float field_angle = 0.0f;
  float tmmove = 0.0f, curtmmove = 0.0f, curtmwait = 0.0f;
  int32_t state = 0;
};

class MoveCoinsBreakCard : public MoveView {
 public:
  int32_t coins_count = 0;
  float init_x = 0.0f, init_y = 0.0f;
  float tmmove = 0.0f, curtmmove = 0.0f;
};

class CardBombModBreakView : public MoveView {
 public:
  float tmmove = 0.0f, curtmmove = 0.0f;
};

class CardBombChangeCount : public BaseView {
 public:
  int32_t newcount = 0;  // moves left
};

class CardUpDownChangeView : public MoveView {
 public:
  CardType card_type = CardType::none;
  float tmmove = 0.0f, curtmmove = 0.0f;
};

class CardModUndoView : public MoveView {  // a restored modifier fades back in
 public:
  float from_alpha = 0.0f, to_alpha = 0.0f;
  float tmmove = 0.0f, curtmmove = 0.0f, tmwait = 0.0f, curtmwait = 0.0f;
};

class AddComboDeckCardView : public MoveView {  // a card added by a plus card lands in the deck
 public:
  CardType card = CardType::none;
  bool wait_action = false;
  engine::Vector2 from, to, card_pos;
  bool isdown = false;
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  int32_t field_card_id = 0;
};

// The show records carry tmmove too: the presentation sets the flight time once it starts,
// and the wait of the next show is summed from it.
class ShowWildCardView : public MoveView {
 public:
  int32_t state = 0;
  CardType card = CardType::none;
  float tmwaitmove = 0.0f, curtmwaitmove = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  bool move_from_top = false;
  engine::Vector2 from, card_pos;
  int32_t card_depth = 0;
  bool isdown = false;
  bool disable_deck_card = false;
  int32_t field_card_id = 0;
};

class ShowPlusCardView : public MoveView {
 public:
  int32_t state = 0;
  std::vector<int32_t> create_card_arr;
  int32_t curcount = 0;
  float tmwaitmove = 0.0f, curtmwaitmove = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  engine::Vector2 from;
  int32_t field_card_id = 0;
  bool move_from_top = false;
  bool disable_deck_card = false;
};

class ShowJackpotCardView : public MoveView {
 public:
  int32_t state = 0;
  float tmwaitmove = 0.0f, curtmwaitmove = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  engine::Vector2 from;
  int32_t coins_count = 0;
  bool move_from_top = false;
  int32_t field_card_id = 0;
};

class AddJackpotComboView : public MoveView {
 public:
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  engine::Vector2 from, to;
  int32_t coins_count = 0;
  bool iswnd_wait = false;
};

class MoveCarrotBreakView : public MoveView {  // the carrot flies to its rabbit
 public:
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  int32_t stage = 0;
  engine::Vector2 from, to;
  int32_t rabbit_card_id = 0;
};

class MoveRabbitBreakView : public MoveView {
 public:
  engine::Vector2 from;
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
};

class WildCardComboMove : public BaseView {  // the console points at the wild booster
 public:
  float tmwait = 0.0f, curtmwait = 0.0f;
};
