/*
 * Carries the program from its first window to the playable map behind a progress bar. Init lists
 * the milestones as pending; event receivers and OnUpdate stamp them with a time as the work
 * finishes. Each frame OnUpdate checks the time limit, confirms the privacy step, waits for the
 * game resources, starts the location and moves the bar. Once the bar has passed its target and no
 * milestone is pending, a few settling frames go by and OnPlay reveals the map and closes the
 * window.
 */
#include "windows/Loading.h"

#include <algorithm>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/Time.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Messages.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/util/Format.h"
#include "framework/core/StartupReady.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/fx/ObjectPoolHelper.h"
#include "framework/load/LoadMgr.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/utils/GlobalUtilites.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "meta/location/BaseLocation.h"
#include "meta/location/LocationMgr.h"
#include "meta/location/LocationProcessing.h"
#include "meta/map/MainLocation.h"
#include "windows/StartErrorPanel.h"

using namespace Velk::Utilites;

namespace {
// The bar's share of each milestone; the privacy step's is added when it runs.
constexpr float kShareLocation = 0.25f, kShareSound = 0.3f, kShareTables = 0.2f, kShareLocal = 0.2f,
                kShareGdpr = 0.15f;
}  // namespace

// A clock that has been set replaces engine time for the start-up limit alone; milestones are
// stamped with engine time.
float Loading::Now() { return clock ? clock() : engine::Time::realtimeSinceStartup(); }

Loading::Loading() { tmShow = 0.3f; }

bool Loading::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<Loading> ops{{"OnUpdateConfirm", &Loading::OnUpdateConfirm},
                                            {"OnUpdateCancel", &Loading::OnUpdateCancel}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

// A negative result means not reached, whether the key is pending or not in the list at all.
// Callers test for 0 or more.
float Loading::Milestone(EventMsgType key) const {
  for (const auto& [k, v] : actiondic)
    if (k == key) return v;
  return -1.0f;
}

void Loading::SetMilestone(EventMsgType key) {
  const float now = engine::Time::realtimeSinceStartup();
  for (auto& [k, v] : actiondic)
    if (k == key) {
      v = now;
      return;
    }
  // Keys that Init did not list are appended on arrival, as happens with GDPRConfirm.
  actiondic.emplace_back(key, now);
}

// An empty list would count as complete, so this means something only after Init has entered the
// milestones.
bool Loading::AllMilestonesIn() const {
  return std::none_of(actiondic.begin(), actiondic.end(), [](const auto& p) { return p.second < 0.0f; });
}

std::vector<std::string> Loading::MissingMilestones() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : actiondic)
    if (v < 0.0f) out.emplace_back(engine::EnumToString(k));
  // The privacy step joins the list only once it is done, so while pending it has to be reported
  // from its own flag.
  if (!updateCheckComplete) out.emplace_back("GDPRConfirm");
  return out;
}

