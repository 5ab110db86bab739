#pragma once
// The road through the levels while the game has no map: once start-up is done it loads the live
// location's tables and starts the player's current level (the one after the last won; level 1 on
// a fresh player). A win or a loss comes back through the level end and the match's exit, and the
// next start follows: the next level after a win, the same level after a loss. The map location
// takes this over: it is one object stepped by the location system's slot and can be dropped whole.
//
// A chosen first level (designers, screenshots: the game's --level N) is dealt before the player's
// own: the road loads the level table of the location that holds it (for its coin budget) and starts
// it as a trial, through the editor's play-only start: nothing is paid for it and a win books nothing,
// so the saved progress stays the player's. Then the road goes on with the player's current level.
// The chosen level that is the player's current level is simply the normal start.
#include <cstdint>
#include <functional>
#include <string>

#include "data/records/DataEnums.h"

namespace engine::ecs {
class World;
class Filter;
}  // namespace engine::ecs

namespace Velk::Utilites {

class DataMgr;
class MatchMgr;
class WindowMgr;
class LocationMgr;

class MatchRoad {
 public:
  explicit MatchRoad(engine::ecs::World& world);

  // One frame: waits for start-up, the location's tables and a quiet screen, then starts a level.
  void Step(float dt);

  // Whether start-up is done (default: the main scene's start-up steps have all completed).
  std::function<bool()> isStartupDone;
  // How long nothing must run before the next level starts (the last window's fade-out).
  float idleWait = 0.4f;

  // The level that the next road made with a world deals first (0: none); the app sets it from its
  // --level option before the world exists.
  static void RequestFirstLevel(int32_t level);
  static int32_t RequestedFirstLevel();

  int32_t chosenLevel = 0;       // still to be dealt first; 0 when none (taken from the request)
  int32_t starts = 0;            // levels started by the road
  int32_t lastStartedLevel = 0;  // level number of the last start
  bool finished = false;         // no level file left to play

 private:
  bool IsMatchBusy() const;
  void StartLevel();
  bool StartChosenLevel(int32_t level);
  // Loads the level table of a location (no-op when it is the one loaded or loading).
  void UseTablesOf(LocType loc);
  bool FindChosenLevelTables();

  engine::ecs::World& world_;
  DataMgr* data_ = nullptr;
  MatchMgr* match_ = nullptr;
  WindowMgr* wnd_ = nullptr;
  LocationMgr* loc_ = nullptr;
  engine::ecs::Filter* games_ = nullptr;
  engine::ecs::Filter* shows_ = nullptr;
  engine::ecs::Filter* showChals_ = nullptr;
  engine::ecs::Filter* exits_ = nullptr;
  engine::ecs::Filter* exitChals_ = nullptr;
  bool tablesRequested_ = false;
  bool searching_ = false;         // looking for the location table that holds the chosen level
  int32_t searchLoc_ = 0;          // the location tried last, as its LocType value
  bool trialStarting_ = false;     // a trial was asked for and its match is not made yet
  bool reachedPlay_ = true;  // the last start got as far as a running match
  float idle_ = 0.0f;
};

}  // namespace Velk::Utilites
