/*
 * Drives the game's audio from entity components, in a fixed sequence of passes per run. A request
 * names a sound; its clip record is created on first use, filled in when the load completes, then
 * used to start a one-shot on a shared source or a music track on its own looping source. Each
 * start leaves a play record, with which the last pass steps the music fades and releases the
 * effect counters. Ambient areas take a separate path: their volume comes from the listener point
 * or from a running fade.
 */
#include "framework/sound/SoundProcessing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"

namespace Velk::Utilites {

using engine::ecs::Entity;
using engine::ecs::Exc;
using engine::Mathf::Lerp;

namespace {

// The repeat guard, the music fades and the end of one-shots are timed on this clock, whereas the
// area fades add up deltaTime.
float Now() { return engine::Time::realtimeSinceStartup(); }

// Starts a loop that may already be sounding without restarting it (a restart clicks).
void EnsurePlaying(engine::AudioSource& src) {
  if (!src.isPlaying()) src.Play();
}

}  // namespace

const std::array<SoundName, 36>& SoundProcessing::PreloadList() {
  using N = SoundName;
  // The size is part of the type: removing a name without lowering 36 still compiles and leaves a
  // zero value at the end, which is coins.
  static const std::array<SoundName, 36> list = {
      N::coins,        N::firework,     N::lcdone,       N::lclevelcomplete, N::btnhover,     N::window,
      N::windowopen,   N::windowclose,  N::btnclick,     N::drop,            N::lcbonus,      N::bank,
      N::combo_place,  N::purpl,        N::bonuscombo,   N::piginput,        N::nono,         N::card_start,
      N::card_open,    N::pile_open,    N::place1,       N::place2,          N::place3,       N::streak_complete,
      N::card_match_1, N::card_match_2, N::card_match_3, N::card_match_4,    N::card_match_5, N::card_match_6,
      N::card_match_7, N::card_match_8, N::card_match_9, N::card_match_10,   N::loc01,        N::loc01gp};
  return list;
}

// Looks up the peers and filters once for Run to reuse. The three tuning values are assigned again
// here, so changing only their defaults in the header has no effect once this has run.
void SoundProcessing::Init(engine::ecs::World& world) {
  _world = &world;
  soundMgr = WorldModelLocator::GetModelInstance<SoundMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  loadMgr = WorldModelLocator::GetModelInstance<LoadMgr>();
  _acts = &world.GetFilter<SoundActComponent>();
  _clips = &world.GetFilter<SoundComponent>();
  _plays = &world.GetFilter<SoundPlayComponent>();
  // The exclusions decide which pass sets an area's volume. An area in an enabling fade is left
  // out, so RunListener does not overwrite that fade; one in a pausing fade stays in, and
  // RunPauseFades sets its volume later in the same run.
  _areasLoaded = &world.GetFilter<SoundAreaComponent>(Exc<LoadActComponent, EnableDeltaSoundComponent>{});
  _areasLoading = &world.GetFilter<SoundAreaComponent, LoadActComponent>();
  _areasEnable = &world.GetFilter<SoundAreaComponent, EnableDeltaSoundComponent>(Exc<LoadActComponent>{});
  _areasPause = &world.GetFilter<SoundAreaComponent, AreaPauseComponent>(Exc<LoadActComponent>{});
  _delta = &world.GetFilter<DeltaSoundComponent>();
  _areaChecks = &world.GetFilter<AreaSoundCheckComponent>();
  soundlimit = 25;
  musicActTime = 0.2f;
  maxVolume = 0.75f;
  if (eventMgr) {
    // The receiver takes itself off before doing its work, so a repeated event does not build a
    // second service object. It reads its id from the member when the event arrives, because the
    // id is known only after AddReceiver returns.
    sceneInitR = eventMgr->AddReceiver(nullptr, EventMsgType::LoadingSceneInit, [this](engine::GameObject*, const std::any&) {
                           eventMgr->RemoveReceiver(sceneInitR);
                           OnLoadingSceneInit();
                         })->id;
    loadingInitR = eventMgr->AddReceiver(nullptr, EventMsgType::GDPRConfirm, [this](engine::GameObject*, const std::any&) {
                             eventMgr->RemoveReceiver(loadingInitR);
                             OnGDPRConfirm();
                           })->id;
  }
}

// Until this has run the three effect sources are null, and RunRequests logs an error for a
// one-shot instead of playing it. The service object outlives scene changes, and so do the sources
// and music loops parented to it.
void SoundProcessing::OnLoadingSceneInit() {
  engine::GameObject* service = engine::GameObject::Create("SoundService");
  engine::Object::DontDestroyOnLoad(service);
  service->AddComponent<engine::AudioListener>();
  servicetr = &service->transform();
  auto makeSource = [&](const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetParent(&service->transform(), false);
    return go->AddComponent<engine::AudioSource>();
  };
  sorceH = makeSource("Higth");
  sorceM = makeSource("Medium");
  sorceL = makeSource("Low");
}

void SoundProcessing::OnGDPRConfirm() {
  for (SoundName name : PreloadList()) {
    // Clips are looked up by type and name together, so the two location tracks must be recorded
    // as music, the type a music request will ask for.
    const SoundType type = name == SoundName::loc01 || name == SoundName::loc01gp ? SoundType::music : SoundType::sound;
    // A name asked for before the preload already has its record; a second one would load it twice.
    if (soundMgr && soundMgr->GetSoundComponent(type, name).second) continue;
    StartClipLoad(type, name);
    _world->ProcessDelayedUpdates();
  }
  fistLoad = true;
  loading = true;  // so that the next run sends SoundReady even when every clip was in already
}

// The record is added before the path is known to be usable. A sound that fails at once therefore
// still has a record, so later requests find it and are dropped instead of starting another load
// and logging again.
SoundComponent& SoundProcessing::StartClipLoad(SoundType type, SoundName name) {
  const Entity e = _world->NewEntity();
  SoundComponent& clip = *_world->Add<SoundComponent>(e);
  clip.name = name;
  clip.soundType = type;
  clip.startPlayTime = 0.0f;
  clip.ready = false;
  const std::string path = SoundMgr::GetSoundPath(name);
  if (path.empty()) {
    clip.failed = true;
    engine::Log::Error(engine::Format("sound {0} has no file", engine::EnumToString(name)));
  } else if (loadMgr) {
    // The load is tied to the clip's own entity, which is where RunClipLoads looks for the
    // LoadActComponent. Raising the flag afterwards makes that pass scan again.
    loadMgr->PrepareDefLoadActComponent(LoadType::StreamingAssets, path, ObjectType::Sound, e);
    loading = true;
  } else {
    clip.failed = true;
  }
  return clip;
}

// The loop starts at volume zero, so nothing is heard until a fade or the listener raises it. Each
// loop has a game object of its own, which lets RunPlaying destroy one track without touching
// another.
engine::AudioSource* SoundProcessing::MakeLoopSource(engine::AudioClip* clip) {
  engine::GameObject* go = engine::GameObject::Create("music");
  if (engine::Transform* parent = servicetr.get()) go->transform().SetParent(parent, false);
  auto* src = go->AddComponent<engine::AudioSource>();
  src->playOnAwake = false;
  src->loop = true;
  src->volume = 0.0f;
  src->clip = clip;
  src->Play();
  return src;
}

// Music has no shared source and gives null, as does an effect source that has not been created
// yet.
engine::AudioSource* SoundProcessing::EffectSource(SoundSourceType type) const {
  switch (type) {
    case SoundSourceType::higth: return sorceH.get();
    case SoundSourceType::medium: return sorceM.get();
    case SoundSourceType::low: return sorceL.get();
    case SoundSourceType::music: return nullptr;
  }
  return nullptr;
}

// The order carries data within one frame. Finished loads come first, so a waiting request can
// play at once; the pause fades follow RunListener, so their volume is the one that stays;
// requests precede RunPlaying, so a new track takes its first fade step in the same run.
void SoundProcessing::Run() {
  if (!soundMgr) return;
  RunClipLoads();
  RunAreaLoads();
  RunListener();
  RunEnableFades();
  RunPauseFades();
  RunRequests();
  RunPlaying();
  // A listener point lasts for one run: RunListener reads only the first, and all are deleted
  // here. Counting down keeps the remaining indices valid if the filter shrinks.
  for (int i = _delta->Count() - 1; i >= 0; --i) _world->DelEntity(_delta->GetEntity(i));
}

void SoundProcessing::RunClipLoads() {
  if (!loading) return;
  // Cleared first and raised again by any clip still loading, so false after the loop means that
  // nothing is pending.
  loading = false;
  for (auto c = _clips->Backward(); c.Next();) {
    const Entity e = c.GetEntity();
    SoundComponent* clip = _world->TryGet<SoundComponent>(e);
    if (!clip || clip->ready || clip->failed) continue;
    LoadActComponent* act = _world->TryGet<LoadActComponent>(e);
    if (act && !act->ready) {
      loading = true;
      continue;
    }
    // A finished load without an object, an object of another type and a missing load component
    // all end as null here, and so as a failed clip.
    auto* got = act ? dynamic_cast<engine::AudioClip*>(act->obj.get()) : nullptr;
    if (got) {
      got->name = std::string(engine::EnumName(clip->name));
      clip->clip = got;
      clip->clipLength = got->length();
      clip->ready = true;
    } else {
      clip->failed = true;
      engine::Log::Error(engine::Format("sound {0} can't be loaded from [{1}]", engine::EnumToString(clip->name),
                                        act ? act->path : std::string()));
    }
    if (act) act->acttype = LoadActType::used;
  }
  // Waits for every pending clip, including those requested during the preload, and not just for
  // the listed names. Failed clips do not hold it back.
  if (!loading && fistLoad) {
    fistLoad = false;
    CDebug::Log("send event EventMsgType.SoundReady");
    if (eventMgr) eventMgr->AddSender(nullptr, EventMsgType::SoundReady);
  }
}

void SoundProcessing::RunAreaLoads() {
  for (auto c = _areasLoading->Backward(); c.Next();) {
    const Entity e = c.GetEntity();
    auto* area = _world->TryGet<SoundAreaComponent>(e);
    auto* act = _world->TryGet<LoadActComponent>(e);
    // The test for used keeps a second source from being made if the load component is still
    // attached on the next run.
    if (!area || !act || !act->ready || act->acttype == LoadActType::used) continue;
    if (auto* clip = dynamic_cast<engine::AudioClip*>(act->obj.get())) {
      engine::AudioSource* src = MakeLoopSource(clip);
      src->priority = 50;
      src->volume = 0.0f;
      // MakeLoopSource has already started the loop. It is stopped here because RunListener starts
      // it when the point comes into range.
      src->Stop();
      area->source = src;
    }
    act->acttype = LoadActType::used;
  }
}

void SoundProcessing::RunListener() {
  // Without a new point the volumes stay as the last one left them.
  if (_delta->IsEmpty()) return;
  const auto* listener = _world->TryGet<DeltaSoundComponent>(_delta->GetEntity(0));
  if (!listener) return;
  const bool soundOn = soundMgr->IsSoundEnable();
  for (int i = _areasLoaded->Count() - 1; i >= 0; --i) {
    auto* area = _world->TryGet<SoundAreaComponent>(_areasLoaded->GetEntity(i));
    engine::AudioSource* src = area ? area->source.get() : nullptr;
    SoundArea* scr = area ? area->areascr.get() : nullptr;
    if (!src || !scr) continue;
    const float dx = listener->pos.x - area->pos.x;
    const float dy = listener->pos.y - area->pos.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < scr->radiusLow) {
      if (area->enable && !area->isplaying) EnsurePlaying(*src);
      if (soundOn) {
        src->volume = maxVolume;
        // Up to radiusHigth the loop has full volume; from there to radiusLow it falls in a
        // straight line. With radii 2 and 6, zoomk 1 and a distance of 3, a quarter of the way
        // out, the volume is 0.5625. The divisor cannot be zero, since d lies strictly between the
        // two radii.
        if (d > scr->radiusHigth)
          src->volume = Lerp(maxVolume, 0.0f, (d - scr->radiusHigth) / (scr->radiusLow - scr->radiusHigth)) * listener->zoomk;
      }
      // Records that the point is in range, even for a disabled area or with sound off, so it does
      // not prove that the source is sounding.
      area->isplaying = true;
    } else {
      if (src->isPlaying()) {
        src->volume = 0.0f;
        src->Stop();
      }
      area->isplaying = false;
    }
  }
}

