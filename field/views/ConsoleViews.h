/*
 * Carries the data for counter changes, combo and coin animations, booster switches, the level
 * end, analytics and the bot, in plain records with no methods of their own. Timed records hold
 * pairs such as tmwait and curtmwait; ShowDeckMoveView::SetMove shows the convention, storing the
 * length in the first and zeroing the second. Undo variants are separate types with their own
 * entries in FIELD_VIEW_TYPES. Numbers start at zero, but some enums start at a real value, so the
 * code that appends such a record has to fill them in.
 */
#pragma once
// Console counters, combo and coin flights, boosters, streak, level end, analytics and the bot.
#include <cstdint>
#include <vector>

#include "data/records/DataEnums.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "field/views/MoveView.h"

class MoveToScoreView : public MoveView {  // a deck card left at a win turns into coins
 public:
  CardType card = CardType::none;
  float x = 0.0f, y = 0.0f;
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  int32_t coins_count = 0;
};

class FieldCoinsChainView : public MoveView {
 public:
  int32_t value = 0;
  // curtmmove has no tmmove beside it, so the length of the movement has to come from outside the
  // record.
  float tmwait = 0.0f, curtmwait = 0.0f, curtmmove = 0.0f;
  engine::Vector2 from;
};

class ConsoleCoinsChainView : public BaseView {
 public:
  int32_t value = 0;
  float tmwait = 0.0f, curtmwait = 0.0f;
};
class ConsoleCoinsChainUndoView : public BaseView {
 public:
  int32_t value = 0;
  float tmwait = 0.0f, curtmwait = 0.0f;
};
// Has no wait pair, unlike the two coin records above, so it cannot carry a delay with its value.
class ConsoleCoinsChainSyncView : public BaseView {
 public:
  int32_t value = 0;
};
class ConsoleScoreChainSyncView : public MoveView {
 public:
  float value = 0.0f;
};
class ConsoleChestAnimView : public BaseView {
 public:
  float tmwait = 0.0f, curtmwait = 0.0f;
};
class ConsoleScoreChainView : public MoveView {
 public:
  // Score values are floats while the coin records hold int32_t, so passing a value from this kind
  // to that one drops any fraction.
  float value = 0.0f;
  float tmwait = 0.0f, curtmwait = 0.0f;
};
class ConsoleScoreChainUndoView : public MoveView {
 public:
  float value = 0.0f;
  float tmwait = 0.0f, curtmwait = 0.0f;
};

// FIELD_VIEW_TYPES_B names this class as ::EnableBoosterView, so it must stay in the global
// namespace.
class EnableBoosterView : public BaseView {
 public:
  Velk::Utilites::PlayerItemType booster_type = Velk::Utilites::PlayerItemType::none;
  bool enable = false;
};

class ComboPointView : public BaseView {
 public:
  int32_t combo_id = 0;
  // The default is a real combo and not a none value: a record that leaves this unset reads as
  // add_gold_200. The same holds for the other combo records below.
  ComboType combo_type = ComboType::add_gold_200;
  int32_t combo_count = 0, point_count = 0;
  SuitType suit_type = SuitType::none;
  float tmwait = 0.0f, curtmwait = 0.0f;
};
class ComboPointUndoView : public BaseView {
 public:
  int32_t combo_id = 0;
  ComboType combo_type = ComboType::add_gold_200;
  int32_t combo_count = 0, point_count = 0;
  SuitType suit_type = SuitType::none;
  float tmwait = 0.0f, curtmwait = 0.0f;
};

class FlyComboSuitView : public MoveView {
 public:
  SuitType suit_type = SuitType::none;
  engine::Vector2 field_pos;
  int32_t combo_count = 0, point_count = 0;
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  bool iswait_end = false;
};
// Same fields as FlyComboSuitView, but neither derives from the other, so the type alone tells an
// undo from a forward flight and a new shared field has to be added to both.
class FlyComboSuitUndoView : public MoveView {
 public:
  SuitType suit_type = SuitType::none;
  engine::Vector2 field_pos;
  int32_t combo_count = 0, point_count = 0;
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  bool iswait_end = false;
};

class ComboNextView : public BaseView {
 public:
  int32_t combo_id = 0;
  ComboType combo_type = ComboType::add_gold_200;
  int32_t combo_count = 0, point_count = 0;
  bool play_sound = false;
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  bool combo_cell_show = false;
};
class ComboNextUndoView : public BaseView {
 public:
  int32_t combo_id = 0;
  ComboType combo_type = ComboType::add_gold_200;
  int32_t combo_count = 0, point_count = 0;
  bool play_sound = false;
  float tmwait = 0.0f, curtmwait = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  bool combo_cell_show = false;
  // Held by value, so the record owns its list of suits; it is empty until filled, and
  // ComboNextView has no counterpart.
  std::vector<SuitType> suit_arr;
};

