#pragma once
// A short pop-up over the card field announcing the coins of a jackpot combo: the coins fly from its
// label to the console, and it closes by itself after two seconds; nothing else closes it.
#include <cstdint>

#include "framework/windows/BaseWindow.h"
#include "match/flow/IResultWindows.h"

class Jackpot : public BaseWindow, public IJackpotWindow {
 public:
  int32_t user_coins = 0;  // written by the requester before the window shows
  bool ready_to_close = false;

  void SetUserCoins(int32_t coins) override { user_coins = coins; }
  bool BeforeCloseCheck() override { return ready_to_close; }
  void Init(bool fistTime) override;

 private:
  void CoinsShow(engine::Transform* label);
};
