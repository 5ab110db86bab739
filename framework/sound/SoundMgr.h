#pragma once
// The manager through which the game asks for sounds: one-shot effects and music by name, the
// switches for sound and music, and the ambient loop areas of the map locations. Its operations
// only write records into the world; SoundProcessing loads, plays and fades on its next run.
// Main thread only.
#include <string>
#include <utility>

#include "engine/ecs/Ecs.h"
#include "framework/core/BaseMgr.h"
#include "framework/sound/SoundComponents.h"
#include "framework/sound/SoundName.h"

namespace Velk::Utilites {

class LoadMgr;

class SoundMgr : public BaseMgr {
 public:
  explicit SoundMgr(engine::ecs::World* world);
  void GetBroadCastMgr() override;

  void Play(SoundType soundType, SoundName name, float pitch);
  void PlaySound(SoundName name, float pitch = 1.0f) { Play(SoundType::sound, name, pitch); }
  // Another playing track fades out and is removed; the requested one fades in.
  void PlayMusic(SoundName name) { Play(SoundType::music, name, 1.0f); }

  // The caller stores the setting itself (DataMgr).
  void SetSoundEnable(bool enable);
  bool IsSoundEnable() const;
  void SetMusicEnable(bool enable);
  bool IsMusicEnable() const;

  // The existing record of that behaviour, or a new one whose loop starts loading.
  SoundAreaComponent* CreateSoundArea(SoundArea* areascr);
  void EnableSoundArea(SoundArea* areascr, bool enable);
  void PauseSoundArea(bool pause);
  // Used when a location is unloaded.
  void ClearSoundArea();

  // The clip record of that name and type and its entity (NoEntity and null when missing).
  std::pair<engine::ecs::Entity, SoundComponent*> GetSoundComponent(SoundType soundType, SoundName name);
  SoundPlayComponent* GetPlayMusicName(SoundName name);
  // The last playing track of another name.
  SoundPlayComponent* GetPlayMusicSecondName(SoundName name);
  SoundPlayComponent* GetPlayMusicSource(const engine::AudioSource* source);
  static float GetPlayTimeDelta(const SoundActComponent& act) { return GetSoundRepeatGuard(act.soundType, act.name); }
  // folder + file + ".ogg"; empty for a name without a file.
  static std::string GetSoundPath(SoundName name);

  LoadMgr* loadMgr = nullptr;

 private:
  bool HasPause(SoundType type) const;
  void SetPause(SoundType type, bool enable);

  engine::ecs::Filter* _acts = nullptr;
  engine::ecs::Filter* _plays = nullptr;
  engine::ecs::Filter* _clips = nullptr;
  engine::ecs::Filter* _pauses = nullptr;
  engine::ecs::Filter* _areas = nullptr;
};

// State changes of a playing music record; each notes the time and the source's volume.
namespace SoundMgrExtension {
SoundPlayComponent& StartReduction(SoundPlayComponent& p);
SoundPlayComponent& StartAddition(SoundPlayComponent& p);
SoundPlayComponent& StartRemove(SoundPlayComponent& p);
inline bool IsPlayState(const SoundPlayComponent& p) {
  return p.soundState == SoundState::play || p.soundState == SoundState::addition;
}
}  // namespace SoundMgrExtension

}  // namespace Velk::Utilites