class ShowCombo : public BaseView {
 public:
  float tmmove = 0.0f, curtmmove = 0.0f;
};

class CoinsMoveComboView : public MoveView {
 public:
  // Wait, coins, move and scale each have their own length and current time, so restarting one
  // phase means resetting its own curtm field and leaves the others running on.
  float tmwait = 0.0f, tmcoins = 0.0f, curtmcoins = 0.0f, curtmwait = 0.0f;
  float tmmove = 0.0f, curtmmove = 0.0f, tmscale = 0.0f, curtmscale = 0.0f;
  int32_t coins_index = 0;
  engine::Vector3 start_scale, start_pos;
  engine::Vector2 offset_pos;
  bool is_start_move = false, is_star1_move = false, is_star2_move = false, is_star3_move = false;
  // Exists in the forward record alone; CoinsMoveComboUndoView matches this class in its other
  // fields.
  bool custom_move = false;
};
class CoinsMoveComboUndoView : public MoveView {
 public:
  float tmwait = 0.0f, tmcoins = 0.0f, curtmcoins = 0.0f, curtmwait = 0.0f;
  float tmmove = 0.0f, curtmmove = 0.0f, tmscale = 0.0f, curtmscale = 0.0f;
  int32_t coins_index = 0;
  engine::Vector3 start_scale, start_pos;
  engine::Vector2 offset_pos;
  bool is_start_move = false, is_star1_move = false, is_star2_move = false, is_star3_move = false;
};
class CoinsMoveComboWndView : public MoveView {  // window space
 public:
  float tmwait = 0.0f, tmcoins = 0.0f, curtmcoins = 0.0f, curtmwait = 0.0f;
  float tmmove = 0.0f, curtmmove = 0.0f, tmscale = 0.0f, curtmscale = 0.0f;
  int32_t coins_index = 0;
  // Vector2 here, where the two records above use Vector3, so z is lost or has to be supplied when
  // values pass between them.
  engine::Vector2 start_scale, start_pos;
};
class CoinsMoveUndoWndView : public MoveView {
 public:
  float tmwait = 0.0f, tmcoins = 0.0f, curtmcoins = 0.0f, curtmwait = 0.0f;
  float tmmove = 0.0f, curtmmove = 0.0f, tmscale = 0.0f, curtmscale = 0.0f;
  int32_t coins_index = 0;
  // Stores to_pos where CoinsMoveComboWndView stores start_pos, so code written for one cannot be
  // reused for the other by swapping the type.
  engine::Vector2 start_scale, to_pos;
};

class GameCompleteView : public BaseView {  // the level-end sequence
 public:
  // Starts at startwin, so a sequence that begins in another state must set this first.
  GameCompleteState state = GameCompleteState::startwin;
  float tmwait = 0.0f, curtmwait = 0.0f;
};

class StreakStartView : public BaseView {
 public:
  float tmwait = 0.0f, curtmwait = 0.0f;
};
class StreakCompleteView : public BaseView {
 public:
  bool complete = false;
  float tmwait = 0.0f, curtmwait = 0.0f;
};
class StreakItemCheckView : public BaseView {
 public:
  int32_t index = 0;
  bool up = false;
  float tmwait = 0.0f, curtmwait = 0.0f;
};

class CoinsAnalyticView : public BaseView {
 public:
  // Starts at combo_200, a real category, so coins from another source are filed wrongly unless
  // this is set.
  CoinsAnalyticType coins_type = CoinsAnalyticType::combo_200;
  int32_t coins = 0;
};
class CardAnalyticView : public BaseView {
 public:
  CardType card = CardType::none;
  int32_t count = 0;
};
class ComboAnalyticView : public BaseView {
 public:
  int32_t combo = 0, step = 0, wild_count = 0;
};
class ComboWildAnalyticView : public BaseView {
 public:
  int32_t combo = 0, step = 0;
};
class UndoAnalyticView : public BaseView {
 public:
  int32_t lose_card = 0;
};

class BotCardTapView : public MoveView {
 public:
  engine::Vector2 pos;
  float tmmove = 0.0f, curtmmove = 0.0f;
};
// Has the time pair of BotCardTapView but no position, so it describes a pause without a tap
// target.
class BotTapWait : public BaseView {
 public:
  float tmmove = 0.0f, curtmmove = 0.0f;
};

// The blur behind windows; no operation of the model appends them.
class GameBlurShow : public BaseView {
 public:
  float tmcountmove = 0.0f, curtmmove = 0.0f;
};
class GameBlurHide : public BaseView {
 public:
  int32_t oldMask = 0;
  float start_val = 0.0f, tmcountmove = 0.0f, curtmmove = 0.0f;
};
