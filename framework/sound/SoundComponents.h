#pragma once
// Records of the sound layer: requests, loaded clips, playing sounds, the on/off flags and the
// ambient loop areas of the map locations with their fades. SoundMgr writes them, SoundProcessing
// acts on them once per frame.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/util/Fields.h"
#include "framework/sound/SoundName.h"

namespace Velk::Utilites {

// One play request, an entity of its own.
struct SoundActComponent {
  SoundName name = SoundName::coins;
  SoundType soundType = SoundType::sound;
  float pitch = 1.0f;
};

// One clip per name and type. Its entity also carries the clip's load request until it is used.
struct SoundComponent {
  SoundName name = SoundName::coins;
  SoundType soundType = SoundType::sound;
  engine::Ref<engine::AudioClip> clip;
  float startPlayTime = 0.0f;  // real time at which this name last started
  float clipLength = 0.0f;
  bool ready = false;
  // The clip cannot be had (no file for the name, a missing or broken file): counts as loaded, and
  // its requests are dropped instead of waiting for ever.
  bool failed = false;
};

// One playing sound.
struct SoundPlayComponent {
  SoundType soundType = SoundType::sound;
  SoundName soundName = SoundName::coins;
  SoundSourceType sourceType = SoundSourceType::higth;
  engine::Ref<engine::AudioSource> source;
  SoundState soundState = SoundState::play;
  float startActTime = 0.0f;  // real time at which the current fade or play began
  float startActVal = 0.0f;   // the volume at that moment
  float clipLength = 0.0f;
};

// While one of type sound exists sound is off; while one of type music exists music is off.
struct SoundPauseComponent {
  SoundType soundType = SoundType::sound;
};

// An ambient loop placed in a location scene: full volume within radiusHigth, silent from radiusLow.
class SoundArea : public engine::Behaviour {
 public:
  std::string soundName;  // file name of the loop under "Audio/Loop/"
  float radiusHigth = 0.0f;
  float radiusLow = 0.0f;
};

FIELDS(SoundArea, F(soundName), F(radiusHigth), F(radiusLow));

struct SoundAreaComponent {
  engine::Ref<engine::AudioSource> source;  // its looping source, once loaded
  engine::Ref<SoundArea> areascr;
  engine::Vector3 pos;  // world position when registered
  bool enable = false;
  bool isplaying = false;
};

// An enabling or disabling fade of one area, on the area's entity.
struct EnableDeltaSoundComponent {
  float tmCur = 0.0f;
  float tmMove = 1.0f;
  float startVol = 0.0f;
  bool enable = false;
};

// A pausing or resuming fade of one area, on the area's entity.
struct AreaPauseComponent {
  float tmCur = 0.0f;
  float tmMove = 1.0f;
  float startVol = 0.0f;
  bool pause = false;
};

// The listener point and zoom factor for the ambient areas (made by the map camera system).
struct DeltaSoundComponent {
  engine::Vector3 pos;
  float zoomk = 1.0f;
};

// Asks the map camera system to send the listener point again.
struct AreaSoundCheckComponent {};

}  // namespace Velk::Utilites
