#pragma once
// The application singleton: owns the world and its ordered systems, creates the managers at
// start-up and steps the systems once per frame (first among behaviours). When its object is
// destroyed the systems are torn down; the world itself stays alive to the end of the process,
// since managers and scripts that outlive this object still hold it.
#include <memory>

#include "engine/ecs/Ecs.h"
#include "framework/core/Singleton.h"

namespace Velk::Utilites {
class WindowMgr;
class DataMgr;
}  // namespace Velk::Utilites

class WorldMgr : public Singleton<WorldMgr> {
 public:
  // Creates the world once; a second call does nothing.
  static void Init();
  static bool IsInit();
  static engine::ecs::World* GetWorld();
  // The frame rate is 60 whatever the energy-saving setting says.
  static void SetEnergySave(bool enable);
  void ClearNotifications();

  // The ordered top-level systems (null before Init).
  engine::ecs::Systems* GetSystems() const { return _systems.get(); }

  // Drops the world, the managers and the singleton state, so a program may start again in the
  // same process. The caller resets the scene graph (which frees this object) first.
  static void Shutdown();
  static void ResetForTests() { Shutdown(); }

  bool init = false;
  engine::ecs::World* _world = nullptr;
  std::unique_ptr<engine::ecs::Systems> _systems;
  Velk::Utilites::WindowMgr* wndMgr = nullptr;
  Velk::Utilites::DataMgr* dataMgr = nullptr;

  void Update() override;
  // Every pause and resume cancels the local notifications; a pause schedules the reminders anew
  // (game/WorldList.cpp).
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;
  int ExecutionOrder() const override { return -1000; }

 private:
  // The world's list of managers and systems, and the pause's reminders, name the layers above this
  // one: both are defined in game/WorldList.cpp.
  void CreateWorld();
  static std::unique_ptr<engine::ecs::World>& WorldHolder();
};
