#include "data/local/LocalFileJobs.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/utils/FileUtility.h"

namespace fs = std::filesystem;
using Velk::Utilites::FileUtility;

namespace {

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// The previous file reads back as an envelope whose payload is JSON.
bool IsReadable(const std::string& path) {
  LocalEnvelopeRead r = ReadLocalEnvelopeFile(path);
  if (r.result != LocalFileResult::success) return false;
  RecordJson::Json j;
  return RecordJson::ParseObject(r.payload, j);
}

}  // namespace

namespace LocalFileJobsDetail {

std::string BackupPathOf(const std::string& path) { return FileUtility::GetBackupPath(path); }

float RealtimeNow() { return engine::Time::realtimeSinceStartup(); }

void LogLoadError(const std::string& typeName, const std::string& error, const std::string& path,
                  const std::string& curdata, bool curcompressed) {
  engine::Log::Error("[LocalLoadFileJobItem]:" + typeName + ", error=" + error + ", path=" + path +
                     ", curdata=" + curdata + ", compressed=" + (curcompressed ? "True" : "False"));
}

}  // namespace LocalFileJobsDetail

LocalEnvelopeRead ReadLocalEnvelopeFile(const std::string& path) {
  LocalEnvelopeRead r;
  if (!Exists(path)) {
    r.result = LocalFileResult::notexists;
    return r;
  }
  std::string readError;
  const std::string text = FileUtility::ReadAllStrFromFile(path, &readError);
  if (!readError.empty()) {
    r.result = LocalFileResult::corrupt;
    r.error = readError;
    return r;
  }
  LocalSaveData env;
  std::string err;
  if (!env.FromJson(text, &err)) {
    r.result = LocalFileResult::corrupt;
    r.error = "not an envelope: " + err;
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
    r.error = err;
    r.payload.clear();
    return r;
  }
  r.result = LocalFileResult::success;
  return r;
}

std::string KeepFileAside(const std::string& path, std::string& error) {
  std::string target = path + ".corrupt";
  for (int i = 1; i < 10 && Exists(target); ++i) target = path + ".corrupt" + std::to_string(i);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    error = "can't keep [" + path + "] aside: " + ec.message();
    return {};
  }
  engine::Log::Error("unreadable file [" + path + "] kept as [" + target + "]");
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
  std::string payload = data->ToJson();
  if (!LocalSaveData::EncodePayload(payload, encrypt, compres, datastr, error)) return;
  if (IsAborted()) return;

  LocalSaveData env;
  env.set_data(datastr);
  env.set_compressed(compres);
  env.set_encrypted(encrypt);
  env.set_saveiter(saveiter);
  datastr = env.ToJson();

  const std::string dir = fs::path(path).parent_path().string();
  if (!dir.empty()) createpath = FileUtility::CreatePath(dir);
  if (IsAborted()) return;

  if (dobackup && Exists(path)) {
    if (IsReadable(path)) {
      std::error_code ec;
      fs::rename(path, GetBackupPath(), ec);  // replaces the old backup in one step
      if (ec) {
        error = "can't move [" + path + "] to the backup: " + ec.message();
        return;
      }
    } else if (KeepFileAside(path, error).empty()) {
      return;
    }
  }
  if (IsAborted()) return;
  error = FileUtility::SaveStrToFile(path, datastr);
  success = error.empty();
}

void LocalSaveFileJobItem::OnFinished() {
  LocalSaveResult result{path, success, error};
  if (auto* events = WorldModelLocator::GetInstance<Velk::Utilites::EventMgr>())
    events->AddSender(nullptr, Velk::Utilites::EventMsgType::LocalSaveComplete, std::any(result));
  if (!error.empty())
    engine::Log::Error("[SaveFileJobItem] save: path[" + path + "] compressed[" + (compres ? "True" : "False") +
                       "] data=[" + datastr + "] error=[" + error + "]");
  if (callback) {
    auto cb = std::move(callback);
    callback = nullptr;
    cb(result);
  }
}

void LocalLoadTextFileJobItem::DoWork() {
  error.clear();
  success = false;
  data.reset();
  if (!Exists(path)) {
    fileresult = Result::notexists;
    return;
  }
  std::string text = FileUtility::ReadAllStrFromFile(path, &error);
  if (!error.empty()) {
    fileresult = Result::corrupt;
    return;
  }
  data = std::move(text);
  fileresult = Result::success;
  success = true;
}

void LocalLoadTextFileJobItem::OnFinished() {
  if (callback) {
    auto cb = std::move(callback);
    callback = nullptr;
    cb(path, data);
  }
}
