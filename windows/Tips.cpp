/*
 * Shows a hint bubble with an arrow, optionally attached to a widget of another window, and closes
 * it on a tap. Init moves the bubble and arrow under the target widget, OnShow fades them in, and
 * only then does canClose let OnClick act. A tap that lands on the target is also passed on to it;
 * then the next-task check is scheduled and the window closes. OnClose fades out and destroys the
 * bubble, the arrow and the window.
 */
#include "windows/Tips.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/tween/TweenMgr.h"
#include "windows/CustomTips.h"
#include "windows/WndParts.h"
#include "framework/widgets/BaseButton.h"
#include "framework/windows/WindowMgr.h"
#include "meta/location/LocationMgr.h"

using namespace Velk::Utilites;

namespace {
template <class T>
T* GetOrAddTipsPart(engine::GameObject& go) {
  if (T* c = go.GetComponent<T>()) return c;
  return go.AddComponent<T>();
}
}  // namespace

engine::Transform* Tips::TargetWidget() const {
  // Looked up anew on each call, because the other window may have closed since. A tip without a
  // window or widget name has no target, and nothing is logged for it.
  if (tipsNode.wndName.empty() || tipsNode.widgetPath.empty() || !wndMgr) return nullptr;
  BaseWindow* w = wndMgr->GetWindowObj(tipsNode.wndName);
  if (!w) return nullptr;
  engine::Transform* t = w->GetWidget(tipsNode.widgetPath);
  if (!t)
    engine::Log::Error(engine::Format("Tips: can't find widget [{0}] for wnd [{1}]", tipsNode.widgetPath, tipsNode.wndName));
  return t;
}

void Tips::Init(bool fistTime) {
  if (!fistTime) return;
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  if (engine::Transform* t = GetWidget("body/Text")) text = t->gameObject().GetComponent<engine::Text>();
  // Bubble and arrow are looked up before the move to another parent below, after which their
  // paths under this window would no longer lead to them.
  tipsBodyTr = GetWidget("body");
  arrowTr = GetWidget("Arrow");
  if (tipsBodyTr) bodycg = GetOrAddTipsPart<engine::CanvasGroup>(tipsBodyTr->gameObject());
  if (arrowTr) arrowcg = GetOrAddTipsPart<engine::CanvasGroup>(arrowTr->gameObject());
  if (engine::Transform* t = GetWidget("ClosePanel"))
    GetOrAddTipsPart<engine::EventTrigger>(t->gameObject())
        ->AddEntry(engine::EventTriggerType::PointerClick, [this](engine::PointerEventData& e) { OnClick(e); });
  // Prefers the camera component's own raycaster, then one on its canvas. With neither, a tap
  // still closes the tip but is not passed to the target.
  CameraComponent* cam = wndMgr ? wndMgr->GetCameraCmp() : nullptr;
  if (!cam) engine::Log::Error("Tips: cant get canvas from CameraComponent");
  else reycaster = cam->raycaster ? cam->raycaster.get()
                   : cam->canvas ? cam->canvas->gameObject().GetComponent<engine::GraphicRaycaster>() : nullptr;
  if (tipsNode.target == TipsTarget::WndWidget) {
    BaseWindow* w = wndMgr ? wndMgr->GetWindowObj(tipsNode.wndName) : nullptr;
    // Without its widget the bubble stays in the tips window, and without the arrow, which would
    // point at empty space.
    if (!w) {
      engine::Log::Error(engine::Format("Tips: can't find window [{0}]", tipsNode.wndName));
      if (arrowTr) arrowTr->gameObject().SetActive(false);
    } else if (engine::Transform* widget = w->GetWidget(tipsNode.widgetPath)) {
      if (CustomTips::IsWidgetShown(widget)) {
        if (tipsBodyTr) tipsBodyTr->SetParent(widget, true);
        if (arrowTr) arrowTr->SetParent(widget, true);
      } else {
        // Nothing of the widget is drawn: the same.
        engine::Log::Warning(engine::Format("Tips: widget [{0}] is hidden: the bubble shows without its arrow",
                                          tipsNode.widgetPath));
        if (arrowTr) arrowTr->gameObject().SetActive(false);
      }
    } else {
      engine::Log::Error(engine::Format("Tips: can't find widget [{0}]", tipsNode.widgetPath));
      if (arrowTr) arrowTr->gameObject().SetActive(false);
    }
    // Positions are local, so they are set after the parent is settled: relative to the widget if
    // the bubble was moved there, to its place in the tips window otherwise.
    if (tipsBodyTr) tipsBodyTr->SetLocalPosition({tipsNode.bodyPos.x, tipsNode.bodyPos.y, 0.0f});
    if (arrowTr) arrowTr->SetLocalPosition({tipsNode.arrowPos.x, tipsNode.arrowPos.y, 0.0f});
  }
  if (arrowTr) arrowTr->SetLocalEulerAngles({0.0f, 0.0f, tipsNode.arrowAngle});
  if (text) text->text = LocalizationUtility::Get(tipsNode.lockey);
  if (wndMgr) wndMgr->ClearWaitTips();
}

