#pragma once
// Animation: the legacy player of named clips on its object. One clip plays at a time: Play stops the
// others (their time goes back to 0) and clears the queue; it does not rewind the clip it plays, so a
// time set beforehand is where it starts. A clip that does not loop stops at its end (after sampling
// its last frame) and its time goes back to 0; then the next queued clip starts from 0. PlayQueued of
// a clip while nothing plays plays it at once. With playAutomatically the default clip plays each time
// the component is enabled.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Behaviour.h"
#include "engine/util/Fields.h"

namespace engine {

class Animation : public Behaviour {
 public:
  struct State {
    std::string name;
    float time = 0.0f;  // seconds; may be set while playing or before Play
    float length = 0.0f;
    float speed = 1.0f;
    bool enabled = false;  // playing
    float normalizedTime() const { return length > 0.0f ? time / length : 0.0f; }
  };

  Animation();
  ~Animation() override;

  Ref<AnimationClip> clip;  // the default clip
  std::vector<Ref<AnimationClip>> clips;
  bool playAutomatically = true;

  // The state of a clip by name; null when there is none.
  State* operator[](std::string_view clipName);
  State* GetState(std::string_view clipName) { return (*this)[clipName]; }
  void AddClip(AnimationClip* c, std::string name);
  int GetClipCount() const { return static_cast<int>(states_.size()); }

  bool Play();  // the default clip
  bool Play(std::string_view clipName);
  void PlayQueued(std::string_view clipName);
  void Stop();
  void Stop(std::string_view clipName);
  bool IsPlaying(std::string_view clipName) const;
  bool isPlaying() const;

  void OnEnable() override;
  // One animation step of `dt` seconds (the animation phase calls it for every live animation).
  void Step(float dt);

  static const std::vector<Animation*>& all();

 private:
  struct Slot {
    State state;
    Ref<AnimationClip> clip;
    ClipPlayer player;
    bool entered = false;
  };
  void EnsureStates();
  Slot* Find(std::string_view clipName);
  const Slot* Find(std::string_view clipName) const;
  void Begin(Slot& s);

  std::vector<std::unique_ptr<Slot>> states_;
  std::deque<std::string> queue_;
  bool statesBuilt_ = false;
  FIELDS_FRIEND(Animation, F(clip), F(clips), F(playAutomatically));
};

}  // namespace engine