void Loading::Init(bool fistTime) {
  if (!fistTime) return;
  tmarr.assign(static_cast<size_t>(tmcount), 0.0f);
  actiondic.clear();
  for (EventMsgType k : {EventMsgType::LocationReady, EventMsgType::SoundReady, EventMsgType::TableCSVReady,
                         EventMsgType::LoadLocalData, EventMsgType::StartLoadLocation,
                         EventMsgType::LoadingCompleteGameRes, EventMsgType::LoadingCompleteGameLevel})
    actiondic.emplace_back(k, -1.0f);
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  matchMgr = WorldModelLocator::InitModelInstance<MatchMgr>(_world);
  if (wndMgr) {
    wndSession = &wndMgr->GetSessionComponent();
    // Stays set for the whole of start-up; OnPlay clears it when the map is ready.
    wndSession->waitLoadingLoc = true;
  }
  engine::GameObject* go = &gameObject();
  if (eventMgr) {
    eventMgr->AddSender(go, EventMsgType::LoadingSceneComplete);
    eventMgr->AddReceiver(go, EventMsgType::SplashSceneDestroy,
                          [](engine::GameObject*, const std::any&) { CDebug::Log("Loading: SplashSceneDestroy"); });
    // Each milestone counts once: a repeated message must not overfill the bar.
    eventMgr->AddReceiver(go, EventMsgType::TableCSVReady, [this](engine::GameObject*, const std::any&) {
      if (Milestone(EventMsgType::TableCSVReady) >= 0.0f) return;
      CDebug::Log("Loading: TableCSVReady");
      SetMilestone(EventMsgType::TableCSVReady);
      lastval += kShareTables;
      // Player data is requested from here, so it starts loading after the tables have arrived.
      OnCSVTablesLoaded();
    });
    eventMgr->AddReceiver(go, EventMsgType::LoadLocalData, [this](engine::GameObject*, const std::any&) {
      if (Milestone(EventMsgType::LoadLocalData) >= 0.0f) return;
      CDebug::Log("Loading: LoadLocalData");
      SetMilestone(EventMsgType::LoadLocalData);
      lastval += kShareLocal;
    });
    eventMgr->AddReceiver(go, EventMsgType::LocationReady, [this](engine::GameObject*, const std::any&) {
      if (Milestone(EventMsgType::LocationReady) >= 0.0f) return;
      CDebug::Log("Loading: LocationReady");
      SetMilestone(EventMsgType::LocationReady);
      lastval += kShareLocation;
      CDebug::LogFormat(LogColor::cyan, "[Loading] LocationReady: time={0}", Milestone(EventMsgType::LocationReady));
      if (wndMgr) wndMgr->CreateWaitLoading();
      if (matchMgr) matchMgr->PrepareLastGameData();
    });
    eventMgr->AddReceiver(go, EventMsgType::SoundReady, [this](engine::GameObject*, const std::any&) {
      if (Milestone(EventMsgType::SoundReady) >= 0.0f) return;
      CDebug::Log("Loading: SoundReady");
      SetMilestone(EventMsgType::SoundReady);
      lastval += kShareSound;
      CDebug::LogFormat(LogColor::cyan, "[Loading] SoundReady: time={0}", Milestone(EventMsgType::SoundReady));
    });
    eventMgr->AddReceiver(go, EventMsgType::AddLoadingVal, [this](engine::GameObject*, const std::any& data) {
      // The pointer form of any_cast gives null for a payload that is not a float, so such a
      // message is ignored and does not throw.
      if (const float* v = std::any_cast<float>(&data)) lastval += *v;
    });
  }
  sliderval = lastval = 0.0f;
  if (engine::Transform* t = GetWidget("Bottom/Container1/Slider")) {
    slider = t->gameObject().GetComponent<engine::Slider>();
    if (slider) slider->SetValueWithoutNotify(0.0f);
  }
  sliderTr = GetWidget("Bottom/Container1");
  gdprTr = GetWidget("Terms");
  if (gdprTr) gdprTr->gameObject().SetActive(false);
  updateTr = GetWidget("Update");
  if (updateTr) updateTr->gameObject().SetActive(false);
  SetImageSize();
  loadingComplete = false;
  // Starts the time limit. CheckTimeLimit treats a negative value as not started, so no timeout
  // can occur before this point.
  startClock_ = Now();
}

// The picture is a square as high as the root canvas.
void Loading::SetImageSize() {
  CameraComponent* cam = wndMgr ? wndMgr->GetCameraCmp() : nullptr;
  if (!cam || !cam->canvas) {
    CDebug::Log("SetImageSize CameraComponent is null");
    return;
  }
  engine::Transform* t = GetWidget("Image");
  auto* rt = t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
  auto* root = dynamic_cast<engine::RectTransform*>(&cam->canvas->transform());
  if (!rt || !root) return;
  const float side = root->rect().height;
  rt->sizeDelta = {side, side};
}

void Loading::OnShow() {
  canClose = true;
  StartInteractive(false);
  gameObject().SetActive(true);
  // The still picture is removed after this window has become active, so there is no empty moment
  // between the two.
  if (engine::GameObject* still = engine::GameObject::Find("Canvas/LoadingImage")) engine::Object::Destroy(still);
}

void Loading::OnCSVTablesLoaded() {
  if (dataMgr) dataMgr->StartLoadLocalData();
}

// Run once the settings are in. The privacy step needs no dialog in this program: it is confirmed
// here, and the confirmation is saved with the settings.
void Loading::CheckAppVersion() {
  // Called each frame, this does nothing until the settings are loaded, and updateCheckComplete
  // then keeps it from running twice.
  if (updateCheckComplete || !dataMgr || !dataMgr->IsLoadSettingsComplete()) return;
  versionCheked = true;
  isgdpr_show = true;
  dataMgr->SetGdprConfirm(true);
  dataMgr->SaveSettings();
  lastval += kShareGdpr;
  SetMilestone(EventMsgType::GDPRConfirm);
  if (eventMgr) eventMgr->AddSender(&gameObject(), EventMsgType::GDPRConfirm);
  // OnUpdate asks whether these resources are loaded only after updateCheckComplete is set below,
  // so the question cannot come before the request.
  if (matchMgr) matchMgr->LoadGameRes();
  needUpdate = false;
  updateCheckComplete = true;
}

