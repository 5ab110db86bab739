#pragma once
// The sound output behind the audio sources. A voice is one playing sound: a source's own clip or one of
// its one-shots. The window backend installs the SDL2_mixer device; otherwise (headless runs, tests)
// the recording device plays silently, keeping time with the frame clock so that sounds end when their
// clips do.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

using VoiceId = int64_t;  // -1: none

class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;
  // Starts the clip; -1 when it could not (logged).
  virtual VoiceId Play(AudioClip& clip, float volume, float pitch, bool loop, int32_t priority) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Application pause: every voice holds and later resumes.
  virtual void SetPaused(bool paused) = 0;
  // Once per frame with the real time passed.
  virtual void Update(float /*realDelta*/) {}
};

// The device in use: the installed one, else a recording device made on first use.
class AudioDevice {
 public:
  static IAudioDevice& Get();
  // Installs a device (nullptr: back to a fresh recording device). Sources' voices are forgotten.
  static void Set(std::unique_ptr<IAudioDevice> device);
  // Counts device changes, so that sources can drop voices of a previous device.
  static uint32_t generation();
};

// Records what is asked of it, with the real time of each call.
class RecordingAudioDevice : public IAudioDevice {
 public:
  enum class Kind { Play, Stop, Volume, Pause, Resume, End };
  struct Call {
    Kind kind;
    double time;
    VoiceId voice;
    std::string clip;
    float volume = 0.0f;
    bool loop = false;
  };
  struct Voice {
    VoiceId id;
    Ref<AudioClip> clip;
    std::string clipName;
    float volume;
    float pitch;
    bool loop;
    int32_t priority;
    float position = 0.0f;  // seconds into the clip
  };

  VoiceId Play(AudioClip& clip, float volume, float pitch, bool loop, int32_t priority) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetPaused(bool paused) override;
  void Update(float realDelta) override;

  const std::vector<Call>& calls() const { return calls_; }
  const std::vector<Voice>& voices() const { return voices_; }  // playing now
  const Voice* Find(VoiceId voice) const;
  bool paused() const { return paused_; }
  void ClearCalls() { calls_.clear(); }

 private:
  void Record(Kind kind, VoiceId voice, const std::string& clip, float volume, bool loop);
  std::vector<Call> calls_;
  std::vector<Voice> voices_;
  VoiceId next_ = 1;
  bool paused_ = false;
};

}  // namespace engine
