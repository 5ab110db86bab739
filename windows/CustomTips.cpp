/*
 * Shows a tutorial tip over another window: a bubble, an arrow and a few of that window's widgets
 * raised above the dark back. SetTipsData must come before Init, which finds the buttons, places
 * the bubble and lifts the widgets. Taps and drags go through ButtonHit, which decides whether a
 * button was meant, and end in CloseNow. What the tip changes on foreign widgets is recorded in
 * canvas_info_arr, and RestoreWidgets undoes it from there, either at the end of the closing fade
 * or in OnDestroy. The closing flag stops input and the timer once OnClose has begun.
 */
#include "windows/CustomTips.h"

#include <algorithm>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/tween/TweenMgr.h"
#include "windows/WndParts.h"
#include "framework/widgets/BaseButton.h"
#include "framework/widgets/UILocalization.h"
#include "framework/windows/WindowMgr.h"
#include "framework/windows/WndParkedTypes.h"
#include "meta/location/BaseLocation.h"
#include "meta/location/LocationMgr.h"

using namespace Velk::Utilites;

// ---- the built-in tips --------------------------------------------------------------------------

namespace {
const char* const kP = "Bottom/Container/ButtonPlay";
const char* const kS = "TopLeft/Container/Grid/ButtonChestStar/Button";
const char* const kF = "TopRight/Container/Grid/ButtonChestFun/Button";
const char* const kC = "TopLeft/Container/Grid/ButtonFreeCoins/Button";
const char* const kH = "Top/Container/Panel/Body/Life/ButtonHappy";
const char* const kB = "Center/Body/Bonuses/Bonus (1)";

// The three path lists are, in order, the widgets to lift, the widget that carries the bubble and
// arrow, and the buttons whose tap counts. Fields not passed here keep their defaults, and the
// cases below change them on the returned copy.
CustomTipsData Tip(int32_t id, const char* wnd, std::vector<std::string> lifted, std::vector<std::string> arrow,
                   std::vector<std::string> btns, bool required, WndElAnchor anchor, engine::Vector2 body,
                   engine::Vector2 arrowPos, float angle, const char* key, bool dark) {
  CustomTipsData d;
  d.id = id;
  d.wndName = wnd;
  d.path_to_canvas_obj = std::move(lifted);
  d.path_to_arrow_obj = std::move(arrow);
  d.path_to_btn_obj = std::move(btns);
  d.isrequired = required;
  d.anchor = anchor;
  d.bodyPos = body;
  d.arrowPos = arrowPos;
  d.arrowAngle = angle;
  d.lockey = key;
  d.enable_dark_back = dark;
  return d;
}
}  // namespace

// Tells two kinds of absence apart: 11, 12, 15 and 17 are known ids that give a
// default-constructed record, while an id outside the list gives nullopt.
std::optional<CustomTipsData> CustomTipsData::GetTipsData(int32_t id) {
  using A = WndElAnchor;
  switch (id) {
    case 1: return Tip(1, "MainPanel", {kP}, {kP}, {kP}, true, A::bottom, {0, 447}, {0, 207}, 0, "tips1", true);
    case 2:
    case 3:
      // Lifts nothing and names the scroll view's viewport as its button, so the drag handlers
      // find the ScrollRect on that object's parent.
      return Tip(id, "MainPanel", {}, {"Bottom/Container/Buttons/ImageGreen"},
                 {"Bottom/Container/Buttons/Scroll View/Viewport"}, true, A::bottom, {0, 387}, {0, 163}, 0,
                 id == 2 ? "tips21" : "tips22", false);
    case 4:
      return Tip(4, "MainPanel", {"Top/Container/Panel/Body/Life", kH}, {kH}, {kH}, false, A::top, {313, -380},
                 {128, -150}, 225, "tips20", true);
    case 5: {
      // Two widgets are lifted but only the first is also a button, so the second is raised to be
      // seen and gets no click handling.
      CustomTipsData d = Tip(5, "LevelStart", {kB, "Center/Body/HardLevel"}, {kB}, {kB}, true, A::center,
                             {210, -267}, {0, 180}, 0, "tips24", true);
      d.enable_scale_show = true;
      d.tm_show = 0.5f;
      return d;
    }
    case 6:
    case 7: {
      // The pair shares its place and differs in behaviour. Tip 6 is required, so only a tap on
      // the button closes it, and the tip passes that tap on itself; tip 7 closes on any tap and
      // leaves the button's own click handler in charge.
      CustomTipsData d = Tip(id, "MainPanel", {kS}, {kS}, {kS}, id == 6, A::bottom, {332, -498}, {0, -251}, 180,
                             id == 6 ? "tips26" : "tips27", true);
      d.click_from_raycaster = id == 6;
      return d;
    }
    case 8:
    case 9: {
      CustomTipsData d = Tip(id, "MainPanel", {kF}, {kF}, {kF}, id == 8, A::bottom, {-334, -498}, {0, -251}, 180,
                             id == 8 ? "tips28" : "tips29", true);
      d.click_from_raycaster = id == 8;
      return d;
    }
    case 10: return Tip(10, "MainPanel", {kC}, {kC}, {kC}, false, A::bottom, {364, -310}, {203, 0}, 270, "tips015", true);
    case 14: {
      CustomTipsData d = Tip(14, "MainPanel", {kC}, {kC}, {kC}, false, A::bottom, {364, -310}, {203, 0}, 270, "tips021", true);
      d.enable_arrow = false;
      // Besides closing on a tap, it closes by itself once it has been shown for more than 3 s.
      d.tm_wait_close = 3.0f;
      return d;
    }
    case 16:
      return Tip(16, "ChalLobby", {}, {}, {}, false, A::center, {0, -135}, {0, -430}, 0, "tips022", true);
    case 11:
    case 12:
    case 15:
    case 17: return CustomTipsData{};
    default: return std::nullopt;
  }
}

