#pragma once
// The result and jackpot windows as the match fills them. The window classes (windows/) implement
// these; the match opens them by class name and never includes the windows layer.
#include <cstdint>
#include <vector>

#include "field/GameFieldInfo.h"

class IJackpotWindow {
 public:
  virtual ~IJackpotWindow() = default;
  virtual void SetUserCoins(int32_t coins) = 0;
};

class ILevelLoseWindow {
 public:
  virtual ~ILevelLoseWindow() = default;
  virtual void SetResults(int32_t star_coins, int32_t game_coins, int32_t level_coins, int32_t play_level_num) = 0;
};

class ILevelCompleteWindow {
 public:
  virtual ~ILevelCompleteWindow() = default;
  virtual void SetResults(int32_t star, int32_t star_coins, int32_t game_coins, int32_t level_coins,
                          int32_t play_level_num) = 0;
};

class ILevelCompleteStarsWindow {
 public:
  virtual ~ILevelCompleteStarsWindow() = default;
  virtual void SetResults(int32_t star, int32_t play_level_num) = 0;
};

// The challenge windows: the start offer, the won and the lost level.
class IChalStartWindow {
 public:
  virtual ~IChalStartWindow() = default;
  virtual void SetData(int32_t set_id, int32_t row_num, int32_t ch_streak_id, int32_t lv_ch_num) = 0;
};

class IChalCompleteWindow {
 public:
  virtual ~IChalCompleteWindow() = default;
  virtual void SetResults(int32_t star, int32_t star_coins, int32_t game_coins, int32_t level_coins,
                          int32_t play_level_num) = 0;
};

class IChalLoseWindow {
 public:
  virtual ~IChalLoseWindow() = default;
  virtual void SetResults(int32_t full_price_cost, int32_t level_cost, int32_t game_coins, bool cards_complete,
                          bool streak_coplete, const std::vector<GameFieldInfo::StreakCard>& streak_arr) = 0;
};

// The challenge lobby as the exit of a won challenge level reaches it: the cell turns complete.
class IChalLobbyWindow {
 public:
  virtual ~IChalLobbyWindow() = default;
  virtual void MoveLevelComplete(int32_t set_id, int32_t row_num, int32_t row_lv_num, int32_t star) = 0;
};
