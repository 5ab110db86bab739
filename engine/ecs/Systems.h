#pragma once
// Systems: the ordered list of a world's systems and their three steps.
//
// A system implements any of IInitSystem, IRunSystem, IDestroySystem (all derive virtually from
// ISystemBase). Systems::Add puts it at the end of the list; the list is fixed once Init() has run.
// - Init(): each system's Init(world), in list order, once.
// - Run(): for each run system in list order: lock the world, Run(), unlock (which applies the delayed
//   updates). So a record made or removed by system k shows in the filters of systems after k in the same
//   Run(), and in those of systems up to k from the next Run() on. A system may run other code (child
//   systems) inside its step: those share the parent's lock, the flush comes after the parent.
// - Destroy(): each system's Destroy(), in list order, once.
// Init and Destroy steps are locked and flushed per system like Run steps.
// The world must outlive the Systems object. The Systems object owns its systems.
#include <memory>
#include <utility>
#include <vector>

#include "engine/ecs/World.h"

namespace engine::ecs {

struct ISystemBase {
  virtual ~ISystemBase() = default;
};
struct IInitSystem : virtual ISystemBase {
  virtual void Init(World& world) = 0;
};
struct IRunSystem : virtual ISystemBase {
  virtual void Run() = 0;  // frame time from the engine's Time::deltaTime
};
struct IDestroySystem : virtual ISystemBase {
  virtual void Destroy() = 0;
};

class Systems {
 public:
  explicit Systems(World& world) : world_(world) {}
  Systems(const Systems&) = delete;
  Systems& operator=(const Systems&) = delete;

  // Appends a system (before Init only; later calls log an error and drop the system).
  Systems& Add(std::unique_ptr<ISystemBase> system);
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Add(std::unique_ptr<ISystemBase>(std::move(owned)));
    return ref;
  }

  void Init();
  void Run();
  void Destroy();

  World& GetWorld() const { return world_; }
  int Count() const { return static_cast<int>(systems_.size()); }
  ISystemBase* GetSystem(int i) const { return systems_[static_cast<size_t>(i)].get(); }
  bool IsInitialized() const { return initialized_; }
  bool IsDestroyed() const { return destroyed_; }

 private:
  World& world_;
  std::vector<std::unique_ptr<ISystemBase>> systems_;
  std::vector<IInitSystem*> init_;
  std::vector<IRunSystem*> run_;
  std::vector<IDestroySystem*> destroy_;
  bool initialized_ = false;
  bool destroyed_ = false;
};

}  // namespace engine::ecs
