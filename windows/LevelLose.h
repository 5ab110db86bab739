#pragma once
// The result window of a lost map level (a story or a treasure level): it shows the coins the loss
// still pays and offers a replay at once, paid with a free-play ticket or with coins at the reduced
// price, or a quit that hands the match to the exit as lost. Only its two buttons close it.
#include <cstdint>
#include <string_view>

#include "engine/anim/Animator.h"
#include "framework/windows/BaseWindow.h"
#include "match/flow/IResultWindows.h"

namespace Velk::Utilites {
class DataMgr;
class MatchMgr;
class EventMgr;
}  // namespace Velk::Utilites
struct GameComponent;

class LevelLose : public BaseWindow, public ILevelLoseWindow {
 public:
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  engine::Ref<engine::Animator> chest_anim;  // "Center/Cheast"
  int32_t play_level_num = 0;
  int32_t game_coins = 0, star_coins = 0, level_coins = 0;
  bool isclose = false;

  // Called right after the window is requested; the loss is already booked and saved.
  void SetResults(int32_t star_coins, int32_t game_coins, int32_t level_coins, int32_t play_level_num) override;
  void OnBtnReplay();
  void OnBtnQuit();
  // The replay price in coins: the first reduction while the match has not been replayed, the
  // second after that; nothing for a match that was dealt without an entry price.
  int32_t GetLevelCost();
  int32_t GetFreeCount();
  // The running match was dealt without an entry price, so its replay is free too.
  bool IsFreeReplay();
  int32_t GetTotalCoins() const { return game_coins + star_coins + level_coins; }

  bool BeforeCloseCheck() override { return isclose; }
  void Init(bool fistTime) override;
  void OnAfterActive() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;

  // Shows exactly one replay face: FreeLevel (no price) for a match dealt for free, else Free with a
  // ticket, else Coin before any loss of the level, else CoinSale (the full price beside the reduced
  // one).
  void InitReplayLabel();

 private:
  // The running match, looked up when needed: its record lives in a pool that may move.
  GameComponent* gs();
  void SetLabel(const char* path, int32_t value);
};
