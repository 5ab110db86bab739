#pragma once
// The asset loader's read of a content text file on the load queue's worker; the data layer's file
// jobs report their results with the same LocalFileResult.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/jobs/JobItem.h"

enum class LocalFileResult : int32_t { none = 0, success = 1, notexists = 2, corrupt = 3 };

class LocalLoadTextFileJobItem : public Velk::Utilites::ThreadJob::JobItem {
 public:
  using Result = LocalFileResult;

  std::string path;
  uint64_t maxBytes = 16u << 20;    // a larger file is refused before it is read
  std::optional<std::string> data;  // none when the file was missing or unreadable
  Result fileresult = Result::none;
  float startTime = 0;
  bool success = false;
  std::string error;
  // The asset loader's completion (path, text or none).
  std::function<void(const std::string& path, const std::optional<std::string>& text)> callback;

  void Init() override;
  void DoWork() override;
  void OnFinished() override;
};
