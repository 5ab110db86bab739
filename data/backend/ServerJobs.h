#pragma once
// The two jobs of server records on the data system's file queue (a ParseJsonServerComponent carries
// one there): a JSON text into a fresh record, and a record into its JSON text. DoWork runs on the
// worker on the job's own text and record; Init, OnFinished and the callback run on the main thread.
// A job never throws to its queue: every failure becomes its `error`, is logged, and the callback gets
// nothing. The callback is cleared once it has run, so the handler is not kept alive.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "data/records/BaseData.h"
#include "data/system/ParseJobs.h"
#include "engine/device/Time.h"
#include "engine/util/Json.h"

namespace ServerJobsDetail {
void LogJobError(const std::string& typeName, const std::string& error);

template <class T>
bool Fill(T& rec, const std::string& text, std::string& error) {
  if constexpr (std::is_base_of_v<BaseData, T>) return rec.FromJson(text, &error);
  else return RecordJson::FromText(text, rec, &error);
}
template <class T>
std::string Text(T& rec) {
  if constexpr (std::is_base_of_v<BaseData, T>) return rec.ToJson();
  else return engine::json::Write(rec);
}
}  // namespace ServerJobsDetail

template <class T>
class ParseJsonServerJobItem : public BaseJsonDataJobItem {
 public:
  std::function<void(std::shared_ptr<T>)> callback;  // the record, or nothing on a failure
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
    try {
      auto rec = std::make_shared<T>();
      std::string err;
      if (!ServerJobsDetail::Fill(*rec, text, err)) {
        error = err.empty() ? "invalid JSON" : err;
        return;
      }
      data = std::move(rec);
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  void OnFinished() override {
    auto cb = std::move(callback);
    callback = nullptr;
    if (!error.empty()) {
      ServerJobsDetail::LogJobError(RecordJson::TypeNameOf<T>(), error);
      if (cb) cb(nullptr);
      return;
    }
    if (cb) cb(data);
  }
};

template <class T>
class ToJsonServerJobItem : public BaseJsonDataJobItem {
 public:
  std::function<void(std::optional<std::string>)> callback;  // the text, or nothing on a failure
  std::shared_ptr<T> data;                                    // a copy made for this job
  float startTime = 0;
  bool success = false;  // never set
  std::string error;

  void Init() override { startTime = engine::Time::realtimeSinceStartup(); }
  void DoWork() override {
    error.clear();
    if (!data) {
      error = "no record to write";
      return;
    }
    try {
      text = ServerJobsDetail::Text(*data);
    } catch (const std::exception& e) {
      text.clear();
      error = e.what();
    }
  }
  void OnFinished() override {
    auto cb = std::move(callback);
    callback = nullptr;
    if (!error.empty()) {
      ServerJobsDetail::LogJobError(RecordJson::TypeNameOf<T>(), error);
      if (cb) cb(std::nullopt);
      return;
    }
    if (cb) cb(text);
  }
};