// `go` must not be null. An object carrying both kinds of button gets both calls.
void Tips::Press(engine::GameObject* go) {
  CDebug::LogFormat("Tips: send onclick for {0}", go->name);
  if (auto* b = go->GetComponent<engine::Button>()) b->Press();
  if (auto* bb = go->GetComponent<BaseButton>()) bb->Invoke("OnClick", {});
}

void Tips::OnClick(engine::PointerEventData& e) {
  CDebug::LogFormat("Tips: On Click canClose={0}", canClose);
  // Ignores taps during the fade-in and after closing has begun, so a second tap does not press
  // the target again.
  if (!canClose || closing) return;
  if (engine::Transform* target = TargetWidget(); target && reycaster) {
    std::vector<engine::RaycastResult> hits;
    reycaster->Raycast(e, hits);
    // Looks through the hits beyond the first, since other objects may lie over the target; the
    // break limits it to one press.
    for (size_t i = 0; i < hits.size(); ++i) {
      engine::GameObject* go = hits[i].gameObject.get();
      CDebug::LogFormat("Tips found index={0}, Widget={1}", static_cast<int32_t>(i), go ? go->name : "");
      if (go && go == &target->gameObject()) {
        Press(go);
        break;
      }
    }
  }
  ScheduleNextTask();
  CloseWindow();
}

void Tips::ScheduleNextTask() {
  // Captures nothing and asks for the window manager again, as the tips object may be destroyed
  // before the delayed check runs.
  auto check = [] {
    auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
    if (!wnd) return;
    const bool acts = wnd->IsWndActExists();
    const WndClass shown = wnd->GetActiveWndSType(WndType::window);
    if (!acts && shown == NoWndClass) CDebug::Log("Tips: CheckLocNextTask");
    else CDebug::LogFormat("can' start next task IsWndActExists={0}, {1}", acts, WindowClasses::NameOf(shown));
  };
  if (tweenMgr) tweenMgr->Wait(0.1f, nullptr, check);
  else check();
}

void Tips::OnShow() {
  canClose = false;
  StartInteractive(false);
  gameObject().SetActive(true);
  if (canvasGroup) canvasGroup->blocksRaycasts = true;
  auto shown = [this] {
    canClose = true;
    StartInteractive(true);
  };
  if (!tweenMgr) {
    shown();
    return;
  }
  wndparts::FadeThen(*tweenMgr, gameObject(), {bodycg.get(), arrowcg.get()}, 0.0f, 1.0f, tmShow, shown);
}

void Tips::OnClose() {
  closing = true;
  StartInteractive(false);
  const float from = canvasGroup ? canvasGroup->alpha : 1.0f;
  auto done = [this] {
    // Init may have moved these two under another window's widget, where destroying this window's
    // object would not remove them.
    if (tipsBodyTr) engine::Object::Destroy(&tipsBodyTr->gameObject());
    if (arrowTr) engine::Object::Destroy(&arrowTr->gameObject());
    if (wndMgr) wndMgr->DestroyWindow(wndId);
    engine::Object::Destroy(&gameObject());
  };
  if (!tweenMgr) {
    done();
    return;
  }
  wndparts::FadeThen(*tweenMgr, gameObject(), {bodycg.get(), arrowcg.get()}, from, 0.0f, 0.3f, done);
}

void Tips::OnHide() {
  if (!tweenMgr) {
    gameObject().SetActive(false);
    return;
  }
  // Hiding only deactivates the object at the end of the fade, so OnShow can bring it back.
  wndparts::FadeThen(*tweenMgr, gameObject(), {bodycg.get(), arrowcg.get()}, -1.0f, 0.0f, tmShow,
                     [this] { gameObject().SetActive(false); });
}

void Tips::OnJournalNext() {
  // With a target, the press stands in for the player's tap and this method does not close the
  // window itself. Without one it asks to close directly, even if the fade-in has not finished.
  if (engine::Transform* target = TargetWidget()) {
    Press(&target->gameObject());
    ScheduleNextTask();
  } else {
    ScheduleNextTask();
    canClose = true;
    CloseWindow();
  }
}
