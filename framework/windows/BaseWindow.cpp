/*
 * Drives a window through its life by status: SetStatus runs the matching hook when the status
 * changes and the update hooks on every call. The first show or hide collects the body, its canvas
 * group, buttons and item labels before Init, and OnShow and CloseAction then animate those cached
 * parts. Input is governed by canInteractable, the permission, and interactiveState, the phase the
 * window is in. SetParam must come first, since it supplies the managers and the id that the other
 * methods use.
 */
#include "framework/windows/BaseWindow.h"

#include "framework/core/IPlayerData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/load/LoadMgr.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/WindowMgr.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationMgr.h"

using namespace Velk::Utilites;

BaseWindow::BaseWindow() {
  canInteractable = true;
  tmShow = 0.3f;
  tmHide = 0.02f;
}

void BaseWindow::SetParam(uint32_t id, engine::ecs::World* world) {
  _world = world;
  wndId = id;
  // Starting from none makes the first show or hide count as a first initialisation in
  // CheckStatus.
  acttype = WndActType::none;
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  tweenMgr = WorldModelLocator::GetModelInstance<TweenMgr>();
  loadMgr = WorldModelLocator::GetModelInstance<LoadMgr>();
  soundMgr = WorldModelLocator::GetModelInstance<SoundMgr>();
}

// Repeating the current status acts as the per-frame tick. A change to show runs CheckStatus,
// OnShow and CheckMPInit, then falls through to OnUpdate and OnUpdateTotal in the same call.
// Statuses other than close, hide and show get only OnUpdateTotal on the change.
void BaseWindow::SetStatus(WndActType status) {
  if (status != acttype) {
    const WndActType old = acttype;
    acttype = status;
    switch (status) {
      case WndActType::close: OnClose(); break;
      case WndActType::hide:
        // The old status is passed in because acttype already holds the new one. This must precede
        // the hook, which uses the body and canvas group found here.
        CheckStatus(old);
        OnHide();
        break;
      case WndActType::show:
        CheckStatus(old);
        OnShow();
        CheckMPInit();
        break;
      default: OnUpdateTotal(); return;
    }
  }
  if (acttype == WndActType::show) {
    UpdatePlayerItemText();
    OnUpdate();
  }
  OnUpdateTotal();
}

// Coming from none or loading does the full setup with Init(true); coming back from hide keeps the
// collected components and calls Init(false). Any other old status, such as show before a hide,
// needs no setup.
void BaseWindow::CheckStatus(WndActType old) {
  if (old == WndActType::none || old == WndActType::loading) {
    InitUIComponents();
    Init(true);
  } else if (old == WndActType::hide) {
    Init(false);
  }
}

void BaseWindow::InitUIComponents() {
  engine::Transform& tr = transform();
  // A window without children keeps bodytr and canvasGroup unset, so the code that uses them tests
  // them first.
  if (tr.childCount() == 0) return;
  engine::Transform* body = tr.GetChild(0);
  bodytr = body;
  engine::CanvasGroup* cg = body->gameObject().GetComponent<engine::CanvasGroup>();
  if (!cg) cg = body->gameObject().AddComponent<engine::CanvasGroup>();
  canvasGroup = cg;
  // Emptied so that a repeated setup does not list a label twice. The list holds plain pointers
  // that UpdatePlayerItemText calls directly, so the labels must live as long as they are listed.
  playeritemtextarr.clear();
  for (engine::Behaviour* b : body->gameObject().GetComponentsInChildren<engine::Behaviour>(true)) {
    if (auto* button = dynamic_cast<IWindowButton*>(b)) button->SetParam(wndId, _world, this);
    if (auto* label = dynamic_cast<IPlayerItemLabel*>(b)) playeritemtextarr.push_back(label);
  }
}

WndType BaseWindow::WndKind() const {
  if (!wndMgr) return WndType::none;
  WndComponent* w = wndMgr->GetWndComponent(wndId);
  return w ? w->wndtype : WndType::none;
}

// Adjusts the main panel to the window just shown. For an IsExceptTop window the panel stays
// usable and is raised to the top sibling, with LevelCompleteStars choosing a different block
// mode; for an ordinary window the block is removed and the panel's interactive state cleared.
void BaseWindow::CheckMPInit() {
  if (!wndMgr) return;
  // typeid on the dereferenced pointer yields the most derived class, so each subclass is looked
  // up as itself.
  const WndClass self = WndClass(typeid(*this));
  const WindowClassInfo* mainPanelCls = WindowClasses::Find("MainPanel");
  if (WindowMgr::IsExceptTop(self)) {
    const bool stars = WindowClasses::NameOf(self) == "LevelCompleteStars";
    if (mainPanelCls) wndMgr->SetWndInteractable(mainPanelCls->type, true);
    if (stars) {
      // The piggy bank's button slides in with the chest when a bank is assigned.
      IPlayerData* data = WorldModelLocator::GetModelInterface<IPlayerData>();
      wndMgr->BlockMainPanel(TopOnStart::top_on_start, true, data && data->IsBankStart());
    } else {
      wndMgr->BlockMainPanel(TopOnStart::top_on_end, false, false);
    }
    if (mainPanelCls) {
      wndMgr->SetWndToTopSibling(mainPanelCls->type);
      wndMgr->SetWndInteractable(mainPanelCls->type, true);
    }
    return;
  }
  if (WindowMgr::IsWindow(WndKind())) {
    if (mainPanelCls)
      if (auto* mp = dynamic_cast<IMainPanelBlock*>(wndMgr->GetWindowObj(mainPanelCls->type))) mp->UnBlockAndRemovePanel();
    wndMgr->ClearInteractiveMainPanel();
  }
}

