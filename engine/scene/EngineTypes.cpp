// The engine's own registered classes. Modules of the engine add their registration call here; game
// code registers its classes from its own start-up.
#include "engine/graph/NodeGraph.h"
#include "engine/render/Camera.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/RectTransform.h"

namespace engine {
namespace detail {

void EnsureEngineTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  // Transforms are written as "rect"/"transform" in content; registered for their names and copies.
  ClassRegistry<Component>::Register<Transform>("Transform");
  ClassRegistry<Component>::Register<RectTransform>("RectTransform");
  ClassRegistry<Component>::Register<Camera>("Camera");
  ClassRegistry<NodeGraph>::Register<NodeGraph>("NodeGraph");
}

}  // namespace detail
}  // namespace engine
