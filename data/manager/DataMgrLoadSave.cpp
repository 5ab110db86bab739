// DataMgr: the loads of settings, balancing tables and the player file, the migrations of older
// player files, and the save requests.
#include <cmath>

#include "data/manager/DataMgr.h"
#include "data/local/LocalFileJobs.h"
#include "engine/device/Random.h"
#include "engine/device/Time.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/sound/SoundMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/WindowMgr.h"
#include "data/tables/LocationTables.h"

namespace Velk::Utilites {

namespace {
// Moves settings, balancing tables and player data between files and memory. A load or save is a
// request: a new entity gets a component with a callback or the data, and a load answers through
// OnLoadSettings or OnLoadLocalData. Saves are held back until the matching load has answered, so
// that starting values do not overwrite a file not yet read. Accepted saves are numbered by
// NextCounter, which goes on from the loaded iteration and returns to 1, not 0, after the wrap
// value.
uint32_t NextCounter(uint32_t counter) { return (counter >= DataMgr::kCounterWrap ? 0u : counter) + 1u; }
}  // namespace

void DataMgr::StartLoadSettings() {
  auto e = _world->NewEntity();
  // The callback holds a bare this, so the manager has to outlive the load.
  _world->Add<LoadSettingsComponent>(e)->callback = [this](std::shared_ptr<SettingsData> d, uint32_t it, bool ok) {
    OnLoadSettings(std::move(d), it, ok);
  };
}

void DataMgr::OnLoadSettings(std::shared_ptr<SettingsData> data, uint32_t iteration, bool success) {
  CDebug::Log(LogColor::green, engine::Format("settings loaded success={0}", success ? "True" : "False"));
  // The load job logged a failed file once and noted it; the next save keeps it aside before writing.
  auto failed = LocalFileGuard::Pending(GetSettingsLocalPath());
  // Emptied when nothing is pending, so the reason of an earlier failure does not stay behind.
  settingsLoadFailure = failed ? failed->reason : std::string();
  // After a failed load the current settings and counter stay, and the steps below still run, so
  // saving is unlocked either way.
  if (success && data) {
    settings = *data;
    savesetiter = iteration;
  }
  // Changes made while the file was being read win over the file.
  const bool changedEarly = !pendingSettings.empty();
  // Replayed in the order they were queued, and before sound, energy saving and orientation are
  // applied, so those get the final values.
  for (auto& change : pendingSettings) change(settings);
  pendingSettings.clear();
  if (auto* sound = WorldModelLocator::InitModelInstance<SoundMgr>(_world)) {
    sound->SetSoundEnable(settings.soundEnable());
    sound->SetMusicEnable(settings.musicEnable());
  }
  WorldMgr::SetEnergySave(settings.energySaving());
  if (localizationMgr) localizationMgr->LoadDefaultDictionary();
  GlobalUtilites::SetOrientation(settings.orientation());
  if (eventMgr) eventMgr->AddSender(nullptr, EventMsgType::LoadingSettingsComplete);
  // Has to be set before the SaveSettings call below, which would otherwise only raise the pending
  // flag again.
  canSaveSettings = true;
  // A save asked for before the load was dropped; the early changes are written now.
  if (changedEarly && pendingSettingsSave) SaveSettings();
  // Cleared even when no early change was made; a save request alone then writes nothing.
  pendingSettingsSave = false;
}

void DataMgr::StartLoadCSVTables() {
  StartLoadCSVTable<CSVConstData>("Tables/Const");
  StartLoadCSVTable<CSVStoreData>("Tables/Store");
  StartLoadCSVTable<CSVStoreBundleData>("Tables/StoreBundle");
  StartLoadCSVTable<CSVDailyBonusData>("Tables/DailyBonus");
  StartLoadCSVTable<CSVStageData>("Tables/Stages");
  StartLoadCSVTable<CSVTreasuresData>("Tables/TreasuresReward");
  StartLoadCSVTable<CSVTreasuresLevel>("Tables/TreasuresLevel");
  StartLoadCSVTable<CSVOffer>("Tables/Offer1");
  StartLoadCSVTable<CVSStarChestData>("Tables/ChestStar");
  StartLoadCSVTable<CSVLevelChestData>("Tables/ChestFun");
  StartLoadCSVTable<CSVAdsSettings>("Tables/AdsSettings");
  StartLoadCSVTable<CSVCostsData>("Tables/Costs");
  CreateParseCSVJob();
}

// True while a load request with exactly this path exists.
bool DataMgr::IsCSVStartLoading(const std::string& path) {
  auto& f = _world->GetFilter<LoadingCSVTableComponent>();
  for (int i = 0; i < f.Count(); ++i) {
    const auto e = f.GetEntity(i);
    const auto* req = _world->TryGet<LoadingCSVTableComponent>(e);
    if (req && req->path == path) return true;
  }
  return false;
}

void DataMgr::SetTableArrived(std::type_index type, bool arrived) {
  for (Slot& s : tabledic)
    if (s.type == type) s.arrived = arrived;
}

// Logs the first table still missing and stops there. With no slots at all it returns true, where
// IsMainCSVReady returns false.
bool DataMgr::IsCsvReady() {
  for (const Slot& s : tabledic) {
    if (!s.arrived) {
      CDebug::LogFormat("LOADING: csv table not ready {0}", s.name);
      return false;
    }
  }
  return true;
}

bool DataMgr::IsMainCSVReady() const {
  if (tabledic.empty()) return false;
  for (const Slot& s : tabledic)
    if (!s.arrived) return false;
  return true;
}

void DataMgr::SendTableCSVReady() {
  if (eventMgr) eventMgr->AddSender(nullptr, EventMsgType::TableCSVReady);
}

// Hands back the existing holder if it has a queue, so repeated calls share one parse queue.
JobCSVParseComponent& DataMgr::CreateParseCSVJob() {
  auto& f = _world->GetFilter<JobCSVParseComponent>();
  for (int i = 0; i < f.Count(); ++i)
    if (auto* holder = _world->TryGet<JobCSVParseComponent>(f.GetEntity(i)); holder && holder->parseQueue)
      return *holder;
  auto e = _world->NewEntity();
  JobCSVParseComponent& holder = *_world->Add<JobCSVParseComponent>(e);
  holder.parseQueue = std::make_shared<ThreadJob::JobQueue>(1);
  _world->ProcessDelayedUpdates();
  return holder;
}

void DataMgr::StartLoadLocalData() {
  CDebug::Log(LogColor::green, "StartLoadLocalData");
  auto e = _world->NewEntity();
  _world->Add<LoadLocalDataComponent>(e)->callback = [this](std::shared_ptr<WrapData> d, uint32_t it, bool ok) {
    OnLoadLocalData(std::move(d), it, ok);
  };
}

void DataMgr::OnLoadLocalData(std::shared_ptr<WrapData> data, uint32_t iteration, bool success) {
  // Taken over on failure too, unlike the settings counter, which changes only on success.
  savedataiter = iteration;
  // The load job logged a failed file once and noted it; the next save keeps it aside before writing.
  auto failed = LocalFileGuard::Pending(GetDataLocalPath());
  localDataLoadFailure = failed ? failed->reason : std::string();
  // Set whether or not the load succeeded, so a failed file does not block saving for the rest of
  // the session.
  canLocalSaveData = true;
  CDebug::Log(LogColor::yellow, engine::Format("[OnLoadData] load data complete success={0}", success ? "True" : "False"));
  if (success && data) {
    if (data->pi.empty()) CDebug::Log("[OnLoadData] testArr is null");
    SetCurrentWrapData(*data);
  }
  // Sent last, so listeners find the loaded tables in place, and sent after a failure as well.
  if (eventMgr) eventMgr->AddSender(nullptr, EventMsgType::LoadLocalData);
}

void DataMgr::SetCurrentWrapData(const WrapData& body) {
  // A body read from a file cannot tell a missing array from an empty one; an empty array leaves the
  // table as it was, as a missing one does.
  TakeArray(body.pi);
  TakeArray(body.li);
  TakeArray(body.ei);
  TakeArray(body.ls);
  TakeArray(body.lsh);
  TakeArray(body.ti);
  TakeArray(body.lt);
  TakeArray(body.fi);
  TakeArray(body.pp);
  TakeArray(body.ppp);
  TakeArray(body.pg);
  TakeArray(body.pads);
  TakeArray(body.pafa);
  TakeArray(body.si);
  TakeArray(body.bi);
  TakeArray(body.ai);
  TakeArray(body.ct);
  TakeArray(body.psi);
  TakeArray(body.pci);
  TakeArray(body.pcr);
  TakeArray(body.psc);
  TakeArray(body.plc);
  TakeArray(body.pfc);
  TakeArray(body.pcli);
  TakeArray(body.pcll);
  // Runs after the arrays are taken, because the migrations read and change the level, location
  // and item tables.
  CheckDataVersion(body.v);
  if (!IsLocalChallengeActive()) ClearPlayerChallenge();
}

// Brings older player data up to date. Version 0 passes through all steps, version 2 gets only the
// stars, and from 3 on nothing changes. The order matters: the level index is filled in before the
// stars are worked out from it.
void DataMgr::CheckDataVersion(int32_t version) {
  // As unsigned, a negative version becomes a very large one and skips all migrations.
  const uint32_t v = static_cast<uint32_t>(version);
  if (v == 0) AddDataTable<PlayerBankItem>();
  if (v < 2 && GetPlayerLevelIndex() == 0) SetPlayerLevelIndex(GetPlayerLocInfo(GetPlayerLoc()).levels());
  if (v < 2) SetPlayerMainList(true);
  if (v < 2) {
    PlayerItemInfo& happy = GetPlayerItemInfo(PlayerItemType::happy);
    // Rounds up, so a small stock is not lost: 1 becomes 1, 40 becomes 2 and 41 becomes 3. Running
    // it twice would shrink the count again, hence the version test.
    happy.set_count(static_cast<int32_t>(std::ceil(static_cast<float>(happy.count()) / 20.0f)));
  }
  if (v <= 2) {
    // Two stars per level index: 30 gives 60 and 50 gives exactly 100. Above 100 a random shift is
    // added, so 60 gives 120 moved by at most 10 either way.
    int32_t s = 2 * GetPlayerLevelIndex();
    if (s > 100) s += engine::Random::Range(-10, 10);
    AddPlayerItem(PlayerItemType::star, s, false, false, true);
  }
}

// The fields have to match the list in SetCurrentWrapData; a table named in only one of them is
// not restored on the next load.
std::shared_ptr<WrapData> DataMgr::GetCurrentWrapData() const {
  auto body = std::make_shared<WrapData>();
  // Has to stay above 2, or CheckDataVersion would grant the stars again on each load.
  body->v = WrapData::kVersion;
  body->pi = CreateCopyTable(GetDataTable<PlayerItemInfo>());
  body->li = CreateCopyTable(GetDataTable<PlayerLevelInfo>());
  body->ei = CreateCopyTable(GetDataTable<PlayerEntityInfo>());
  body->ls = CreateCopyTable(GetDataTable<PlayerLocInfo>());
  body->lsh = CreateCopyTable(GetDataTable<PlayerLocScheme>());
  body->ti = CreateCopyTable(GetDataTable<PlayerTaskInfo>());
  body->lt = CreateCopyTable(GetDataTable<PlayerLevelTaskInfo>());
  body->fi = CreateCopyTable(GetDataTable<PlayerFogInfo>());
  body->pp = CreateCopyTable(GetDataTable<PlayerPurchaseInfo>());
  body->ppp = CreateCopyTable(GetDataTable<PlayerPurchasePackInfo>());
  body->pg = CreateCopyTable(GetDataTable<PlayerGeneralInfo>());
  body->pads = CreateCopyTable(GetDataTable<PlayerAdsInfo>());
  body->pafa = CreateCopyTable(GetDataTable<PlayerAttributionData>());
  body->si = CreateCopyTable(GetDataTable<PlayerLocSurpriceInfo>());
  body->bi = CreateCopyTable(GetDataTable<PlayerBankItem>());
  body->ai = CreateCopyTable(GetDataTable<PlayerAchievInfo>());
  body->ct = CreateCopyTable(GetDataTable<PlayerCustomTipsInfo>());
  body->psi = CreateCopyTable(GetDataTable<PlayerStatisticInfo>());
  body->pci = CreateCopyTable(GetDataTable<PlayerContestInfo>());
  body->pcr = CreateCopyTable(GetDataTable<PlayerContestReward>());
  body->psc = CreateCopyTable(GetDataTable<PlayerStarChestInfo>());
  body->plc = CreateCopyTable(GetDataTable<PlayerLevelChestInfo>());
  body->pfc = CreateCopyTable(GetDataTable<PlayerFreeCoinsInfo>());
  body->pcli = CreateCopyTable(GetDataTable<PlayerChallengeInfo>());
  body->pcll = CreateCopyTable(GetDataTable<PlayerChallengeSetLevel>());
  return body;
}

void DataMgr::SaveData() {
  // Comes before the tables are copied, so what it records is part of this save.
  SetApplicationPlayTime();
  SaveLocalData(GetCurrentWrapData());
}

// A body handed in before the load has answered is dropped, not kept for later as SaveSettings
// does.
void DataMgr::SaveLocalData(std::shared_ptr<WrapData> body) {
  if (!canLocalSaveData) {
    CDebug::Log("local data not load yet");
    return;
  }
  // Advanced only for an accepted save, then carried in the request as its iteration.
  savedataiter = NextCounter(savedataiter);
  auto e = _world->NewEntity();
  SaveDataComponent& req = *_world->Add<SaveDataComponent>(e);
  req.data = std::move(body);
  req.compress = false;
  req.encrypt = true;
  req.iteration = savedataiter;
}

void DataMgr::SaveSettings() {
  if (!canSaveSettings) {
    // Early requests collapse into one flag, so OnLoadSettings writes at most once for them.
    pendingSettingsSave = true;
    return;
  }
  savesetiter = NextCounter(savesetiter);
  // The request gets its own copy, so settings changed before it is handled do not alter what is
  // written.
  auto copy = std::make_shared<SettingsData>(settings.CreateCopy());
  CDebug::LogFormat("create sett copy soundEnable={0}, musicEnable={1} orig soundenable={2}, orig musicenable={3}",
                    copy->soundEnable() ? "True" : "False", copy->musicEnable() ? "True" : "False",
                    settings.soundEnable() ? "True" : "False", settings.musicEnable() ? "True" : "False");
  auto e = _world->NewEntity();
  SaveSettingsComponent& req = *_world->Add<SaveSettingsComponent>(e);
  req.data = std::move(copy);
  req.iteration = savesetiter;
  req.compress = false;
}

}  // namespace Velk::Utilites
