/*
 * Places one tutorial step on the screen and decides when it may go away. SetTipsData has to come
 * before Init, because the text is written there and nowhere else. Two flags then steer the
 * window's life: canClose stays down while the bubble grows, and closing goes up as soon as the
 * window starts to leave. OnTap and OnUpdate both test them, so neither can ask for a close too
 * early or twice. OnClose announces the end, shrinks the parts and then destroys the window.
 */
#include "windows/GameTips.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/device/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "engine/util/Format.h"
#include "field/GameFieldInfo.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/utils/CSVUtillity.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/game/FieldShift.h"

using namespace Velk::Utilites;

namespace {
// The step stores its button as a plain number, so it is cast before the comparison.
bool IsBoosterBtn(int32_t gcb) {
  const auto t = static_cast<TipsGCBtnType>(gcb);
  return t == TipsGCBtnType::booster1 || t == TipsGCBtnType::booster2 || t == TipsGCBtnType::booster3;
}

template <class T>
T* GetOrAddGameTipsPart(engine::GameObject& go) {
  // A component already on the object is reused, so a template that brings its own does not get a
  // second one.
  if (T* c = go.GetComponent<T>()) return c;
  return go.AddComponent<T>();
}
}  // namespace

GameTips::GameTips() { tmShow = 0.2f; }

// The step is copied into the window. The point x, y is a world position, turned into UI space in
// SetOrientationByScreen when the step points at a cell.
void GameTips::SetTipsData(int32_t index, const GameTipsWrapData& step, float x, float y) {
  tipsindex = index;
  data = step;
  act_cell_pos = {x, y};
}

int32_t GameTips::GetOrientation() {
  // Outside the editor a forced orientation is dropped for good, so asking for the orientation can
  // change editOrient. In the editor, editOrient 2 gives 3 even on a 1080 by 1920 screen; with 0
  // the same screen gives 1. A square screen counts as portrait.
  if (matchMgr && matchMgr->GetEditorState() == GameEditorState::none) editOrient = 0;
  if (editOrient == 1 || (editOrient != 2 && engine::Screen::height() >= engine::Screen::width())) return 1;
  return 3;
}

engine::Vector2 GameTips::GetBodyPos() const { return tipsBodyRt ? tipsBodyRt->anchoredPosition : engine::Vector2{}; }
engine::Vector2 GameTips::GetArrow1Pos() const { return arrowRt ? arrowRt->anchoredPosition : engine::Vector2{}; }
float GameTips::GetArrow1Angle() const { return arrowTr ? arrowTr->localEulerAngles().z : 0.0f; }
// Reads the same arrow as GetArrow1Pos, but its local position instead of the anchored one. Like
// the other getters it gives zero when the widget is missing.
engine::Vector2 GameTips::GetArrow2Pos() const {
  if (!arrowTr) return {};
  const engine::Vector3 p = arrowTr->localPosition();
  return {p.x, p.y};
}

void GameTips::SetDefaultPos() {
  if (tipsBodyTr) tipsBodyTr->SetLocalPosition({0.0f, 0.0f, 0.0f});
  if (arrowTr) arrowTr->SetLocalPosition({0.0f, -250.0f, 0.0f});
}

bool GameTips::CanDefaultCloseWnd() const { return !data || !IsBoosterBtn(data->gcb); }

// True when rc is on, the step names no button, and it either lists cells in cls or points at one
// through pa. With rc on but cls empty and pa off there is no cell to wait for, so a tap may close
// the step.
bool GameTips::IsRequeredCellsExists() const {
  if (!data || !CSVUtillity::IntToBool(data->rc)) return false;
  const bool noBtn = static_cast<TipsGCBtnType>(data->gcb) == TipsGCBtnType::none;
  if (!data->cls.empty()) return noBtn;
  return CSVUtillity::IntToBool(data->pa) && noBtn;
}

bool GameTips::TapCloses(const GameTipsWrapData& step) {
  // A throwaway window that carries just the step is enough, since both questions read nothing but
  // data. OnTap asks the same two, so a change of the rule belongs in those methods.
  GameTips probe;
  probe.data = step;
  return !probe.IsRequeredCellsExists() && probe.CanDefaultCloseWnd();
}

