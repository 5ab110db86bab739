#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/device/Time.h"
#include "engine/res/Resources.h"
#include "engine/scene/ClassRegistry.h"

namespace engine {

namespace {

// Steps a snapshot: a step may create or destroy others of the kind. The snapshot's buffer is kept
// between frames (a step run from inside a step, which nothing does, gets its own).
template <class T>
void StepAll(const std::vector<T*>& live, float dt) {
  static std::vector<Ref<T>> shared;
  static bool busy = false;
  std::vector<Ref<T>> local;
  std::vector<Ref<T>>& list = busy ? local : shared;
  const bool outer = !busy;
  busy = true;
  list.assign(live.begin(), live.end());
  for (auto& r : list)
    if (T* t = r.get(); t && t->isActiveAndEnabled()) t->Step(dt);
  list.clear();
  if (outer) busy = false;
}

}  // namespace

void RegisterAnimTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterAnimatable<Animator>("Animator");
  RegisterAnimatable<Animation>("Animation");
  RegisterAnimatable<ParticleSystem>("ParticleSystem");
  RegisterAnimatable<ParticleSystemRenderer>("ParticleSystemRenderer");
  Resources::RegisterLoader(".clip.json", [](const std::string& file, const std::string& source) {
    return LoadedAsset::Owning(AnimationClip::LoadFile(file, source));
  });
  Resources::RegisterLoader(".controller.json", [](const std::string& file, const std::string& source) {
    return LoadedAsset::Owning(RuntimeAnimatorController::LoadFile(file, source));
  });
}

void AnimationSystem::Step(float dt) {
  StepAll(Animator::all(), dt);
  StepAll(Animation::all(), dt);
  StepAll(ParticleSystem::all(), dt);
}

int AnimationSystem::Install() {
  RegisterAnimTypes();
  return Engine::Instance().AddHook(FramePhase::Animation, [] { Step(Time::deltaTime()); });
}

}  // namespace engine
