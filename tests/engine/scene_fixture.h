/*
 * Gives each test an engine that is reset both before and after its body, so objects made in one
 * test do not reach the next. The sample component is registered again after the first reset and
 * before the body runs, so content that names it can be loaded. Its callbacks append to one shared
 * log, which the same reset empties. Tests advance the engine themselves, by stepping whole
 * frames.
 */
#pragma once
// Shared set-up of the scene, resource and input tests: a clean engine per test, frames of 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/res/AssetBundle.h"
#include "engine/res/Resources.h"
#include "engine/res/TextAsset.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"
#include "tests/engine/engine_reset.h"

namespace engine::test {

// The behaviour the sample content under resources/Samples carries: every kind of content field.
inline std::vector<std::string> gSampleCalls;

class SampleLink : public Behaviour {
 public:
  // Prefix of the logged calls, so it must hold its content value before Awake runs: "director"
  // gives "director.Awake".
  std::string label;
  int32_t count = 0;
  Color tint = Color::white;
  Vector2 size;
  CameraClearFlags mode = CameraClearFlags::SolidColor;
  Ref<GameObject> target;
  std::vector<Ref<GameObject>> targets;
  Ref<Camera> camera;
  Ref<GameObject> item;
  Ref<TextAsset> note;

  void Awake() override { gSampleCalls.push_back(label + ".Awake"); }
  void OnDestroy() override { gSampleCalls.push_back(label + ".OnDestroy"); }
};
FIELDS(SampleLink, F(label), F(count), F(tint), F(size), F(mode), F(target), F(targets), F(camera), F(item), F(note));

inline void RegisterSampleTypes() { ClassRegistry<Component>::Register<SampleLink>("SampleLink"); }

inline void CleanEngine() {
  gSampleCalls.clear();
  ResetEngine();
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CleanEngine();
    RegisterSampleTypes();
  }
  void TearDown() override { CleanEngine(); }
  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) Engine::Instance().Step(1.0f / 60.0f);
  }
};

}  // namespace engine::test
