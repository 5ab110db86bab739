#pragma once
// Blurs the card field behind windows through a second camera with a full-screen blur, driven by the
// field model's GameBlurShow and GameBlurHide records. The blur camera lives under the card-field
// camera, whose culling mask is narrowed to "UI" while it shows.
#include <cstdint>

#include "engine/ecs/Ecs.h"
#include "engine/scene/Object.h"
#include "framework/core/IEcsChildRunSystem.h"

namespace engine {
class Camera;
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

// Holds move constants and card-move helpers; its frame step only records the frame time.
class MoveChildProcessing : public IEcsChildRunSystem {
 public:
  void Initialize(engine::ecs::World& world) override { _world = &world; }
  void InitField() override {}
  void Run(float dt) override { dtTime = dt; }
  // 900 t + 1300 t^2.
  static float GetHeigth(float tmCur);
  float dtTime = 0.0f;

 private:
  engine::ecs::World* _world = nullptr;
};
