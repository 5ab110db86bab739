#pragma once
// The covers of a location switch, and the lock layer.
//
// ChangeScreen covers the screen while the location system swaps one map location for the next: its
// opening animation plays for tmshow, then the old location is unloaded; it waits for the new
// location's LocationReady and plays its closing animation. Its receiver goes when it closes, so a late
// LocationReady is not seen. The challenge cover (ChangeScreenToChallenge) shares it and only changes
// which switch it drives. A new location that never reports ready stops the game after
// Loading::kTimeLimit seconds of the milestones' clock with one error and the error panel.
//
// LockScreen is a translucent layer of kind lockscreen that swallows touches while it fades in and out.
#include <any>
#include <string>

#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {
class LocationMgr;
class EventMgr;
}  // namespace Velk::Utilites

namespace engine {
class Animator;
}

class ChangeScreen : public BaseWindow {
 public:
  ChangeScreen();
  engine::Ref<engine::Animator> animator;
  float tmshow = 0.6f;
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  bool unloadRequested = false;  // the opening has ended and the old location was handed over
  bool timedOut = false;
  int32_t readyTaken = 0;  // LocationReady reports acted on

  void Init(bool fistTime) override;
  void OnShow() override;
  void OnUpdate() override;
  void OnClose() override;
  void OnHide() override;
  void OnLocationReady(engine::GameObject* sender, const std::any& data);

 protected:
  // The switch this cover drives: after the opening, and once the new location is ready.
  virtual void OnOpened();
  virtual void OnReady();
  virtual std::string NextLocationName() const;

 private:
  float waited_ = 0.0f;  // the milestones' clock at the end of the opening
};

class LockScreen : public BaseWindow {
 public:
  void Init(bool) override {}
  void OnShow() override;
  void OnClose() override;
};
