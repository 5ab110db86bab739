#include "data/local/LocalFileJobs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data/local/LocalFileIo.h"
#include "data/local/SaveNotice.h"

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/utils/FileUtility.h"

namespace fs = std::filesystem;
using Velk::Utilites::FileUtility;

namespace {

bool Exists(const std::string& path) { return LocalFileIo::KindOf(path) != LocalFileIo::PathKind::missing; }

// What a save finds at a path before it writes.
struct Found {
  bool exists = false;
  bool good = false;        // an envelope whose payload is a JSON object
  bool unreadable = false;  // it exists and could not be read: neither replaced nor kept aside
  std::string error;
  uint32_t iteration = 0;
};

// Files this process wrote or loaded whole, by path, so a save does not read back (and decipher) what it
// knows is good. A file is known while its stamp (identity, size, modification time) is the one noted;
// rename keeps it.
struct Known {
  LocalFileJobsDetail::FileStamp stamp;
  uint32_t iteration = 0;
};
std::mutex& KnownMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, Known>& KnownFiles() {
  static std::map<std::string, Known> files;
  return files;
}
LocalFileJobsDetail::FileStamp StampOfStat(const struct stat& st) {
  LocalFileJobsDetail::FileStamp k;
  k.ok = true;
  k.dev = static_cast<uint64_t>(st.st_dev);
  k.ino = static_cast<uint64_t>(st.st_ino);
  k.size = static_cast<int64_t>(st.st_size);
  k.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return k;
}
void NoteKnown(const std::string& path, const LocalFileJobsDetail::FileStamp& stamp, uint32_t iteration) {
  std::lock_guard<std::mutex> lock(KnownMutex());
  if (stamp.ok) KnownFiles()[path] = Known{stamp, iteration};
  else KnownFiles().erase(path);
}
void NoteWritten(const std::string& path, uint32_t iteration) {
  NoteKnown(path, LocalFileJobsDetail::StampOf(path), iteration);
}
void NoteMoved(const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> lock(KnownMutex());
  auto it = KnownFiles().find(from);
  if (it == KnownFiles().end()) {
    KnownFiles().erase(to);
    return;
  }
  KnownFiles()[to] = it->second;
  KnownFiles().erase(from);
}

Found Inspect(const std::string& path) {
  Found f;
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) {
    f.exists = errno != ENOENT && errno != ENOTDIR;  // as KindOf: an unreadable entry still exists
    if (!f.exists) return f;
  } else {
    f.exists = true;
  }
  if (f.exists && S_ISREG(st.st_mode)) {
    const LocalFileJobsDetail::FileStamp now = StampOfStat(st);
    std::lock_guard<std::mutex> lock(KnownMutex());
    auto it = KnownFiles().find(path);
    if (it != KnownFiles().end() && it->second.stamp == now) {
      f.good = true;
      f.iteration = it->second.iteration;
      return f;
    }
  }
  LocalEnvelopeRead r = ReadLocalEnvelopeFile(path);
  f.unreadable = r.result == LocalFileResult::unreadable;
  f.error = r.error;
  if (r.result != LocalFileResult::success) return f;
  RecordJson::Json j;
  f.good = RecordJson::ParseObject(r.payload, j);
  f.iteration = r.iteration;
  return f;
}

// Save counters wrap (0xFFFFFFF6 -> 1): compared as serial numbers.
bool AtLeastAsNew(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }

std::mutex& GuardMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, LocalFileGuard::Note>& GuardNotes() {
  static std::map<std::string, LocalFileGuard::Note> notes;
  return notes;
}
std::map<std::string, std::string>& UnreadableNotes() {
  static std::map<std::string, std::string> notes;
  return notes;
}

std::atomic<int>& UnreadableRetryMs() {
  static std::atomic<int> ms{3000};
  return ms;
}

}  // namespace

namespace LocalFileGuard {

void Arm(const std::string& path, Note note) {
  std::lock_guard<std::mutex> lock(GuardMutex());
  Note& n = GuardNotes()[path];
  n.main = n.main || note.main;
  n.backup = n.backup || note.backup;
  n.reason = std::move(note.reason);
}

std::optional<Note> Pending(const std::string& path) {
  std::lock_guard<std::mutex> lock(GuardMutex());
  auto it = GuardNotes().find(path);
  if (it == GuardNotes().end()) return std::nullopt;
  return it->second;
}

void Clear(const std::string& path) {
  std::lock_guard<std::mutex> lock(GuardMutex());
  GuardNotes().erase(path);
}

void ClearAllForTests() {
  std::lock_guard<std::mutex> lock(GuardMutex());
  GuardNotes().clear();
  UnreadableNotes().clear();
}

void NoteUnreadable(const std::string& path, const std::string& reason) {
  std::lock_guard<std::mutex> lock(GuardMutex());
  if (reason.empty()) UnreadableNotes().erase(path);
  else UnreadableNotes()[path] = reason;
}

std::optional<std::string> Unreadable(const std::string& path) {
  std::lock_guard<std::mutex> lock(GuardMutex());
  auto it = UnreadableNotes().find(path);
  if (it == UnreadableNotes().end()) return std::nullopt;
  return it->second;
}

}  // namespace LocalFileGuard

