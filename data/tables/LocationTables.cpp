/*
 * Turns requests for location and challenge tables into ECS entities that carry a parse job, and
 * keeps the rows each job's callback delivers. Location, challenge and streak loads lower a ready
 * flag and clear old rows; the flag rises again even after a failure, so a caller must look at the
 * rows too. A challenge load is a chain: its rows name sets, each set is requested in turn, and a
 * failure in the chain restarts it with challenge error_struct_id, unless that is the one that
 * failed.
 */
#include "data/tables/LocationTables.h"

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/log/CDebug.h"

using Velk::Utilites::DataMgr;


template <class T>
void RequestCSVTable(engine::ecs::World& world, DataMgr* dataMgr, const std::string& path,
                     std::function<void(std::optional<std::vector<T>>)> callback, bool createParseQueue) {
  // Done before the request entity exists; a null dataMgr skips this step and the request is still
  // filed.
  if (createParseQueue && dataMgr) dataMgr->CreateParseCSVJob();
  auto job = std::make_shared<ParseCSVTableJobItem<T>>();
  job->callback = std::move(callback);
  auto& req = *world.Add<LoadingCSVTableComponent>(world.NewEntity());
  req.job = job;
  req.path = path;
}

// The template body is in this .cpp, so a new row type needs its own line here or its callers fail
// to link.
template void RequestCSVTable<CSVLocStructure>(engine::ecs::World&, DataMgr*, const std::string&,
                                               std::function<void(std::optional<std::vector<CSVLocStructure>>)>,
                                               bool);
template void RequestCSVTable<CSVLocLevels>(engine::ecs::World&, DataMgr*, const std::string&,
                                            std::function<void(std::optional<std::vector<CSVLocLevels>>)>, bool);
template void RequestCSVTable<CSVChallengeTotal>(
    engine::ecs::World&, DataMgr*, const std::string&, std::function<void(std::optional<std::vector<CSVChallengeTotal>>)>,
    bool);
template void RequestCSVTable<CSVChallengeSet>(engine::ecs::World&, DataMgr*, const std::string&,
                                               std::function<void(std::optional<std::vector<CSVChallengeSet>>)>,
                                               bool);
template void RequestCSVTable<CSVStreak>(engine::ecs::World&, DataMgr*, const std::string&,
                                         std::function<void(std::optional<std::vector<CSVStreak>>)>, bool);

namespace {
// Logs a missing or empty table; true when rows came.
template <class T>
bool CheckRows(const std::optional<std::vector<T>>& rows, const std::string& path, const char* name = nullptr) {
  const std::string kind = name ? std::string(name) + " " : std::string();
  if (!rows) {
    engine::Log::Error(engine::Format("data {0}is null for csv table=[{1}]", kind, path));
    return false;
  }
  // An empty table is logged but still counts as an answer: the result is true and the caller
  // stores zero rows.
  if (rows->empty()) engine::Log::Error(engine::Format("data length {0}is 0 for csv table=[{1}]", kind, path));
  return true;
}
}  // namespace

LocationTables::LocationTables(engine::ecs::World* world) : _world(world) {}

void LocationTables::StartLoadCSVStructure(LocType loc) {
  isStructLoaded = false;
  structure.clear();
  entityInfoArr.clear();
  const std::string path = engine::Format("Tables/{0}/{1}", engine::EnumToString(loc), "Structure");
  // The lambda holds a raw this, so it also carries a weak_ptr to a token that dies with the
  // object. Capturing _alive itself would keep the token alive and defeat the expired() test.
  std::weak_ptr<int> alive = _alive;
  RequestCSVTable<CSVLocStructure>(
      *_world, WorldModelLocator::GetModelInstance<DataMgr>(), path,
      [this, alive, path](std::optional<std::vector<CSVLocStructure>> rows) {
        if (alive.expired()) return;
        if (CheckRows(rows, path)) {
          structure = std::move(*rows);
          // Row order matters: inserting a row in the table renumbers every entity after it.
          for (size_t i = 0; i < structure.size(); ++i)
            entityInfoArr.push_back(LocEntityInfo{static_cast<int32_t>(i), CSVLocEntity{}, true});
        }
        // Raised after a failed load as well, with structure left empty, so nobody waits on it
        // forever.
        isStructLoaded = true;
      },
      true);
}

void LocationTables::StartLoadCSVLevels(LocType loc) {
  isLevelLoaded = false;
  levels.clear();
  const std::string path = engine::Format("Tables/{0}/{1}", engine::EnumToString(loc), "_Level");
  std::weak_ptr<int> alive = _alive;
  // Passes false at the end, so it relies on a parse queue made earlier, for example by
  // StartLoadCSVStructure.
  RequestCSVTable<CSVLocLevels>(
      *_world, WorldModelLocator::GetModelInstance<DataMgr>(), path,
      [this, alive, path](std::optional<std::vector<CSVLocLevels>> rows) {
        if (alive.expired()) return;
        if (CheckRows(rows, path)) levels = std::move(*rows);
        isLevelLoaded = true;
      },
      false);
}

