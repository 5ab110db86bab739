#pragma once
// The map's windows in their least form (the main panel has its own file): the location change
// cover with its timed steps, the windows the map opens by default.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "framework/windows/WindowMgr.h"

#include "match/flow/MatchWindows.h"
#include "meta/windows/Baloon.h"
#include "meta/windows/MainPanel.h"

namespace Velk::Utilites {
class LocationMgr;
class EventMgr;
}

// The cover of a switch to the next map location: after its opening time it has the location unloaded,
// and it closes once the new location is ready.
class ChangeScreen : public MatchFlowWindow {
 public:
  static constexpr float kOpenTime = 0.6f;
  void SetParam(uint32_t id, engine::ecs::World* world) override;
  void OnUpdate() override;
  void OnClose() override;
  float tmcur = 0.0f;
  bool unloaded = false;
  bool ready = false;

 protected:
  virtual void OnOpened();
  virtual void OnReady();
  uint32_t readyR_ = 0;
  Velk::Utilites::LocationMgr* locMgr_ = nullptr;
  Velk::Utilites::EventMgr* events_ = nullptr;
};

// The same cover on the way into the challenge location.
class ChangeScreenToChallenge : public ChangeScreen {
 protected:
  void OnOpened() override;
  void OnReady() override;
};

class ConfirmQuit : public MatchFlowWindow {};
class Options : public MatchFlowWindow {};
class Stock : public MatchFlowWindow {};
class ChestStarOpen : public MatchFlowWindow {};
class ChestStarClose : public MatchFlowWindow {};
class ChestFunOpen : public MatchFlowWindow {};
class ChestFunClose : public MatchFlowWindow {};
class PlayerProgress : public MatchFlowWindow {};
class Gift : public MatchFlowWindow {};
class DailyBonus : public MatchFlowWindow {};
class ChalBegin : public MatchFlowWindow {};
// What a tutorial tip points at and says; a story node's tip carries its node id.
struct CustomTipsData {
  int32_t id = -1;
  std::string wndName;
  std::vector<std::string> canvasObjPath, arrowObjPath, btnObjPath;
  bool nextTaskActivate = false;
  WndElAnchor anchor{};
  int32_t target = 0;
  engine::Vector2 bodyPos, arrowPos;
  float arrowAngle = 0.0f;
  std::string lockey;
  bool isrequired = false;
  bool darkBack = false;
};

// A built-in tutorial tip (template "Tips").
class CustomTips : public MatchFlowWindow {
 public:
  int32_t tipsId = -1;
  // A story node's tip: its text and target, and the node whose queue entries its close completes.
  CustomTipsData data;
  int32_t nodeId = -1;

 protected:
  // A built-in tip is shown once: it counts as active from its close on.
  void OnFlowClose() override;
};

// The end of a location's story.
class StageComplete : public MatchFlowWindow {};

// Enters the map's window classes in the window registry.
void RegisterLocationWindows();