namespace LocalFileJobsDetail {

void SetUnreadableRetryForTests(int milliseconds) { UnreadableRetryMs() = milliseconds; }

std::string BackupPathOf(const std::string& path) { return FileUtility::GetBackupPath(path); }

float RealtimeNow() { return engine::Time::realtimeSinceStartup(); }

void LogLoadError(const std::string& typeName, const std::string& error, const std::string& path, uint64_t size,
                  bool curcompressed) {
  engine::Log::Error("[LocalLoadFileJobItem]:" + typeName + ", error=" + error + ", path=" + path +
                     ", size=" + std::to_string(size) + ", compressed=" + (curcompressed ? "True" : "False"));
}

std::string NoteFailedLoad(const std::string& typeName, const std::string& path, LocalFileResult fileresult,
                           LocalFileResult bakresult, bool success, const std::string& error) {
  LocalFileGuard::Note note;
  note.main = fileresult == LocalFileResult::corrupt;
  note.backup = !success && bakresult == LocalFileResult::corrupt;
  if (!note.main && !note.backup) return {};
  note.reason = error.empty() ? "unreadable" : error;
  std::string line = std::string(success ? "the main file did not load (its backup did)" : "no file loaded") +
                     "; the failed " + (note.main && note.backup ? "file and backup are" : note.main ? "file is" : "backup is") +
                     " kept aside before the next save";
  note.reason = typeName + " [" + path + "]: " + note.reason;
  LocalFileGuard::Arm(path, std::move(note));
  return line;
}

void RemoveLeftovers(const std::string& path) {
  int removed = LocalFileIo::RemoveLeftoverTemps(path);
  removed += LocalFileIo::RemoveLeftoverTemps(BackupPathOf(path));
  if (removed > 0)
    engine::Log::Info("removed " + std::to_string(removed) + " temporary file(s) of [" + path +
                      "] left by an interrupted save");
}

FileStamp StampOf(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return StampOfStat(st);
}

void NoteLoaded(const std::string& path, const FileStamp& before, uint32_t iteration) {
  // Only the file the load read: one replaced or touched while it was read is looked at again.
  if (before.ok && StampOf(path) == before) NoteKnown(path, before, iteration);
}

std::string WithoutInput(std::string message) {
  const size_t at = message.find("; last read");
  if (at != std::string::npos) message.erase(at);
  return message;
}

}  // namespace LocalFileJobsDetail

LocalEnvelopeRead ReadLocalEnvelopeFile(const std::string& path, uint64_t maxBytes) {
  LocalEnvelopeRead r;
  std::string text;
  LocalFileIo::ReadResult read = LocalFileIo::ReadFile(path, maxBytes, text);
  // A passing failure (I/O error, access denied, a disk waking up) is tried again for a few seconds.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(UnreadableRetryMs().load());
  for (int wait = 20; read.transient() && std::chrono::steady_clock::now() < giveUp; wait = std::min(wait * 2, 500)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    read = LocalFileIo::ReadFile(path, maxBytes, text);
  }
  if (read.status == LocalFileIo::ReadStatus::missing) {
    r.result = LocalFileResult::notexists;
    return r;
  }
  if (read.transient()) {
    r.result = LocalFileResult::unreadable;
    r.error = read.error;
    return r;
  }
  if (!read.ok()) {
    r.result = LocalFileResult::corrupt;
    r.error = read.error;
    return r;
  }
  r.size = read.size;
  LocalSaveData env;
  std::string err;
  if (!env.FromJson(text, &err)) {
    r.result = LocalFileResult::corrupt;
    r.error = "not an envelope: " + LocalFileJobsDetail::WithoutInput(err);
    return r;
  }
  r.envelopeRead = true;
  r.iteration = env.saveiter();
  if (env.data().empty()) {
    r.result = LocalFileResult::corrupt;
    r.error = "envelope holds no data";
    return r;
  }
  r.curdata = env.data();
  r.curcompressed = env.compressed();
  if (!env.DecodePayload(r.payload, err)) {
    r.result = LocalFileResult::corrupt;
    r.error = LocalFileJobsDetail::WithoutInput(err);
    r.payload.clear();
    return r;
  }
  r.result = LocalFileResult::success;
  return r;
}

std::string KeepFileAside(const std::string& path, std::string& error) {
  std::string target = LocalFileIo::SetAside(path, error);
  if (!target.empty()) NoteMoved(path, target);
  if (!target.empty()) engine::Log::Error("the file [" + path + "] is kept aside as [" + target + "]");
  return target;
}

std::string LocalSaveFileJobItem::GetBackupPath() const { return FileUtility::GetBackupPath(path); }

