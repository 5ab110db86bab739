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
#include "match/MatchMgr.h"  // the real match manager; WorldMgr makes it last

namespace Velk::Utilites {

class WindowMgr : public BaseMgr {
 public:
  using BaseMgr::BaseMgr;
};

class TweenMgr : public BaseMgr {
 public:
  using BaseMgr::BaseMgr;
};

class LocalizationMgr : public BaseMgr {
 public:
  using BaseMgr::BaseMgr;
  // Requests for the dictionary of the stored (or system) language, or of `code`.
  void LoadDefaultDictionary() {}
  void LoadDictionary(const std::string& code) { (void)code; }
};

class SoundMgr : public BaseMgr {
 public:
  using BaseMgr::BaseMgr;
  void GetBroadCastMgr() override { loadMgr = WorldModelLocator::InitModelInstance<LoadMgr>(_world); }
  LoadMgr* loadMgr = nullptr;
  void SetSoundEnable(bool enable) { soundOn = enable; }
  bool IsSoundEnable() const { return soundOn; }
  void SetMusicEnable(bool enable) { musicOn = enable; }
  bool IsMusicEnable() const { return musicOn; }

 private:
  bool soundOn = true;
  bool musicOn = true;
};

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
