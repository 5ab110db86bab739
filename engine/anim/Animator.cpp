/*
 * Runs one state machine per controller layer, with triggers shared by all layers. SyncController
 * rebuilds this runtime state when the controller changes, and Enter only records a state and
 * start time. Step then samples, fires events and tries transitions layer by layer, and runs the
 * IK callbacks last. Events and callbacks can destroy the animator or swap its controller, so Step
 * checks for both before it touches the layers again.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LiveInstances.h"

namespace engine {

Animator::Animator() { LiveInstances<Animator>().push_back(this); }
Animator::~Animator() { std::erase(LiveInstances<Animator>(), this); }
const std::vector<Animator*>& Animator::all() { return LiveInstances<Animator>(); }

void Animator::SyncController() {
  RuntimeAnimatorController* ctl = controller.get();
  // Two null pointers are not enough to return: if bound_ still counts as assigned, the layers and
  // triggers left from its controller have to be dropped.
  if (bound_.get() == ctl && bound_.assigned() == (ctl != nullptr)) return;
  bound_ = ctl;
  // Lets a Step in progress notice that layers_ was rebuilt under it, even if the same controller
  // was put back.
  ++generation_;
  layers_.clear();
  triggers_.clear();
  if (ctl == nullptr) return;
  layers_.resize(ctl->layers.size());
  triggers_.assign(ctl->triggers.size(), false);
  for (size_t i = 0; i < layers_.size(); ++i) Enter(static_cast<int>(i), ctl->layers[i].defaultState, 0.0f);
}

void Animator::SetTrigger(std::string_view trigger) {
  // Syncing first sizes triggers_ for the current controller, so the index found below fits it; a
  // later sync would also wipe the trigger.
  SyncController();
  const RuntimeAnimatorController* ctl = bound_.get();
  int i = ctl ? ctl->FindTrigger(trigger) : -1;
  if (i < 0) {
    Log::Warning("Animator on \"" + gameObject().name + "\": no trigger \"" + std::string(trigger) + "\"");
    return;
  }
  triggers_[i] = true;
}

void Animator::ResetTrigger(std::string_view trigger) {
  SyncController();
  const RuntimeAnimatorController* ctl = bound_.get();
  int i = ctl ? ctl->FindTrigger(trigger) : -1;
  if (i >= 0) triggers_[i] = false;
}

// Reads the bound controller without syncing, so a newly assigned one shows only after the next
// step or non-const call.
bool Animator::IsTriggerSet(std::string_view trigger) const {
  const RuntimeAnimatorController* ctl = bound_.get();
  int i = ctl ? ctl->FindTrigger(trigger) : -1;
  return i >= 0 && triggers_[i];
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  SyncController();
  const RuntimeAnimatorController* ctl = bound_.get();
  if (ctl != nullptr) {
    for (int i = 0; i < static_cast<int>(ctl->layers.size()); ++i) {
      if (layer >= 0 && i != layer) continue;
      int s = ctl->layers[i].FindState(state);
      if (s >= 0) {
        Enter(i, s, normalizedTime);
        return;
      }
    }
  }
  Log::Warning("Animator on \"" + gameObject().name + "\": no state \"" + std::string(state) + "\" on layer " +
               std::to_string(layer));
}

float Animator::ClipLength(std::string_view clip) const {
  // Uses the assigned controller, not the bound one, so lengths are available before the first
  // step.
  if (const RuntimeAnimatorController* ctl = controller.get()) {
    for (AnimationClip* c : ctl->animationClips())
      if (c->name == clip) return c->length;
  }
  Log::Warning("Animator on \"" + gameObject().name + "\": no clip \"" + std::string(clip) + "\"");
  return 0.0f;
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

std::string_view Animator::currentStateName(int layer) const {
  const RuntimeAnimatorController* ctl = bound_.get();
  if (ctl == nullptr || layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return {};
  return ctl->layers[layer].states[layers_[layer].state].name;
}

float Animator::normalizedTime(int layer) const {
  const RuntimeAnimatorController* ctl = bound_.get();
  if (ctl == nullptr || layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return 0.0f;
  float len = ctl->layers[layer].states[layers_[layer].state].length();
  // Time is not wrapped, so 2.5 s in a looping 1 s state gives 2.5. A state without length counts
  // as finished, as in TransitionHolds.
  return len > 0.0f ? layers_[layer].time / len : 1.0f;
}

// Requires a bound controller and valid indices. A normalised time of 0.5 in a 2 s state starts it
// at 1 s; nothing is sampled until ProcessEntry.
void Animator::Enter(int layer, int state, float normalizedTime) {
  const RuntimeAnimatorController* ctl = bound_.get();
  LayerState& l = layers_[layer];
  l.state = state;
  l.time = normalizedTime * ctl->layers[layer].states[state].length();
  l.entered = true;
}

void Animator::ProcessEntry(int layer) {
  LayerState& l = layers_[layer];
  const auto& st = bound_->layers[layer].states[l.state];
  l.player.Bind(st.clip.get(), gameObject());
  // Cleared before the events fire, because a receiver may call Play, whose Enter sets the flag
  // again for the next step.
  l.entered = false;
  l.player.Sample(l.time);
  l.player.FireEvents(l.time, l.time, true);
}

bool Animator::TransitionHolds(const RuntimeAnimatorController::Transition& t, const LayerState& l) const {
  if (t.trigger >= 0 && !triggers_[t.trigger]) return false;
  if (t.hasExitTime) {
    // The layer index is worked out from the address of l, so l must be an element of layers_, not
    // a copy.
    float len = bound_->layers[&l - layers_.data()].states[l.state].length();
    float norm = len > 0.0f ? l.time / len : 1.0f;
    if (norm < t.exitTime) return false;
  }
  return true;
}

bool Animator::TryTransitions(int layer) {
  const auto& lay = bound_->layers[layer];
  LayerState& l = layers_[layer];
  const RuntimeAnimatorController::Transition* chosen = nullptr;
  // The first pass tries only any-state transitions, the second those of the current state, so the
  // former win whatever their place in the list.
  for (int pass = 0; pass < 2 && chosen == nullptr; ++pass) {
    int from = pass == 0 ? RuntimeAnimatorController::kAnyState : l.state;
    for (const auto& t : lay.transitions) {
      if (t.from == from && TransitionHolds(t, l)) {
        chosen = &t;
        break;
      }
    }
  }
  if (chosen == nullptr) return false;
  // Layers share the triggers, so later layers no longer see this one in the same step.
  if (chosen->trigger >= 0) triggers_[chosen->trigger] = false;
  Enter(layer, chosen->to, chosen->offset);
  return true;
}

void Animator::Step(float dt) {
  SyncController();
  if (!bound_) return;
  Ref<Animator> self(this);
  const int generation = generation_;
  // An event may have destroyed the object or swapped the controller.
  auto gone = [&] { return !self || generation_ != generation || bound_.get() != controller.get(); };
  for (int i = 0; i < layerCount(); ++i) {
    LayerState& l = layers_[i];
    if (l.state < 0) continue;
    if (l.entered) {
      ProcessEntry(i);
    } else {
      const auto& st = bound_->layers[i].states[l.state];
      float prev = l.time;
      l.time += dt * st.speed;
      // Looping time keeps growing, so exit times above 1 can be reached and FireEvents can count
      // the loops passed.
      if (!st.loop()) l.time = Mathf::Min(l.time, st.length());
      l.player.Sample(l.time);
      l.player.FireEvents(prev, l.time, false);
    }
    // After a rebuild l would refer to a destroyed layer, so this check must come before the
    // transitions.
    if (gone()) return;
    if (TryTransitions(i)) {
      ProcessEntry(i);
      if (gone()) return;
    }
  }
  for (int i = 0; i < layerCount(); ++i) {
    if (!bound_->layers[i].ikPass) continue;
    // Callbacks may destroy behaviours or change the component list, so the loop runs over its own
    // references and tests each one.
    std::vector<Ref<Behaviour>> behaviours;
    for (Behaviour* b : gameObject().GetComponents<Behaviour>()) behaviours.emplace_back(b);
    for (auto& b : behaviours)
      if (b && b->isActiveAndEnabled()) b->OnAnimatorIK(i);
    if (gone()) return;
  }
}

}  // namespace engine
