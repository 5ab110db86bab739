/*
 * Looks up the managers a task list needs once, then on each update empties both item lists and
 * reads the player's location afresh.
 */
#include "meta/windows/TaskList.h"

#include <algorithm>

#include "data/manager/DataMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/windows/WindowMgr.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"

using namespace Velk::Utilites;

void TaskInfoHelper::Init() {
  // A repeated call stops here, so the manager pointers found first are kept until init is
  // cleared.
  if (init) return;
  itemComparer = SortItem{};
  itemNumComparer = SortItemByNum{};
  mainitemarr.clear();
  seconditemarr.clear();
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  init = true;
}

void TaskInfoHelper::UpdateTaskList() {
  Init();
  mainitemarr.clear();
  seconditemarr.clear();
  // Without a data manager loctype keeps its previous value, while location below falls back to
  // null.
  if (dataMgr) loctype = dataMgr->GetPlayerLoc();
  location = locMgr ? locMgr->GetCurrentLocObj<MainLocation>() : nullptr;
  std::stable_sort(mainitemarr.begin(), mainitemarr.end(), itemComparer);
  std::stable_sort(seconditemarr.begin(), seconditemarr.end(), itemComparer);
}
