/*
 * Plays clips on SDL2_mixer channels and hands out voice ids for them. Play decodes the clip or
 * finds its cached chunk, picks a channel and records the voice in channels_, whose index is the
 * mixer's channel number. Later calls find that channel again by the voice id. Update must run
 * regularly, as it clears the entries of finished voices and frees the chunks of clips that are
 * gone.
 */
#include "engine/backend/sdl/SdlMixerDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
int MixVolume(float v) { return static_cast<int>(Mathf::Round(Mathf::Clamp01(v) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlMixerDevice> SdlMixerDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("no audio: ") + SDL_GetError());
    return nullptr;
  }
  // Missing Ogg support is only a warning: the device still opens, and a clip it can't read fails
  // later in Decode.
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) Log::Warning(std::string("SDL2_mixer without Ogg: ") + Mix_GetError());
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("no audio: ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerDevice> d(new SdlMixerDevice());
  Mix_AllocateChannels(kChannels);
  d->channels_.resize(kChannels);
  return d;
}

// Channels are halted before the chunks they read are freed, and the audio is closed last.
SdlMixerDevice::~SdlMixerDevice() {
  Mix_HaltChannel(-1);
  for (auto& [id, d] : chunks_) Mix_FreeChunk(d.chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerDevice::Decode(AudioClip& clip) {
  auto it = chunks_.find(clip.InstanceId());
  // The id alone is not enough: the entry must also still refer to this very clip.
  if (it != chunks_.end() && it->second.clip.get() == &clip) return it->second.chunk;
  SDL_RWops* rw = SDL_RWFromConstMem(clip.data().data(), static_cast<int>(clip.data().size()));
  // The 1 makes the mixer close rw, whether or not loading succeeds.
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (chunk == nullptr) {
    Log::Error("can't decode the sound \"" + clip.name + "\": " + Mix_GetError());
    return nullptr;
  }
  chunks_[clip.InstanceId()] = Decoded{&clip, chunk};
  return chunk;
}

int SdlMixerDevice::Channel(VoiceId voice) const {
  // Idle channels carry voice -1, so without this test a failed Play's -1 would match one of them.
  if (voice < 0) return -1;
  for (int c = 0; c < static_cast<int>(channels_.size()); ++c)
    if (channels_[c].voice == voice) return c;
  return -1;
}

VoiceId SdlMixerDevice::Play(AudioClip& clip, float volume, float pitch, bool loop, int32_t priority) {
  if (pitch != 1.0f && !pitchWarned_) {
    pitchWarned_ = true;
    Log::Warning("audio: pitch other than 1 is not supported; playing at 1");
  }
  Mix_Chunk* chunk = Decode(clip);
  if (chunk == nullptr) return -1;
  int free = -1, weakest = -1;
  for (int c = 0; c < static_cast<int>(channels_.size()); ++c) {
    if (!Mix_Playing(c)) {
      free = c;
      break;
    }
    const ChannelUse& u = channels_[c];
    // With priorities 10, 200, 200 started 5th, 9th and 7th, the third channel is chosen.
    if (weakest < 0 || u.priority > channels_[weakest].priority ||
        (u.priority == channels_[weakest].priority && u.started < channels_[weakest].started))
      weakest = c;
  }
  if (free < 0) {
    // A larger number matters less: a new sound at 128 replaces a weakest voice at 200 or 128, but
    // is dropped against one at 100.
    if (weakest < 0 || channels_[weakest].priority < priority) {
      Log::Warning("audio: every channel is busy; \"" + clip.name + "\" dropped");
      return -1;
    }
    Mix_HaltChannel(weakest);
    free = weakest;
  }
  // A channel keeps its last user's volume, so it is set before the sound starts.
  Mix_Volume(free, MixVolume(volume));
  if (Mix_PlayChannel(free, chunk, loop ? -1 : 0) < 0) {
    Log::Error("can't play \"" + clip.name + "\": " + Mix_GetError());
    return -1;
  }
  // Ids count upward and are not tied to channels, so an old id can't reach a voice that took over
  // its channel.
  VoiceId id = next_++;
  channels_[free] = ChannelUse{id, priority, ++starts_};
  return id;
}

void SdlMixerDevice::Stop(VoiceId voice) {
  int c = Channel(voice);
  if (c < 0) return;
  Mix_HaltChannel(c);
  channels_[c] = ChannelUse{};
}

void SdlMixerDevice::SetVolume(VoiceId voice, float volume) {
  int c = Channel(voice);
  if (c >= 0) Mix_Volume(c, MixVolume(volume));
}

bool SdlMixerDevice::IsPlaying(VoiceId voice) const {
  int c = Channel(voice);
  // The mixer counts a paused channel as playing, so a pause doesn't end a voice.
  return c >= 0 && Mix_Playing(c) != 0;
}

void SdlMixerDevice::SetPaused(bool paused) {
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

void SdlMixerDevice::Update(float) {
  for (int c = 0; c < static_cast<int>(channels_.size()); ++c)
    if (channels_[c].voice >= 0 && !Mix_Playing(c)) channels_[c] = ChannelUse{};
  // Clips that were freed: their chunks go too (Mix_FreeChunk halts channels still using them).
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    if (it->second.clip.get() == nullptr) {
      Mix_FreeChunk(it->second.chunk);
      it = chunks_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
