#pragma once
// SdlMixerDevice: the audio device over SDL2_mixer. Every clip is decoded whole into a Mix_Chunk when it
// first plays; every voice (a source's own clip and each one-shot) takes a mixer channel of its own,
// so two music tracks can cross-fade. When all channels are busy the least important voice (highest
// priority number, then the oldest) gives way to a voice at least as important; otherwise the new
// sound is dropped. Pitch is not supported (logged once).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerDevice : public IAudioDevice {
 public:
  static constexpr int kChannels = 128;

  // Opens the audio output; nullptr (logged) when there is none.
  static std::unique_ptr<SdlMixerDevice> Open();
  ~SdlMixerDevice() override;

  VoiceId Play(AudioClip& clip, float volume, float pitch, bool loop, int32_t priority) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetPaused(bool paused) override;
  void Update(float realDelta) override;

 private:
  SdlMixerDevice() = default;
  Mix_Chunk* Decode(AudioClip& clip);
  int Channel(VoiceId voice) const;

  struct Decoded {
    Ref<AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
  };
  struct ChannelUse {
    VoiceId voice = -1;
    int32_t priority = 256;
    uint64_t started = 0;
  };
  std::map<uint64_t, Decoded> chunks_;  // by clip instance id
  std::vector<ChannelUse> channels_;
  VoiceId next_ = 1;
  uint64_t starts_ = 0;
  bool pitchWarned_ = false;
};

}  // namespace engine