// ---- set-up -------------------------------------------------------------------------------------

void CustomTips::SetTipsData(CustomTipsData data) { SetTipsData(std::move(data), -1); }

// A node of -1 means that no task node waits for this tip; OnClose reports completion for nodes
// from 0 up.
void CustomTips::SetTipsData(CustomTipsData data, int32_t node) {
  tipsData = std::move(data);
  node_id = node;
}

namespace {
// Reuses a component the object already has, so a prefab that brings its own canvas or group does
// not end up with two.
template <class T>
T* GetOrAdd(engine::GameObject& go) {
  if (T* c = go.GetComponent<T>()) return c;
  return go.AddComponent<T>();
}

// An own canvas drawn at the tips order.
engine::Canvas* LiftCanvas(engine::GameObject& go) {
  // overrideSorting is what makes the order count for a nested canvas; without it the canvas would
  // be drawn in its parent's order.
  auto* c = GetOrAdd<engine::Canvas>(go);
  c->overrideSorting = true;
  c->sortingOrder = WindowMgr::GetTipsSortOrder();
  GetOrAdd<CanvasSorter>(go)->SetSortOrder(WindowMgr::GetTipsSortOrder());
  return c;
}
}  // namespace

void CustomTips::Init(bool fistTime) {
  if (!fistTime) return;
  CDebug::LogFormat("start custom tips: {0}", tipsData.id);
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  if (engine::Transform* t = GetWidget("body/Text")) text = t->gameObject().GetComponent<engine::Text>();
  tipsBodyTr = GetWidget("body");
  arrowTr = GetWidget("Arrow");
  if (engine::Transform* t = GetWidget("BackPanel")) backImage = &t->gameObject();
  if (tipsBodyTr) {
    bodycg = GetOrAdd<engine::CanvasGroup>(tipsBodyTr->gameObject());
    bodyCanvas = LiftCanvas(tipsBodyTr->gameObject());
  }
  if (arrowTr) {
    arrowcg = GetOrAdd<engine::CanvasGroup>(arrowTr->gameObject());
    arrow1Canvas = LiftCanvas(arrowTr->gameObject());
  }
  CameraComponent* cam = wndMgr ? wndMgr->GetCameraCmp() : nullptr;
  // The camera's own ray caster is preferred, then the one on its canvas object. If neither
  // exists, ButtonHit can still find buttons by their rectangles.
  if (!cam) engine::Log::Error("Tips: cant get canvas from CameraComponent");
  else mainRaycaster = cam->raycaster ? cam->raycaster.get()
                      : cam->canvas ? cam->canvas->gameObject().GetComponent<engine::GraphicRaycaster>() : nullptr;
  if (engine::Transform* t = GetWidget("ClosePanel")) {
    auto* trig = GetOrAdd<engine::EventTrigger>(t->gameObject());
    trig->AddEntry(engine::EventTriggerType::BeginDrag,
                   [this](engine::PointerEventData& e) { OnBeginDragTips(mainRaycaster.get(), e); });
    trig->AddEntry(engine::EventTriggerType::Drag, [this](engine::PointerEventData& e) { OnDragTips(mainRaycaster.get(), e); });
    trig->AddEntry(engine::EventTriggerType::EndDrag,
                   [this](engine::PointerEventData& e) { OnEndDragTips(mainRaycaster.get(), e); });
    trig->AddEntry(engine::EventTriggerType::PointerClick,
                   [this](engine::PointerEventData& e) { OnClickClose(mainRaycaster.get(), e, true); });
  }
  BaseWindow* target = wndMgr && !tipsData.wndName.empty() ? wndMgr->GetWindowObj(tipsData.wndName) : nullptr;
  if (target) {
    // The buttons are collected before LiftWidgets runs, because IsButton reads this list to
    // decide which lifted widgets receive click handling. A missing one is logged and skipped.
    for (const std::string& p : tipsData.path_to_btn_obj) {
      if (engine::Transform* t = target->GetWidget(p)) btn_info_arr.push_back({p, &t->gameObject()});
      else engine::Log::Error(engine::Format("CustomTips: can't find btn obj [{0}]", p));
    }
  }
  if (tipsData.target == TipsTarget::WndWidget) {
    // The order matters: the parent is chosen first because bodyPos and arrowPos are local to it,
    // and the clamp to the screen needs the bubble's final place.
    PlaceBody();
    if (tipsBodyTr) tipsBodyTr->SetLocalPosition({tipsData.bodyPos.x, tipsData.bodyPos.y, 0.0f});
    KeepBodyOnScreen();
    if (arrowTr) arrowTr->SetLocalPosition({tipsData.arrowPos.x, tipsData.arrowPos.y, 0.0f});
    LiftWidgets();
  }
  if (arrowTr) arrowTr->SetLocalEulerAngles({0.0f, 0.0f, tipsData.arrowAngle});
  if (text) text->text = LocalizationUtility::Get(tipsData.lockey);
  // The story tip's wait record holds the main panel's play button: the tip takes over from it.
  if (wndMgr) wndMgr->ClearWaitTips();
  if (!tipsData.enable_arrow && arrowTr) arrowTr->gameObject().SetActive(false);
  if (IsHideCoinsToMp()) EndCoinFlights();
  // A required tip none of whose buttons exists could never close: it closes on any tap instead.
  if (tipsData.isrequired && btn_info_arr.empty() && tipsData.tm_wait_close <= 0.02f) {
    std::string paths;
    for (const std::string& p : tipsData.path_to_btn_obj) paths += (paths.empty() ? "" : ", ") + p;
    engine::Log::Error(engine::Format("CustomTips: tip {0} has none of its buttons [{1}]: any tap closes it",
                                      tipsData.id, paths));
    // Relaxed only for a tip without a timer; the 0.02 s threshold is the one OnUpdate uses to
    // tell whether a timer is set.
    tipsData.isrequired = false;
  }
}

