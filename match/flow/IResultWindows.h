#pragma once
// The result and jackpot windows as the match fills them. The window classes (windows/) implement
// these; the match opens them by class name and never includes the windows layer.
#include <cstdint>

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
