#pragma once
// ClipPlayer: one clip bound to one animated object. Binding resolves each curve's path and class once;
// sampling writes the curves at a time; events fire for the span a frame stepped over. Times here are
// unwrapped: a looping clip at 2.5 s of a 1 s clip is in its third loop at 0.5 s.
#include <memory>
#include <vector>

#include "engine/anim/AnimatedProperty.h"
#include "engine/anim/AnimationClip.h"
#include "engine/math/Vector.h"

namespace engine {

class ClipPlayer {
 public:
  // Binds `clip` to `root` (again only when either changed). A curve whose object or component is
  // missing is logged once and skipped.
  void Bind(const AnimationClip* clip, GameObject& root);
  const AnimationClip* clip() const { return clip_.get(); }

  // Writes every bound curve at the clip-local time of unwrapped time `t`.
  void Sample(float t);
  // Calls the events whose unwrapped times lie in (from, to] ([from, to] with includeFrom) on the
  // root's behaviours, in time order. False when the root went away during a call.
  bool FireEvents(float from, float to, bool includeFrom);

  // The clip-local time of an unwrapped time (wrapped when looping, clamped otherwise).
  float LocalTime(float t) const;

 private:
  struct Euler {
    Ref<Transform> target;
    Vector3 angles;
    bool touched = false;
  };
  struct Bound {
    const ClipCurve* curve;
    Ref<Object> target;
    const AnimatedProperty* property;
    int euler = -1;  // index into eulers_
  };
  Ref<AnimationClip> clip_;
  Ref<GameObject> root_;
  std::vector<Bound> bound_;
  std::vector<Euler> eulers_;
};

}  // namespace engine