// Hangs the bubble and the arrow on the first arrow path's widget, so they move along with it. On
// each early return they stay children of the tips window, and the offsets set afterwards count
// from there.
void CustomTips::PlaceBody() {
  BaseWindow* target = wndMgr ? wndMgr->GetWindowObj(tipsData.wndName) : nullptr;
  // An arrow meant for a widget that is not there would point at empty space: without it the bubble
  // tells its text from the tips window itself.
  if (!target) {
    engine::Log::Error(engine::Format("Tips: can't find window [{0}]", tipsData.wndName));
    if (arrowTr && !tipsData.path_to_arrow_obj.empty()) arrowTr->gameObject().SetActive(false);
    return;
  }
  if (tipsData.path_to_arrow_obj.empty()) return;
  engine::Transform* w = target->GetWidget(tipsData.path_to_arrow_obj.front());
  if (!w) {
    engine::Log::Error(engine::Format("Tips: can't find widget [{0}]", tipsData.path_to_arrow_obj.front()));
    if (arrowTr) arrowTr->gameObject().SetActive(false);
    return;
  }
  if (!IsWidgetShown(w)) {
    engine::Log::Warning(engine::Format("Tips: widget [{0}] is hidden: the bubble shows without its arrow",
                                      tipsData.path_to_arrow_obj.front()));
    if (arrowTr) arrowTr->gameObject().SetActive(false);
    return;
  }
  // With false the local values are kept instead of the world position, so the scale and offset
  // are taken relative to the new parent.
  if (tipsBodyTr) tipsBodyTr->SetParent(w, false);
  if (arrowTr) arrowTr->SetParent(w, false);
}

