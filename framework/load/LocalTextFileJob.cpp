/*
 * Reads one text file into memory and passes it to a completion callback. DoWork records the
 * outcome in the job's fields and must run before OnFinished, which hands on path and data; a
 * missing file is reported without an error log, other read failures with one.
 */
#include "framework/load/LocalTextFileJob.h"

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "framework/utils/LocalFileIo.h"

void LocalLoadTextFileJobItem::Init() { startTime = engine::Time::realtimeSinceStartup(); }

void LocalLoadTextFileJobItem::DoWork() {
  error.clear();
  success = false;
  data.reset();
  std::string text;
  // Content, not a data file: a linked file is read.
  const LocalFileIo::ReadResult read = LocalFileIo::ReadFile(path, maxBytes, text, /*followLinks=*/true);
  if (read.status == LocalFileIo::ReadStatus::missing) {
    fileresult = Result::notexists;
    return;
  }
  if (!read.ok()) {
    error = read.error;
    engine::Log::Error("read file path: " + error);
    fileresult = Result::corrupt;
    return;
  }
  data = std::move(text);
  fileresult = Result::success;
  success = true;
}

void LocalLoadTextFileJobItem::OnFinished() {
  if (callback) {
    // Moved out and cleared before the call, so a repeated OnFinished finds no callback and does
    // nothing.
    auto cb = std::move(callback);
    callback = nullptr;
    cb(path, data);
  }
}
