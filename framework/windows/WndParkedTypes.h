#pragma once
// Small one-shot and state records that belong to no single window: tutorial highlights of console
// buttons, queued tips, the main panel's slides and input lock, coin flights, the challenge badge,
// loading waits and the editor's context menu. WindowMgr makes and removes them; the owning windows
// play them.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/DataEnums.h"
#include "engine/math/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/util/Enum.h"
#include "framework/core/FieldEnums.h"

#define TOP_ON_START_VALUES(X) X(none, 0) X(top_on_start, 1) X(top_on_end, 2)
ENGINE_ENUM(TopOnStart, int32_t, TOP_ON_START_VALUES);
#undef TOP_ON_START_VALUES

#define SHOW_TOP_TASK_TYPE_VALUES(X) X(open_levelstart, 0) X(level_win, 1)
ENGINE_ENUM(ShowTopTaskType, int32_t, SHOW_TOP_TASK_TYPE_VALUES);
#undef SHOW_TOP_TASK_TYPE_VALUES

struct GCBtnTipsComponent {
  TipsGCBtnType btntype = TipsGCBtnType::none;
  bool isup = false;
  bool isdoneP = false;
  bool isdoneL = false;
  bool ready = false;
  engine::Ref<engine::Canvas> canvasP;
  engine::Ref<engine::GraphicRaycaster> reycasterP;
  engine::Ref<engine::EventTrigger> triggerP;
  std::shared_ptr<engine::EventTrigger::Entry> trigger_entry;
};

struct GCBtnBoosterComponent {
  int32_t booster_index = 0;
  bool isshow = false;
  bool is_move_top_panel = false;
  bool isdoneP = false;
  bool isdoneL = false;
  bool ready = false;
  engine::Ref<engine::Canvas> canvasP;
  engine::Ref<engine::GraphicRaycaster> reycasterP;
  engine::Ref<engine::EventTrigger> triggerP;
  std::shared_ptr<engine::EventTrigger::Entry> trigger_entry;
  float tmcountmove = 0.0f;
  float curtmmove = 0.0f;
};

struct WaitTipsComponent {
  int32_t nodeId = 0;
  std::string lockey;
  std::string wndName;
  std::string widgetPath;
  float tmcountmove = 0.0f;
  float curtmmove = 0.0f;
};

struct CustomTipsComponent {
  int32_t id = 0;
};

struct UIDataInfinityComponent {
  Velk::Utilites::PlayerItemType itemtype = Velk::Utilites::PlayerItemType::none;
};

struct BlockMainPanelTweenComponent {
  TopOnStart top_on_start = TopOnStart::none;
  bool bank_on_start = false;
  bool chest_on_start = false;
};

// While it exists the main panel's buttons open no window.
struct InteractiveMainPanelComponent {};
// The main panel is to take input again.
struct StartInteractiveMainPanel {};

struct ShowTaskMainPanel {
  int32_t num = 0;
  float curtmwait = 0.0f;
  float tmcountwait = 0.0f;
  float curtmmove = 0.0f;
  float tmcountmove = 0.0f;
  bool iscomplete = false;
  ShowTopTaskType show_type = ShowTopTaskType::open_levelstart;
  engine::Vector2 task_hidepos;
  engine::Vector2 top_showpos;
};

struct HideTaskMainPanel {
  float curtmwait = 0.0f;
  float tmcountwait = 0.0f;
  float curtmmove = 0.0f;
  float tmcountmove = 0.0f;
  engine::Vector2 task_startpos;
  engine::Vector2 task_curpos;
  engine::Vector2 top_startpos;
  engine::Vector2 top_curpos;
};

struct StartBtnPlayMainPanel {
  bool wait = false;
  bool init = false;
  bool init_text = false;
  float tmwait = 0.0f;
  float curtmwait = 0.0f;
  float tmmove = 0.0f;
  float curtmmove = 0.0f;
  int32_t start_level = 0;
};

struct ShowChatNotify {
  float curtmmove = 0.0f;
  float tmcountmove = 0.0f;
  float curtmwait = 0.0f;
  float tmcountwait = 0.0f;
  bool eneble = false;
};

struct CoinsMainPanelComponent {
  bool init = false;
  bool complete = false;
  bool isstart_sound = false;
  bool issound = false;
  float tmcountmove = 0.0f;
  float curtmmove = 0.0f;
  float coins_curtmmove = 0.0f;
  int32_t coins = 0;
  int32_t coins_start = 0;
  bool isplaybtn = false;
  bool isfreecoinsbtn = false;
  int32_t activate_custom_tips = -1;
};

// Ends the coin flight.
struct CoinsMainPanelClearComponent {};

struct ChalBeginComponent {
  engine::Ref<engine::Transform> tr;
  bool is_play = false;
  engine::Vector2 from_pos;
  float tmwait = 0.0f;
  float curtmwait = 0.0f;
  float tmwaitscale = 0.0f;
  float curtmwaitscale = 0.0f;
  float tmscale = 0.0f;
  float curtmscale = 0.0f;
  float tmmove = 0.0f;
  float curtmmove = 0.0f;
  float tmwaitplay = 0.0f;
  float curtmwaitplay = 0.0f;
  bool is_wait_play = false;
};

// Wait for the loading window to close.
struct WaitLoadingCloseComponent {};

struct LevelStartCondComponent {
  bool bytap_loc = false;
};

struct EditorMenuComponent {
  int32_t id = 0;
  engine::Vector2 pos;
  engine::Ref<engine::Behaviour> obj;  // the menu's EditorMenu behaviour
  engine::Ref<engine::GameObject> go;  // the menu's object, destroyed with the record
  bool created = false;
};
