#pragma once
// The once-a-day reward: one face-down card per row of the daily table, their contents shuffled. The
// player picks one card; all cards turn over, the picked item is granted and the day recorded, saved
// in the same step. The window cannot be closed before the pick; its claim button appears after it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/tables/CSVTables.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {
class DataMgr;
}

class DailyBonus : public BaseWindow {
 public:
  struct ItemInfo {
    engine::Ref<engine::GameObject> glowgo, closedgo, openedgo;
    engine::Ref<engine::Image> img;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Button> btn;
    int32_t index = 0;  // the table row this card hides
  };
  static constexpr const char* kCardClip = "DailyBonusItem";

  Velk::Utilites::DataMgr* dataMgr = nullptr;
  std::vector<CSVDailyBonusData> table;
  std::vector<ItemInfo> infoarr;
  engine::Ref<const engine::GameObject> loadparticle;  // a handle keeps the template loaded
  engine::Ref<engine::Transform> maintexttr, mainbtntr, ads_mainbtntr;
  int32_t selectedindex = -1;
  bool granted = false;  // the picked row was added and saved

  void Init(bool fistTime) override;
  void OnShow() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;

  void OnBtnClick(int32_t num);
  void OnAds();

  void InitGrid();
  void InitItem(ItemInfo& info, engine::Transform* card, int32_t num);
  void SetRandomIndex();
  void SetImg();
  void ShowItem(ItemInfo& info, float t);
  void ShowAllItems();
  void ShowCloseBtn();
};
