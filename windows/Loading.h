#pragma once
// The start-up loading screen. The window system opens it at LoadingSceneInit; it collects the
// start-up milestones (each the real time since start-up at which it came), fills its bar, confirms
// the privacy step, creates the start location and, when every milestone is in and the bar has caught
// up, records the application start, shows the location's console and closes: its close hands the
// screen to the map camera (StartCameraScroll). A milestone that never comes stops the start after
// kTimeLimit seconds of the milestones' clock with one error and the error panel.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/events/EventMsgType.h"
#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {
class EventMgr;
class LocationMgr;
class DataMgr;
class MatchMgr;
struct WndSessionComponent;
}  // namespace Velk::Utilites

namespace engine {
class Slider;
}

class Loading : public BaseWindow {
 public:
  static constexpr float kTimeLimit = 30.0f;
  // The milestones' clock (real seconds since start-up); tests inject their own. Unset: the device's.
  static inline std::function<float()> clock;
  static float Now();

  Loading();

  Velk::Utilites::EventMgr* eventMgr = nullptr;
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  engine::Ref<engine::Slider> slider;
  float sliderval = 0.0f;
  float lastval = 0.0f;
  float deltaval = 0.01f;
  engine::Ref<engine::Transform> sliderTr, playTr, soundTr, musicTr, gdprTr, updateTr;
  // The milestones in their order: -1 until they come, then the real time since start-up.
  std::vector<std::pair<Velk::Utilites::EventMsgType, float>> actiondic;
  bool loadingComplete = false;
  bool needUpdate = false;
  bool updateCheckComplete = false;
  Velk::Utilites::WndSessionComponent* wndSession = nullptr;
  bool getsmoothtime = false;
  int32_t tmcount = 5;
  int32_t curtmcount = 0;
  std::vector<float> tmarr;
  bool isgdpr_show = false, isidfa_show = false, versionCheked = false;
  bool locationStarted = false;  // StartLocation has acted
  bool timedOut = false;
  int32_t settleFrames = 0;      // frames with every milestone in and the bar caught up

  void Init(bool fistTime) override;
  void OnShow() override;
  void OnUpdate() override;
  void OnClose() override;
  void OnHide() override {}
  void OnDestroy() override;

  void OnUpdateConfirm();
  void OnUpdateCancel();
  void OnLoadingNeedUpdate(engine::GameObject* sender, const std::any& data);
  void StartLoadLastGameData();
  void OnCSVTablesLoaded();
  void StartLocation();
  void OnPlay();
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;

  float Milestone(Velk::Utilites::EventMsgType key) const;
  bool AllMilestonesIn() const;
  // The milestones still missing, by name.
  std::vector<std::string> MissingMilestones() const;

 private:
  void SetMilestone(Velk::Utilites::EventMsgType key);
  void CheckAppVersion();
  void SetImageSize();
  void CheckTimeLimit();
  float startClock_ = -1.0f;
};
