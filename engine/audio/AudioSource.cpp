/*
 * Plays clips on voices of the current audio device and keeps their volumes up to date. Play and
 * PlayOneShot start a voice at the volume of that moment; afterwards AudioSystem::Step updates the
 * device and calls Sync on the live sources, which drops finished voices and sends changed
 * volumes. Voice ids belong to one device generation, so stored ids are used only after comparing
 * generations. The listener's volume and pause flag are shared by the sources: the volume enters
 * through EffectiveVolume, the pause goes straight to the device.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/anim/AnimTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/math/Mathf.h"
#include "engine/res/FileRequest.h"
#include "engine/res/Resources.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LiveInstances.h"

namespace engine {

namespace {
struct ListenerState {
  float volume = 1.0f;
  bool paused = false;
};
ListenerState& Listener() {
  static ListenerState s;
  return s;
}
}  // namespace

AudioSource::AudioSource() { LiveInstances<AudioSource>().push_back(this); }

AudioSource::~AudioSource() {
  std::erase(LiveInstances<AudioSource>(), this);
  if (!DeviceChanged()) {
    if (voice_ >= 0) AudioDevice::Get().Stop(voice_);
    for (const OneShot& s : oneShots_) AudioDevice::Get().Stop(s.voice);
  }
}

const std::vector<AudioSource*>& AudioSource::all() { return LiveInstances<AudioSource>(); }

// Must run before stored ids are used. When the device has been replaced it adopts the new
// generation and forgets the ids without stopping them, since the same number could mean another
// sound on the new device. True means that this source has no voices left to handle.
bool AudioSource::DeviceChanged() {
  if (deviceGeneration_ == AudioDevice::generation()) return false;
  deviceGeneration_ = AudioDevice::generation();
  voice_ = -1;
  oneShots_.clear();
  return true;
}

float AudioSource::EffectiveVolume(float scale) const {
  return mute ? 0.0f : Mathf::Clamp01(volume) * Mathf::Max(scale, 0.0f) * Listener().volume;
}

void AudioSource::Play() {
  DeviceChanged();
  IAudioDevice& dev = AudioDevice::Get();
  // The old voice stops before the checks, so a Play refused for lack of a clip still silences the
  // previous sound. One-shots go on.
  if (voice_ >= 0) dev.Stop(voice_);
  voice_ = -1;
  AudioClip* c = clip.get();
  if (c == nullptr) {
    Log::Warning("AudioSource on \"" + gameObject().name + "\": no clip to play");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on \"" + gameObject().name + "\": can't play while disabled");
    return;
  }
  sentVolume_ = EffectiveVolume(1.0f);
  voice_ = dev.Play(*c, sentVolume_, pitch, loop, priority);
}

void AudioSource::Stop() {
  if (DeviceChanged()) return;
  IAudioDevice& dev = AudioDevice::Get();
  if (voice_ >= 0) dev.Stop(voice_);
  voice_ = -1;
  for (const OneShot& s : oneShots_) dev.Stop(s.voice);
  oneShots_.clear();
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  DeviceChanged();
  if (oneShot == nullptr) {
    Log::Warning("AudioSource on \"" + gameObject().name + "\": PlayOneShot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on \"" + gameObject().name + "\": can't play while disabled");
    return;
  }
  VoiceId v = AudioDevice::Get().Play(*oneShot, EffectiveVolume(volumeScale), pitch, false, priority);
  // A negative id means that no voice was had. The scale is kept so that Sync can recompute this
  // sound's volume.
  if (v >= 0) oneShots_.push_back({v, volumeScale});
}

bool AudioSource::isPlaying() const {
  // Being const, this compares generations itself; DeviceChanged would reset the ids.
  return voice_ >= 0 && deviceGeneration_ == AudioDevice::generation() && AudioDevice::Get().IsPlaying(voice_);
}

int32_t AudioSource::oneShotCount() const {
  if (deviceGeneration_ != AudioDevice::generation()) return 0;
  IAudioDevice& dev = AudioDevice::Get();
  return static_cast<int32_t>(
      std::count_if(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return dev.IsPlaying(s.voice); }));
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Sync() {
  if (DeviceChanged()) return;
  IAudioDevice& dev = AudioDevice::Get();
  if (voice_ >= 0 && !dev.IsPlaying(voice_)) voice_ = -1;
  std::erase_if(oneShots_, [&](const OneShot& s) { return !dev.IsPlaying(s.voice); });
  float v = EffectiveVolume(1.0f);
  // A one-shot's volume is this value times its fixed scale, so one comparison covers the
  // one-shots too.
  if (v == sentVolume_) return;
  sentVolume_ = v;
  if (voice_ >= 0) dev.SetVolume(voice_, v);
  for (const OneShot& s : oneShots_) dev.SetVolume(s.voice, EffectiveVolume(s.scale));
}

float AudioListener::volume() { return Listener().volume; }
void AudioListener::SetVolume(float v) { Listener().volume = Mathf::Clamp01(v); }
bool AudioListener::pause() { return Listener().paused; }
void AudioListener::SetPause(bool paused) {
  Listener().paused = paused;
  AudioDevice::Get().SetPaused(paused);
}

void RegisterAudioTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterAnimatable<AudioSource>("AudioSource");
  ClassRegistry<Component>::Register<AudioListener>("AudioListener");
  Resources::RegisterLoader(".ogg", [](const std::string& file, const std::string& source) {
    LoadedAsset a;
    auto clip = AudioClip::LoadFile(file, source);
    // The pointer is read before the move hands the clip to the owner.
    a.main = clip.get();
    a.owner = std::move(clip);
    return a;
  });
  FileRequest::RegisterDecoder(FileRequest::Kind::AudioClip,
                               [](const std::string& path, const std::string& bytes, std::string& error) {
                                 // "music/theme.loop.ogg" gives the name "theme". Without a slash
                                 // find_last_of returns npos, and adding 1 wraps to 0, which keeps
                                 // the whole path.
                                 std::string stem = path.substr(path.find_last_of('/') + 1);
                                 stem = stem.substr(0, stem.find('.'));
                                 return std::unique_ptr<Object>(AudioClip::FromOggVorbis(bytes, stem, error));
                               });
}

void AudioSystem::Step(float realDelta) {
  AudioDevice::Get().Update(realDelta);
  // A snapshot (a sync may free sources), its buffer kept between frames.
  static std::vector<Ref<AudioSource>> shared;
  static bool busy = false;
  std::vector<Ref<AudioSource>> local;
  // A Step reached from within a Sync takes its own list, as refilling the shared one would break
  // the outer loop's iteration.
  std::vector<Ref<AudioSource>>& list = busy ? local : shared;
  const bool outer = !busy;
  busy = true;
  list.assign(AudioSource::all().begin(), AudioSource::all().end());
  for (auto& s : list)
    if (AudioSource* src = s.get()) src->Sync();
  list.clear();
  if (outer) busy = false;
}

int AudioSystem::Install() {
  RegisterAudioTypes();
  return Engine::Instance().AddHook(FramePhase::Animation, [] { Step(Time::unscaledDeltaTime()); }, 100);
}

}  // namespace engine
