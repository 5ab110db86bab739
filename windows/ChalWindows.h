#pragma once
// The challenge mode's windows: the announcement of a new challenge on the map (ChalBegin), the offer
// of a level with its price and streak goal (ChalStart), a won level (ChalComplete), a lost one with
// its replay (ChalLose), and the coins of a completed row (ChalRowComplete) and set with its chest
// (ChalSetComplete). None prices anything: they show what the challenge location or their creator
// computed and move the challenge match machines on when they close.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "field/GameFieldInfo.h"
#include "framework/windows/BaseWindow.h"
#include "match/flow/IResultWindows.h"
#include "windows/LevelComplete.h"

namespace Velk::Utilites {
class DataMgr;
class MatchMgr;
class EventMgr;
class LocationMgr;
}  // namespace Velk::Utilites

class ChallengeLocation;

class ChalBegin : public BaseWindow {
 public:
  static constexpr int32_t kGiftCoins = 1000;
  engine::Ref<engine::Transform> back_go;  // "back"
  bool is_play = false;

  void Init(bool fistTime) override;
  void OnClose() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
  // Credits and saves the challenge's gift before its coins fly, then closes into the switch.
  void OnPlay();

 private:
  bool handed_ = false;
};

class ChalStart : public BaseWindow, public IChalStartWindow {
 public:
  int32_t set_id = 0, row_num = 0, ch_streak_id = 0, lv_ch_num = 0;
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  engine::Ref<ChallengeLocation> chal_loc;
  bool is_game = false;

  void SetData(int32_t set_id, int32_t row_num, int32_t ch_streak_id, int32_t lv_ch_num) override;
  int32_t GetStartCost();
  // A ticket, or the price in coins: the start goes on (the match takes the payment).
  bool CanPay();
  void Init(bool fistTime) override;
  void OnClose() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
  void OnPlay();

 private:
  bool closed_ = false;
};

class ChalComplete : public LevelComplete, public IChalCompleteWindow {
 public:
  void SetResults(int32_t star, int32_t star_coins, int32_t game_coins, int32_t level_coins,
                  int32_t play_level_num) override {
    LevelComplete::SetResults(star, star_coins, game_coins, level_coins, play_level_num);
  }
  void Init(bool fistTime) override;
  void OnClose() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;

 private:
  bool closed_ = false;
};

class ChalLose : public BaseWindow, public IChalLoseWindow {
 public:
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  bool isclose = false;
  int32_t game_coins = 0, full_price_cost = 0, level_cost = 0;
  bool cards_complete = false, streak_coplete = false;
  std::vector<GameFieldInfo::StreakCard> streak_arr;

  void SetResults(int32_t full_price_cost, int32_t level_cost, int32_t game_coins, bool cards_complete,
                  bool streak_coplete, const std::vector<GameFieldInfo::StreakCard>& streak_arr) override;
  bool BeforeCloseCheck() override { return isclose; }
  void Init(bool fistTime) override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
  void OnBtnReplay();
  void OnBtnQuit();

 private:
  void InitReplayLabel();
};

class ChalRowComplete : public BaseWindow {
 public:
  int32_t reward = 0;
  void SetData(int32_t reward);
  void Init(bool fistTime) override;
  void OnClose() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
  void OnGetClick() { CloseWindow(); }

 private:
  bool closed_ = false;
};

class ChalSetComplete : public BaseWindow {
 public:
  int32_t coins_reward = 0, chest_num = -1, set_num = 0;
  engine::Ref<engine::Animator> chest_anim;
  engine::Ref<engine::GameObject> item1_go, item2_go, item3_go, open_btn_go, close_btn_go;
  bool opened = false;

  void SetData(int32_t coins_reward, int32_t chest_num, int32_t set_num);
  bool BeforeCloseCheck() override { return opened; }
  void Init(bool fistTime) override;
  void OnAfterActive() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
  void OnOpenClick();
  void OnCloseClick();

 private:
  bool opening_ = false;
};

// Enters the challenge windows in the window registry.
void RegisterChalWindows();