ChallengeTables::ChallengeTables(engine::ecs::World* world) : _world(world) {}

void ChallengeTables::StartLoadCSVChallengeTotal(int32_t chalId) {
  chal_id = chalId;
  isChallengeLoaded = false;
  structure.clear();
  set_info_arr.clear();
  const std::string path = engine::Format("Tables/Challenge/Challenge{0}", chalId);
  std::weak_ptr<int> alive = _alive;
  RequestCSVTable<CSVChallengeTotal>(
      *_world, WorldModelLocator::GetModelInstance<DataMgr>(), path,
      [this, alive, path](std::optional<std::vector<CSVChallengeTotal>> rows) {
        if (!alive.expired()) OnChallenge(path, std::move(rows));
      },
      true);
}

void ChallengeTables::OnChallenge(const std::string& path, std::optional<std::vector<CSVChallengeTotal>> rows) {
  if (!rows || rows->empty()) {
    engine::Log::Error(engine::Format(!rows ? "data CSVChallengeTotal is null for csv table=[{0}]"
                                            : "data length CSVChallengeTotal is 0 for csv table=[{0}]",
                                      path));
    // If challenge 7 is missing, challenge 1 is requested and isChallengeLoaded stays false
    // meanwhile. If 1 is missing too, error and isChallengeLoaded both become true and the retries
    // end.
    if (chal_id != error_struct_id) {
      error = false;
      StartLoadCSVChallengeTotal(error_struct_id);
    } else {
      error = true;
      isChallengeLoaded = true;
    }
    return;
  }
  structure = std::move(*rows);
  // All entries are made before the first set is requested; otherwise an early answer could find
  // no other entry pending and pass for the last one.
  for (const CSVChallengeTotal& row : structure) set_info_arr.push_back(ChallengeSetInfo{row.set, std::nullopt, false});
  for (const CSVChallengeTotal& row : structure) StartLoadCSVChallengeSet(row.set);
  // Says only that the challenge rows are in; the sets report through AllSetsAnswered.
  isChallengeLoaded = true;
}

void ChallengeTables::StartLoadCSVChallengeSet(int32_t setId) {
  const std::string path = engine::Format("Tables/Challenge/Set{0}", setId);
  std::weak_ptr<int> alive = _alive;
  RequestCSVTable<CSVChallengeSet>(
      *_world, WorldModelLocator::GetModelInstance<DataMgr>(), path,
      [this, alive, setId, path](std::optional<std::vector<CSVChallengeSet>> rows) {
        if (!alive.expired()) OnSet(setId, path, std::move(rows));
      },
      true);
}

// A failed set counts as answered, because OnSet raises isLoaded for it with data left empty. No
// sets at all gives true.
bool ChallengeTables::AllSetsAnswered() const {
  for (const ChallengeSetInfo& s : set_info_arr)
    if (!s.isLoaded) return false;
  return true;
}

void ChallengeTables::OnSet(int32_t setId, const std::string& path, std::optional<std::vector<CSVChallengeSet>> rows) {
  if (rows) {
    if (rows->empty()) engine::Log::Error(engine::Format("data length CSVChallengeSet is 0 for csv table=[{0}]", path));
    for (ChallengeSetInfo& s : set_info_arr)
      if (s.id == setId) {
        // Copied, not moved: two challenge rows may name the same set, and each entry needs its
        // own rows.
        s.data = *rows;
        s.isLoaded = true;
      }
  } else {
    engine::Log::Error(engine::Format("data CSVChallengeSet is null for csv table=[{0}]", path));
    for (ChallengeSetInfo& s : set_info_arr)
      if (s.id == setId) s.isLoaded = true;
    error = true;
    Velk::Utilites::CDebug::LogFormat("challenge set {0} could not be loaded", setId);
  }
  // Waits for the last answer, since a restart clears set_info_arr. With sets 3, 4 and 5 and 3
  // missing, nothing happens until 4 and 5 have answered; then challenge 1 is loaded. For
  // challenge 1 itself, error simply stays true.
  if (chal_id != error_struct_id && error && AllSetsAnswered()) {
    error = false;
    StartLoadCSVChallengeTotal(error_struct_id);
  }
}

void ChallengeTables::StartLoadCSVStreak() {
  isStreakLoaded = false;
  streak.clear();
  const std::string path = "Tables/Challenge/Streak";
  std::weak_ptr<int> alive = _alive;
  RequestCSVTable<CSVStreak>(
      *_world, WorldModelLocator::GetModelInstance<DataMgr>(), path,
      [this, alive, path](std::optional<std::vector<CSVStreak>> rows) {
        if (!alive.expired()) OnStreak(path, std::move(rows));
      },
      true);
}

void ChallengeTables::OnStreak(const std::string& path, std::optional<std::vector<CSVStreak>> rows) {
  if (!rows) engine::Log::Error(engine::Format("data CSVStreak is null for csv table=[{0}]", path));
  else if (rows->empty()) engine::Log::Error(engine::Format("data length CSVStreak is 0 for csv table=[{0}]", path));
  if (rows) streak = std::move(*rows);
  isStreakLoaded = true;
}