// Moves only the bubble; the arrow keeps pointing at its widget. Corners 0 and 2 are opposite
// ones, lower left and upper right, so they give the low and high edge on both axes.
void CustomTips::KeepBodyOnScreen() {
  const auto* body = dynamic_cast<const engine::RectTransform*>(tipsBodyTr.get());
  const auto* screen = dynamic_cast<const engine::RectTransform*>(&transform());
  if (!body || !screen) return;
  engine::Vector3 b[4], w[4];
  body->GetWorldCorners(b);
  screen->GetWorldCorners(w);
  // Per axis: a bubble larger than the window, or a window without a size, stays where it was put.
  auto shift = [](float lo, float hi, float wlo, float whi) {
    // Written as a negation so that a NaN size ends here too. A bubble wider than the window is
    // left alone, since pulling in one edge would push the other out.
    if (!(whi > wlo) || hi - lo > whi - wlo) return 0.0f;
    if (lo < wlo) return wlo - lo;
    // In a window from 0 to 1080, a bubble from 900 to 1200 gets 1080 - 1200 = -120 and ends up at
    // 780 to 1080; one from -50 to 250 gets +50 from the line before.
    if (hi > whi) return whi - hi;
    return 0.0f;
  };
  const float dx = shift(b[0].x, b[2].x, w[0].x, w[2].x), dy = shift(b[0].y, b[2].y, w[0].y, w[2].y);
  if (dx != 0.0f || dy != 0.0f) tipsBodyTr->SetPosition(tipsBodyTr->position() + engine::Vector3{dx, dy, 0.0f});
}

// An active object is not enough: at least one graphic on it or below it must be enabled, active
// and not fully transparent. An empty container therefore counts as hidden.
bool CustomTips::IsWidgetShown(const engine::Transform* widget) {
  if (!widget || !widget->gameObject().activeInHierarchy()) return false;
  for (engine::Graphic* g : widget->gameObject().GetComponentsInChildren<engine::Graphic>())
    if (g->enabled() && g->gameObject().activeInHierarchy() && g->color.a > 0.0f) return true;
  return false;
}

// Raises each listed widget to the tips order and records what was there before. Flags such as
// iscanvas and isgraphic_raycaster mark components added here, which RestoreWidgets destroys; a
// canvas that already existed only gets its old values back.
void CustomTips::LiftWidgets() {
  if (tipsData.path_to_canvas_obj.empty()) return;
  BaseWindow* target = wndMgr ? wndMgr->GetWindowObj(tipsData.wndName) : nullptr;
  if (!target) {
    engine::Log::Error(engine::Format("CustomTips: can't find window [{0}]", tipsData.wndName));
    return;
  }
  for (const std::string& p : tipsData.path_to_canvas_obj) {
    engine::Transform* w = target->GetWidget(p);
    if (!w) {
      engine::Log::Error(engine::Format("CustomTips: can't find widget [{0}]", p));
      continue;
    }
    engine::GameObject& go = w->gameObject();
    CanvasInfo info;
    info.obj_path = p;
    info.obj_go = &go;
    if (auto* c = go.GetComponent<engine::Canvas>()) {
      info.canvas = c;
      info.old_depth = c->sortingOrder;
      info.old_override = c->overrideSorting;
      c->overrideSorting = true;
      c->sortingOrder = WindowMgr::GetTipsSortOrder();
    } else {
      // The rectangle is saved before the canvas is added, because the new canvas may take control
      // of it.
      if (const auto* rt = dynamic_cast<const engine::RectTransform*>(w))
        info.old_rect = CanvasInfo::Rect{rt->anchorMin, rt->anchorMax,         rt->pivot,
                                         rt->anchoredPosition, rt->sizeDelta, rt->localPosition(),
                                         rt->localScale(),     rt->localRotation()};
      auto* nc = go.AddComponent<engine::Canvas>();
      nc->overrideSorting = true;
      nc->sortingOrder = WindowMgr::GetTipsSortOrder();
      info.canvas = nc;
      info.iscanvas = true;
      auto* sorter = go.AddComponent<CanvasSorter>();
      sorter->SetSortOrder(WindowMgr::GetTipsSortOrder());
      info.canvas_sorter = sorter;
      info.iscanvas_sorter = true;
    }
    // A widget in its own canvas needs its own ray caster to receive taps. Widgets that are lifted
    // only to be seen get none.
    if (IsButton(&go)) {
      auto* rc = go.GetComponent<engine::GraphicRaycaster>();
      if (!rc) {
        rc = go.AddComponent<engine::GraphicRaycaster>();
        info.isgraphic_raycaster = true;
      }
      info.graphic_raycaster = rc;
      auto* trig = go.GetComponent<engine::EventTrigger>();
      if (!trig) {
        trig = go.AddComponent<engine::EventTrigger>();
        // A button's own trigger stays: its behaviour took it as its own.
        info.istrigger = go.GetComponent<BaseButton>() == nullptr;
      }
      info.trigger = trig;
      const bool passOn = tipsData.click_from_raycaster;
      engine::Ref<engine::GraphicRaycaster> rcRef = rc;
      // Must run before the tip's entry is added: it takes every click entry off the trigger and
      // would remove the tip's own as well.
      if (passOn) HoldClicks(info);
      // The entry is kept so that exactly this one can be removed later. passOn tells OnClickClose
      // whether it has to press the button itself, which is the case when the other click handlers
      // are held.
      info.clicktrigger = trig->AddEntry(engine::EventTriggerType::PointerClick, [this, rcRef, passOn](engine::PointerEventData& e) {
        OnClickClose(rcRef.get(), e, passOn);
      });
    }
    canvas_info_arr.push_back(std::move(info));
  }
}

