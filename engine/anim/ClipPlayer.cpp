/*
 * Applies one clip to one object hierarchy. Bind resolves each curve to a target and a property
 * setter, Sample writes the curve values for a time, and FireEvents sends the events in a time
 * span to the root object. Bind must come first; without a clip the other two do nothing. Callers
 * pass unwrapped times, and looping is handled here.
 */
#include "engine/anim/ClipPlayer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
// A looping clip of length 0 is treated as not looping, which keeps the divisions by length in
// FireEvents valid.
bool Loops(const AnimationClip& c) { return c.loop && c.length > 0.0f; }
}  // namespace

void ClipPlayer::Bind(const AnimationClip* clip, GameObject& root) {
  // Targets are resolved once per clip and root, so objects added later under a curve's path are
  // not picked up while both stay the same.
  if (clip_.get() == clip && root_.get() == &root) return;
  clip_ = const_cast<AnimationClip*>(clip);
  root_ = &root;
  bound_.clear();
  eulers_.clear();
  if (clip == nullptr) return;
  for (const ClipCurve& c : clip->curves) {
    GameObject* go = &root;
    if (!c.path.empty()) {
      Transform* t = root.transform().Find(c.path);
      go = t ? &t->gameObject() : nullptr;
    }
    Object* target = go ? AnimatedProperties::FindTarget(*go, c.component) : nullptr;
    const AnimatedProperty* prop = AnimatedProperties::Find(c.component, c.property);
    if (target == nullptr || prop == nullptr) {
      Log::Warning("animation \"" + clip->name + "\" on \"" + root.name + "\": no " + c.component + " at \"" + c.path +
                   "\" for " + c.property);
      continue;
    }
    // Keeps a pointer into the clip's curve list, so that list must not change while bound; Sample
    // checks that the clip is alive before using it.
    Bound b{&c, target, prop, -1};
    if (prop->eulerAxis >= 0) {
      auto* tr = static_cast<Transform*>(static_cast<Component*>(target));
      for (size_t i = 0; i < eulers_.size() && b.euler < 0; ++i)
        if (eulers_[i].target.get() == tr) b.euler = static_cast<int>(i);
      if (b.euler < 0) {
        b.euler = static_cast<int>(eulers_.size());
        // Curves on one transform share this entry. It starts from the current angles, so an axis
        // without a curve keeps the value it had at binding.
        eulers_.push_back({tr, tr->localEulerAngles()});
      }
    }
    bound_.push_back(std::move(b));
  }
}

// At t = 5 a 2 s clip gives 1 when looping and 2 when not.
float ClipPlayer::LocalTime(float t) const {
  const AnimationClip* c = clip_.get();
  if (c == nullptr) return t;
  if (Loops(*c)) return Mathf::Repeat(t, c->length);
  return Mathf::Clamp(t, 0.0f, c->length);
}

void ClipPlayer::Sample(float t) {
  if (clip_.get() == nullptr) return;
  float local = LocalTime(t);
  for (Bound& b : bound_) {
    Object* target = b.target.get();
    if (target == nullptr) continue;
    float v = b.curve->curve.Evaluate(local);
    if (b.euler >= 0) {
      Euler& e = eulers_[b.euler];
      (&e.angles.x)[b.property->eulerAxis] = v;
      e.touched = true;
    } else {
      b.property->set(*target, v);
    }
  }
  // Written once after all curves, so the axes of a rotation are applied together.
  for (Euler& e : eulers_) {
    if (e.touched && e.target) e.target->SetLocalEulerAngles(e.angles);
    e.touched = false;
  }
}

bool ClipPlayer::FireEvents(float from, float to, bool includeFrom) {
  const AnimationClip* c = clip_.get();
  if (c == nullptr || c->events.empty() || to < from) return root_.get() != nullptr;
  float len = c->length;
  bool loops = Loops(*c);
  // For a 1 s loop stepping from 0.9 to 1.2, loops 0 and 1 are visited: an event at 0.1 is skipped
  // as 0.1 and fires as 1.1.
  float firstLoop = loops ? std::floor(from / len) : 0.0f;
  float lastLoop = loops ? std::floor(to / len) : 0.0f;
  // Copies: a receiver may unload the clip.
  std::vector<AnimationEvent> events = c->events;
  std::string clipName = c->name;
  for (float k = firstLoop; k <= lastLoop; k += 1.0f) {
    for (const AnimationEvent& e : events) {
      float at = k * len + e.time;
      if (at > to) break;
      if (at < from || (at == from && !includeFrom)) continue;
      // Fetched again for each event, as the previous receiver may have destroyed the object.
      GameObject* root = root_.get();
      if (root == nullptr) return false;
      if (!root->SendMessage(e.function, std::string_view(e.stringParameter)))
        Log::Error("animation event \"" + e.function + "\" of \"" + clipName + "\" has no receiver on \"" +
                   root->name + "\"");
    }
  }
  return root_.get() != nullptr;
}

}  // namespace engine
