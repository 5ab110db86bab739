#pragma once
// The sound system: once per frame it loads clips on demand, plays one-shot effects on three shared
// sources with a repeat guard per name, cross-fades the music and keeps the ambient loops of the map
// at a volume that follows the listener point. At LoadingSceneInit it makes its service object (the
// listener and the three sources); at GDPRConfirm it preloads the common sounds and then sends
// SoundReady once. Main thread only.
//
// A clip that cannot be had (a name without a file, a missing or broken file) is marked failed, logged
// once and counts as loaded, and requests for it are dropped: one missing sound never holds start-up.
#include <array>
#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/ecs/Ecs.h"
#include "engine/scene/Transform.h"
#include "framework/sound/SoundComponents.h"

namespace Velk::Utilites {

class EventMgr;
class LoadMgr;
class SoundMgr;

class SoundProcessing : public engine::ecs::IInitSystem,
                        public engine::ecs::IRunSystem,
                        public engine::ecs::IDestroySystem {
 public:
  // The sounds loaded after the privacy step, in this order: 34 effects, then the two music tracks.
  static const std::array<SoundName, 36>& PreloadList();

  void Init(engine::ecs::World& world) override;
  void Run() override;
  void Destroy() override {}

  // One-shots counted as playing on an effect source.
  int32_t SourceCount(SoundSourceType type) const { return sourceNumDic[static_cast<size_t>(type)]; }

  engine::Ref<engine::Transform> servicetr;
  engine::Ref<engine::AudioSource> sorceH, sorceM, sorceL;
  int32_t soundlimit = 25;
  float musicActTime = 0.2f;
  float maxVolume = 0.75f;
  bool fistLoad = false;  // the first preload is under way
  bool loading = false;   // some clip load is pending

 private:
  void OnLoadingSceneInit();
  void OnGDPRConfirm();
  SoundComponent& StartClipLoad(SoundType type, SoundName name);
  engine::AudioSource* MakeLoopSource(engine::AudioClip* clip);
  engine::AudioSource* EffectSource(SoundSourceType type) const;

  void RunClipLoads();
  void RunAreaLoads();
  void RunListener();
  void RunEnableFades();
  void RunPauseFades();
  void RunRequests();
  void RunPlaying();

  engine::ecs::World* _world = nullptr;
  SoundMgr* soundMgr = nullptr;
  EventMgr* eventMgr = nullptr;
  LoadMgr* loadMgr = nullptr;
  engine::ecs::Filter* _acts = nullptr;
  engine::ecs::Filter* _clips = nullptr;
  engine::ecs::Filter* _plays = nullptr;
  engine::ecs::Filter* _areasLoaded = nullptr;   // loaded, not in an enabling fade
  engine::ecs::Filter* _areasLoading = nullptr;  // loop load pending
  engine::ecs::Filter* _areasEnable = nullptr;   // loaded, in an enabling fade
  engine::ecs::Filter* _areasPause = nullptr;    // loaded, in a pausing fade
  engine::ecs::Filter* _delta = nullptr;
  engine::ecs::Filter* _areaChecks = nullptr;
  uint32_t sceneInitR = 0, loadingInitR = 0;
  std::array<int32_t, 3> sourceNumDic{};  // higth, medium, low
};

}  // namespace Velk::Utilites
