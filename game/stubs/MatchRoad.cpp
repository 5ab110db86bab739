#include "game/stubs/MatchRoad.h"

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "engine/res/Resources.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/log/CDebug.h"
#include "game/startup/StartupLoading.h"
#include "game/stubs/StubManagers.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/records/MatchRecords.h"

namespace Velk::Utilites {

namespace {
int32_t g_requestedFirstLevel = 0;
constexpr int32_t kFirstLoc = static_cast<int32_t>(LocType::Loc01);
constexpr int32_t kLastLoc = static_cast<int32_t>(LocType::Loc09);
}  // namespace

void MatchRoad::RequestFirstLevel(int32_t level) { g_requestedFirstLevel = level > 0 ? level : 0; }
int32_t MatchRoad::RequestedFirstLevel() { return g_requestedFirstLevel; }

MatchRoad::MatchRoad(engine::ecs::World& world) : world_(world) {
  data_ = WorldModelLocator::InitModelInstance<DataMgr>(&world);
  match_ = WorldModelLocator::InitModelInstance<MatchMgr>(&world);
  wnd_ = WorldModelLocator::InitModelInstance<WindowMgr>(&world);
  loc_ = WorldModelLocator::InitModelInstance<LocationMgr>(&world);
  games_ = &world.GetFilter<GameComponent>();
  shows_ = &world.GetFilter<ShowGameComponent>();
  showChals_ = &world.GetFilter<ShowChalGameComponent>();
  exits_ = &world.GetFilter<ExitGameComponent>();
  exitChals_ = &world.GetFilter<ExitChalGameComponent>();
  isStartupDone = [] { return StartupLoading::ReadyTime() >= 0.0f; };
  // One road takes the request: a later world (a test's, a restart) starts from the player's level.
  chosenLevel = g_requestedFirstLevel;
  g_requestedFirstLevel = 0;
}

void MatchRoad::UseTablesOf(LocType loc) {
  if (loc_->GetTablesLoc() == loc && loc_->tables) return;
  loc_->StartLoadLocationTables(loc);
}

// Walks the location tables, the player's first, until one holds the chosen level. True while it
// still waits for a table. A level that no table holds (a challenge or treasure level) is dealt with
// the player's location's table, which gives it no coin budget.
bool MatchRoad::FindChosenLevelTables() {
  if (!searching_) return false;
  if (loc_->GetLevelRow(chosenLevel) >= 0 || chosenLevel <= 0) {
    searching_ = false;
    return false;
  }
  const int32_t player = static_cast<int32_t>(data_->GetPlayerLoc());
  int32_t next = searchLoc_ == player ? kFirstLoc : searchLoc_ + 1;
  if (next == player) ++next;
  if (next > kLastLoc) {
    searching_ = false;
    CDebug::Log(engine::Format("road: level {0} is in no location's level table: it has no coin budget", chosenLevel));
    UseTablesOf(data_->GetPlayerLoc());
    return !loc_->IsLocationTablesLoaded();
  }
  searchLoc_ = next;
  UseTablesOf(static_cast<LocType>(next));
  return true;
}

bool MatchRoad::IsMatchBusy() const {
  return !games_->IsEmpty() || !shows_->IsEmpty() || !showChals_->IsEmpty() || !exits_->IsEmpty() ||
         !exitChals_->IsEmpty();
}

void MatchRoad::Step(float dt) {
  if (finished || !data_ || !match_ || !loc_) return;
  if (!isStartupDone || !isStartupDone() || !data_->IsDataReady()) return;
  if (!tablesRequested_) {
    tablesRequested_ = true;
    searching_ = chosenLevel > 0;
    searchLoc_ = static_cast<int32_t>(data_->GetPlayerLoc());
    loc_->StartLoadLocationTables(data_->GetPlayerLoc());
  }
  if (!loc_->IsLocationTablesLoaded()) return;
  if (FindChosenLevelTables()) return;
  // The trial's match has taken its budget from its location's table (or its start is gone): the
  // player's levels that follow (also the first levels' own next start from the exit) read the
  // player's location again.
  if (trialStarting_ && (!games_->IsEmpty() || !IsMatchBusy())) {
    trialStarting_ = false;
    UseTablesOf(data_->GetPlayerLoc());
    return;
  }
  if (chosenLevel == 0 && !trialStarting_ && loc_->GetTablesLoc() != data_->GetPlayerLoc() && !IsMatchBusy()) {
    UseTablesOf(data_->GetPlayerLoc());
    return;
  }
  // A level runs, a window is up (a result, the lose window) or one is still being made: wait, and
  // count the quiet time again from zero afterwards.
  if (!games_->IsEmpty() && shows_->IsEmpty()) reachedPlay_ = true;
  if (IsMatchBusy() || (wnd_ && (wnd_->IsActiveWindow() || wnd_->IsAnyActWndExists()))) {
    idle_ = 0.0f;
    return;
  }
  idle_ += dt;
  if (idle_ < idleWait) return;
  idle_ = 0.0f;
  StartLevel();
}

// The chosen level as a trial; false when the normal start is to run instead.
bool MatchRoad::StartChosenLevel(int32_t level) {
  const std::string path = MatchMgr::GetLevelPath(level);
  if (!engine::Resources::Exists(path)) {
    engine::Log::Error(engine::Format("road: no level file [{0}] for the chosen level {1}: the player's level is dealt", path, level));
    return false;
  }
  if (level == match_->GetLevelNum()) return false;
  ShowGameComponent* s = match_->ShowGame();
  if (!s) return false;
  s->starteditonly = true;  // played, not booked
  s->fast_play_level_num = level;
  s->checklife = false;
  s->nolevelstart = true;
  reachedPlay_ = false;
  trialStarting_ = true;
  ++starts;
  lastStartedLevel = level;
  CDebug::Log(engine::Format("road: start level {0} (chosen: free, a win books nothing)", level));
  return true;
}

void MatchRoad::StartLevel() {
  if (chosenLevel > 0) {
    const int32_t chosen = chosenLevel;
    chosenLevel = 0;
    if (StartChosenLevel(chosen)) return;
    if (loc_->GetTablesLoc() != data_->GetPlayerLoc()) {
      UseTablesOf(data_->GetPlayerLoc());  // the player's level reads its own location's budget
      return;
    }
  }
  const int32_t level = match_->GetLevelNum();
  const std::string path = MatchMgr::GetLevelPath(level);
  // A missing file would deal an empty field; past the last level there is nothing to play.
  if (!engine::Resources::Exists(path)) {
    finished = true;
    engine::Log::Warning(engine::Format("road: no level file [{0}]: every level has been played", path));
    return;
  }
  // A start that was called off (a level file that does not read) is not tried again and again.
  if (!reachedPlay_ && level == lastStartedLevel) {
    finished = true;
    engine::Log::Error(engine::Format("road: level {0} does not start; no further level is started", level));
    return;
  }
  ShowGameComponent* s = match_->ShowGame();
  if (!s) return;
  reachedPlay_ = false;
  if (data_->IsCoreGameplay()) {
    // The first levels are free and follow one another, as from the map.
    s->nolevelstart = true;
    s->checklife = false;
    s->fast_play_level_num = data_->GetPlayerLevelIndex();
  } else if (data_->GetPlayerItemCount(PlayerItemType::free) <= 0 &&
             data_->GetPlayerItemCount(PlayerItemType::coins) < data_->GetCostLevel()) {
    // Without the map there is no shop to send the player to: the level is played without its price
    // rather than never again.
    CDebug::Log(engine::Format("road: not enough coins for level {0} (price {1}): played free", level,
                               data_->GetCostLevel()));
    s->checklife = false;
  }
  ++starts;
  lastStartedLevel = level;
  CDebug::Log(engine::Format("road: start level {0}", level));
}

}  // namespace Velk::Utilites
