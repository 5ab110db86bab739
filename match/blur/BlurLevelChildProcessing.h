#pragma once
// Blurs the card field behind windows through a second camera with a full-screen blur, driven by the
// field model's GameBlurShow and GameBlurHide records. The blur camera lives under the card-field
// camera, whose culling mask is narrowed to "UI" while it shows.
#include <cstdint>

#include "engine/ecs/Ecs.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "framework/core/IEcsChildRunSystem.h"

namespace engine {
class Camera;
class Transform;
class GameObject;
class BlurEffect;
}  // namespace engine
class GameFieldInfo;
struct GameComponent;
namespace Velk::Utilites {
class WindowMgr;

class BlurLevelChildProcessing : public IEcsChildRunSystem {
 public:
  void Initialize(engine::ecs::World& world) override;
  void InitField() override;
  void Run(float dt) override;
  // The match is cleared: a blur camera still up goes and the field camera gets its mask back.
  void OnMatchCleared();
  float BlurStrength() const;

  WindowMgr* wndMgr = nullptr;
  engine::ecs::World* _world = nullptr;
  engine::ecs::Filter* _startFilter = nullptr;
  GameComponent* gs = nullptr;
  GameFieldInfo* fieldinfo = nullptr;
  engine::Ref<engine::Camera> camera2d;
  int32_t oldMask = -1;
  engine::Ref<engine::Camera> camera2dRT;
  engine::Ref<engine::GameObject> cameraPrefab;
  engine::Ref<engine::BlurEffect> blurEffect;
  float dtTime = 0.0f;

 private:
  void RunShow();
  void RunHide();
  void DropBlurCamera();
};

}  // namespace Velk::Utilites

// Holds move constants and card-move helpers; its frame step only records the frame time. The hover
// move shifts card objects by a delta and re-sorts them, through the view playback's bindings.
class ViewChildProcessing;
template <class T>
class lPoolInfoView;
namespace Velk::Utilites {
class SoundMgr;
class MatchMgr;
}  // namespace Velk::Utilites

class MoveChildProcessing : public IEcsChildRunSystem {
 public:
  void Initialize(engine::ecs::World& world) override;
  void InitField() override;
  void Run(float dt) override { dtTime = dt; }

  // Plays the CardToPosHoverView records, last first: each moves its card and goes.
  void RunCarToPosHover();
  // Every active, initialised record of the table with that card id: depth x CartDeltaDepth and a
  // local move by (x, y). Generic over the card record types.
  template <class T>
  void ChangeCardPos(lPoolInfoView<T>& table, int32_t card_id, float x, float y, int32_t depth);
  // Linear from start to end at tmCur / tmMove (clamped); a move without duration is at its end.
  static engine::Vector3 LerpPos(engine::Vector3 startpos, engine::Vector3 endpos, float tmCur, float tmMove);
  // 900 t + 1300 t^2.
  static float GetHeigth(float tmCur);
  void RunMoveTable(float) {}
  void RunMoveEndTable(float) {}

  // The view playback whose objects the moves shift (found among the game system's children when
  // not given).
  void SetViews(ViewChildProcessing* v) { views = v; }

  engine::ecs::World* _world = nullptr;
  engine::ecs::Filter* _startFilter = nullptr;
  Velk::Utilites::SoundMgr* soundMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  GameComponent* gs = nullptr;
  GameFieldInfo* fieldinfo = nullptr;
  engine::Ref<engine::Transform> fieldtr;
  engine::Vector3 startpos, endpos;
  engine::Vector3 startscale{1, 1, 1}, topscale{1, 1, 1}, endscale{1, 0.9f, 1};
  engine::Vector3 startrecsacle{1, 1, 1}, endrecsacle{0, 0, 1};
  engine::Vector3 speed;
  int32_t X = 0, Y = 0, deltadepth = 0;
  bool movejem = false, movejemend = false;
  float dtTime = 0.0f;
  ViewChildProcessing* views = nullptr;
};