// A tap on the lifted button reaches every click handler on it: the button's own and the tip's entry.
// The tip that passes the tap on itself must be the only one to take it, or one tap clicks twice.
void CustomTips::HoldClicks(CanvasInfo& info) {
  engine::GameObject* go = info.obj_go.get();
  if (!go) return;
  if (auto* b = go->GetComponent<engine::Button>(); b && b->enabled()) {
    // Only a button that was on is recorded, so the release does not switch on one that its window
    // had disabled.
    b->SetEnabled(false);
    info.held_button = b;
  }
  if (engine::EventTrigger* trig = info.trigger.get()) {
    auto& entries = trig->triggers;
    // Walks from the back so that each stored index is the position in the untouched list. From
    // [click A, drag, click B] it stores (2, B) and (0, A) and leaves [drag].
    for (size_t i = entries.size(); i-- > 0;) {
      if (!entries[i] || entries[i]->eventID != engine::EventTriggerType::PointerClick) continue;
      info.held_entries.emplace_back(i, entries[i]);
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Ascending order is what the release needs: each insertion then finds the earlier entries
    // already back in place.
    std::reverse(info.held_entries.begin(), info.held_entries.end());
  }
}

// Undoes HoldClicks. A second call changes nothing, because the held button and the held entries
// are cleared here.
void CustomTips::ReleaseClicks(CanvasInfo& info) {
  if (engine::Button* b = info.held_button.get()) b->SetEnabled(true);
  info.held_button = nullptr;
  if (engine::EventTrigger* trig = info.trigger.get()) {
    auto& entries = trig->triggers;
    // Following the example above, A goes back to 0, giving [A, drag], and B to 2, giving [A,
    // drag, B]. The clamp to the list's size covers a list that became shorter in the meantime.
    for (auto& [at, entry] : info.held_entries)
      entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(std::min(at, entries.size())), entry);
  }
  info.held_entries.clear();
}

bool CustomTips::IsHeld(const engine::Button* b) const {
  for (const CanvasInfo& info : canvas_info_arr)
    if (b && info.held_button.get() == b) return true;
  return false;
}

void CustomTips::OnDestroy() {
  // Gone without its close (unloaded with the screen): the window it served may live on, its lifted
  // widgets get back what the tip took (their clicks first of all) and lose the bubble and the arrow.
  if (!canvas_info_arr.empty()) RestoreWidgets(false);
  // Once PlaceBody has moved them under another window's widget, they would not go away with this
  // window, so they are destroyed by name. Those still below this transform go with it.
  for (engine::Transform* t : {tipsBodyTr.get(), arrowTr.get()})
    if (t && !t->IsChildOf(&transform())) engine::Object::Destroy(&t->gameObject());
}