// Called each frame once the resources are in, but acts a single time, after both the tables and
// the local data have arrived. Choosing the location reads the player data, so an earlier start
// would choose from incomplete data.
void Loading::StartLocation() {
  if (locationStarted || !locMgr || !dataMgr) return;
  if (Milestone(EventMsgType::TableCSVReady) < 0.0f || Milestone(EventMsgType::LoadLocalData) < 0.0f) return;
  locationStarted = true;
  // A finished location moves the player on before anything is created, so the new map is the one
  // that opens. Clearing the complete flag keeps the same step from being taken again for the new
  // location.
  if (dataMgr->IsPlayerLocComplete() && locMgr->IsNextStageReady()) {
    dataMgr->ClearPlayerDataOnNextLoc();
    dataMgr->SetPlayerPlayLoc(LocationMgr::GetNextLoc(dataMgr->GetPlayerLoc()));
    dataMgr->SetPlayerLocComplete(false);
  }
  BaseLocation* loc = nullptr;
  // The challenge opens only when all three conditions hold: a challenge id, an active local
  // challenge and a start from its notification.
  if (dataMgr->GetChallengeId() > 0 && dataMgr->IsLocalChallengeActive() && GlobalUtilites::IsChallengeStartNotification()) {
    CDebug::LogFormat(LogColor::yellow, "challenge problem: start load location");
    loc = locMgr->CreateLocation(LocationClass::ChallengeLocation);
  }
  if (!loc) {
    // Without a challenge location to open, the player's map stands in: the start must reach a location.
    CDebug::LogFormat(LogColor::yellow, "start load location [{0}]", engine::EnumToString(dataMgr->GetPlayerLoc()));
    loc = locMgr->CreateLocation<MainLocation>();
  }
  SetMilestone(EventMsgType::StartLoadLocation);
}

void Loading::OnUpdate() {
  if (loadingComplete) return;
  CheckTimeLimit();
  // After a timeout the start-up stands still behind the error panel, even if late milestones
  // still arrive.
  if (timedOut) return;
  CheckAppVersion();
  if (Milestone(EventMsgType::LoadingCompleteGameRes) < 0.0f && matchMgr && updateCheckComplete &&
      matchMgr->IsGameResLoadComplete()) {
    // The finished load is wrapped up once and the rest of this frame is skipped, so the location
    // starts on the next one.
    ObjectPoolHelper::SetPoolParentTr();
    matchMgr->ClearGameResComponent();
    SetMilestone(EventMsgType::LoadingCompleteGameRes);
    return;
  }
  if (Milestone(EventMsgType::LoadingCompleteGameRes) >= 0.0f) StartLocation();
  // The bar moves by a fixed step per frame until it passes the target, and completion is tested
  // only in frames where it is already ahead. Start-up therefore does not end before the bar has
  // caught up.
  if (sliderval <= lastval) {
    sliderval += deltaval;
    // The shares add up to 0.95, or 1.10 with the privacy step, and AddLoadingVal can add more, so
    // the shown value is capped at 1.
    if (slider) slider->SetValueWithoutNotify(std::min(sliderval, 1.0f));
  } else {
    if (matchMgr && matchMgr->is_data_complete && Milestone(EventMsgType::LoadingCompleteGameLevel) < 0.0f)
      SetMilestone(EventMsgType::LoadingCompleteGameLevel);
    if (AllMilestonesIn() && updateCheckComplete && !needUpdate) {
      // Five settling frames note their frame times, the sixth marks them taken, the seventh plays.
      if (curtmcount < tmcount) {
        // The index stays below tmcount, the size Init gave the array.
        tmarr[static_cast<size_t>(curtmcount++)] = engine::Time::unscaledDeltaTime();
      } else if (!getsmoothtime) {
        getsmoothtime = true;
      } else {
        // Set before OnPlay so that later updates return at once and the map is not opened twice.
        loadingComplete = true;
        OnPlay();
        return;
      }
    }
  }
  // The activity test keeps the panels from being switched again on each frame while the update
  // question is up.
  if (updateCheckComplete && needUpdate && updateTr && !updateTr->gameObject().activeSelf()) {
    updateTr->gameObject().SetActive(true);
    if (gdprTr) gdprTr->gameObject().SetActive(false);
  }
}

void Loading::CheckTimeLimit() {
  if (timedOut || startClock_ < 0.0f || Now() - startClock_ < kTimeLimit) return;
  // Set first, so the report is built and shown a single time.
  timedOut = true;
  std::string line = "start-up stopped after 30 s; missing:";
  for (const std::string& m : MissingMilestones()) line += " " + m;
  // Tells a location that was not started apart from one that was started but did not report
  // ready; the second case can name the object.
  if (locMgr && !locationStarted) line += "; no location was started";
  else if (locMgr && Milestone(EventMsgType::LocationReady) < 0.0f)
    if (BaseLocation* loc = locMgr->GetCurrentLocObj())
      line += engine::Format("; the location [{0}] never became ready", loc->gameObject().name);
  if (auto* load = WorldModelLocator::GetModelInstance<LoadMgr>())
    for (const std::string& f : load->failedPaths) line += engine::Format("; missing file [{0}]", f);
  // Uses the window's own transform when it has no body to hold the panel.
  ShowStartErrorPanel(bodytr.get() ? bodytr.get() : &transform(), line);
}

