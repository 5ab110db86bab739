#pragma once
// Registers the animation components with the class registry and the loaders of clips ("*.clip.json")
// and controllers ("*.controller.json"). Safe to call repeatedly.
//
// AnimationSystem runs every live Animator, legacy Animation and ParticleSystem once per frame in the
// animation phase, in creation order, with the frame time.
#include <string>

#include "engine/anim/AnimatedProperty.h"
#include "engine/scene/ClassRegistry.h"

namespace engine {

void RegisterAnimTypes();

// Registers a component class for content and for animation curves at once.
template <class T>
void RegisterAnimatable(std::string className) {
  ClassRegistry<Component>::Register<T>(className);
  AnimatedProperties::Register<T>(std::move(className));
}

class AnimationSystem {
 public:
  // Hooks the step into the animation phase; returns the hook id.
  static int Install();
  // One step of every live animator, animation and particle system (the hook's body).
  static void Step(float dt);
};

}  // namespace engine
