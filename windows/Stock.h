#pragma once
// The inventory, read only: the player's boosters, the location resources owned, and the nine map
// locations with the player's way through them. The resource and location tabs are recycled lists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Enum.h"
#include "framework/core/DataEnums.h"
#include "framework/widgets/WrapScroll.h"
#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {
class DataMgr;
class WindowMgr;
}  // namespace Velk::Utilites

class StockResListItem : public WrapScrollItem {
 public:
  engine::Ref<engine::Image> img;
  engine::Ref<engine::Text> textCount, textDesc;
  bool init = false;
  void SetItemData(engine::Sprite* sprt, const std::string& strCount, const std::string& strDescr);
};

class AchivListItem : public WrapScrollItem {
 public:
  Velk::Utilites::WindowMgr* wndMgr = nullptr;
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  engine::Ref<engine::Image> img;
  engine::Ref<engine::GameObject> lockgo, checkgo, herego;
  engine::Ref<engine::Text> text;
  bool init = false;
  Velk::Utilites::LocType selloctype = Velk::Utilites::LocType::none;
  // `name`, when given, is the key already localised (a list fills its rows without new strings).
  void SetItemData(Velk::Utilites::LocType loctype, const std::string& spritename, const std::string& lockey,
                   const std::string* name = nullptr);
  void SetLockStat();
  void SetCheckStat();
  void SetHereStat();

 private:
  void Marks(bool lock, bool check, bool here);
};

class Stock : public BaseWindow {
 public:
#define STOCK_TAB_VALUES(X) X(booster, 0) X(resources, 1) X(achiements, 2)
  ENGINE_ENUM_MEMBER(TabType, int32_t, STOCK_TAB_VALUES);
#undef STOCK_TAB_VALUES
  struct AchivInfo {
    std::string sprName, locKey;
    Velk::Utilites::LocType loctype = Velk::Utilites::LocType::none;
    std::string locName;  // locKey localised when the window opened
  };

  Velk::Utilites::DataMgr* dataMgr = nullptr;
  TabType seltab = TabType::resources;
  engine::Ref<engine::GameObject> boosterTabGO, resourcesTabGO, achievementsTabGO;
  engine::Ref<engine::GameObject> btnBoostrGOEn, btnBoostrGODis, btnResourcesGOEn, btnResourcesGODis,
      btnAchievementGOEn, btnAchievementGODis;
  bool boosterGridInit = false, resourcesGridInit = false, achievementsGridInit = false;
  std::vector<Velk::Utilites::PlayerItemType> resarr;
  std::vector<AchivInfo> achivarr;
  // What each resource row shows, made once: filling a row while it scrolls makes nothing new.
  struct ResRow {
    engine::Sprite* sprite = nullptr;
    std::string count, name;
  };
  std::vector<ResRow> resrows;
  int32_t boosterGridBuilds = 0;  // times the booster grid was built (once per window)

  void Init(bool fistTime) override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
  void OnBoosterClick();
  void OnResourcesClick();
  void OnAchievementClick();
  void SetSelectedTab(TabType tab) { seltab = tab; }
  void SelectTab();
  void InitBoosterTab();
  void OnInitializeResItem(engine::GameObject* item, int32_t goIndex, int32_t index);
  void OnInitializeAchivItem(engine::GameObject* item, int32_t goIndex, int32_t index);
  static std::vector<Velk::Utilites::PlayerItemType> GetBoosterArr();
  std::vector<Velk::Utilites::PlayerItemType> GetResourceArr();
  static std::vector<AchivInfo> GetAchivArr();

 private:
  void InitList(const char* path, int32_t size, int32_t count, bool res);
};
