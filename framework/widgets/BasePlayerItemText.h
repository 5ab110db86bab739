#pragma once
// A label that shows the count of one player item, the infinity sign while an infinity record of the
// item exists, or counts towards a new value (isCounter). Its window refreshes it every frame while
// it shows (OnUpdate).
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/DataEnums.h"
#include "engine/ecs/Ecs.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Text.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"
#include "framework/windows/BaseWindow.h"

struct UIDataRefreshComponent;
struct UIDataInfinityComponent;

namespace Velk::Utilites {

class IPlayerData;
class EventMgr;

#define ITEM_TEXT_VIEW_TYPE_VALUES(X) X(none, 0) X(timer, 1)
ENGINE_ENUM(ViewType, int32_t, ITEM_TEXT_VIEW_TYPE_VALUES);
#undef ITEM_TEXT_VIEW_TYPE_VALUES

class BasePlayerItemText : public engine::Behaviour, public IPlayerItemLabel {
 public:
  struct TextInfo {
    int32_t count = 0;
    std::string text;
  };

  PlayerItemType itemtype = PlayerItemType::none;
  ViewType viewType = ViewType::none;
  std::string textTemplate;
  std::vector<TextInfo> textarr;
  bool isCounter = false;
  engine::ecs::Filter* _refresh = nullptr;
  engine::ecs::Filter* _infinity = nullptr;
  IPlayerData* dataMgr = nullptr;
  EventMgr* eventMgr = nullptr;
  engine::Ref<engine::Text> text;
  bool infinityset = false;
  int32_t last_value = 0;
  int32_t show_value = 0;
  int32_t delta_value = 0;
  int32_t dir_val = 1;
  float tmwait = 0.0f;
  float curtmwait = 0.0f;
  bool init = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void SetItemType(PlayerItemType type) { itemtype = type; }
  void SetText() { SetNumberText(); }
  void SetNumberText();
  void SetInfinityText();
  std::string GetLabelText(int32_t count) const;
  void PrepareCount();
  void RunCount();

 private:
  void Init();
  bool HasInfinity() const;
  int32_t ItemCount() const;
  void Show(const std::string& value);
};

FIELDS(BasePlayerItemText, F(itemtype), F(viewType), F(textTemplate), F(isCounter));

}  // namespace Velk::Utilites
