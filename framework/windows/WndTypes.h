#pragma once
// Records of the window layer: requests, live windows, the window session, the plane and blur
// records, and the shared camera record. Plain records; each lives on an entity of its own.
#include <cstdint>
#include <string>
#include <typeindex>

#include "engine/render/BlurEffect.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/util/Enum.h"

class BaseWindow;

namespace Velk::Utilites {

#define WND_TYPE_VALUES(X) \
  X(none, 0) X(window, 1) X(console, 2) X(tips, 3) X(dialog, 4) X(dialogwithtop, 5) X(label, 6) X(lockscreen, 7)
ENGINE_ENUM(WndType, int32_t, WND_TYPE_VALUES);
#undef WND_TYPE_VALUES

#define WND_ACT_TYPE_VALUES(X) \
  X(none, 0) X(loading, 1) X(show, 2) X(hide, 3) X(close, 4) X(before, 5) X(unload, 6)
ENGINE_ENUM(WndActType, int32_t, WND_ACT_TYPE_VALUES);
#undef WND_ACT_TYPE_VALUES

#define WND_START_STATE_VALUES(X) X(show, 0) X(hide, 1)
ENGINE_ENUM(WndStartState, int32_t, WND_START_STATE_VALUES);
#undef WND_START_STATE_VALUES

#define INTERACTIVE_STATE_VALUES(X) X(none, 0) X(start, 1) X(end, 2)
ENGINE_ENUM(InteractiveState, int32_t, INTERACTIVE_STATE_VALUES);
#undef INTERACTIVE_STATE_VALUES

#define WND_SESSION_STATE_VALUES(X) X(start, 0) X(end, 1)
ENGINE_ENUM(WndSessionState, int32_t, WND_SESSION_STATE_VALUES);
#undef WND_SESSION_STATE_VALUES

// A window class: the C++ type of its behaviour. `NoWndClass` stands for "no class".
using WndClass = std::type_index;
inline const WndClass NoWndClass{typeid(void)};

// A pending window request.
struct WndActComponent {
  WndStartState startstate = WndStartState::show;
  WndType wndtype = WndType::none;
  WndClass stype = NoWndClass;
  std::string assetname;
  engine::Ref<BaseWindow> obj;
  uint32_t prevId = 0;
  uint32_t id = 0;
  InteractiveState interactiveState = InteractiveState::start;
};

// A live window.
struct WndComponent {
  WndType wndtype = WndType::none;
  WndClass stype = NoWndClass;
  std::string wndname;
  engine::Ref<BaseWindow> obj;
  WndStartState startstate = WndStartState::show;
  WndActType acttype = WndActType::none;
  uint32_t id = 0;
  uint32_t prevId = 0;
  InteractiveState interactiveState = InteractiveState::start;
  bool ready = false;
};

// The one window-session record.
struct WndSessionComponent {
  uint32_t lastActivatedWndId = 0;
  WndSessionState state = WndSessionState::start;
  bool waitLoadingLoc = false;
  bool IsInteractive() const { return state == WndSessionState::start && !waitLoadingLoc; }
};

// While one exists the back plane's fade stands still.
struct WndWaitComponent {};
// While it exists a console does not become interactive.
struct WaitConsoleComponent {};

struct BackPlaneComponent {
  float curMoveTime = 0.0f;
  bool downonly = false;
};

struct FrontPlaneComponent {
  float curMoveTime = 0.0f;
  bool enable = false;
};

struct BlurCamera3dComponent {
  bool isshow = false;
  bool init = false;
  bool active = false;
  float tmshow = 0.0f;
  float curtmshow = 0.0f;
  float curblurval = 0.0f;
  float from = 0.0f;
  float to = 0.0f;
  engine::Ref<engine::GameObject> blurgo;
  engine::Ref<engine::BlurEffect> blurcmp;
};

}  // namespace Velk::Utilites

// The single camera record: made with the root canvas by the window system, the cameras filled in by
// the map camera system.
struct CameraComponent {
  engine::Ref<engine::Transform> camera3dTr;
  engine::Ref<engine::Camera> camera3d;
  engine::Ref<engine::Camera> camera2d;
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::GraphicRaycaster> raycaster;
  engine::Ref<engine::EventSystem> eventsys;
  bool ismainlist = false;
};
