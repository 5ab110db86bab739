#pragma once
// One-shot request records of the data system (each on its own entity, consumed by DataProcessing in
// its next run) and the markers it ages.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/backend/ServerData.h"
#include "data/records/RewardRecords.h"
#include "data/records/SettingsData.h"
#include "data/records/WrapData.h"
#include "data/records/WrapUserAction.h"
#include "data/system/ParseJobs.h"
#include "engine/util/Enum.h"
#include "framework/jobs/JobQueue.h"

// Callback of a file load: (record or none, save counter, success).
template <class T>
using DataLoadCallback = std::function<void(std::shared_ptr<T>, uint32_t, bool)>;

struct SaveSettingsComponent {
  std::shared_ptr<SettingsData> data;  // a copy
  uint32_t iteration = 0;
  bool compress = false;
};

struct LoadSettingsComponent {
  DataLoadCallback<SettingsData> callback;
};

struct SaveDataComponent {
  std::shared_ptr<WrapData> data;  // record copies
  uint32_t iteration = 0;
  bool compress = false;
  bool encrypt = false;
};

// The local cache of server tables (cashe_data.data, no backup); only the last request of a run is
// written. Nothing in this build creates one.
struct SaveServerChasheComponent {
  std::shared_ptr<Velk::Utilites::WrapServerCasheData> data;  // a copy
  uint32_t iteration = 0;
  bool compress = false;
  bool encrypt = false;
};

// A statistics file. Not handled by the data system; nothing creates one.
struct SaveStatComponent {
  std::shared_ptr<WrapLocalStat> data;
  uint32_t iteration = 0;
  bool compress = false;
};

struct SaveUserActComponent {
  std::shared_ptr<WrapUserAction> data;
  uint32_t iteration = 0;  // slot 1..5
  bool compress = false;
};

// An editor level file; `data` is any record (the level body).
struct SaveLevelComponent {
  std::shared_ptr<BaseData> data;
  std::string levelid;
  bool compress = false;
};

struct LoadLocalDataComponent {
  DataLoadCallback<WrapData> callback;
};

// Reads the local cache of server tables. Nothing in this build creates one.
struct LoadServerCasheComponent {
  DataLoadCallback<Velk::Utilites::WrapServerCasheData> callback;
};

struct LoadUserActComponent {
  int32_t iteration = 0;  // slot
  DataLoadCallback<WrapUserAction> callback;
};

// Requests the data system does not handle; nothing creates them.
struct LoadLevelComponent {
  DataLoadCallback<BaseData> callback;
};
struct LoadLocalStatComponent {
  int32_t iteration = 0;
  DataLoadCallback<WrapLocalStat> callback;
};
struct LoadServerDataComponent {
  DataLoadCallback<Velk::Utilites::WrapServerData> callback;
};

struct LoadingCSVTableComponent {
  std::shared_ptr<BaseCSVTableJobItem> job;
  std::string path;
};

struct LoadingJsonDataComponent {
  std::shared_ptr<BaseJsonDataJobItem> job;
  std::string path;
};

struct LoadingJsonTableComponent {
  std::shared_ptr<BaseJsonDataJobItem> job;
  std::string path;
};

struct ParseJsonServerComponent {
  std::shared_ptr<BaseJsonDataJobItem> job;
};

// The one parse queue.
struct JobCSVParseComponent {
  std::shared_ptr<Velk::Utilites::ThreadJob::JobQueue> parseQueue;
};

#define DATA_RESULT_VALUES(X) X(gettop, 0) X(get_contests)
ENGINE_ENUM(DataResult, int32_t, DATA_RESULT_VALUES);
#undef DATA_RESULT_VALUES

// A query result marker that lives `tmcountwait` seconds.
struct DataCallbackComponernt {
  float curtmwait = 0;
  float tmcountwait = 0;
  DataResult result = DataResult::gettop;
  bool success = false;
};

// Markers of the top-list windows, aged by the data system for the window show time.
struct GetChestTopComplete {
  float tm_wait = 0;
};
struct GetGrouopmenTopComplete {
  float tm_wait = 0;
};
