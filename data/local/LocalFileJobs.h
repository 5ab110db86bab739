#pragma once
// The three file jobs. DoWork runs on a worker thread on the job's own data (a record copy for saves,
// a new record for loads); OnFinished and every callback run on the main thread.
//
// Save: the envelope is written to a temporary file with a random name and renamed into place (see
// LocalFileIo). With `dobackup` the previous file becomes the backup (name without extension + ".bak")
// only when it holds a good save at least as new as the backup; a previous file that does not read back
// is kept aside instead ("<path>.kept-<time>-<n>"), so it never replaces a good backup.
// Load: any failure reading the main file (missing, a link, too large, not an envelope, empty payload,
// bad Base64, bad LZ4, bad padding, not the record's JSON, a field of the wrong type, a newer version)
// makes the job try the backup. When a file that exists did not load, the path is noted in
// LocalFileGuard: the next save of it first keeps the failed files aside (never writes over them).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "data/local/LocalSaveData.h"
#include "data/records/BaseData.h"
#include "data/records/SettingsData.h"
#include "engine/core/Log.h"
#include "engine/util/Json.h"
#include "framework/jobs/JobItem.h"
#include "framework/load/LocalTextFileJob.h"

// What a finished save reports: to its callback and, boxed, as the data of LocalSaveComplete
// (sent on the event bus whenever an EventMgr exists, also after a failure).
struct LocalSaveResult {
  std::string path;
  bool success = false;
  std::string error;  // empty on success
  uint32_t iteration = 0;  // the save request's counter, so a waiter knows its own write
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
  std::string datastr;      // the payload, then the envelope text, while the job works (then empty)
  size_t datasize = 0;      // bytes of the envelope text
  std::string error;        // why the job failed; empty when it did not
  bool success = false;
  std::function<void(const LocalSaveResult&)> callback;

  void DoWork() override;
  void OnFinished() override;
  std::string GetBackupPath() const;

 private:
  // Keeps aside what must not be written over and rotates the backup; false (with `error`) stops the save.
  bool PrepareTarget();
  int replaced = -1;  // the old backup, held open while the rotation replaces it
};

// Size limits of the local files: a larger file is refused before it is read.
inline constexpr uint64_t kMaxLocalFileBytes = 8u << 20;     // progress, replays, caches
inline constexpr uint64_t kMaxSettingsFileBytes = 1u << 20;  // settings
template <class T>
constexpr uint64_t LocalFileLimit() {
  if constexpr (std::is_same_v<T, SettingsData>) return kMaxSettingsFileBytes;
  else return kMaxLocalFileBytes;
}

// Reads one envelope file. `payload` is the record's JSON text on success. A read that fails for a
// passing reason (an I/O error, access denied) is tried again for a few seconds before it counts as
// unreadable.
struct LocalEnvelopeRead {
  LocalFileResult result = LocalFileResult::none;
  bool envelopeRead = false;  // an envelope was parsed (its si is in `iteration`)
  uint32_t iteration = 0;
  std::string curdata;
  bool curcompressed = false;
  uint64_t size = 0;  // bytes of the file when it was read
  std::string payload;
  std::string error;  // why the file did not read (never its content); empty when it read or is missing
};
LocalEnvelopeRead ReadLocalEnvelopeFile(const std::string& path, uint64_t maxBytes = kMaxLocalFileBytes);

// Moves a file (or a link itself) aside under a name no earlier copy has; see LocalFileIo::SetAside.
// Returns the new path, or empty with `error` set. Logs what it did.
std::string KeepFileAside(const std::string& path, std::string& error);

// Paths whose last load found a file that did not load. The next save of such a path first keeps the
// failed main file and/or backup aside, and only then writes; a save that can't keep them aside writes
// nothing and leaves the note for the next one. Process-wide; jobs of one path run on one worker.
namespace LocalFileGuard {
struct Note {
  bool main = false;    // keep the main file aside
  bool backup = false;  // keep the backup aside
  std::string reason;   // why the load failed (paths and errors only)
};
void Arm(const std::string& path, Note note);
std::optional<Note> Pending(const std::string& path);
void Clear(const std::string& path);
void ClearAllForTests();
// Paths whose last load found a file that exists but could not be read: the reason, until a load of
// the path ends otherwise.
void NoteUnreadable(const std::string& path, const std::string& reason);
std::optional<std::string> Unreadable(const std::string& path);
}  // namespace LocalFileGuard

