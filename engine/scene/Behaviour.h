#pragma once
// Behaviour: a component that can be enabled and disabled and receives the life-cycle calls.
//
// Order of calls (all on the main thread, driven by the frame loop):
//   Awake      once, when the behaviour first sits on an object active in the hierarchy of a loaded
//              scene (at AddComponent, Instantiate, scene load, or the activation of its object);
//   OnEnable   each time it becomes enabled on an object active in the hierarchy (right after Awake);
//   Start      once, in the start phase of the next frame (or of this frame, if added before it);
//   Update     every frame from the frame of its Start on, while enabled and active;
//   OnDisable  each time it stops being enabled-and-active, and before OnDestroy;
//   OnDestroy  once, when destroyed (only if it had been awake).
// Behaviours made during an Update get their Start and first Update in the next frame.
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Routine.h"

namespace engine {

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, on an object active in the hierarchy, and awake.
  bool isActiveAndEnabled() const { return enableCalled_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnAnimatorIK(int /*layerIndex*/) {}

  // Update order between classes: lower first, then creation order. The application singleton that
  // runs the world's systems takes a negative order so that it updates first.
  virtual int ExecutionOrder() const { return 0; }

  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // The class's closed table of named operations (see Messages.h); false when it has none by that name.
  virtual bool Invoke(std::string_view op, const MsgArg& arg);

 protected:
  Behaviour() = default;

 private:
  friend class SceneSystem;
  friend struct SceneInternals;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool registered_ = false;
};

}  // namespace engine
