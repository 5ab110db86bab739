#pragma once
// The system that runs the match: each frame it steps exactly one of the normal start, the
// challenge start, the normal exit, the challenge exit or the running match, after its start-bonus
// flights. Its children (view playback, card moves, touch, blur) run while a match runs.
#include <memory>
#include <vector>

#include "engine/ecs/Ecs.h"
#include "engine/scene/Object.h"
#include "framework/core/IEcsChildRunSystem.h"
#include "match/records/MatchRecords.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Velk::Utilites {
class LoadMgr;
class EventMgr;
class WindowMgr;
class MatchMgr;
class DataMgr;
class SoundMgr;
class ILocationMgr;
class TweenMgr;
}  // namespace Velk::Utilites

class ViewChildProcessing;

class GameProcessing : public engine::ecs::IInitSystem, public engine::ecs::IRunSystem, public engine::ecs::IDestroySystem {
 public:
  void Add(std::unique_ptr<IEcsChildRunSystem> child) { children.push_back(std::move(child)); }
  void Init(engine::ecs::World& world) override;
  void Run() override;
  void Destroy() override {}
  // Steps one frame with this frame time (Run uses the engine clock).
  void Step(float dt);

  // The end of a match or of a cancelled start.
  void ClearGameComponents();
  void ClearViewsOnExit();
  void OnCreateScreenShot() {}
  // Field set-up: cameras, the field root under "Camera2d", the children's Initialize.
  void InitFieldScene();
  // Hands the running match to the in-game console and the view playback's console effects (or
  // takes it back when no match runs).
  void BindConsole();

  std::vector<std::unique_ptr<IEcsChildRunSystem>> children;
  engine::Ref<engine::Camera> camera3d;
  engine::Ref<engine::Camera> guicamera;
  engine::Ref<engine::Transform> camera2dtr;
  engine::Ref<engine::Transform> fieldtr;
  engine::Ref<engine::Transform> canvastr;

 private:
  void RunStartBonus(float dt);
  void RunShowGame(Velk::Utilites::ShowGameComponent& s, engine::ecs::Entity e, float dt);
  void RunShowChalGame(Velk::Utilites::ShowChalGameComponent& s, engine::ecs::Entity e, float dt);
  void RunExitGame(Velk::Utilites::ExitGameComponent& ex, float dt);
  void RunExitChalGame(Velk::Utilites::ExitChalGameComponent& ex, float dt);
  void RunGame(float dt);
  void ShowGamePanelStep(float& curTime, float dt, engine::ecs::Entity request);
  bool ConsoleRequestedHidden();
  void BindLevelEnd();
  void ReleaseViews();
  std::vector<ViewChildProcessing*> FieldShowHideViews();

  engine::ecs::World* _world = nullptr;
  Velk::Utilites::LoadMgr* loadMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  Velk::Utilites::WindowMgr* wndMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::SoundMgr* soundMgr = nullptr;
  Velk::Utilites::ILocationMgr* locMgr = nullptr;
  Velk::Utilites::TweenMgr* tweenMgr = nullptr;
  engine::ecs::Filter* _startFilter = nullptr;
  engine::ecs::Filter* _exitFilter = nullptr;
  engine::ecs::Filter* _exitChalFilter = nullptr;
  engine::ecs::Filter* _showFilter = nullptr;
  engine::ecs::Filter* _showChalFilter = nullptr;
  engine::ecs::Filter* _editorFilter = nullptr;
  engine::ecs::Filter* _editorPosFilter = nullptr;
  engine::ecs::Filter* _hideFilter = nullptr;
  engine::ecs::Filter* _initFilter = nullptr;
  engine::ecs::Filter* _bankBonusFilter = nullptr;
  engine::ecs::Filter* _quickFilter = nullptr;
  engine::ecs::Filter* _condFilter = nullptr;
  engine::ecs::Filter* _bonusFilter = nullptr;
  engine::ecs::Filter* _botFilter = nullptr;
  engine::ecs::Filter* _waitLoadingFilter = nullptr;
  engine::ecs::Filter* _levelEndTimerFilter = nullptr;
  uint32_t _splashReceiver = 0;
  bool _sceneReady = false;
};