// Returns each lifted widget to its recorded state and clears the list, so a later OnDestroy finds
// nothing left to restore. With now true the added components are gone at once; otherwise they go
// through the engine's deferred destroy.
void CustomTips::RestoreWidgets(bool now) {
  auto destroy = [now](engine::Object* o) {
    if (now) engine::Object::DestroyImmediate(o);
    else engine::Object::Destroy(o);
  };
  for (CanvasInfo& info : canvas_info_arr) {
    // The tip's own entry leaves first, so the trigger's list matches the one the held indices
    // were counted against.
    if (info.trigger && info.clicktrigger) info.trigger->RemoveEntry(info.clicktrigger);
    info.clicktrigger.reset();
    ReleaseClicks(info);
    // Asked before the canvas goes: only a root canvas had the engine take the rectangle over.
    const bool ownRoot = info.iscanvas && info.canvas && info.canvas->isRootCanvas();
    // The ray caster and the sorter go before the canvas they work with, and the canvas before its
    // widget's rectangle is written back.
    if (info.isgraphic_raycaster && info.graphic_raycaster) destroy(info.graphic_raycaster.get());
    if (info.iscanvas_sorter && info.canvas_sorter) destroy(info.canvas_sorter.get());
    if (info.iscanvas && info.canvas) destroy(info.canvas.get());
    else if (info.canvas) {
      info.canvas->sortingOrder = info.old_depth;
      info.canvas->overrideSorting = info.old_override;
    }
    if (info.istrigger && info.trigger) destroy(info.trigger.get());
    auto* rt = info.obj_go ? dynamic_cast<engine::RectTransform*>(&info.obj_go->transform()) : nullptr;
    if (ownRoot && rt && info.old_rect) {
      const CanvasInfo::Rect& r = *info.old_rect;
      rt->anchorMin = r.anchorMin;
      rt->anchorMax = r.anchorMax;
      rt->pivot = r.pivot;
      rt->sizeDelta = r.sizeDelta;
      // Set after the anchors, pivot and size, since the anchored position is measured from them.
      // The depth comes from the saved local position because the anchored one has only x and y.
      rt->SetAnchoredPosition3D({r.anchoredPosition.x, r.anchoredPosition.y, r.localPosition.z});
      rt->SetLocalRotation(r.localRotation);
      rt->SetLocalScale(r.localScale);
    }
  }
  canvas_info_arr.clear();
}

// Brings the coin flights to the main panel to their end state by putting both timers at the full
// duration and setting the flags. The entities stay in the filter; nothing is removed here.
void CustomTips::EndCoinFlights() {
  if (!_world) return;
  auto& f = _world->GetFilter<CoinsMainPanelComponent>();
  for (int i = 0; i < f.Count(); ++i) {
    auto& c = f.Get<CoinsMainPanelComponent>(i);
    c.init = true;
    c.complete = true;
    c.isstart_sound = true;
    c.issound = true;
    c.curtmmove = c.tmcountmove;
    c.coins_curtmmove = c.tmcountmove;
  }
}

// Children count as well, so a ray that hits a button's icon or label is taken as a hit on the
// button.
bool CustomTips::IsButton(const engine::GameObject* go) const {
  if (!go) return false;
  for (const BtnInfo& b : btn_info_arr)
    if (b.go && (b.go.get() == go || go->transform().IsChildOf(&b.go->transform()))) return true;
  return false;
}

// ---- taps and drags -----------------------------------------------------------------------------

engine::GameObject* CustomTips::ButtonHit(engine::GraphicRaycaster* raycaster, const engine::PointerEventData& e) {
  // Goes through the hits in the ray caster's order and returns the configured button object
  // rather than the child that was hit, because that object is the one PressButton searches for
  // its components.
  results.clear();
  if (raycaster) raycaster->Raycast(e, results);
  for (size_t i = 0; i < results.size(); ++i) {
    engine::GameObject* go = results[i].gameObject.get();
    CDebug::LogFormat("Tips: send onclick found index={0}, Widget={1}", static_cast<int32_t>(i), go ? go->name : "");
    if (!IsButton(go)) continue;
    for (const BtnInfo& b : btn_info_arr)
      if (b.go && (b.go.get() == go || go->transform().IsChildOf(&b.go->transform()))) return b.go.get();
  }
  // A lifted button draws in a canvas of its own, which the root's ray caster does not see: the
  // pointer over its rectangle counts as a hit.
  if (wndMgr)
    for (const BtnInfo& b : btn_info_arr)
      if (auto* rt = b.go ? dynamic_cast<engine::RectTransform*>(&b.go->transform()) : nullptr)
        if (b.go->activeInHierarchy() && wndMgr->IsScreenPosInsideRectTransform(*rt, e.position)) return b.go.get();
  return nullptr;
}

// The two button components are looked up separately, so an object may carry either kind.
void CustomTips::PressButton(engine::GameObject* go) {
  if (!go) return;
  CDebug::LogFormat("Tips: send onclick for {0}", go->name);
  if (auto* b = go->GetComponent<engine::Button>()) {
    // A held button is off while the tip lifts it: pressed as it would press itself when on.
    if (!IsHeld(b)) b->Press();
    else if (b->interactable && go->activeInHierarchy() && engine::CanvasGroupsAbove(*go).interactable) b->onClick.Invoke();
  }
  if (auto* bb = go->GetComponent<BaseButton>()) bb->Invoke("OnClick", {});
}

