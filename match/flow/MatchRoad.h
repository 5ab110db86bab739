#pragma once
// The road through the levels while the game has no map: once start-up is done it loads the live
// location's tables and starts the player's current level (the one after the last won; level 1 on
// a fresh player). A win or a loss comes back through the level end and the match's exit, and the
// next start follows: the next level after a win, the same level after a loss. The map location
// takes this over: it is one object stepped by the location system's slot and can be dropped whole.
#include <cstdint>
#include <functional>
#include <string>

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

  int32_t starts = 0;            // levels started by the road
  int32_t lastStartedLevel = 0;  // level number of the last start
  bool finished = false;         // no level file left to play

 private:
  bool IsMatchBusy() const;
  void StartLevel();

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
  bool reachedPlay_ = true;  // the last start got as far as a running match
  float idle_ = 0.0f;
};

}  // namespace Velk::Utilites
