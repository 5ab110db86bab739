#pragma once
// The end of a level as the field model announces it (one complete record): a win books the result,
// shows the level-complete tooltip while the deck cards left turn into coins, drops the hand, hides
// the console and hands over to the match's exit; a loss books it and opens the lose window. A touch
// during the win (the quick-complete request) cuts every timed step short.
#include <any>
#include <cstdint>
#include <vector>

#include "data/records/DataEnums.h"
#include "engine/ecs/Ecs.h"
#include "engine/math/Vector2.h"
#include "field/GameFieldInfo.h"
#include "framework/events/EventMsgType.h"
#include "framework/sound/SoundName.h"

namespace Velk::Utilites {

class DataMgr;

// The running match's fields the level end reads, and the two it writes for the result windows.
struct LevelEndMatch {
  int32_t ch_set_id = -1;  // -1 outside challenge mode
  int32_t ch_row_num = 0;
  int32_t ch_row_lv_index = 0;
  int32_t trlevelindex = -1;  // -1 outside treasure levels
  bool starteditonly = false;
  int32_t play_level_num = 1;  // the level's number (1 for the first)
  LocType loc = LocType::Loc01;
  int32_t level_sale_percent_count = 0;
  int32_t level_coins_spend = 0;  // the level's start cost plus coins spent on plus-five
  // written here
  int32_t chest_star = 0;
  int32_t level_complete_star = 0;
};

// What the level end asks of the match and the screens around it.
class LevelEndHost {
 public:
  virtual ~LevelEndHost() = default;
  virtual void PlaySound(SoundName) {}
  virtual void Send(EventMsgType, std::any) {}
  virtual void ShowTooltip(bool /*show*/) {}
  virtual void ShowSavedCard(const MoveToScoreView&) {}
  virtual void MoveHandCardDown() {}
  virtual void HideConsole() {}
  virtual void ShowFrontPlane(bool) {}
  virtual void ShowTaskMainPanel(int32_t /*node*/) {}
  virtual void OnLocationWin(int32_t /*level*/) {}
  virtual void ExitGame(bool /*win*/) {}
  virtual void ExitChalGame(bool /*win*/) {}
  virtual void PrepareLastGameData() {}
  virtual void OpenLevelLose(int32_t /*star_coins*/, int32_t /*game_coins*/, int32_t /*level_coins*/, int32_t /*level*/) {}
  virtual void OpenChalLose(int32_t /*full*/, int32_t /*replay*/, int32_t /*reward*/, bool /*cards_done*/, bool /*streak_done*/,
                            const std::vector<GameFieldInfo::StreakCard>& /*streak_arr*/) {}
  // Challenge mode: the row reward and prices of the live challenge location (0 without one).
  virtual int32_t ChalRowReward(int32_t /*set*/, int32_t /*row*/) { return 0; }
  virtual int32_t ChalLevelCost(int32_t /*set*/, int32_t /*row*/, int32_t /*replay*/) { return 0; }
  virtual void CreateChalRowComplete(int32_t /*set*/, int32_t /*row*/, int32_t /*reward*/) {}
  virtual void CreateChalSetComplete(int32_t /*set*/, int32_t /*reward*/) {}
};

class LevelEndSequence {
 public:
  LevelEndSequence(engine::ecs::World& world, DataMgr& data, LevelEndHost& host);

  // One frame: the deck-to-coins flights first, then the complete record.
  void Run(GameFieldInfo& field, LevelEndMatch& match, float dt, bool editorOpen = false);
  void RunMoveToScore(GameFieldInfo& field, float dt);
  void RunGameComplete(GameFieldInfo& field, LevelEndMatch& match, float dt, bool editorOpen);
  static bool IsWaitCompleteTabels(const GameFieldInfo& field);
  bool IsQuick() const;

  void SetLevelWin(GameFieldInfo& field, LevelEndMatch& match);
  void OnLevelWin(LevelEndMatch& match, int32_t star, int32_t total_coins, bool start_level_chest_full);
  void OnTrasuresEnd(int32_t stars);
  void SetChalLevelWin(GameFieldInfo& field, LevelEndMatch& match);
  void SetMainLevelLose(LevelEndMatch& match);
  void OnLevelLose(LevelEndMatch& match, int32_t total_coins);
  void SetChalLevelLose(GameFieldInfo& field, LevelEndMatch& match);
  void ClearMoveToScoreTable(GameFieldInfo& field);

  float TooltipTime() const;  // elapsed time of the current timed step

 private:
  struct Timer;
  Timer& Timers();

  engine::ecs::World& world_;
  DataMgr& data_;
  LevelEndHost& host_;
  engine::ecs::Filter* quick_ = nullptr;
  engine::ecs::Filter* timers_ = nullptr;
};

}  // namespace Velk::Utilites
