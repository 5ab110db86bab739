#pragma once
// The tutorial tip of the meta screens (kind tips, template "Tips"): it darkens the screen, lifts
// chosen widgets of another live window above its dark back (their own canvas at the tips order),
// points at them with an arrow, shows a localised text in a bubble and waits for a tap. A tap on a
// required widget is passed on to it, so the player both closes the tip and does what it teaches:
// once, by the tip itself where it passes taps on (it holds the button's own click meanwhile), else by
// the button.
// Closing marks the tip complete (a story tip also completes its node) and restores every widget.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventTrigger.h"
#include "framework/windows/BaseWindow.h"
#include "framework/windows/WndTypes.h"
#include "meta/story/LocNodeGraph.h"

class CanvasSorter;
namespace Velk::Utilites {
class LocationMgr;
}  // namespace Velk::Utilites

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class GraphicRaycaster;
class Text;
class Image;
}  // namespace engine

// One tutorial tip: which window's widgets it lifts, points at and waits for, and how it looks.
struct CustomTipsData {
  int32_t id = 0;
  std::string wndName;
  std::vector<std::string> path_to_canvas_obj;
  std::vector<std::string> path_to_arrow_obj;
  std::vector<std::string> path_to_btn_obj;
  bool isnext_task_activate = false;
  bool isrequired = false;
  WndElAnchor anchor = WndElAnchor::none;
  TipsTarget target = TipsTarget::WndWidget;
  engine::Vector2 bodyPos;
  engine::Vector2 arrowPos;
  float arrowAngle = 0.0f;
  std::string lockey;
  bool enable_dark_back = false;
  bool enable_scale_show = false;
  bool enable_arrow = true;
  bool click_from_raycaster = false;
  float tm_show = 0.15f;
  float tm_wait_close = 0.0f;

  // The built-in tips 1 ... 17: 11, 12, 15 and 17 are empty records, 13 and any other id none.
  static std::optional<CustomTipsData> GetTipsData(int32_t id);
};

class CustomTips : public BaseWindow {
 public:
  struct CanvasInfo {
    std::string obj_path;
    engine::Ref<engine::GameObject> obj_go;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<CanvasSorter> canvas_sorter;
    engine::Ref<engine::GraphicRaycaster> graphic_raycaster;
    engine::Ref<engine::EventTrigger> trigger;
    std::shared_ptr<engine::EventTrigger::Entry> begindragtrigger, dragtrigger, enddragtrigger, clicktrigger;
    bool iscanvas = false, iscanvas_sorter = false, isgraphic_raycaster = false, istrigger = false;
    int32_t old_depth = -1;
    bool old_override = false;
    // The widget's rectangle before the tip gave it a canvas: a canvas with none above it is a root,
    // which the engine stretches over the screen; the rectangle comes back with the canvas gone.
    struct Rect {
      engine::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
      engine::Vector3 localPosition, localScale;
      engine::Quaternion localRotation;
    };
    std::optional<Rect> old_rect;
    // A tip that passes a tap on itself holds the button's own click handling while it lifts it: its
    // Button component and the click entries that were on its trigger (at their places there).
    engine::Ref<engine::Button> held_button;
    std::vector<std::pair<size_t, std::shared_ptr<engine::EventTrigger::Entry>>> held_entries;
  };
  struct BtnInfo {
    std::string path;
    engine::Ref<engine::GameObject> go;
  };

  Velk::Utilites::LocationMgr* locMgr = nullptr;
  CustomTipsData tipsData;
  int32_t node_id = -1;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Transform> tipsBodyTr;
  engine::Ref<engine::Canvas> bodyCanvas, arrow1Canvas;
  engine::Ref<engine::CanvasGroup> bodycg, arrowcg;
  engine::Ref<engine::Transform> arrowTr;
  bool iscreate_reycaster = false;
  std::vector<CanvasInfo> canvas_info_arr;
  std::vector<BtnInfo> btn_info_arr;
  std::vector<engine::RaycastResult> results;
  bool isdragged = false;
  std::optional<engine::PointerEventData> lastDragData;
  engine::Ref<engine::GameObject> backImage;
  float tm_wnd_show = 0.0f;
  engine::Ref<engine::GraphicRaycaster> mainRaycaster;
  bool dragOnButtons = false;  // the running drag began on the tip's buttons

  void SetTipsData(CustomTipsData data);
  void SetTipsData(CustomTipsData data, int32_t node);
  int32_t GetTipsId() const { return tipsData.id; }
  bool IsHideCoinsToMp() const { return tipsData.id == 1 || tipsData.id == 7 || tipsData.id == 9; }

  void Init(bool fistTime) override;
  void OnShow() override;
  void OnClose() override;
  void OnHide() override;
  void OnUpdate() override;
  engine::Routine OnJournalCor(std::string key) override;
  void OnJournalNext() override;
  void OnDestroy() override;

  // The tap: answers whether one of the tip's buttons was hit.
  bool OnClickClose(engine::GraphicRaycaster* raycaster, engine::PointerEventData& e, bool passOn);
  void OnBeginDragTips(engine::GraphicRaycaster* raycaster, engine::PointerEventData& e);
  void OnDragTips(engine::GraphicRaycaster* raycaster, engine::PointerEventData& e);
  void OnEndDragTips(engine::GraphicRaycaster* raycaster, engine::PointerEventData& e);

  bool IsButton(const engine::GameObject* go) const;
  bool closing = false;

  // A widget a tip can point at: active, with something of it drawn (an active graphic in it or
  // under it). A header whose body is hidden or a button whose container is off is not.
  static bool IsWidgetShown(const engine::Transform* widget);

 private:
  void PlaceBody();
  // Shifts the placed bubble back inside the tips window (stretched over the screen) where the table's
  // offset from its widget takes it past an edge.
  void KeepBodyOnScreen();
  void LiftWidgets();
  void RestoreWidgets(bool now);
  void EndCoinFlights();
  void PressButton(engine::GameObject* go);
  void ScheduleNextTask();
  void CloseNow();
  engine::GameObject* ButtonHit(engine::GraphicRaycaster* raycaster, const engine::PointerEventData& e);
  bool DragTips() const { return tipsData.id == 2 || tipsData.id == 3; }
  bool IsHeld(const engine::Button* b) const;
  void HoldClicks(CanvasInfo& info);
  static void ReleaseClicks(CanvasInfo& info);
};
