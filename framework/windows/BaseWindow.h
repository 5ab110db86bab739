#pragma once
// Behaviour every window derives from. The window system makes the window's object, calls SetParam
// when it activates the request, puts the template instance under it as its only child (the body)
// and then calls SetStatus every frame with the record's state; everything a window does follows
// from that call and from the virtual operations the concrete windows override.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ecs/Ecs.h"
#include "engine/math/Rect.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/windows/WndTypes.h"

namespace Velk::Utilites {
class WindowMgr;
class TweenMgr;
class LoadMgr;
class SoundMgr;
}  // namespace Velk::Utilites

class BaseWindow;

// Widgets a window drives without knowing their classes: the buttons are bound to their window when
// it initialises, the item labels refresh every frame while it shows, the localised labels re-read
// their text on a language change.
struct IWindowButton {
  virtual ~IWindowButton() = default;
  virtual void SetParam(uint32_t wndId, engine::ecs::World* world, BaseWindow* wnd) = 0;
};
struct IPlayerItemLabel {
  virtual ~IPlayerItemLabel() = default;
  virtual void OnUpdate() = 0;
};
struct ILocalizedLabel {
  virtual ~ILocalizedLabel() = default;
  virtual void OnLocalization() = 0;
};

// The map's main panel as the window layer drives it (its slides follow the window that shows).
struct IMainPanelBlock {
  virtual ~IMainPanelBlock() = default;
  virtual void BlockAllPanelOnCameraMoveTop() = 0;
  virtual void BlockPanelOnCameraMoveTop(bool bank_on_start, bool chest_on_start) = 0;
  virtual void UnBlockPanelOnCameraMove() = 0;
  virtual void UnBlockAndRemovePanel() = 0;
  // Opens the options over the window that holds the top (a dialogue, a result), hiding that window.
  virtual void ShowOptionsForTop(uint32_t hideId) = 0;
};

class BaseWindow : public engine::Behaviour {
 public:
  BaseWindow();

  uint32_t wndId = 0;
  engine::ecs::World* _world = nullptr;
  Velk::Utilites::WindowMgr* wndMgr = nullptr;
  Velk::Utilites::TweenMgr* tweenMgr = nullptr;
  Velk::Utilites::LoadMgr* loadMgr = nullptr;
  Velk::Utilites::SoundMgr* soundMgr = nullptr;
  Velk::Utilites::WndActType acttype = Velk::Utilites::WndActType::none;
  engine::Ref<engine::Transform> bodytr;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  Velk::Utilites::InteractiveState interactiveState = Velk::Utilites::InteractiveState::none;
  std::vector<IPlayerItemLabel*> playeritemtextarr;
  float tmShow = 0.3f;
  float tmHide = 0.02f;
  engine::Rect last_safe_area;
  bool canClose = false;
  bool canInteractable = true;

  // ---- virtual operations ----
  virtual void SetParam(uint32_t id, engine::ecs::World* world);
  virtual void SetStatus(Velk::Utilites::WndActType status);
  virtual bool BeforeCloseCheck() { return true; }
  virtual void InitUIComponents();
  virtual void Init(bool /*fistTime*/) {}
  virtual void OnAfterActive() {}
  virtual void OnShow();
  virtual void OnClose();
  virtual void OnHide();
  virtual void CloseAction(std::function<void()> completion);
  virtual void OnUpdate() {}
  virtual void OnUpdateTotal() {}
  virtual void StartInteractive(bool start);
  virtual void HideWindow();
  virtual engine::Routine OnJournalCor(std::string key);
  virtual void OnJournalNext() {}
  virtual void ApplySafeArea(engine::Rect rect);

  // ---- operations ----
  void CloseWindow();
  template <class T>
  T* SetPreviousWnd();
  engine::Transform* GetWidget(const std::string& path) const;
  void StartCanvas(bool start);
  void SetInteractable(bool interactable);
  engine::Object* GetResourse(const std::string& path);
  engine::Sprite* GetSprite(const std::string& spritename);
  void OnLocalization();
  void UpdatePlayerItemText();
  void ApplyMainSafeArea();
  void OnJournal(const std::string& key);
  void CheckStatus(Velk::Utilites::WndActType old);
  void CheckMPInit();

  // The window's kind as its record has it (none before activation or after removal).
  Velk::Utilites::WndType WndKind() const;
};

#include "framework/windows/WindowMgr.h"

template <class T>
T* BaseWindow::SetPreviousWnd() {
  T* wnd = wndMgr ? wndMgr->CreateWindow<T>(Velk::Utilites::WndType::window, wndId) : nullptr;
  HideWindow();
  return wnd;
}
