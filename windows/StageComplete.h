#pragma once
// The end of a map location: the finished location and the player's stars. Its first button goes on
// to the next location when that one is ready; otherwise the window turns to its second state, whose
// button opens the treasures series the player keeps busy with until the next location arrives.
#include <any>
#include <string>

#include "data/records/DataEnums.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"
#include "engine/scene/Messages.h"
#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {
class DataMgr;
class EventMgr;
class LocationMgr;
}  // namespace Velk::Utilites

class StageComplete : public BaseWindow {
 public:
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  engine::Ref<engine::GameObject> stage1_go, stage2_go;
  engine::Ref<engine::Text> globalIndexText;
  Velk::Utilites::LocType nextloc = Velk::Utilites::LocType::none;

  void Init(bool fistTime) override;
  void OnClose() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;

  void OnState1Click();
  void OnNextLocClick();
  void OnPlayClick();
  void OnGetTop(engine::GameObject* sender, const std::any& data);

  void Stage1Init();
  void SetTopText();
  // Each doubled quotation mark of a table's text becomes a single one.
  static std::string UndoubleQuotes(std::string text);

 private:
  bool receiversGone_ = false;
  void RemoveReceivers();
};