void SoundProcessing::RunEnableFades() {
  const bool soundOn = soundMgr->IsSoundEnable();
  const float dt = engine::Time::deltaTime();
  for (auto c = _areasEnable->Backward(); c.Next();) {
    const Entity e = c.GetEntity();
    auto* area = _world->TryGet<SoundAreaComponent>(e);
    auto* fade = _world->TryGet<EnableDeltaSoundComponent>(e);
    engine::AudioSource* src = area ? area->source.get() : nullptr;
    if (!src || !fade) continue;
    // A tmCur near zero marks the first step. The volume found then becomes the loud end of the
    // fade, whichever way it runs.
    if (fade->tmCur < 0.0001f) {
      fade->startVol = src->volume;
      if (area->enable && area->isplaying && soundOn) EnsurePlaying(*src);
    }
    fade->tmCur += dt;
    area->enable = fade->enable;
    const float t = fade->tmCur / fade->tmMove;
    // With startVol 0.6 and a quarter of tmMove gone, an enabling fade stands at 0.15 and a
    // disabling one at 0.45.
    src->volume = fade->enable ? Lerp(0.0f, fade->startVol, t) : Lerp(fade->startVol, 0.0f, t);
    if (fade->tmCur >= fade->tmMove) {
      if (!area->enable) {
        src->Stop();
        area->isplaying = false;
      }
      // Removing the fade puts the area back among those RunListener handles, so its volume
      // follows the listener point again.
      _world->Del<EnableDeltaSoundComponent>(e);
    }
  }
}

