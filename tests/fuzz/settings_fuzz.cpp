// libFuzzer target: an arbitrary file read as the settings file through the real load job (bounded
// read, envelope, strict record read, backup fallback). Built by scripts/fuzz.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/records/SettingsData.h"
#include "data/records/WrapData.h"
#include "engine/core/Log.h"

namespace {
std::string gDir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  Cipher::LoadSettings(CARDGAME_SOURCE_DIR "/resources");
  gDir = "/tmp/settings_fuzz_" + std::to_string(::getpid());
  ::mkdir(gDir.c_str(), 0700);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = gDir + "/settings.data";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  LocalLoadFileJobItem<SettingsData> job;
  job.path = path;
  bool ok = false;
  job.callback = [&](std::shared_ptr<SettingsData> s, uint32_t, bool success) {
    ok = success;
    if (s) s->CreateCopy().ToJson();
  };
  job.DoWork();
  job.OnFinished();
  // The same payload as a progress body, strictly.
  LocalEnvelopeRead r = ReadLocalEnvelopeFile(path);
  if (r.result == LocalFileResult::success) {
    WrapData body;
    std::string error;
    LocalLoadFileJobItem<WrapData>::FillRecord(body, r.payload, error);
  }
  LocalFileGuard::ClearAllForTests();
  return 0;
}
