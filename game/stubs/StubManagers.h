#pragma once
// The world's managers: every stub has been replaced by its real manager; this header gathers them
// for the world's list.
#include <memory>
#include <vector>

#include "framework/core/BaseMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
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