void SoundProcessing::RunPauseFades() {
  const bool soundOn = soundMgr->IsSoundEnable();
  const float dt = engine::Time::deltaTime();
  for (auto c = _areasPause->Backward(); c.Next();) {
    const Entity e = c.GetEntity();
    auto* area = _world->TryGet<SoundAreaComponent>(e);
    auto* fade = _world->TryGet<AreaPauseComponent>(e);
    engine::AudioSource* src = area ? area->source.get() : nullptr;
    if (!src || !fade) continue;
    if (fade->tmCur < 0.0001f) {
      fade->startVol = src->volume;
      if (!fade->pause && area->isplaying && area->enable && soundOn) EnsurePlaying(*src);
    }
    fade->tmCur += dt;
    const float t = fade->tmCur / fade->tmMove;
    // An area that is out of range or disabled keeps its volume, but its timer still runs, so the
    // fade component is removed on time.
    if (area->isplaying && area->enable)
      src->volume = fade->pause ? Lerp(fade->startVol, 0.0f, t) : Lerp(0.0f, fade->startVol, t);
    if (fade->tmCur >= fade->tmMove) {
      _world->Del<AreaPauseComponent>(e);
      // One request is enough however many areas finished: the camera sends one listener point.
      bool asked = false;
      for (int i = 0; i < _areaChecks->Count() && !asked; ++i) asked = _world->Has<AreaSoundCheckComponent>(_areaChecks->GetEntity(i));
      if (!asked) {
        _world->Add<AreaSoundCheckComponent>(_world->NewEntity());
        // Flushed at once so that another area finishing in this loop finds the request and adds
        // none.
        _world->ProcessDelayedUpdates();
      }
    }
  }
}

