/*
 * Turns calls from the game into records in the world: play requests, pause markers, ambient areas
 * and their fades. Queries go the other way, scanning the filters taken in the constructor and
 * skipping entries whose component is no longer there. Whether sound or music is on is not stored
 * in a field; it follows from the absence of a pause record of that type. GetBroadCastMgr has to
 * run before areas are created, since without loadMgr no loop is requested.
 */
#include "framework/sound/SoundMgr.h"

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/load/LoadMgr.h"

namespace Velk::Utilites {

using engine::ecs::Entity;
using engine::ecs::NoEntity;

SoundMgr::SoundMgr(engine::ecs::World* world) : BaseMgr(world) {
  _acts = &_world->GetFilter<SoundActComponent>();
  _plays = &_world->GetFilter<SoundPlayComponent>();
  _clips = &_world->GetFilter<SoundComponent>();
  _pauses = &_world->GetFilter<SoundPauseComponent>();
  _areas = &_world->GetFilter<SoundAreaComponent>();
}

void SoundMgr::GetBroadCastMgr() { loadMgr = WorldModelLocator::InitModelInstance<LoadMgr>(_world); }

// Each call makes a request of its own, with no look at the pause records or at requests already
// waiting.
void SoundMgr::Play(SoundType soundType, SoundName name, float pitch) {
  SoundActComponent& act = *_world->Add<SoundActComponent>(_world->NewEntity());
  act.name = name;
  act.soundType = soundType;
  act.pitch = pitch;
}

bool SoundMgr::HasPause(SoundType type) const {
  for (int i = 0; i < _pauses->Count(); ++i) {
    const Entity e = _pauses->GetEntity(i);
    const auto* p = _world->TryGet<SoundPauseComponent>(e);
    if (p && p->soundType == type) return true;
  }
  return false;
}

// Here enable speaks of the sound, not of the pause: true deletes the pause records of that type,
// false adds one unless it exists. Repeated calls with false therefore leave a single record.
void SoundMgr::SetPause(SoundType type, bool enable) {
  if (enable) {
    // Walks from the end, so an entry that drops out does not shift those still to visit.
    for (int i = _pauses->Count() - 1; i >= 0; --i) {
      const Entity e = _pauses->GetEntity(i);
      const auto* p = _world->TryGet<SoundPauseComponent>(e);
      if (p && p->soundType == type) _world->DelEntity(e);
    }
  } else if (!HasPause(type)) {
    _world->Add<SoundPauseComponent>(_world->NewEntity())->soundType = type;
  }
}

// Ambient areas follow the sound switch, not the music switch: enable = false adds the pause
// record and starts a pausing fade on the areas.
void SoundMgr::SetSoundEnable(bool enable) {
  SetPause(SoundType::sound, enable);
  PauseSoundArea(!enable);
  _world->ProcessDelayedUpdates();
}

bool SoundMgr::IsSoundEnable() const { return !HasPause(SoundType::sound); }

void SoundMgr::SetMusicEnable(bool enable) {
  SetPause(SoundType::music, enable);
  _world->ProcessDelayedUpdates();
}

bool SoundMgr::IsMusicEnable() const { return !HasPause(SoundType::music); }

// One record per behaviour: a second call with the same one returns the first record and requests
// nothing. The position is read once, here, so moving the behaviour later does not change pos.
SoundAreaComponent* SoundMgr::CreateSoundArea(SoundArea* areascr) {
  if (!areascr) return nullptr;
  for (int i = 0; i < _areas->Count(); ++i) {
    auto* a = _world->TryGet<SoundAreaComponent>(_areas->GetEntity(i));
    if (a && a->areascr == areascr) return a;
  }
  const Entity e = _world->NewEntity();
  SoundAreaComponent& area = *_world->Add<SoundAreaComponent>(e);
  area.areascr = areascr;
  area.pos = areascr->transform().position();
  area.enable = false;
  area.isplaying = false;
  // The loop's name comes from scene data and becomes a path: a plain file name only.
  const std::string& loop = areascr->soundName;
  // Rejects an empty name, any slash or backslash, and any double dot, so "wind" becomes
  // "Audio/Loop/wind.ogg" while "../wind" and "a..b" are logged. The area is still created and
  // returned then, only without a loop.
  if (loop.empty() || loop.find_first_of("/\\") != std::string::npos || loop.find("..") != std::string::npos) {
    engine::Log::Error(engine::Format("sound area loop name [{0}] is not a file name", loop));
  } else if (loadMgr) {
    // The request goes on the area's own entity, which ties the loaded clip to this area.
    loadMgr->PrepareDefLoadActComponent(LoadType::StreamingAssets, engine::Format("Audio/Loop/{0}.ogg", loop),
                                        ObjectType::Sound, e);
  }
  _world->ProcessDelayedUpdates();
  return &area;
}

// Writes only the fade record; the area's own enable flag is not changed here. An area whose flag
// already has the asked value is left alone.
void SoundMgr::EnableSoundArea(SoundArea* areascr, bool enable) {
  if (!areascr) return;
  for (int i = 0; i < _areas->Count(); ++i) {
    const Entity e = _areas->GetEntity(i);
    auto* a = _world->TryGet<SoundAreaComponent>(e);
    if (!a || a->areascr != areascr || a->enable == enable) continue;
    EnableDeltaSoundComponent& fade = *_world->Get<EnableDeltaSoundComponent>(e);
    fade.tmCur = 0.0f;
    fade.enable = enable;
  }
}

// Covers every area, including those not enabled, and restarts the fade from 0 even if the same
// one is under way. tmMove and startVol are not set here.
void SoundMgr::PauseSoundArea(bool pause) {
  for (int i = 0; i < _areas->Count(); ++i) {
    const Entity e = _areas->GetEntity(i);
    if (!_world->Has<SoundAreaComponent>(e)) continue;
    AreaPauseComponent& fade = *_world->Get<AreaPauseComponent>(e);
    fade.tmCur = 0.0f;
    fade.pause = pause;
  }
}

void SoundMgr::ClearSoundArea() {
  for (int i = _areas->Count() - 1; i >= 0; --i) {
    const Entity e = _areas->GetEntity(i);
    auto* a = _world->TryGet<SoundAreaComponent>(e);
    if (!a) continue;
    // The source is empty until the loop has loaded. The whole game object that carries it goes,
    // not just the source.
    if (engine::AudioSource* src = a->source.get()) engine::Object::Destroy(&src->gameObject());
    a->source.reset();
    a->areascr.reset();
    _world->DelEntity(e);
  }
}

// Both keys count: the same name as sound and as music has two separate records.
std::pair<Entity, SoundComponent*> SoundMgr::GetSoundComponent(SoundType soundType, SoundName name) {
  for (int i = 0; i < _clips->Count(); ++i) {
    const Entity e = _clips->GetEntity(i);
    auto* c = _world->TryGet<SoundComponent>(e);
    if (c && c->name == name && c->soundType == soundType) return {e, c};
  }
  return {NoEntity, nullptr};
}

// The state is not checked, so a track that is already fading out is found too.
SoundPlayComponent* SoundMgr::GetPlayMusicName(SoundName name) {
  for (int i = 0; i < _plays->Count(); ++i) {
    auto* p = _world->TryGet<SoundPlayComponent>(_plays->GetEntity(i));
    if (p && p->soundType == SoundType::music && p->soundName == name) return p;
  }
  return nullptr;
}

// With tracks A, B and C in filter order, asking with C gives B, and asking with A gives C.
SoundPlayComponent* SoundMgr::GetPlayMusicSecondName(SoundName name) {
  for (int i = _plays->Count() - 1; i >= 0; --i) {
    auto* p = _world->TryGet<SoundPlayComponent>(_plays->GetEntity(i));
    if (p && p->soundType == SoundType::music && p->soundName != name) return p;
  }
  return nullptr;
}

// A null source matches the first music record that has no source.
SoundPlayComponent* SoundMgr::GetPlayMusicSource(const engine::AudioSource* source) {
  for (int i = 0; i < _plays->Count(); ++i) {
    auto* p = _world->TryGet<SoundPlayComponent>(_plays->GetEntity(i));
    if (p && p->soundType == SoundType::music && p->source.get() == source) return p;
  }
  return nullptr;
}

std::string SoundMgr::GetSoundPath(SoundName name) {
  const SoundFile f = GetSoundFile(name);
  if (f.file.empty()) return {};
  // No separator is added, so the folder text must bring its own trailing slash.
  return std::string(f.folder) + std::string(f.file) + ".ogg";
}

namespace SoundMgrExtension {

namespace {
// Notes the current volume so that a fade can go on from there: a track stopped at 0.4 while
// fading in records 0.4, not full volume. Without a source the former startActVal stays. Returns
// the same record so that calls can be chained.
SoundPlayComponent& Start(SoundPlayComponent& p, SoundState state) {
  p.soundState = state;
  p.startActTime = engine::Time::realtimeSinceStartup();
  if (engine::AudioSource* src = p.source.get()) p.startActVal = src->volume;
  return p;
}
}  // namespace

SoundPlayComponent& StartReduction(SoundPlayComponent& p) { return Start(p, SoundState::reduction); }
SoundPlayComponent& StartAddition(SoundPlayComponent& p) { return Start(p, SoundState::addition); }
SoundPlayComponent& StartRemove(SoundPlayComponent& p) { return Start(p, SoundState::remove); }

}  // namespace SoundMgrExtension

}  // namespace Velk::Utilites
