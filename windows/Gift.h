#pragma once
// The pending gift coins: shown, and credited to the player (and saved) when the window closes.
#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {
class DataMgr;
}

class Gift : public BaseWindow {
 public:
  Velk::Utilites::DataMgr* dataMgr = nullptr;

  void Init(bool fistTime) override;
  void OnClose() override;

 private:
  bool credited_ = false;
};
