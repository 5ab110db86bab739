#pragma once
// Table loads of the map locations ("Tables/{0}Structure", "Tables/{0}_Level" under the location's
// folder) and of the challenge mode ("Tables/Challenge/..."). They go through the data system like the
// global tables but their rows stay here, with the location code that owns an instance; they never
// enter the data manager's tables. Callbacks run on the main thread; an owner destroyed before its
// tables arrive is simply not called back.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/system/DataComponents.h"
#include "data/tables/CSVTables.h"
#include "engine/ecs/Ecs.h"

namespace Velk::Utilites {
class DataMgr;
}

// Files one table request; `createParseQueue` makes sure the parse queue exists first.
template <class T>
void RequestCSVTable(engine::ecs::World& world, Velk::Utilites::DataMgr* dataMgr, const std::string& path,
                     std::function<void(std::optional<std::vector<T>>)> callback, bool createParseQueue);

struct LocEntityInfo {
  int32_t entity = 0;
  CSVLocEntity data;
  bool isLoadded = false;
};

class LocationTables {
 public:
  explicit LocationTables(engine::ecs::World* world);

  void StartLoadCSVStructure(LocType loc);
  void StartLoadCSVLevels(LocType loc);

  std::vector<CSVLocStructure> structure;
  std::vector<LocEntityInfo> entityInfoArr;
  std::vector<CSVLocLevels> levels;
  bool isStructLoaded = false;
  bool isLevelLoaded = false;

 private:
  engine::ecs::World* _world;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

struct ChallengeSetInfo {
  int32_t id = 0;
  std::optional<std::vector<CSVChallengeSet>> data;
  bool isLoaded = false;
};

class ChallengeTables {
 public:
  static constexpr int32_t error_struct_id = 1;

  explicit ChallengeTables(engine::ecs::World* world);

  // Loads "Challenge{id}", then every set it names; falls back to the default challenge once.
  void StartLoadCSVChallengeTotal(int32_t chalId);
  void StartLoadCSVChallengeSet(int32_t setId);
  void StartLoadCSVStreak();
  bool AllSetsAnswered() const;

  int32_t chal_id = error_struct_id;
  bool error = false;
  std::vector<CSVChallengeTotal> structure;
  std::vector<ChallengeSetInfo> set_info_arr;
  std::vector<CSVStreak> streak;
  bool isChallengeLoaded = false;
  bool isStreakLoaded = false;

 private:
  void OnChallenge(const std::string& path, std::optional<std::vector<CSVChallengeTotal>> rows);
  void OnSet(int32_t setId, const std::string& path, std::optional<std::vector<CSVChallengeSet>> rows);
  void OnStreak(const std::string& path, std::optional<std::vector<CSVStreak>> rows);

  engine::ecs::World* _world;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