// A request stays alive while its clip is loading and is looked at again on the next run, so a
// sound asked for early comes late instead of being lost. Once the clip is ready or failed, the
// request is used or dropped, and then deleted.
void SoundProcessing::RunRequests() {
  const bool soundOn = soundMgr->IsSoundEnable();
  for (auto c = _acts->Backward(); c.Next();) {
    const Entity e = c.GetEntity();
    const SoundActComponent* act = _world->TryGet<SoundActComponent>(e);
    if (!act) continue;
    auto [clipEntity, clip] = soundMgr->GetSoundComponent(act->soundType, act->name);
    if (!clip) {
      StartClipLoad(act->soundType, act->name);
      _world->ProcessDelayedUpdates();  // a second request for the name in this run finds the record
      continue;
    }
    if (!clip->failed && !clip->ready) continue;
    const float now = Now();
    if (clip->failed || !clip->clip) {
      // Dropped, not kept for ever: the clip will never come.
    } else if (act->soundType == SoundType::music) {
      // The music switch is not tested here. With music off the track is still set up at volume
      // zero, and RunPlaying takes it to paused, ready to fade up when music is switched on. A
      // track that already exists under this name is faded up on its own source, as a second one
      // would sound over it.
      if (SoundPlayComponent* same = soundMgr->GetPlayMusicName(act->name)) {
        SoundMgrExtension::StartAddition(*same);
        if (SoundPlayComponent* other = soundMgr->GetPlayMusicSecondName(act->name))
          SoundMgrExtension::StartRemove(*other);
      } else {
        if (SoundPlayComponent* other = soundMgr->GetPlayMusicSecondName(act->name))
          SoundMgrExtension::StartRemove(*other);
        engine::AudioSource* src = MakeLoopSource(clip->clip.get());
        clip->startPlayTime = now;
        SoundPlayComponent& play = *_world->Add<SoundPlayComponent>(_world->NewEntity());
        play.soundType = SoundType::music;
        play.soundName = act->name;
        play.sourceType = SoundSourceType::music;
        play.source = src;
        play.clipLength = clip->clipLength;
        // Starts from level 0 to match the silent source; RunPlaying then raises it to maxVolume
        // over musicActTime.
        play.soundState = SoundState::addition;
        play.startActTime = now;
        play.startActVal = 0.0f;
        _world->ProcessDelayedUpdates();  // the next music request of this run sees this track
      }
    } else if (soundOn && now - clip->startPlayTime > SoundMgr::GetPlayTimeDelta(*act)) {
      SoundSourceType type = SoundSourceType::higth;
      // The counters are indexed by enum value, and a full source passes the sound to the next:
      // counts of 25, 25 and 3 choose low. When all three are full the choice returns to higth, so
      // the limit spreads the sounds but does not cap them.
      if (sourceNumDic[0] >= soundlimit) {
        type = sourceNumDic[1] < soundlimit ? SoundSourceType::medium
               : sourceNumDic[2] < soundlimit ? SoundSourceType::low
                                              : SoundSourceType::higth;
      }
      engine::AudioSource* src = EffectSource(type);
      if (src) {
        src->pitch = act->pitch;
        src->PlayOneShot(clip->clip.get());
      } else {
        engine::Log::Error(engine::Format("source for clip {0} is null", clip->clip->name));
      }
      clip->startPlayTime = now;
      // Made even when the source is null, so that each increment below has a record whose removal
      // in RunPlaying takes it back.
      SoundPlayComponent& play = *_world->Add<SoundPlayComponent>(_world->NewEntity());
      play.soundType = SoundType::sound;
      play.soundName = act->name;
      play.sourceType = type;
      play.startActTime = now;
      play.source = src;
      play.clipLength = clip->clipLength;
      ++sourceNumDic[static_cast<size_t>(type)];
    }
    _world->DelEntity(e);
  }
}

