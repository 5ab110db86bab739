#pragma once
// Parse jobs of the parse queue: a table text into rows, a level text (an envelope) into a record.
// DoWork runs on the parse worker on the job's own text; callbacks run on the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/csv/CSVUtillity.h"
#include "data/records/BaseData.h"
#include "engine/device/Time.h"
#include "framework/jobs/JobItem.h"

class BaseCSVTableJobItem : public Velk::Utilites::ThreadJob::JobItem {
 public:
  std::string text;
  std::string source;  // the table's path, for the warnings about its cells
  // Set when the text asset was missing: the callback gets nothing.
  bool missing = false;
  void DoWork() override {}
};

template <class T>
class ParseCSVTableJobItem : public BaseCSVTableJobItem {
 public:
  // Rows, or nothing when the table text was missing.
  std::function<void(std::optional<std::vector<T>>)> callback;
  std::vector<T> data;
  float startTime = 0;
  bool success = false;  // never set

  void Init() override { startTime = engine::Time::realtimeSinceStartup(); }
  void DoWork() override {
    if (!missing) data = CSVUtillity::GetCSVArray<T>(text, source);
  }
  void OnFinished() override {
    if (!callback) return;
    auto cb = std::move(callback);
    callback = nullptr;
    if (missing) cb(std::nullopt);
    else cb(std::move(data));
  }
};

class BaseJsonDataJobItem : public Velk::Utilites::ThreadJob::JobItem {
 public:
  std::string text;
  void DoWork() override {}
};

namespace ParseJobsDetail {
// A level text larger than this is refused before it is parsed.
inline constexpr size_t kMaxLevelBytes = 4u << 20;
inline constexpr size_t kMaxLevelPayloadBytes = 16u << 20;  // after decompression
// The record's JSON text from a level envelope: decompressed when `cmp`, deciphered when `en` (the
// editor may write enciphered levels). False with the reason otherwise.
bool LevelPayload(const std::string& text, std::string& payload, std::string& error);
void LogParseError(const std::string& typeName, const std::string& error);
}  // namespace ParseJobsDetail

template <class T>
class ParseJsonDataJobItem : public BaseJsonDataJobItem {
 public:
  // The record, or nothing on any failure.
  std::function<void(std::shared_ptr<T>)> callback;
  std::shared_ptr<T> data;
  float startTime = 0;
  bool success = false;  // never set
  std::string error;

  void Init() override { startTime = engine::Time::realtimeSinceStartup(); }
  void DoWork() override {
    error.clear();
    if (text.empty()) {
      error = "text is empty";
      return;
    }
    std::string payload;
    if (!ParseJobsDetail::LevelPayload(text, payload, error)) return;
    data = std::make_shared<T>();
    std::string err;
    if (!data->FromJson(payload, &err)) error = err.empty() ? "invalid JSON" : err;
  }
  void OnFinished() override {
    if (!error.empty()) {
      ParseJobsDetail::LogParseError(RecordJson::TypeNameOf<T>(), error);
      if (callback) callback(nullptr);
      return;
    }
    if (!callback) return;
    auto cb = std::move(callback);
    callback = nullptr;
    cb(data);
  }
};