bool GameTips::IsRaycasterCallWidget(engine::GraphicRaycaster* raycaster) {
  if (!raycaster) {
    engine::Log::Error("GameTips CallWidget reycaster is null");
    return false;
  }
  // Without a finger on the screen there is no point to test.
  if (engine::Input::touchCount() < 1) return false;
  engine::PointerEventData e(nullptr);
  e.position = engine::Input::GetTouch(0).position;
  std::vector<engine::RaycastResult> hits;
  raycaster->Raycast(e, hits);
  bool found = false;
  // The raycaster's own object may lie anywhere among the hits, not just on top; the others are
  // logged by name.
  for (const engine::RaycastResult& r : hits) {
    if (r.gameObject.get() == &raycaster->gameObject()) found = true;
    else CDebug::LogFormat("GameTips CallWidget found={0}", r.gameObject ? r.gameObject->name : "");
  }
  return found;
}

void GameTips::Init(bool fistTime) {
  if (!fistTime) return;
  tmShow = GetTimeShow();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  if (engine::Transform* t = GetWidget("body/Text")) text = t->gameObject().GetComponent<engine::Text>();
  tipsBodyTr = GetWidget("body");
  // The cast gives null if the widget is no RectTransform; the placement code then skips that
  // part.
  tipsBodyRt = dynamic_cast<engine::RectTransform*>(tipsBodyTr.get());
  arrowTr = GetWidget("Arrow");
  arrowRt = dynamic_cast<engine::RectTransform*>(arrowTr.get());
  if (engine::Transform* t = GetWidget("BackPanel")) {
    backimggo = &t->gameObject();
    backimggo->SetActive(true);
  }
  if (engine::Transform* t = GetWidget("ClosePanel"))
    GetOrAddGameTipsPart<engine::EventTrigger>(t->gameObject())
        ->AddEntry(engine::EventTriggerType::PointerClick, [this](engine::PointerEventData& e) { OnTap(e); });
  // Bubble and arrow each need a canvas of their own, because OnShow raises their sorting order
  // separately from the rest of the window.
  if (tipsBodyTr) bodyCanvas = GetOrAddGameTipsPart<engine::Canvas>(tipsBodyTr->gameObject());
  if (engine::Transform* a = GetWidget("Arrow/UI_Arrow")) arrow1Canvas = GetOrAddGameTipsPart<engine::Canvas>(a->gameObject());
  CameraComponent* cam = wndMgr ? wndMgr->GetCameraCmp() : nullptr;
  if (!cam) engine::Log::Error("Tips: cant get canvas from CameraComponent");
  else camera2d = cam->camera2d;
  if (data && text) text->text = LocalizationUtility::Get(data->lk);
  // Needs the rects found above, and puts the parts in place before the first show.
  SetOrientationByScreen();
  if (engine::Transform* t = GetWidget("body/TextKey")) t->gameObject().SetActive(false);
  if (eventMgr) {
    eventMgr->AddSender(&gameObject(), EventMsgType::ShowGameTips);
    // The callback holds this window's pointer, so OnClose removes the receiver.
    eventMgr->AddReceiver(&gameObject(), EventMsgType::ChangeScreenOrientation,
                          [this](engine::GameObject*, const std::any&) { SetOrientationByScreen(); });
  }
}

// Always with the portrait values; the landscape ones stay with the step.
void GameTips::SetOrientationByScreen() {
  if (!data) {
    CDebug::Log("GameTips: SetOrientationByScreen data is null");
    return;
  }
  float editShift = 0.0f;
  // In the editor the field stands aside; the balloon keeps its place over the field.
  if (matchMgr && matchMgr->IsEditor() && wndMgr) editShift = FieldShiftUI(*matchMgr, *wndMgr);
  if (tipsBodyRt) {
    // The anchor is set first because anchoredPosition is measured from it.
    WindowMgr::SetAnchor(*tipsBodyRt, static_cast<WndElAnchor>(data->banv));
    tipsBodyRt->anchoredPosition = {data->bpv.x + editShift, data->bpv.y};
  }
  if (!arrowRt) return;
  // Stays zero for a free arrow, whose offset a1pv then counts from the anchor alone. For a cell
  // at UI point (120, 300) and an offset of (0, 80) the arrow lands at (120, 380). The editor
  // shift is left out in that case, since the place already comes from the world point.
  engine::Vector2 base;
  const bool pa = CSVUtillity::IntToBool(data->pa);
  if (pa) {
    arrowRt->gameObject().SetActive(true);
    if (wndMgr) {
      const engine::Vector3 p = wndMgr->WorldToUISpace({act_cell_pos.x, act_cell_pos.y, 0.0f});
      base = {p.x, p.y};
    }
  } else {
    // With no cell to point at, the step itself says whether the arrow is visible.
    arrowRt->gameObject().SetActive(CSVUtillity::IntToBool(data->a1ev));
  }
  arrowRt->SetLocalEulerAngles({0.0f, 0.0f, data->a1av});
  WindowMgr::SetAnchor(*arrowRt, static_cast<WndElAnchor>(data->a1anv));
  arrowRt->anchoredPosition = {base.x + data->a1pv.x + (pa ? 0.0f : editShift), base.y + data->a1pv.y};
}

