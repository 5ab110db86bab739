/*
 * Holds the one audio device in use and the silent device that stands in when none is installed.
 * RecordingAudioDevice keeps a list of playing voices and a log of calls; Update moves each voice
 * along its clip and removes it at the end, so IsPlaying simply asks whether the voice is still
 * listed.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>

#include "engine/device/Time.h"

namespace engine {

namespace {
struct DeviceSlot {
  std::unique_ptr<IAudioDevice> device;
  uint32_t generation = 1;
};
// Never freed: sources may be destroyed by other statics at exit.
DeviceSlot& Slot() {
  static auto* s = new DeviceSlot();
  return *s;
}
}  // namespace

IAudioDevice& AudioDevice::Get() {
  DeviceSlot& s = Slot();
  if (!s.device) s.device = std::make_unique<RecordingAudioDevice>();
  return *s.device;
}

// A null device leaves the slot empty, and the next Get() fills it. Ids start at 1 again in each
// recording device, so the generation is what tells an old voice from a new one.
void AudioDevice::Set(std::unique_ptr<IAudioDevice> device) {
  DeviceSlot& s = Slot();
  s.device = std::move(device);
  ++s.generation;
}

uint32_t AudioDevice::generation() { return Slot().generation; }

void RecordingAudioDevice::Record(Kind kind, VoiceId voice, const std::string& clip, float volume, bool loop) {
  calls_.push_back({kind, Time::realtimeSinceStartupAsDouble(), voice, clip, volume, loop});
}

VoiceId RecordingAudioDevice::Play(AudioClip& clip, float volume, float pitch, bool loop, int32_t priority) {
  VoiceId id = next_++;
  voices_.push_back({id, &clip, clip.name, volume, pitch, loop, priority});
  Record(Kind::Play, id, clip.name, volume, loop);
  return id;
}

// Unknown or already ended voices are ignored and not recorded.
void RecordingAudioDevice::Stop(VoiceId voice) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == voices_.end()) return;
  Record(Kind::Stop, voice, it->clipName, it->volume, it->loop);
  voices_.erase(it);
}

void RecordingAudioDevice::SetVolume(VoiceId voice, float volume) {
  for (Voice& v : voices_) {
    if (v.id != voice) continue;
    v.volume = volume;
    Record(Kind::Volume, voice, v.clipName, volume, v.loop);
  }
}

bool RecordingAudioDevice::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

const RecordingAudioDevice::Voice* RecordingAudioDevice::Find(VoiceId voice) const {
  for (const Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

void RecordingAudioDevice::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // The voice is -1 because this concerns the whole device.
  Record(paused ? Kind::Pause : Kind::Resume, -1, {}, 0.0f, false);
}

void RecordingAudioDevice::Update(float realDelta) {
  if (paused_) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    AudioClip* clip = it->clip.get();
    float len = clip ? clip->length() : 0.0f;
    // Position is in clip seconds: at pitch 2 a 1 s clip ends after 0.5 s.
    it->position += realDelta * it->pitch;
    // The length check matters: with a length of 0 the wrapping loop below would never end.
    if (it->loop && len > 0.0f && clip) {
      while (it->position >= len) it->position -= len;
      ++it;
    } else if (!clip || it->position >= len) {
      Record(Kind::End, it->id, it->clipName, it->volume, it->loop);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
