#pragma once
// The first system of every frame: drives each location through its states, steps the two switch
// sequences with their timers, runs the after-play check and relays the window system's interactive
// events to the location. The loading window opens the first location; a world made without it (tests,
// tools) may open the map directly through LocationStart.
#include <cstdint>
#include <functional>

#include "engine/ecs/Ecs.h"
#include "meta/location/LocationComponents.h"

namespace Velk::Utilites {

class LocationMgr;
class DataMgr;
class WindowMgr;
class EventMgr;
class MatchMgr;

// What follows the map's first show: the trial level or the editor a designer's start asked for, and
// the quit of a timed run. The loading window marks the show (MarkShown). A world made without the
// loading window sets isStartupDone: once it answers true and the player's data is ready, the first
// location is made here and its LocationReady shows it.
class LocationStart {
 public:
  // The direct entry of a world without the loading window; unset, the loading window opens the map.
  static inline std::function<bool()> isStartupDone;
  // The loading window has shown the map at `t` (real time since start-up).
  static void MarkShown(float t) { shownTime_ = t; }
  // Set by timed runs: quit once the map is shown.
  static inline bool quitWhenShown = false;
  // Real time since start-up at which the map was shown; negative until then.
  static float ShownTime() { return shownTime_; }
  static void Reset() {
    shownTime_ = -1.0f;
    isStartupDone = nullptr;
  }
  // A level dealt from the map once it is shown, as a trial that books nothing (0: none); the program
  // sets it from its --level option before the world exists. The next start takes it.
  static void RequestFirstLevel(int32_t level) { requestedLevel_ = level > 0 ? level : 0; }
  static int32_t RequestedFirstLevel() { return requestedLevel_; }
  // A trial waits for the map: the first levels' own start from the map stands back for it.
  static bool IsTrialPending() { return trialPending_; }
  // A designer's start (game --editor): the chosen level, else the player's current one, is dealt as a
  // trial from the map and the level editor opens on it once it plays. The next start takes it.
  static void RequestEditor(bool open) { requestedEditor_ = open; }
  static bool RequestedEditor() { return requestedEditor_; }

  void Init(engine::ecs::World& world);
  void Step();
  void Destroy();
  bool created = false;
  bool shown = false;
  int32_t trialLevel = 0;
  bool openEditor = false;  // the editor is still to be opened on the trial

 private:
  void OnLocationReady();
  void AfterShown();
  void StartTrial();
  void OpenEditorWhenPlaying();
  bool trialStarted_ = false;
  engine::ecs::World* world_ = nullptr;
  LocationMgr* locMgr_ = nullptr;
  DataMgr* dataMgr_ = nullptr;
  EventMgr* eventMgr_ = nullptr;
  uint32_t readyR_ = 0;
  static inline float shownTime_ = -1.0f;
  static inline int32_t requestedLevel_ = 0;
  static inline bool trialPending_ = false;
  static inline bool requestedEditor_ = false;
};

class LocationProcessing : public engine::ecs::IInitSystem,
                           public engine::ecs::IRunSystem,
                           public engine::ecs::IDestroySystem {
 public:
  void Init(engine::ecs::World& world) override { Initialize(world); }
  void Initialize(engine::ecs::World& world);
  void Run() override;
  void Destroy() override;

  void RemoveLocComponent(engine::ecs::Entity e, LocationComponent& rec);
  void RemoveNextLocComponent(engine::ecs::Entity e);
  // When the location is complete and the next stage is ready, the player moves on to it.
  void RunNextLoc(LocType loctype);

  LocationStart start;

 private:
  void RunLocations();
  void RunNextLocSwitch(float dt);
  void RunChallengeSwitch(float dt);
  void RunAfterPlay(float dt);
  void SetInteractiveAll(InteractiveState state);
  void CheckInteractiveAfterPlay();

  engine::ecs::World* _world = nullptr;
  LocationMgr* locMgr = nullptr;
  DataMgr* dataMgr = nullptr;
  WindowMgr* wndMgr = nullptr;
  EventMgr* eventMgr = nullptr;
  MatchMgr* matchMgr = nullptr;
  engine::ecs::Filter* _locations = nullptr;
  engine::ecs::Filter* _nextLoc = nullptr;
  engine::ecs::Filter* _chalLoc = nullptr;
  engine::ecs::Filter* _afterPlay = nullptr;
  engine::ecs::Filter* _cameras = nullptr;
  engine::ecs::Filter* _games = nullptr;
  uint32_t startR = 0, endR = 0;
};

}  // namespace Velk::Utilites