void GameTips::OnShow() {
  canClose = false;
  StartInteractive(false);
  gameObject().SetActive(true);
  for (engine::Canvas* c : {bodyCanvas.get(), arrow1Canvas.get()})
    if (c) {
      // Without the override a nested canvas follows its parent's order and the number below has
      // no effect.
      c->overrideSorting = true;
      c->sortingOrder = WindowMgr::GetTipsSortOrder() + 150;
    }
  // Opens the window to taps. It runs on each path below: at once without tweens, otherwise when
  // the growth or the timer ends.
  auto shown = [this] {
    canClose = true;
    StartInteractive(true);
  };
  if (!tweenMgr) {
    shown();
    return;
  }
  if (arrowTr)
    if (auto* s = tweenMgr->Scale(arrowTr.get(), {0.8f, 0.8f, 1.0f}, {1.0f, 1.0f, 1.0f}, tmShow)) s->ease = Easing::Ease::EaseOutBack;
  // The show ends with the bubble's growth (a timer of the same length without a bubble).
  if (tipsBodyTr)
    TweenMgrExtension::OnComplete(
        TweenMgrExtension::SetEase(tweenMgr->Scale(tipsBodyTr.get(), {0.8f, 0.8f, 1.0f}, {1.0f, 1.0f, 1.0f}, tmShow),
                                   Easing::Ease::EaseOutBack),
        &gameObject(), shown);
  else
    tweenMgr->Wait(tmShow, &gameObject(), shown);
}

void GameTips::OnTap(engine::PointerEventData&) {
  // Taps during the growth, or after the close has begun, are ignored.
  if (!canClose || closing) return;
  if (data && static_cast<TipsGCBtnType>(data->gcb) == TipsGCBtnType::none) CallGameCell();
  if (!IsRequeredCellsExists() && CanDefaultCloseWnd()) CloseWindow();
}

void GameTips::OnUpdate() {
  // Waits for the end of the growth just as a tap does. A step with tipsindex 2 stays while
  // user_tips_index is 2 and goes when it reaches 3.
  if (closing || !canClose || !matchMgr) return;
  // A step no tap closes goes once the field's tutorial has moved past it.
  if (GameFieldInfo* f = matchMgr->GetFieldInfo(); f && f->user_tips_index > tipsindex) CloseWindow();
}

void GameTips::OnClose() {
  // Raised first, so that no tap or update asks for another close during the shrink.
  closing = true;
  if (backimggo) backimggo->SetActive(false);
  if (eventMgr) {
    eventMgr->AddSender(&gameObject(), EventMsgType::CloseGameTips);
    // A step shown in forced landscape sends orientation 1, portrait, as it leaves.
    if (editOrient == 2) eventMgr->AddSender(&gameObject(), EventMsgType::OnEditorSetOrientation, std::any(int32_t{1}));
    eventMgr->RemoveReceiver(&gameObject());
  }
  StartInteractive(false);
  // The manager is told by window id before the object itself is destroyed.
  auto done = [this] {
    if (wndMgr) wndMgr->DestroyWindow(wndId);
    engine::Object::Destroy(&gameObject());
  };
  if (!tweenMgr) {
    done();
    return;
  }
  if (arrowTr)
    if (auto* s = tweenMgr->Scale(arrowTr.get(), {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, tmHide)) s->ease = Easing::Ease::EaseInBack;
  if (tipsBodyTr)
    TweenMgrExtension::OnComplete(
        TweenMgrExtension::SetEase(tweenMgr->Scale(tipsBodyTr.get(), {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, tmHide),
                                   Easing::Ease::EaseInBack),
        &gameObject(), done);
  else
    tweenMgr->Wait(tmHide, &gameObject(), done);
}

void GameTips::OnHide() {
  StartInteractive(false);
  engine::CanvasGroup* cg = canvasGroup.get();
  if (!cg || !tweenMgr) {
    gameObject().SetActive(false);
    return;
  }
  // Fades from the present alpha, not from 1, so a hide in the middle of a fade does not jump. The
  // object is switched off at the end, not destroyed.
  TweenMgrExtension::OnComplete(tweenMgr->CGAlpha(cg, cg->alpha, 0.0f, tmHide), &gameObject(),
                                [this] { gameObject().SetActive(false); });
}
