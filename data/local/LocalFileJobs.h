#pragma once
// The three file jobs. DoWork runs on a worker thread on the job's own data (a record copy for saves,
// a new record for loads); OnFinished and every callback run on the main thread.
//
// Save: the envelope is written to a temporary file and renamed into place. With `dobackup` the
// previous file is first renamed to the backup (name without extension + ".bak"); a previous file that
// does not read back is kept aside (".corrupt" suffix) instead, so it never replaces a good backup.
// Load: any failure reading the main file (missing, not an envelope, empty payload, bad Base64, bad LZ4,
// bad padding, not the record's JSON) makes the job try the backup.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/local/LocalSaveData.h"
#include "data/records/BaseData.h"
#include "framework/jobs/JobItem.h"

enum class LocalFileResult : int32_t { none = 0, success = 1, notexists = 2, corrupt = 3 };

// What a finished save reports: to its callback and, boxed, as the data of LocalSaveComplete
// (sent on the event bus whenever an EventMgr exists, also after a failure).
struct LocalSaveResult {
  std::string path;
  bool success = false;
  std::string error;  // empty on success
};

class LocalSaveFileJobItem : public Velk::Utilites::ThreadJob::JobItem {
 public:
  std::string path;
  bool compres = false;
  bool encrypt = false;
  uint32_t saveiter = 0;
  std::shared_ptr<BaseData> data;  // a copy made for this job
  bool dobackup = false;
  bool createpath = false;  // the directory had to be created
  std::string datastr;      // the payload, then the envelope text
  std::string error;        // why the job failed; empty when it did not
  bool success = false;
  std::function<void(const LocalSaveResult&)> callback;

  void DoWork() override;
  void OnFinished() override;
  std::string GetBackupPath() const;
};

// Reads one envelope file. `payload` is the record's JSON text on success.
struct LocalEnvelopeRead {
  LocalFileResult result = LocalFileResult::none;
  bool envelopeRead = false;  // an envelope was parsed (its si is in `iteration`)
  uint32_t iteration = 0;
  std::string curdata;
  bool curcompressed = false;
  std::string payload;
  std::string error;  // why the file did not read; empty when it read or does not exist
};
LocalEnvelopeRead ReadLocalEnvelopeFile(const std::string& path);

// Renames an unreadable file aside ("<path>.corrupt", or with a number when that exists).
// Returns the new path, or empty with `error` set.
std::string KeepFileAside(const std::string& path, std::string& error);

namespace LocalFileJobsDetail {
std::string BackupPathOf(const std::string& path);
float RealtimeNow();
void LogLoadError(const std::string& typeName, const std::string& error, const std::string& path,
                  const std::string& curdata, bool curcompressed);
}  // namespace LocalFileJobsDetail

template <class T>
class LocalLoadFileJobItem : public Velk::Utilites::ThreadJob::JobItem {
 public:
  using Result = LocalFileResult;
  using Callback = std::function<void(std::shared_ptr<T> data, uint32_t iteration, bool success)>;

  std::string path;
  Callback callback;
  Result fileresult = Result::none;
  Result bakresult = Result::none;
  std::shared_ptr<T> data;
  uint32_t iteration = 0;
  float startTime = 0;
  bool success = false;
  std::string error;
  std::string curdata;
  bool curcompressed = false;

  void Init() override { startTime = LocalFileJobsDetail::RealtimeNow(); }

  void DoWork() override {
    error.clear();
    success = false;
    fileresult = ReadOne(path);
    if (fileresult == Result::success) {
      success = true;
      return;
    }
    bakresult = ReadOne(LocalFileJobsDetail::BackupPathOf(path));
    success = bakresult == Result::success;
  }

  void OnFinished() override {
    if (!error.empty())
      LocalFileJobsDetail::LogLoadError(RecordJson::TypeNameOf<T>(), error, path, curdata, curcompressed);
    if (callback) {
      auto cb = std::move(callback);
      callback = nullptr;
      cb(data, iteration, success);
    }
  }

 private:
  Result ReadOne(const std::string& file) {
    LocalEnvelopeRead r = ReadLocalEnvelopeFile(file);
    if (r.envelopeRead) {
      iteration = r.iteration;
      curdata = std::move(r.curdata);
      curcompressed = r.curcompressed;
    }
    if (!r.error.empty()) error += (error.empty() ? "" : "; ") + file + ": " + r.error;
    if (r.result != Result::success) return r.result;
    auto rec = std::make_shared<T>();
    data = rec;
    std::string jsonError;
    if (!FillRecord(*rec, r.payload, jsonError)) {
      error += (error.empty() ? "" : "; ") + file + ": " + jsonError;
      return Result::corrupt;
    }
    return Result::success;
  }

  static bool FillRecord(T& rec, const std::string& payload, std::string& err) {
    if constexpr (std::is_base_of_v<BaseData, T>) return rec.FromJson(payload, &err);
    else return RecordJson::FromText(payload, rec, &err);
  }
};

class LocalLoadTextFileJobItem : public Velk::Utilites::ThreadJob::JobItem {
 public:
  using Result = LocalFileResult;

  std::string path;
  std::optional<std::string> data;  // none when the file was missing or unreadable
  Result fileresult = Result::none;
  float startTime = 0;
  bool success = false;
  std::string error;
  // The asset loader's completion (path, text or none).
  std::function<void(const std::string& path, const std::optional<std::string>& text)> callback;

  void Init() override { startTime = LocalFileJobsDetail::RealtimeNow(); }
  void DoWork() override;
  void OnFinished() override;
};
