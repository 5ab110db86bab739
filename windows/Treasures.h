#pragma once
// The treasures series: three treasure levels of difficulty 0, 1 and 2 played in order for a reward
// drawn from the reward table. The window shows the three slots (stars, checks, a glow on the level to
// play next) and the reward, plays the result of the last treasure level when it reopens, grants a won
// series and draws the next one in the same opening, and starts the next level. The series lives in
// the player's general record; the window keeps nothing between openings.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/tables/CSVTables.h"
#include "engine/anim/Animation.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {
class DataMgr;
}

class Treasures : public BaseWindow {
 public:
  struct LevelInfo {
    engine::Ref<engine::GameObject> bodygo, glowgo, checkgo, stars;
    engine::Ref<engine::Animation> anim;
  };
  static constexpr const char* kSlotClip = "DailyBonusItem";

  Velk::Utilites::DataMgr* dataMgr = nullptr;
  std::array<LevelInfo, 3> levelsarr;
  engine::Ref<engine::GameObject> rewardcheckgo;
  std::vector<CSVTreasuresData> rewards;
  engine::Ref<engine::GameObject> btnPlayGO, btnClaimGO, play_btn_coins_go, play_btn_free_go;
  // The level table without the rows of the last series, and each kept row's index in the full table.
  std::vector<CSVTreasuresLevel> levels;
  std::vector<int32_t> levelsFullIndex;

  void Init(bool fistTime) override;
  void OnAfterActive() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;

  void OnPlay();
  void OnClaimClick();
  void AddTreasuresReward();

  void GetLevelsTable();
  void CreateNewTreasure();
  void SetLevelsIndex();
  int32_t GetRandomIndex(int32_t difficulty);
  void InitLevels();
  void InitRewards();
  void InitResult();
  void InitPlayLabels();
  void ResetRewards();
  void ShowWinResult(int32_t wincount);
  void ShowLoseResult(int32_t wincount);

  // Slots are 0, 1, 2.
  void EnableLevelCheck(int32_t i);
  void EnableLevelGlow(int32_t i);
  void EnableAnimation(int32_t i, bool on);
  void EnableStars(int32_t slot, int32_t n);
  void StarsAdd(int32_t slot, int32_t n, float delay);
  void StarsReduse(int32_t slot, int32_t n, float delay);
  void StarEndMove(engine::Transform* star);

  // The show delay of a result: the window's show time and a little more.
  static float ResultDelay();

 private:
  void SetReward(engine::Transform* item, int32_t index);
  engine::Transform* Star(int32_t slot, int32_t n, bool filled) const;
  engine::Transform* SlotPart(int32_t slot, engine::Ref<engine::GameObject> LevelInfo::*part) const;
  void ScaleLater(engine::Transform* tr, engine::Vector3 from, engine::Vector3 to, float delay, bool easeOutBack);
};
