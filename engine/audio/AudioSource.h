#pragma once
// AudioSource: plays its clip (Play/Stop) on a voice of its own and any number of clips once
// (PlayOneShot) on further voices. Volume, mute and the listener's volume reach playing voices once per
// frame (AudioSystem), so fades written every frame are heard. Priority 0 is the most important, 256
// the least: when the device runs out of voices, less important sounds give way. Disabling the
// source stops everything it plays. Pitch other than 1 is kept but not every device honours it.
//
// AudioListener: the ears of the scene; its static volume scales every source (and pause holds them).
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/Behaviour.h"
#include "engine/util/Fields.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  AudioSource();
  ~AudioSource() override;

  Ref<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  int32_t priority = 128;

  void Play();
  void Stop();
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
  // The own clip plays (one-shots do not count).
  bool isPlaying() const;
  // One-shots still sounding.
  int32_t oneShotCount() const;

  void OnEnable() override;
  void OnDisable() override;

  // Pushes volume changes to the device and forgets finished voices (AudioSystem, once per frame).
  void Sync();

  static const std::vector<AudioSource*>& all();

 private:
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  float EffectiveVolume(float scale) const;
  bool DeviceChanged();

  VoiceId voice_ = -1;
  std::vector<OneShot> oneShots_;
  float sentVolume_ = -1.0f;
  uint32_t deviceGeneration_ = 0;
};

FIELDS(AudioSource, F(clip), F(volume), F(pitch), F(loop), F(mute), F(playOnAwake), F(priority));

class AudioListener : public Behaviour {
 public:
  static float volume();
  static void SetVolume(float v);  // clamped to 0..1
  static bool pause();
  static void SetPause(bool paused);
};

void RegisterAudioTypes();

class AudioSystem {
 public:
  // Hooks the per-frame sync of sources and the device into the frame loop (after animation, which may
  // animate volumes); returns the hook id.
  static int Install();
  static void Step(float realDelta);
};

}  // namespace engine