namespace LocalFileJobsDetail {
// How long a read that fails for a passing reason is tried again (3 s; tests shorten it).
void SetUnreadableRetryForTests(int milliseconds);
std::string BackupPathOf(const std::string& path);
float RealtimeNow();
void LogLoadError(const std::string& typeName, const std::string& error, const std::string& path, uint64_t size,
                  bool curcompressed);
// After a load: notes in LocalFileGuard which existing files did not load. Returns what the job's one
// error line adds about it, or "" when every existing file loaded.
std::string NoteFailedLoad(const std::string& typeName, const std::string& path, LocalFileResult fileresult,
                           LocalFileResult bakresult, bool success, const std::string& error);
void RemoveLeftovers(const std::string& path);
// A regular file's identity, size and modification time (ok false when there is no such file).
struct FileStamp {
  bool ok = false;
  uint64_t dev = 0, ino = 0;
  int64_t size = 0, mtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);
// After `path` loaded whole: its save counter is remembered as a save remembers what it wrote, so the
// next save's rotation does not read it back. Only when the file still has the stamp it had before
// the read.
void NoteLoaded(const std::string& path, const FileStamp& before, uint32_t iteration);
// A JSON parser message without the quoted input it may carry.
std::string WithoutInput(std::string message);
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
  uint64_t cursize = 0;          // bytes of the file read last
  uint64_t maxBytes = LocalFileLimit<T>();
  std::string failnote;          // set when an existing file did not load (see LocalFileGuard)
  bool unreadable = false;       // nothing loaded and a file could not be read (see LocalFileResult)

  void Init() override { startTime = LocalFileJobsDetail::RealtimeNow(); }

  void DoWork() override {
    error.clear();
    success = false;
    bakresult = Result::none;
    LocalFileJobsDetail::RemoveLeftovers(path);
    fileresult = ReadOne(path);
    if (fileresult == Result::success) {
      success = true;
    } else if (fileresult != Result::unreadable) {  // an unreadable file is newer than its backup
      bakresult = ReadOne(LocalFileJobsDetail::BackupPathOf(path));
      success = bakresult == Result::success;
    }
    // Nothing loaded while a file that may hold the progress could not be read: the load ends unreadable.
    unreadable = !success && (fileresult == Result::unreadable || bakresult == Result::unreadable);
    if (unreadable) {
      data.reset();
      LocalFileGuard::NoteUnreadable(path, error);
    } else {
      LocalFileGuard::NoteUnreadable(path, {});
    }
    failnote = unreadable ? std::string()
                          : LocalFileJobsDetail::NoteFailedLoad(RecordJson::TypeNameOf<T>(), path, fileresult,
                                                                bakresult, success, error);
  }

  void OnFinished() override {
    if (!error.empty() || !failnote.empty())
      LocalFileJobsDetail::LogLoadError(RecordJson::TypeNameOf<T>(),
                                        (error.empty() ? std::string("unreadable") : error) +
                                            (failnote.empty() ? std::string() : "; " + failnote),
                                        path, cursize, curcompressed);
    if (callback) {
      auto cb = std::move(callback);
      callback = nullptr;
      cb(data, iteration, success);
    }
  }

 private:
  Result ReadOne(const std::string& file) {
    const LocalFileJobsDetail::FileStamp before = LocalFileJobsDetail::StampOf(file);
    LocalEnvelopeRead r = ReadLocalEnvelopeFile(file, maxBytes);
    if (r.envelopeRead) {
      iteration = r.iteration;
      curdata = std::move(r.curdata);
      curcompressed = r.curcompressed;
      cursize = r.size;
    }
    if (!r.error.empty()) error += (error.empty() ? "" : "; ") + file + ": " + r.error;
    if (r.result != Result::success) return r.result;
    auto rec = std::make_shared<T>();
    std::string jsonError;
    if (!FillRecord(*rec, r.payload, jsonError)) {
      error += (error.empty() ? "" : "; ") + file + ": " + jsonError;
      return Result::corrupt;
    }
    data = rec;  // only a record that read whole is handed on
    LocalFileJobsDetail::NoteLoaded(file, before, r.iteration);
    return Result::success;
  }

 public:
  // Fills a new record from the payload: not a JSON object, a field of the wrong type or a version newer
  // than this build writes are errors (the record is then not used).
  static bool FillRecord(T& rec, const std::string& payload, std::string& err) {
    RecordJson::Json j;
    if (!RecordJson::ParseObject(payload, j, &err)) {
      err = LocalFileJobsDetail::WithoutInput(err);
      return false;
    }
    {
      engine::json::StrictRead strict;
      if constexpr (std::is_base_of_v<BaseData, T>) {
        rec.ReadJsonValue(j);
        rec.AfterJson();
      } else {
        engine::json::Read(rec, j);
      }
      if (!strict.ok()) {
        err = "payload of the wrong shape: " + strict.error();
        return false;
      }
    }
    if constexpr (requires(T& t) { T::kVersion; t.v; }) {
      if (rec.v > T::kVersion) {
        err = "written by a newer version (" + std::to_string(rec.v) + ", this build reads up to " +
              std::to_string(T::kVersion) + ")";
        return false;
      }
    }
    return true;
  }
};
