#pragma once
// The window system: once per frame it activates pending window requests by the rules of their kind,
// builds each window from its template under the root canvas, drives every live window through
// BaseWindow::SetStatus, dims and undims the back plane behind windows, fades the front plane, blurs
// the map camera on request, and tells the game when a window session starts and ends.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ecs/Ecs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "framework/windows/WndTypes.h"

namespace Velk::Utilites {

class LoadMgr;
class EventMgr;
class WindowMgr;
class IWndMatch;
class TweenMgr;

class WndProcessing : public engine::ecs::IInitSystem,
                      public engine::ecs::IRunSystem,
                      public engine::ecs::IDestroySystem {
 public:
  static constexpr float kBackAlpha = 0.5f;
  static constexpr float kFrontAlpha = 0.7f;
  static constexpr float kFrontTime = 0.4f;

  void Init(engine::ecs::World& world) override;
  void Run() override;
  void Destroy() override;

  // Event handlers and the back plane's click.
  void OnStartLoading(engine::GameObject* sender);
  void OnLocalization();
  void OnBackPlaneClick();
  // Binds the root canvas (its children "BackPlane" and "FrontPlane").
  void GetRoot(engine::GameObject* go);

  engine::Ref<engine::Transform> rootCanvasTr;
  engine::Ref<engine::Image> backPlaneImg;
  engine::Ref<engine::Image> frontPlaneImg;
  engine::Color backPlaneColor{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Color frontPlaneColor{0.0f, 0.0f, 0.0f, 0.0f};
  float tmMoveBack = 0.6f;
  WndSessionComponent* wndSession = nullptr;
  bool last_colored = false;
  bool isActiveWnd = false;
  bool isCreateWnd = false;
  engine::Ref<engine::GameObject> cameraPrefab;

 private:
  // The live records as they stood when the run began (the loader may apply the world's updates
  // while a window is activated, so the activation rules read this and not the filters).
  struct LiveSnapshot {
    bool activeKind[8] = {};
    std::vector<WndClass> classes;
    bool loading = false;
  };
  void TakeSnapshot(LiveSnapshot& snap);
  bool ActivateWindow(const WndActComponent& act, const LiveSnapshot& snap) const;
  void Activate(engine::ecs::Entity reqEntity, WndActComponent& act);
  void BuildWindow(engine::ecs::Entity e, WndComponent& wnd);
  void EnableBackPlane(uint32_t id, bool colored);
  void EndSession();
  void StepBackPlane(float dt);
  void StepFrontPlane(float dt);
  void StepMainPanelBlock();
  void StepEditorMenu();
  void StepConsoleShift();
  void StepBlur(float dt);
  void SetBackAlpha(float a);
  float BackAlpha() const;
  WndSessionComponent& Session();

  engine::ecs::World* _world = nullptr;
  LoadMgr* loadMgr = nullptr;
  EventMgr* eventMgr = nullptr;
  WindowMgr* wndMgr = nullptr;
  IWndMatch* matchMgr = nullptr;
  TweenMgr* tweenMgr = nullptr;
  uint32_t sceneInitR = 0;
  uint32_t localizationR = 0;
  bool startLoadingDone_ = false;
  bool blurWarned_ = false;

  std::vector<engine::ecs::Entity> activated_;  // live records made in this run
  LiveSnapshot snap_;  // this run's view of the live windows, its room kept between runs
  engine::ecs::Filter* _acts = nullptr;
  engine::ecs::Filter* _wnds = nullptr;
  engine::ecs::Filter* _backPlanes = nullptr;
  engine::ecs::Filter* _frontPlanes = nullptr;
  engine::ecs::Filter* _waits = nullptr;
  engine::ecs::Filter* _waitConsoles = nullptr;
  engine::ecs::Filter* _refresh = nullptr;
  engine::ecs::Filter* _blurs = nullptr;
};

}  // namespace Velk::Utilites