void SoundProcessing::RunPlaying() {
  const bool soundOn = soundMgr->IsSoundEnable();
  const bool musicOn = soundMgr->IsMusicEnable();
  const float now = Now();
  for (auto c = _plays->Backward(); c.Next();) {
    const Entity e = c.GetEntity();
    SoundPlayComponent* p = _world->TryGet<SoundPlayComponent>(e);
    if (!p) continue;
    engine::AudioSource* src = p->source.get();
    // The share of the music fade that has passed: with musicActTime 0.2, it is 0.25 after 0.05
    // seconds.
    const float elapsed = (now - p->startActTime) / musicActTime;
    if (p->soundType == SoundType::music) {
      switch (p->soundState) {
        case SoundState::play:
          if (!musicOn) SoundMgrExtension::StartReduction(*p);
          break;
        // Paused means silent, not stopped: the reduction step only brings the volume to zero and
        // leaves the loop running.
        case SoundState::paused:
          if (musicOn) SoundMgrExtension::StartAddition(*p);
          break;
        case SoundState::reduction: {
          const float v = Lerp(p->startActVal, 0.0f, elapsed);
          if (src) src->volume = v;
          // Close to zero is enough. From a startActVal of 0.75 the limit is met after about 97
          // percent of the fade, near 0.193 of the 0.2 seconds.
          if (v <= 0.025f) {
            if (src) src->volume = 0.0f;
            p->startActVal = 0.0f;
            p->soundState = SoundState::paused;
          }
          break;
        }
        case SoundState::addition:
          if (musicOn) {
            const float v = Lerp(p->startActVal, maxVolume, elapsed);
            if (src) src->volume = v;
            if (v >= maxVolume) p->soundState = SoundState::play;
          } else {
            SoundMgrExtension::StartReduction(*p);
          }
          break;
        case SoundState::remove: {
          const float v = Lerp(p->startActVal, 0.0f, elapsed);
          if (src) src->volume = v;
          if (v <= 0.025f) {
            // A music track owns its game object, so the whole object goes. The effect sources are
            // shared and must survive when a one-shot record ends below.
            if (src) engine::Object::Destroy(&src->gameObject());
            p->source.reset();
            _world->DelEntity(e);
          }
          break;
        }
      }
    } else if (!soundOn || now > p->startActTime + p->clipLength) {
      // One-shots end by clock time, since the shared source is not asked which of its sounds has
      // finished. The modulo keeps the index within the three counters even for the music value,
      // and the max keeps a counter from going negative.
      int32_t& n = sourceNumDic[static_cast<size_t>(p->sourceType) % sourceNumDic.size()];
      n = std::max(0, n - 1);
      _world->DelEntity(e);
    }
  }
}

}  // namespace Velk::Utilites
