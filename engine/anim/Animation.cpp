/*
 * Plays named clips from slots, each pairing a clip with its visible state and the player that
 * writes it. Slots are built lazily from the clip fields. Play and Stop only change slot state and
 * the queue; sampling, events, endings and queued starts happen in Step. Event receivers run
 * inside Step and may stop clips, add them or destroy the component.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LiveInstances.h"

namespace engine {

Animation::Animation() { LiveInstances<Animation>().push_back(this); }
Animation::~Animation() { std::erase(LiveInstances<Animation>(), this); }
const std::vector<Animation*>& Animation::all() { return LiveInstances<Animation>(); }

// The flag is set before the first AddClip because AddClip calls back into this method; set
// afterwards, the two would recurse without end.
void Animation::EnsureStates() {
  if (statesBuilt_) return;
  statesBuilt_ = true;
  if (AnimationClip* c = clip.get()) AddClip(c, c->name);
  for (auto& r : clips)
    if (AnimationClip* c = r.get()) AddClip(c, c->name);
}

void Animation::AddClip(AnimationClip* c, std::string clipName) {
  if (c == nullptr) return;
  EnsureStates();
  // A name already present gets the new clip but keeps its time, speed and playing flag.
  if (Slot* s = Find(clipName)) {
    s->clip = c;
    s->state.length = c->length;
    return;
  }
  // Slots are allocated one by one so that State pointers handed out, and the Slot reference held
  // during Step, survive growth of states_.
  auto s = std::make_unique<Slot>();
  s->state.name = std::move(clipName);
  s->state.length = c->length;
  s->clip = c;
  states_.push_back(std::move(s));
}

Animation::Slot* Animation::Find(std::string_view clipName) {
  EnsureStates();
  for (auto& s : states_)
    if (s->state.name == clipName) return s.get();
  return nullptr;
}

// The const overload cannot build the slots, so it finds nothing until a non-const call has done
// so.
const Animation::Slot* Animation::Find(std::string_view clipName) const {
  for (auto& s : states_)
    if (s->state.name == clipName) return s.get();
  return nullptr;
}

Animation::State* Animation::operator[](std::string_view clipName) {
  Slot* s = Find(clipName);
  return s ? &s->state : nullptr;
}

void Animation::Begin(Slot& s) {
  s.state.enabled = true;
  s.entered = true;
}

bool Animation::Play() {
  AnimationClip* c = clip.get();
  if (c == nullptr) {
    Log::Warning("Animation on \"" + gameObject().name + "\": no default clip to play");
    return false;
  }
  return Play(c->name);
}

bool Animation::Play(std::string_view clipName) {
  Slot* s = Find(clipName);
  if (s == nullptr) {
    Log::Warning("Animation on \"" + gameObject().name + "\": no clip \"" + std::string(clipName) + "\" to play");
    return false;
  }
  queue_.clear();
  for (auto& o : states_) {
    if (o.get() == s || !o->state.enabled) continue;
    o->state.enabled = false;
    o->state.time = 0.0f;
  }
  // A clip already playing is left alone: Begin would set entered again and make its next step
  // stand still.
  if (!s->state.enabled) Begin(*s);
  return true;
}

void Animation::PlayQueued(std::string_view clipName) {
  if (Find(clipName) == nullptr) {
    Log::Warning("Animation on \"" + gameObject().name + "\": no clip \"" + std::string(clipName) + "\" to queue");
    return;
  }
  if (!isPlaying()) {
    Play(clipName);
    return;
  }
  queue_.emplace_back(clipName);
}

void Animation::Stop() {
  EnsureStates();
  queue_.clear();
  for (auto& s : states_) {
    s->state.enabled = false;
    s->state.time = 0.0f;
  }
}

void Animation::Stop(std::string_view clipName) {
  if (Slot* s = Find(clipName)) {
    s->state.enabled = false;
    s->state.time = 0.0f;
  }
}

bool Animation::IsPlaying(std::string_view clipName) const {
  const Slot* s = Find(clipName);
  return s && s->state.enabled;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->state.enabled; });
}

void Animation::OnEnable() {
  if (playAutomatically && clip) Play();
}

void Animation::Step(float dt) {
  EnsureStates();
  Ref<Animation> self(this);
  // False when an event destroyed this component.
  auto stepSlot = [&](Slot& s) {
    AnimationClip* c = s.clip.get();
    if (c == nullptr) {
      s.state.enabled = false;
      return true;
    }
    s.player.Bind(c, gameObject());
    s.state.length = c->length;
    float prev = s.state.time;
    // The first step after Begin keeps the time as set and includes events exactly there; later
    // steps exclude their start, so an event on the boundary fires once.
    bool includeFrom = s.entered;
    if (!s.entered) s.state.time += dt * s.state.speed;
    s.entered = false;
    // With length 1, time 0.95 and dt 0.1 at speed 1, time reaches 1.05 and is cut to 1, so the
    // last frame and the events up to 1 still happen before the reset.
    bool ended = !c->loop && s.state.time >= c->length;
    if (ended) s.state.time = c->length;
    s.player.Sample(s.state.time);
    s.player.FireEvents(prev, s.state.time, includeFrom);
    if (!self) return false;
    if (ended && s.state.enabled) {
      s.state.enabled = false;
      s.state.time = 0.0f;
    }
    return true;
  };
  // Index loop: an event may add clips.
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i]->state.enabled && !stepSlot(*states_[i])) return;
  }
  // The next queued clip starts where the last one ended, in the same frame.
  while (!isPlaying() && !queue_.empty()) {
    // A queued non-looping clip of length 0 ends in its own first step, so several entries can be
    // used up in one frame.
    std::string next = std::move(queue_.front());
    queue_.pop_front();
    if (Slot* s = Find(next)) {
      s->state.time = 0.0f;
      Begin(*s);
      if (!stepSlot(*s)) return;
    }
  }
}

}  // namespace engine
