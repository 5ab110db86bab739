// libFuzzer target: an arbitrary text as the localisation table through the game's own table builder
// (the header's checks, repeated keys, over-long cells refused alone), then a language selected and
// texts looked up as the interface does. Built by scripts/fuzz.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "framework/localization/LocalizationUtility.h"

using Velk::Utilites::LocalizationUtility;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LocalizationUtility::Reset();
  if (LocalizationUtility::GetAllLangDictonary(text)) {
    LocalizationUtility::GetSingleLangDictonary("EN");
    for (const char* key : {"LanguageName", "KEY", "", "days_short", "tips001"}) {
      const std::string t = LocalizationUtility::Get(key);
      (void)LocalizationUtility::GetFormatKey(key, 1, "x");
      if (t.size() > size + 16) __builtin_trap();  // a text is never longer than the table it came from
    }
    (void)LocalizationUtility::GatAvailableLang();
    (void)LocalizationUtility::GetTimeLabel(3725);
  }
  return 0;
}
