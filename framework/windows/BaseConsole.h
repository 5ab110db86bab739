#pragma once
// A panel that stays on screen (the map's main panel, the in-game console, the editor console, the
// challenge lobby). It gives up input and slides its panels out while a window session runs or the
// loading window holds the session, and takes input again, sliding them in, in the first frame after
// the session became interactive.
#include <vector>

#include "framework/windows/BaseWindow.h"

class PanelTween;

class BaseConsole : public BaseWindow {
 public:
  BaseConsole();

  std::vector<engine::Ref<PanelTween>> panelTween;
  Velk::Utilites::WndSessionComponent* wndSession = nullptr;
  bool movetohide = false;
  float tmcountmove = 0.4f;
  float curtmmove = 0.0f;

  void Init(bool fistTime) override;
  void OnShow() override;
  void OnClose() override;
  void OnHide() override;
  void OnUpdate() override;
  void OnUpdateTotal() override;
  void StartInteractive(bool start) override;

  virtual void MoveStartPanelTween();
  virtual void SetEndPanelTween();
  virtual void MoveEndPanelTween();
  virtual void OnStartInteractive() {}
  virtual void OnEndInteractive() {}

 private:
  bool initDone_ = false;
};
