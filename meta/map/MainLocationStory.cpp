// The story runner of the map. The graph is loaded and queried; its queue steps come with the story
// windows, so until then it runs as for a graph without nodes below its triggers: nothing is queued and
// a level starts as soon as it is asked for.
#include "data/manager/DataMgr.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"
#include "meta/story/LocNodeGraph.h"

using namespace Velk::Utilites;

LevelTriggerNode* MainLocation::GetLevelTrigger(int32_t level_num, LevelTriggerType trigger_type) {
  LocNodeGraph* g = taskGraph.get();
  if (!g) return nullptr;
  for (const auto& n : g->nodes)
    if (auto* t = dynamic_cast<LevelTriggerNode*>(n.get()); t && t->level_number == level_num && t->type == trigger_type)
      return t;
  return nullptr;
}

bool MainLocation::PrepareLevelGraph(int32_t, LevelTriggerType) { return false; }

void MainLocation::OnRunLevelGraph() {}

void MainLocation::CompleteLevelGraph(int32_t, LevelTriggerType) {}

void MainLocation::ActivateFistActiveNode() {}

void MainLocation::ActivateByPermissionType(PermissionType permission) {
  if (!dataMgr) return;
  switch (permission) {
    case PermissionType::bank: dataMgr->SetBankIndex(0); break;
    case PermissionType::offer1: dataMgr->SetOfferStarted(); break;
    case PermissionType::diff_assist: dataMgr->StartDifficultAssist(); break;
    case PermissionType::free_coins: dataMgr->SetFreeCoinsStarted(); break;
    default: break;
  }
}
