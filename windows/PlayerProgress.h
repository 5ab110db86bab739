#pragma once
// The choice between the progress kept on the device and a second record held for comparison (the
// cloud progress). Only its two choices close it; the back key does not.
#include <string_view>

#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {
class DataMgr;
class LocationMgr;
class MatchMgr;
class EventMgr;
}  // namespace Velk::Utilites

class PlayerProgress : public BaseWindow {
 public:
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;

  void Init(bool fistTime) override;
  void OnShow() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
  void OnLocalSelect();
  void OnCloudSelect();
};
