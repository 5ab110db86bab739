#pragma once
// STUBS (framework core): the least of each manager that later issues build, so that the world's
// construction and AfterInit orders are real now. Each asks in GetBroadCastMgr for exactly the
// peers its full version asks for, in that order. Replace each class with its real one (same
// name, same namespace) and drop it from here.
#include "framework/core/BaseMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
// Real managers that replaced their stubs.
#include "data/manager/DataMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/sound/SoundMgr.h"
#include "framework/windows/WindowMgr.h"
#include "framework/tween/TweenMgr.h"
#include "match/MatchMgr.h"  // the real match manager; WorldMgr makes it last

namespace Velk::Utilites {

class LocationMgr : public BaseMgr {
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
};


}  // namespace Velk::Utilites