void LocalSaveFileJobItem::DoWork() {
  error.clear();
  success = false;
  if (!data) {
    error = "no record to save";
    return;
  }
  // The record's text goes into a buffer this worker keeps, and the envelope is written around the
  // encoded payload in one pass (no DOM, no copies of the payload).
  thread_local std::string json;
  json.clear();
  data->AppendJson(json);
  // The envelope is written into the worker's kept buffer too (a fresh one of a few hundred KB costs
  // its page faults on every save); the job hands it back when it ends and keeps only the size.
  thread_local std::string envelope;
  datastr.swap(envelope);
  struct GiveBack {
    LocalSaveFileJobItem& job;
    ~GiveBack() {
      job.datasize = job.datastr.size();
      job.datastr.swap(envelope);
      job.datastr.clear();
      if (envelope.capacity() > (16u << 20)) std::string().swap(envelope);
    }
  } giveBack{*this};
  const bool encoded = LocalSaveData::WriteEnvelope(json, saveiter, compres, encrypt, datastr, error);
  if (json.capacity() > (16u << 20)) std::string().swap(json);
  if (!encoded || IsAborted()) return;

  const std::string dir = fs::path(path).parent_path().string();
  if (!dir.empty()) createpath = FileUtility::CreatePath(dir);
  if (IsAborted()) return;
  // The new file is written and synced first, so the moment with only the backup on disk is the one
  // between two renames.
  const std::string tmp = LocalFileIo::WriteTempBeside(path, datastr, error);
  if (tmp.empty()) return;
  // The rotation's renames wait for the folder sync of the previous save, so they never overtake it.
  LocalFileIo::AwaitFolderSyncs();
  replaced = -1;
  const bool prepared = !IsAborted() && PrepareTarget();
  // The folder sync runs after the job reports, on the background thread, which then closes the
  // replaced backup. The new file's data is durable before its rename; see LocalFileIo::FolderSync.
  if (prepared) {
    error = LocalFileIo::CommitTemp(tmp, path, LocalFileIo::FolderSync::later, replaced);
  } else {
    LocalFileIo::DiscardTemp(tmp);
    LocalFileIo::CloseInBackground(replaced);
  }
  replaced = -1;
  if (!prepared) return;
  success = error.empty();
  if (success) NoteWritten(path, saveiter);
}

bool LocalSaveFileJobItem::PrepareTarget() {
  const std::string bak = GetBackupPath();
  auto aside = [&](const std::string& p) { return !Exists(p) || !KeepFileAside(p, error).empty(); };

  // Files whose last load failed are kept aside first; until that worked nothing is written.
  if (auto note = LocalFileGuard::Pending(path)) {
    if (note->main && !aside(path)) return false;
    if (note->backup && !aside(bak)) return false;
    LocalFileGuard::Clear(path);
  }
  // A link is never written through, nor rotated into the backup.
  if (LocalFileIo::KindOf(path) == LocalFileIo::PathKind::symlink) {
    engine::Log::Error("the file [" + path + "] is a symbolic link; refused");
    if (!aside(path)) return false;
  }
  if (!dobackup) return true;
  if (LocalFileIo::KindOf(bak) == LocalFileIo::PathKind::symlink) {
    engine::Log::Error("the backup [" + bak + "] is a symbolic link; refused");
    if (!aside(bak)) return false;
  }
  const Found main = Inspect(path);
  if (!main.exists) return true;
  // A file that can't be read right now may hold newer progress than anything else: left as it is.
  if (main.unreadable) {
    error = "the file can't be read; not replaced: " + main.error;
    return false;
  }
  if (!main.good) return aside(path);  // never rotated over a good backup
  const Found backup = Inspect(bak);
  if (backup.unreadable) {
    error = "the backup can't be read; not replaced: " + backup.error;
    return false;
  }
  if (backup.exists && !backup.good && !aside(bak)) return false;
  // The main file becomes the backup only when it is at least as new; an older main file is replaced.
  if (!backup.good || AtLeastAsNew(main.iteration, backup.iteration)) {
    // The old backup is held open across the rename that replaces it, so its blocks are freed when
    // the descriptor closes, after the save and off this thread.
    if (backup.exists) replaced = LocalFileIo::HoldOpen(bak);
    std::error_code ec;
    fs::rename(path, bak, ec);  // replaces the old backup in one step
    if (ec) {
      error = "can't move [" + path + "] to the backup: " + ec.message();
      return false;
    }
    NoteMoved(path, bak);
  }
  return true;
}

void LocalSaveFileJobItem::OnFinished() {
  LocalSaveResult result{path, success, error, saveiter};
  if (auto* events = WorldModelLocator::GetInstance<Velk::Utilites::EventMgr>())
    events->AddSender(nullptr, Velk::Utilites::EventMsgType::LocalSaveComplete, std::any(result));
  SaveNotice::OnSaveFinished(result);
  if (!error.empty())
    engine::Log::Error("[SaveFileJobItem] save: path[" + path + "] compressed[" + (compres ? "True" : "False") +
                       "] size=[" + std::to_string(datasize) + "] error=[" + error + "]");
  if (callback) {
    auto cb = std::move(callback);
    callback = nullptr;
    cb(result);
  }
}
