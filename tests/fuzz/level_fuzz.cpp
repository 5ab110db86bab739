// libFuzzer target: an arbitrary text read as a level file through the level parse job (size limit,
// envelope, LZ4, JSON depth limit, the level record). Built by scripts/fuzz.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/local/Cipher.h"
#include "data/system/ParseJobs.h"
#include "engine/core/Log.h"
#include "field/records/LevelData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  Cipher::LoadSettings(CARDGAME_SOURCE_DIR "/resources");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParseJsonDataJobItem<GameWrapData> job;
  job.text.assign(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<GameWrapData> level;
  job.callback = [&](std::shared_ptr<GameWrapData> l) { level = std::move(l); };
  job.DoWork();
  job.OnFinished();
  if (level) level->ToJson();
  // The payload alone, as the editor's own level files hold it.
  GameWrapData plain;
  plain.FromJson(job.text);
  return 0;
}
