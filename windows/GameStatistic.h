#pragma once
// The statistics of the player's current location: totals, the wins and losses per map entity (in the
// order first seen), and per level. It reads the records and never changes them. No step of the game
// opens it yet; it is built to be opened.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/records/RewardRecords.h"
#include "engine/ui/Text.h"
#include "engine/util/Enum.h"
#include "framework/widgets/WrapScroll.h"
#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {
class DataMgr;
}

class StatListItem : public WrapScrollItem {
 public:
  engine::Ref<engine::Text> labeltext, wintext, losetext;
  bool init = false;
  void SetData(const std::string& entityname, int32_t win, int32_t lose);
};

class GameStatistic : public BaseWindow {
 public:
#define GAME_STAT_VALUES(X) X(total, 0) X(entitys, 1) X(levels, 2)
  ENGINE_ENUM_MEMBER(StatType, int32_t, GAME_STAT_VALUES);
#undef GAME_STAT_VALUES
  struct EntityStatInfo {
    int32_t entity = 0;
    std::string entityname;
    int32_t win = 0, lose = 0;
  };
  // The keys of the total tab's rows, in the grid's order.
  static constexpr const char* kMainLabels[6] = {"stat_wins", "stat_losses", "stat_new_levels",
                                                 "stat_tasks", "stat_score", "stat_secrets"};

  Velk::Utilites::DataMgr* dataMgr = nullptr;
  std::vector<PlayerLevelStat> stattable;
  std::vector<EntityStatInfo> entityarr;
  engine::Ref<engine::GameObject> maingo, entitygo, levelgo;
  StatType selectedStat = StatType::total;

  void Init(bool fistTime) override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
  void OnMainClick() { OnTabSelected(StatType::total); }
  void OnEntityClick() { OnTabSelected(StatType::entitys); }
  void OnLevelsClick() { OnTabSelected(StatType::levels); }
  void OnTabSelected(StatType stat);
  void InitMainStatistic();
  void GetEntityArr();
  EntityStatInfo* GetEntity(int32_t entity);
  void InitEntityStatistic();
  void InitLevelStatistic();
  void OnInitializeEntityItem(engine::GameObject* item, int32_t goIndex, int32_t index);
  void OnInitializeLevelItem(engine::GameObject* item, int32_t goIndex, int32_t index);
  static void SetMainItem(engine::Transform* tr, const std::string& label, int32_t count);
  static void EnableBtn(engine::Transform* tr, bool enable);

 private:
  void InitList(const char* path, int32_t count, bool entities);
};

// The window for player teams: nothing in it yet.
class PlayerTeamFake : public BaseWindow {};