bool CustomTips::OnClickClose(engine::GraphicRaycaster* raycaster, engine::PointerEventData& e, bool passOn) {
  CDebug::LogFormat("Tips: On Click canClose={0}", canClose);
  // canClose is false until the show fade has ended, so an early tap is dropped; closing stops a
  // second tap during the closing fade.
  if (!canClose || closing) return false;
  if (DragTips()) {
    CDebug::Log("special tips 2 wait manual close");
    return false;
  }
  if (wndMgr) wndMgr->RemoveCustomTips(tipsData.id);
  // The hit decides the outcome. On a button, the tap is pressed through if passOn is set and the
  // tip closes. Beside it, an optional tip closes without a press and a required one stays open.
  engine::GameObject* hit = ButtonHit(raycaster, e);
  if (hit && passOn) PressButton(hit);
  if (!tipsData.isrequired || hit) {
    ScheduleNextTask();
    CloseNow();
  } else {
    CDebug::Log("no tips object try again");
  }
  return hit != nullptr;
}

void CustomTips::ScheduleNextTask() {
  // Captures nothing and looks the managers up again, because the tip may be destroyed by the time
  // this runs.
  auto check = [] {
    auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
    auto* loc = WorldModelLocator::GetModelInstance<LocationMgr>();
    if (!wnd) return;
    const bool acts = wnd->IsWndActExists();
    const WndClass shown = wnd->GetActiveWndSType(WndType::window);
    // The location goes on only when no window is open and none is about to act; a button press
    // that has just opened one leaves the next step to it.
    if (!acts && shown == NoWndClass) {
      CDebug::Log("Tips: CheckLocNextTask");
      if (BaseLocation* l = loc ? loc->GetCurrentLocObj() : nullptr) l->CheckInteractive();
    } else {
      CDebug::LogFormat("can' start next task IsWndActExists={0}, {1}", acts, WindowClasses::NameOf(shown));
    }
  };
  // The delay gives the press time to take effect before the check. The wait has no owner object,
  // so it does not depend on this window.
  if (tweenMgr) tweenMgr->Wait(0.1f, nullptr, check);
  else check();
}

void CustomTips::CloseNow() {
  // Set here because the journal can ask for a close while the show fade still holds canClose at
  // false.
  canClose = true;
  CloseWindow();
}

// Starts a drag only over one of the tip's buttons and passes it to the ScrollRect on that
// button's parent. dragOnButtons remembers the start, since it is what allows the tip to close at
// the end of the drag.
void CustomTips::OnBeginDragTips(engine::GraphicRaycaster* raycaster, engine::PointerEventData& e) {
  if (!DragTips() || closing) return;
  engine::GameObject* hit = ButtonHit(raycaster, e);
  if (!hit) return;
  if (wndMgr) wndMgr->RemoveCustomTips(tipsData.id);
  dragOnButtons = true;
  isdragged = true;
  // Kept so that a drag leaving the buttons can end with the last event that was still on them.
  lastDragData = e;
  if (engine::Transform* p = hit->transform().parent())
    if (auto* s = p->gameObject().GetComponent<engine::ScrollRect>()) s->OnBeginDrag(e);
}

void CustomTips::OnDragTips(engine::GraphicRaycaster* raycaster, engine::PointerEventData& e) {
  if (!DragTips() || !isdragged || closing) return;
  engine::GameObject* hit = ButtonHit(raycaster, e);
  if (!hit) {
    // The finger left the buttons: the drag ends there, with its last event.
    OnEndDragTips(nullptr, lastDragData ? *lastDragData : e);
    return;
  }
  lastDragData = e;
  // The tip receives the drag in place of the list, so each move has to be passed on or the list
  // would stand still.
  if (engine::Transform* p = hit->transform().parent())
    if (auto* s = p->gameObject().GetComponent<engine::ScrollRect>()) s->OnDrag(e);
}

void CustomTips::OnEndDragTips(engine::GraphicRaycaster*, engine::PointerEventData& e) {
  if (!DragTips() || !isdragged || closing) return;
  // Cleared first: when the finger has left the buttons and the drag was ended early, the real end
  // event that follows finds it false and is ignored.
  isdragged = false;
  if (wndMgr) wndMgr->RemoveCustomTips(tipsData.id);
  CDebug::Log("Tips Send drag to snap");
  // The end may come with the finger away from every button, so the first configured button, not a
  // hit, leads to the ScrollRect.
  engine::GameObject* first = btn_info_arr.empty() ? nullptr : btn_info_arr.front().go.get();
  if (first)
    if (engine::Transform* p = first->transform().parent())
      if (auto* s = p->gameObject().GetComponent<engine::ScrollRect>()) s->OnEndDrag(e);
  // These tips close only by dragging: the drag begun on their buttons closes them at its end.
  if (dragOnButtons) {
    dragOnButtons = false;
    ScheduleNextTask();
    CloseNow();
  }
}

// ---- show, close, hide --------------------------------------------------------------------------

