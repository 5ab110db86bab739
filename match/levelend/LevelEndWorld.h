#pragma once
// The level end in a running game: its match fields from and back to the match record, and a host
// that reaches the console, the window manager and the sound. The match's exit and the lose windows
// are bound by the match flow through the hooks.
#include <functional>

#include "match/levelend/LevelEndSequence.h"

struct GameComponent;

namespace Velk::Utilites {

class WindowMgr;
class SoundMgr;

LevelEndMatch LevelEndMatchOf(const GameComponent& game, int32_t level_coins_spend);
void StoreLevelEndMatch(const LevelEndMatch& m, GameComponent& game);

class WorldLevelEndHost : public LevelEndHost {
 public:
  WorldLevelEndHost();

  std::function<void(bool win)> exitGame, exitChalGame;
  std::function<void()> prepareLastGameData, moveHandCardDown;
  std::function<void(int32_t star_coins, int32_t game_coins, int32_t level_coins, int32_t level)> openLevelLose;
  std::function<void(int32_t full, int32_t replay, int32_t reward, bool cards_done, bool streak_done,
                     const std::vector<GameFieldInfo::StreakCard>& streak_arr)>
      openChalLose;
  std::function<void(bool show)> showTooltip;
  std::function<void(const MoveToScoreView&)> showSavedCard;
  std::function<int32_t(int32_t set, int32_t row, int32_t replay)> chalLevelCost;
  std::function<int32_t(int32_t set, int32_t row)> chalRowReward;
  std::function<void(int32_t set, int32_t row, int32_t reward)> createChalRowComplete;
  std::function<void(int32_t set, int32_t reward)> createChalSetComplete;

  void PlaySound(SoundName name) override;
  void Send(EventMsgType type, std::any data) override;
  void ShowTooltip(bool show) override;
  void ShowSavedCard(const MoveToScoreView& v) override;
  void MoveHandCardDown() override;
  void HideConsole() override;
  void ShowFrontPlane(bool show) override;
  void ShowTaskMainPanel(int32_t node) override;
  void OnLocationWin(int32_t level) override;
  void ExitGame(bool win) override;
  void ExitChalGame(bool win) override;
  void PrepareLastGameData() override;
  void OpenLevelLose(int32_t star_coins, int32_t game_coins, int32_t level_coins, int32_t level) override;
  void OpenChalLose(int32_t full, int32_t replay, int32_t reward, bool cards_done, bool streak_done,
                    const std::vector<GameFieldInfo::StreakCard>& streak_arr) override;
  int32_t ChalLevelCost(int32_t set, int32_t row, int32_t replay) override;
  int32_t ChalRowReward(int32_t set, int32_t row) override;
  void CreateChalRowComplete(int32_t set, int32_t row, int32_t reward) override;
  void CreateChalSetComplete(int32_t set, int32_t reward) override;

 private:
  WindowMgr* wnd_ = nullptr;
  SoundMgr* sound_ = nullptr;
};

}  // namespace Velk::Utilites