// Ends the wait, books the application start, shows the location's panel, records the moment the
// map appeared and then closes. The start-up mark is set first so that LocationStart receives that
// same time.
void Loading::OnPlay() {
  if (wndSession) wndSession->waitLoadingLoc = false;
  if (dataMgr) {
    dataMgr->SetApplicationFistStartTime();
    dataMgr->AddApplicationStartCount();
    if (dataMgr->CheckUptime()) dataMgr->SaveData();
  }
  // A first level already opening over the map keeps the field clear: the level's exit shows the panel.
  const bool levelOpening = matchMgr && (matchMgr->IsGameStarted() || !_world->GetFilter<ShowGameComponent>().IsEmpty());
  if (!levelOpening && locMgr)
    if (BaseLocation* loc = locMgr->GetCurrentLocObj()) loc->ShowPanel();
  StartupReady::Mark(engine::Time::realtimeSinceStartup());
  LocationStart::MarkShown(StartupReady::Time());
  CDebug::LogFormat(LogColor::cyan, "[Loading] map shown: time={0}", StartupReady::Time());
  canClose = true;
  CloseWindow();
  // The map music is left out when the player is in core gameplay.
  if (dataMgr && !dataMgr->IsCoreGameplay())
    if (soundMgr) soundMgr->PlayMusic(SoundName::loc01);
}

// The window and its object go only when the 0.3 s fade has ended; without a tween manager or a
// canvas group the same clean-up runs at once, so the window cannot be left standing.
void Loading::OnClose() {
  if (eventMgr) eventMgr->AddSender(nullptr, EventMsgType::StartCameraScroll);
  StartInteractive(false);
  auto finish = [this] {
    if (wndMgr) {
      wndMgr->DestroyWindow(wndId);
      wndMgr->ClearWaitLoading();
    }
    engine::Object::Destroy(&gameObject());
  };
  engine::CanvasGroup* cg = canvasGroup.get();
  if (!tweenMgr || !cg) {
    finish();
    return;
  }
  TweenMgrExtension::OnComplete(tweenMgr->CGAlpha(cg, 1.0f, 0.0f, 0.3f), &gameObject(), finish);
}

void Loading::OnDestroy() {
  // The receivers capture this window, so leaving them registered would let a later message call
  // into a destroyed object.
  if (eventMgr) eventMgr->RemoveReceiver(&gameObject());
  // The field waits for the loading window's end: a window taken down before its fade ended must not
  // leave that wait behind.
  if (auto* wnd = WorldModelLocator::GetInstance<WindowMgr>()) wnd->ClearWaitLoading();
  if (auto* load = WorldModelLocator::GetInstance<LoadMgr>())
    load->CreateUnloadActComponent(LoadType::Resources, "Loading/Loading/Loading", ObjectType::Default);
  // The lookup confirms that the tween manager still exists at this point. The wait has no owner
  // and its callback captures nothing, because this window will be gone when it runs 0.1 s later.
  if (tweenMgr && WorldModelLocator::GetInstance<TweenMgr>())
    tweenMgr->Wait(0.1f, nullptr, [] {
      CDebug::LogFormat(LogColor::green, "unload unused assets");
      engine::Resources::UnloadUnusedAssets();
    });
}

// Clearing needUpdate is what lets OnUpdate finish the start; hiding the panel alone would leave
// it waiting.
void Loading::OnUpdateConfirm() {
  needUpdate = false;
  if (updateTr) updateTr->gameObject().SetActive(false);
}

// Declining has the same effect as confirming: the panel goes and loading continues.
void Loading::OnUpdateCancel() { OnUpdateConfirm(); }

void Loading::OnLoadingNeedUpdate(engine::GameObject*, const std::any& data) {
  const bool* v = std::any_cast<bool>(&data);
  CDebug::LogFormat(LogColor::green, "{0}: OnLoadingNeedUpdate {1}", "Loading", v && *v);
  // A payload that is false or not a bool changes neither panel.
  if (v && *v) {
    if (updateTr) updateTr->gameObject().SetActive(true);
    if (gdprTr) gdprTr->gameObject().SetActive(false);
  }
}

// Makes the same request as the LocationReady receiver, for callers that need it without that
// message.
void Loading::StartLoadLastGameData() {
  if (matchMgr) matchMgr->PrepareLastGameData();
}