void BaseWindow::StartCanvas(bool start) {
  if (engine::CanvasGroup* cg = canvasGroup.get()) {
    cg->interactable = start;
    cg->blocksRaycasts = start;
  }
}

// Stores the permission and applies it to the canvas at once, whatever the phase; interactiveState
// is not changed.
void BaseWindow::SetInteractable(bool interactable) {
  canInteractable = interactable;
  if (canvasGroup) StartCanvas(interactable);
}

// The phase is recorded even when canInteractable is false and the canvas is left untouched, so
// code reading interactiveState still sees the switch.
void BaseWindow::StartInteractive(bool start) {
  if (canvasGroup && canInteractable) StartCanvas(start);
  interactiveState = start ? InteractiveState::start : InteractiveState::end;
}

void BaseWindow::OnShow() {
  canClose = false;
  StartInteractive(false);
  gameObject().SetActive(true);
  OnAfterActive();
  if (!tweenMgr) {
    canClose = true;
    StartInteractive(true);
    return;
  }
  // Reuse by target only with a target: a window without a body must not take over the tween of
  // some other object that is gone.
  if (engine::CanvasGroup* cg = canvasGroup.get()) tweenMgr->CGAlpha(cg, 0.9f, 1.0f, tmShow, true);
  auto ready = [this] {
    canClose = true;
    StartInteractive(true);
  };
  // With a body, the end of the scale tween opens the window; without one, a plain wait of the
  // same length does, so canClose is set either way.
  if (engine::Transform* body = bodytr.get()) {
    auto* scale = tweenMgr->Scale(body, {0.9f, 0.9f, 1.0f}, {1.0f, 1.0f, 1.0f}, tmShow, true);
    TweenMgrExtension::OnComplete(TweenMgrExtension::SetEase(scale, Easing::Ease::EaseOutBack), &gameObject(), ready);
  } else {
    tweenMgr->Wait(tmShow, &gameObject(), ready);
  }
}

void BaseWindow::CloseAction(std::function<void()> completion) {
  StartInteractive(false);
  if (!tweenMgr) {
    if (completion) completion();
    return;
  }
  // Fading from the current alpha rather than from 1 avoids a jump when the fade-in has not
  // finished.
  if (engine::CanvasGroup* cg = canvasGroup.get()) tweenMgr->CGAlpha(cg, cg->alpha, 0.9f, tmHide, true);
  tweenMgr->Wait(tmHide, &gameObject(), std::move(completion));
}

void BaseWindow::OnClose() {
  CloseAction([this] {
    if (wndMgr) wndMgr->DestroyWindow(wndId);
    engine::Object::Destroy(&gameObject());
  });
}

void BaseWindow::OnHide() {
  CloseAction([this] { gameObject().SetActive(false); });
}

void BaseWindow::CloseWindow() {
  // canClose is tested first, so BeforeCloseCheck is not asked while the window is still opening.
  if (!canClose || !BeforeCloseCheck()) return;
  // The check has run once here; its answer is passed on, not asked for a second time.
  if (wndMgr) wndMgr->CloseWindowChecked(wndId);
  // Set directly so that a following SetStatus(close) sees no change and does not run OnClose a
  // second time. HideWindow does the same for hide.
  acttype = WndActType::close;
  OnClose();
}

void BaseWindow::HideWindow() {
  if (!canClose) return;
  if (wndMgr) wndMgr->HideWindow(wndId);
  acttype = WndActType::hide;
  OnHide();
}

// The path is relative to the body, and the result is null until InitUIComponents has found one.
engine::Transform* BaseWindow::GetWidget(const std::string& path) const {
  engine::Transform* body = bodytr.get();
  if (!body) return nullptr;
  engine::Transform* t = body->Find(path);
  return t;
}

engine::Object* BaseWindow::GetResourse(const std::string& path) { return loadMgr ? loadMgr->GetResourse(path) : nullptr; }

engine::Sprite* BaseWindow::GetSprite(const std::string& spritename) {
  return wndMgr ? wndMgr->GetSpriteCashe(spritename) : nullptr;
}

void BaseWindow::OnLocalization() {
  for (engine::Behaviour* b : gameObject().GetComponentsInChildren<engine::Behaviour>(true))
    if (auto* l = dynamic_cast<ILocalizedLabel*>(b)) l->OnLocalization();
}

void BaseWindow::UpdatePlayerItemText() {
  for (IPlayerItemLabel* l : playeritemtextarr) l->OnUpdate();
}

void BaseWindow::ApplyMainSafeArea() { ApplySafeArea(WindowMgr::GetSafeArea()); }

void BaseWindow::ApplySafeArea(engine::Rect rect) {
  // Remembered even when the transform is no RectTransform, so BaseConsole::OnUpdate, which
  // compares against it, does not reapply the same area each frame.
  last_safe_area = rect;
  if (auto* rt = dynamic_cast<engine::RectTransform*>(&transform())) WindowMgr::ApplySafeArea(*rt, rect);
}

void BaseWindow::OnJournal(const std::string&) { (void)WorldModelLocator::GetModelInterface<IPlayerData>(); }

// The key is taken by value because the coroutine still needs it after the first wait, when the
// caller's string may be gone.
engine::Routine BaseWindow::OnJournalCor(std::string key) {
  co_await engine::WaitSeconds(0.3f);
  OnJournal(key);
  co_await engine::NextFrame();
  co_await engine::WaitSeconds(0.3f);
  OnJournalNext();
}
