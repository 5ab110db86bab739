// libFuzzer target: an arbitrary file read as one kind of engine content through its real loader
// (size limit, JSON depth limit, format tag, reader). The kind is chosen at build time with
// -DCONTENT_KIND=prefab|scene|atlas|animator|clip|graph. Built by scripts/fuzz.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/RuntimeAnimatorController.h"
#include "engine/core/Log.h"
#include "engine/graph/NodeGraph.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/res/TemplateLoader.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/SceneSystem.h"

#ifndef CONTENT_KIND
#error "build with -DCONTENT_KIND=<kind>"
#endif
// Two steps are needed because # does not expand its argument. With -DCONTENT_KIND=prefab,
// CONTENT_STR(CONTENT_KIND) gives "prefab", while CONTENT_STR2 alone would give "CONTENT_KIND".
#define CONTENT_STR2(x) #x
#define CONTENT_STR(x) CONTENT_STR2(x)

namespace {

// Node classes like the story graphs', so graph inputs get past the class lookup.
class FuzzGraph : public engine::NodeGraph {};
struct FuzzStep {
  int32_t entity = 0;
  std::string state;
};
FIELDS(FuzzStep, F(entity), F(state));
class FuzzStartNode : public engine::Node {
 public:
  FuzzStartNode() { AddOutput("output"); }
  std::vector<FuzzStep> steps;
};
// A list of structs, so inputs can also reach the reading of nested elements.
FIELDS(FuzzStartNode, F(steps));
// Mixes an integer, a bool and a vector, and has ports on both sides, so links can run from the
// start node through this one to the end node.
class FuzzTriggerNode : public engine::Node {
 public:
  FuzzTriggerNode() {
    AddInput("input");
    AddOutput("output");
  }
  int32_t level_number = 0;
  bool scroll_lock = true;
  engine::Vector2 offset;
};
FIELDS(FuzzTriggerNode, F(level_number), F(scroll_lock), F(offset));
class FuzzEndNode : public engine::Node {
 public:
  FuzzEndNode() { AddInput("input"); }
};

std::string gFile;

}  // namespace

// libFuzzer calls this once before the first input. The names registered here are the ones a graph
// input has to use to reach these classes.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  engine::ClassRegistry<engine::NodeGraph>::Register<FuzzGraph>("SampleGraph");
  engine::ClassRegistry<engine::Node>::Register<FuzzStartNode>("SampleStartNode");
  engine::ClassRegistry<engine::Node>::Register<FuzzTriggerNode>("SampleTriggerNode");
  engine::ClassRegistry<engine::Node>::Register<FuzzEndNode>("SampleEndNode");
  const std::string kind = CONTENT_STR(CONTENT_KIND);
  // The process id keeps fuzzers running in parallel from overwriting each other's input, for
  // example /tmp/content_fuzz_1234.prefab.json.
  gFile = "/tmp/content_fuzz_" + std::to_string(::getpid()) + "." + kind + ".json";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The loaders take a path, so each input goes through a file. Mode "wb" truncates it, so a short
  // input does not keep the tail of a longer one before it.
  std::FILE* f = std::fopen(gFile.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const std::string kind = CONTENT_STR(CONTENT_KIND);
  // The kind is fixed for the whole build, so every input takes the same branch. Results are
  // dropped because a rejected file is a normal outcome; the target looks for crashes.
  if (kind == "prefab") {
    engine::LoadedAsset a = engine::LoadPrefabFile(gFile, "Fuzz/Prefab");
  } else if (kind == "scene") {
    engine::LoadedAsset a = engine::LoadSceneFile(gFile, "Fuzz/Scene");
  } else if (kind == "atlas") {
    engine::SpriteAtlas::LoadFile(gFile, "Fuzz/Atlas");
  } else if (kind == "animator") {
    engine::RuntimeAnimatorController::LoadFile(gFile, "Fuzz/Animator");
  } else if (kind == "clip") {
    engine::AnimationClip::LoadFile(gFile, "Fuzz/Clip");
  } else if (kind == "graph") {
    engine::LoadedAsset a = engine::LoadNodeGraphFile(gFile, "Fuzz/Graph");
  }
  return 0;
}
