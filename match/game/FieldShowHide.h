#pragma once
// The field intro (deal) and outro systems. Each holds one child, the view playback's intro or
// outro child; the deal itself is stepped here on that child's card objects.
#include <memory>
#include <vector>

#include "engine/ecs/Ecs.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Object.h"
#include "framework/core/IEcsChildRunSystem.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine
class GameFieldInfo;
class ViewChildProcessing;
class ShowFieldMoveView;
class ShowDeckMoveView;
namespace Velk::Utilites {
class LoadMgr;
class EventMgr;
class WindowMgr;
class MatchMgr;
class SoundMgr;
}  // namespace Velk::Utilites

// The deal of one field: timers, front-sprite fade, field and deck deal records.
class FieldIntro {
 public:
  void InitField(GameFieldInfo* field, engine::SpriteRenderer* front);
  // One frame of the deal; true once both deal tables are empty (the start machine moves on).
  bool Run(float dt, ViewChildProcessing* view);
  // Sounds asked for during the last Run (tests read them).
  std::vector<int32_t> played;

  float tmShow = 0.2f;
  float tmWait = 0.2f;
  float curShow = 0.0f;
  float curShowWait = 0.0f;
  engine::Color color = engine::Color::white;
  bool ispreparemove = false;
  bool is_sound_start = false;
  int32_t bounce_count = 3;
  float start_gravity = 60000.0f;
  float start_time = 0.2f;
  engine::Ref<engine::SpriteRenderer> front_sr;
  Velk::Utilites::SoundMgr* soundMgr = nullptr;

 private:
  void RunFieldDeal(float dt, ViewChildProcessing* view);
  void RunDeckDeal(float dt, ViewChildProcessing* view);
  void Play(int32_t sound);
  GameFieldInfo* fieldinfo = nullptr;
};

class ShowFieldProcessing : public engine::ecs::IInitSystem, public engine::ecs::IRunSystem,
                            public engine::ecs::IDestroySystem {
 public:
  void Add(std::unique_ptr<IEcsChildRunSystem> child) { children.push_back(std::move(child)); }
  void Init(engine::ecs::World& world) override;
  void Run() override;
  void Destroy() override {}
  void Step(float dt);

  std::vector<std::unique_ptr<IEcsChildRunSystem>> children;
  FieldIntro intro;

 private:
  void InitIntro();
  engine::ecs::World* _world = nullptr;
  Velk::Utilites::LoadMgr* loadMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  Velk::Utilites::WindowMgr* wndMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  engine::ecs::Filter* _showFilter = nullptr;
  engine::ecs::Filter* _showChalFilter = nullptr;
  engine::ecs::Filter* _waitLoadingFilter = nullptr;
};

class HideFieldProcessing : public engine::ecs::IInitSystem, public engine::ecs::IRunSystem,
                            public engine::ecs::IDestroySystem {
 public:
  void Add(std::unique_ptr<IEcsChildRunSystem> child) { children.push_back(std::move(child)); }
  void Init(engine::ecs::World& world) override;
  void Run() override;
  void Destroy() override {}
  void Step(float dt);

  std::vector<std::unique_ptr<IEcsChildRunSystem>> children;
  // The outro's fade (every exit result sets it to 0) and its end.
  float tmShow = 0.3f;
  float curShow = 0.0f;
  engine::Color color = engine::Color::white;
  bool complete_hide = false;
  engine::Ref<engine::SpriteRenderer> front_sr;

 private:
  engine::ecs::World* _world = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  engine::ecs::Filter* _hideFilter = nullptr;
  engine::ecs::Filter* _exitFilter = nullptr;
  engine::ecs::Filter* _waitLoadingFilter = nullptr;
};
