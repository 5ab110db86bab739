#pragma once
// STUBS (framework core): the least of each manager that later issues build, so that the world's
// construction and AfterInit orders are real now. Each asks in GetBroadCastMgr for exactly the
// peers its full version asks for, in that order. Replace each class with its real one (same
// name, same namespace) and drop it from here.
#include <memory>
#include <vector>

#include "framework/core/BaseMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
// Real managers that replaced their stubs.
#include "data/manager/DataMgr.h"
#include "data/tables/LocationTables.h"
#include "framework/load/LoadMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/sound/SoundMgr.h"
#include "framework/windows/WindowMgr.h"
#include "framework/tween/TweenMgr.h"
#include "match/MatchMgr.h"  // the real match manager; WorldMgr makes it last
#include "match/flow/ILocationMgr.h"
#include "match/records/MatchRecords.h"

namespace Velk::Utilites {

class LocationMgr : public BaseMgr, public ILocationMgr {
 public:
  using BaseMgr::BaseMgr;
  void GetBroadCastMgr() override {
    loadMgr = WorldModelLocator::InitModelInstance<LoadMgr>(_world);
    dataMgr = WorldModelLocator::InitModelInstance<DataMgr>(_world);
    eventMgr = WorldModelLocator::InitModelInstance<EventMgr>(_world);
    wndMgr = WorldModelLocator::InitModelInstance<WindowMgr>(_world);
    soundMgr = WorldModelLocator::InitModelInstance<SoundMgr>(_world);
    locMgr = WorldModelLocator::InitModelInstance<LocationMgr>(_world);
  }
  LoadMgr* loadMgr = nullptr;
  DataMgr* dataMgr = nullptr;
  EventMgr* eventMgr = nullptr;
  WindowMgr* wndMgr = nullptr;
  SoundMgr* soundMgr = nullptr;
  LocationMgr* locMgr = nullptr;

  // Coin budget of a level from the live location's level table; 0 when the level is not one of the
  // location's. The table holds the location's levels in order, row 0 its first level, and names each
  // row with its game-wide level number: row = the level's index within the location. A table that
  // names no levels (every id 0) counts from level 1.
  std::vector<int32_t> levelCosts;
  std::vector<int32_t> levelIds;
  int32_t GetLevelRow(int32_t level) const {
    if (level < 1) return -1;
    bool named = false;
    for (size_t i = 0; i < levelIds.size(); ++i) {
      if (levelIds[i] == level) return static_cast<int32_t>(i);
      named = named || levelIds[i] > 0;
    }
    if (named) return -1;
    return static_cast<size_t>(level) <= levelCosts.size() ? level - 1 : -1;
  }
  int32_t GetLevelCoinsCount(int32_t level) const override {
    const int32_t row = GetLevelRow(level);
    return row >= 0 ? levelCosts[static_cast<size_t>(row)] : 0;
  }
  // The location whose tables were asked for last (none before the first request).
  LocType GetTablesLoc() const { return tablesLoc; }
  // The live location's level table ("Tables/{loc}/_Level"): its costs become the level budgets.
  // A table that fails to load leaves every budget 0 (logged by the load).
  void StartLoadLocationTables(LocType loc) {
    tablesLoc = loc;
    tablesTaken = false;
    levelCosts.clear();
    levelIds.clear();
    tables = std::make_unique<LocationTables>(_world);
    tables->StartLoadCSVLevels(loc);
  }
  bool IsLocationTablesLoaded() {
    if (!tables || !tables->isLevelLoaded) return false;
    if (!tablesTaken) {
      tablesTaken = true;
      levelCosts.clear();
      levelIds.clear();
      for (const auto& row : tables->levels) {
        levelCosts.push_back(row.cost);
        levelIds.push_back(row.id);
      }
    }
    return true;
  }
  std::unique_ptr<LocationTables> tables;
  bool tablesTaken = false;
  LocType tablesLoc = LocType::none;
  AfterPlayMoveComponent* SetCheckAfterPlay() override {
    auto* r = _world->Add<AfterPlayMoveComponent>(_world->NewEntity());
    *r = AfterPlayMoveComponent{};
    _world->ProcessDelayedUpdates();
    return r;
  }
  bool IsCheckAftrePlay() override { return !_world->GetFilter<AfterPlayMoveComponent>().IsEmpty(); }
  void StartInteractiveAftrePlay(float time) override {
    auto& f = _world->GetFilter<AfterPlayMoveComponent>();
    if (f.IsEmpty()) return;
    auto& r = f.Get<AfterPlayMoveComponent>(0);
    r.start_interactive = true;
    r.curtmstart_interactive = time;
  }
  void ClearCheckAfterPlay() override {
    auto& f = _world->GetFilter<AfterPlayMoveComponent>();
    for (auto c = f.Backward(); c.Next();) _world->Del<AfterPlayMoveComponent>(c.GetEntity());
  }
};


}  // namespace Velk::Utilites