void CustomTips::OnUpdate() {
  // The timer runs only while the window is in its show state, and a limit of 0.02 s or less means
  // there is none.
  if (acttype != WndActType::show || closing || tipsData.tm_wait_close <= 0.02f) return;
  tm_wnd_show += engine::Time::deltaTime();
  if (tm_wnd_show > tipsData.tm_wait_close) CloseNow();
}

void CustomTips::OnShow() {
  // The tip's own duration replaces the window's, and both the fade and the scaling below use it,
  // so they end together.
  tmShow = tipsData.tm_show;
  canClose = false;
  StartInteractive(false);
  gameObject().SetActive(true);
  if (canvasGroup) canvasGroup->blocksRaycasts = true;
  if (backImage) backImage->SetActive(tipsData.enable_dark_back);
  if (tipsData.enable_scale_show && tweenMgr) {
    // The z scale stays at 1 and only the plane grows. EaseOutBack runs slightly past full size
    // before settling.
    for (engine::Transform* t : {tipsBodyTr.get(), arrowTr.get()})
      if (t)
        if (auto* s = tweenMgr->Scale(t, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, tmShow)) s->ease = Easing::Ease::EaseOutBack;
  }
  auto shown = [this] {
    canClose = true;
    StartInteractive(true);
  };
  if (!tweenMgr) {
    shown();
    return;
  }
  // The bubble and the arrow are faded through their own groups, as they may hang under another
  // window where this window's group has no effect.
  wndparts::FadeThen(*tweenMgr, gameObject(), {bodycg.get(), arrowcg.get()}, 0.0f, 1.0f, tmShow, shown);
}

void CustomTips::OnClose() {
  // Set before anything else, so taps, drags and the timer are ignored during the fade.
  closing = true;
  if (node_id >= 0 && locMgr) locMgr->SetCompleteTaskNodeQueue(node_id);
  // Completion is recorded and saved before the fade, so a tip cut off in the middle of closing
  // still counts as seen.
  if (auto* data = WorldModelLocator::GetModelInstance<DataMgr>()) {
    data->SetCustomTipsComplete(tipsData.id);
    data->SaveData();
  }
  StartInteractive(false);
  const float from = canvasGroup ? canvasGroup->alpha : 1.0f;
  auto done = [this] {
    // Immediate, so the other window has its own canvases and click handlers back before the tip
    // disappears and the steps below run.
    RestoreWidgets(true);
    // The bubble and the arrow may live under another window's widget.
    if (tipsBodyTr) engine::Object::Destroy(&tipsBodyTr->gameObject());
    if (arrowTr) engine::Object::Destroy(&arrowTr->gameObject());
    // The id and the manager are copied to locals so that the code after the destroy calls does
    // not read this window's fields.
    const bool tip9 = tipsData.id == 9;
    WindowMgr* wnd = wndMgr;
    if (wnd) wnd->DestroyWindow(wndId);
    engine::Object::Destroy(&gameObject());
    if (tip9 && wnd && !wnd->IsWndActExists() && wnd->GetActiveWndSType(WndType::window) == NoWndClass)
      wnd->StopWaitPlayMainPanelBtn();
  };
  if (!tweenMgr) {
    done();
    return;
  }
  wndparts::FadeThen(*tweenMgr, gameObject(), {bodycg.get(), arrowcg.get()}, from, 0.0f, 0.15f, done);
}

// Hiding only fades and deactivates. Lifted widgets are not restored here; that is left to OnClose
// or OnDestroy.
void CustomTips::OnHide() {
  StartInteractive(false);
  if (tweenMgr) {
    wndparts::FadeThen(*tweenMgr, gameObject(), {bodycg.get(), arrowcg.get()}, -1.0f, 0.0f, tmShow,
                       [this] { gameObject().SetActive(false); });
  } else {
    gameObject().SetActive(false);
  }
}

// key is taken by value because the routine still uses it after the first wait, when a caller's
// string could be gone. The next step follows at least 2.3 s and one frame after the start.
engine::Routine CustomTips::OnJournalCor(std::string key) {
  co_await engine::WaitSeconds(2.0f);
  OnJournal(key);
  co_await engine::NextFrame();
  co_await engine::WaitSeconds(0.3f);
  OnJournalNext();
}

// Acts for the player without the checks of a tap: it presses the first configured button, if
// there is one, and closes even a required tip.
void CustomTips::OnJournalNext() {
  if (wndMgr) wndMgr->RemoveCustomTips(tipsData.id);
  if (!btn_info_arr.empty()) PressButton(btn_info_arr.front().go.get());
  CloseNow();
}
