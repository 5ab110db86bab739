#pragma once
// A world with the tween manager and the tween system alone; a frame is one run of the system list
// with a chosen frame time (quarter seconds keep the sums exact).
#include <gtest/gtest.h>

#include <memory>

#include "engine/device/Time.h"
#include "engine/ecs/Ecs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/tween/TweenProcessing.h"

struct TweenWorld {
  engine::ecs::World world;
  Velk::Utilites::TweenMgr* mgr = nullptr;
  std::unique_ptr<engine::ecs::Systems> systems;

  TweenWorld() {
    mgr = WorldModelLocator::InitModelInstance<Velk::Utilites::TweenMgr>(&world);
    systems = std::make_unique<engine::ecs::Systems>(world);
    systems->Add<Velk::Utilites::TweenProcessing>();
    systems->Init();
  }
  void Frame(float dt = 0.25f) {
    engine::Time::BeginFrame(dt, 0.0);
    systems->Run();
  }
  void Frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
};

class TweenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneSystem::Reset();
    WorldModelLocator::Cleanup();
    engine::Time::Reset();
    tw = std::make_unique<TweenWorld>();
  }
  void TearDown() override {
    tw.reset();
    WorldModelLocator::Cleanup();
    engine::SceneSystem::Reset();
  }
  // A new world and scene for the next case of a table.
  void Fresh() {
    tw.reset();
    WorldModelLocator::Cleanup();
    engine::SceneSystem::Reset();
    tw = std::make_unique<TweenWorld>();
  }
  Velk::Utilites::TweenMgr& mgr() { return *tw->mgr; }
  engine::GameObject* Obj(const char* name = "obj") { return engine::GameObject::Create(name); }

  std::unique_ptr<TweenWorld> tw;
};
