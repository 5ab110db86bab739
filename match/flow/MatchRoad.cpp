#include "match/flow/MatchRoad.h"

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "engine/res/Resources.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/log/CDebug.h"
#include "framework/startup/StartupLoading.h"
#include "framework/stubs/StubManagers.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/records/MatchRecords.h"

namespace Velk::Utilites {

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
    loc_->StartLoadLocationTables(data_->GetPlayerLoc());
  }
  if (!loc_->IsLocationTablesLoaded()) return;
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

void MatchRoad::StartLevel() {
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
