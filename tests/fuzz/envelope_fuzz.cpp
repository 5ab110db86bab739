// libFuzzer target: an arbitrary file read as a local file envelope, through the whole read pipeline
// (envelope JSON, Base64, LZ4, cipher, record JSON). Built by scripts/fuzz, not by the test build.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/local/Base64.h"
#include "data/local/Cipher.h"
#include "data/local/LocalSaveData.h"
#include "data/local/Lz4Block.h"
#include "data/records/SettingsData.h"
#include "data/records/WrapData.h"
#include "data/system/ParseJobs.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  Cipher::LoadSettings(CARDGAME_SOURCE_DIR "/resources");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  LocalSaveData env;
  std::string json, error;
  if (LocalSaveData::Unwrap(text, env, json, error)) {
    WrapData body;
    body.FromJson(json);
    body.ToJson();
    SettingsData settings;
    settings.FromJson(json);
  }

  // The same bytes as a level text (an envelope whose payload may also be enciphered).
  std::string payload;
  if (ParseJobsDetail::LevelPayload(std::string(text), payload, error)) {
    SettingsData level;
    level.FromJson(payload);
  }

  // The decoders on their own, so raw bytes reach LZ4 and the cipher directly.
  std::string out;
  Lz4Block::Decompress(text, out, error);
  Base64::Decode(text, out, error);
  Cipher::Decrypt(text, out, error);
  return 0;
}
