#pragma once
// STUBS (framework core): empty systems in their frame slots, and the field systems' children,
// until the issues that build them land. Replace each class with its real one (same name, same
// namespace) and drop it from here.
#include <memory>
#include <vector>

#include "engine/ecs/Ecs.h"
#include "framework/core/IEcsChildRunSystem.h"
#include "framework/core/TypeNames.h"
#include "framework/core/StubTrace.h"
// Real systems that replaced their stubs.
#include "data/system/DataProcessing.h"
#include "framework/load/LoadProcessing.h"
#include "framework/localization/LocalizationProcessing.h"
#include "framework/sound/SoundProcessing.h"
#include "framework/tween/TweenProcessing.h"
#include "framework/windows/WndProcessing.h"
#include "match/views/ViewChildProcessing.h"

// An empty init, run and destroy system that reports its run.
template <class Self>
class StubProcessing : public engine::ecs::IInitSystem,
                       public engine::ecs::IRunSystem,
                       public engine::ecs::IDestroySystem {
 public:
  void Init(engine::ecs::World& world) override { _world = &world; }
  void Run() override { StubTrace::Ran(ShortTypeName<Self>()); }
  void Destroy() override { StubTrace::Ran(ShortTypeName<Self>() + ".Destroy"); }

 protected:
  engine::ecs::World* _world = nullptr;
};

template <class Self>
class StubChildProcessing : public IEcsChildRunSystem {
 public:
  void Initialize(engine::ecs::World& world) override { _world = &world; }
  void InitField() override {}
  void Run(float) override { StubTrace::Ran(ShortTypeName<Self>()); }

 protected:
  engine::ecs::World* _world = nullptr;
};

// A parent system: an ordered list of child systems stepped inside its own run.
template <class Self>
class StubParentProcessing : public StubProcessing<Self> {
 public:
  void Add(std::unique_ptr<IEcsChildRunSystem> child) { children.push_back(std::move(child)); }
  void Init(engine::ecs::World& world) override {
    StubProcessing<Self>::Init(world);
    for (auto& c : children) c->Initialize(world);
  }
  void Run() override {
    StubProcessing<Self>::Run();
    for (auto& c : children) c->Run(0.0f);
  }
  std::vector<std::unique_ptr<IEcsChildRunSystem>> children;
};

#include "match/touch/TouchChildProcessing.h"  // the real touch child replaced its stub

// The real game, intro and outro systems, the card-move and blur children replaced their stubs.
#include "match/blur/BlurLevelChildProcessing.h"
#include "match/game/FieldShowHide.h"
#include "match/game/GameProcessing.h"
#include "game/stubs/MatchRoad.h"
#include "engine/device/Time.h"

namespace Velk::Utilites {

// Until the map location runs here, this slot walks the road through the levels.
class LocationProcessing : public StubProcessing<LocationProcessing> {
 public:
  void Init(engine::ecs::World& world) override {
    StubProcessing<LocationProcessing>::Init(world);
    road = std::make_unique<MatchRoad>(world);
  }
  void Run() override {
    StubProcessing<LocationProcessing>::Run();
    if (road) road->Step(engine::Time::deltaTime());
  }
  std::unique_ptr<MatchRoad> road;
};
class CameraScrollProcessing : public StubProcessing<CameraScrollProcessing> {};

}  // namespace Velk::Utilites
