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
#include "match/records/MatchRecords.h"
#include "meta/location/LocationMgr.h"  // the real location manager

namespace Velk::Utilites {

}  // namespace Velk::Utilites
