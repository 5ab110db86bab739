// libFuzzer target: an arbitrary text read as a balancing table. Built by scripts/fuzz.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/csv/CSVUtillity.h"
#include "data/tables/CSVTables.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A view over the fuzzer's own buffer, without a copy or a terminating zero, so parsing has to
  // stay within size.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CSVUtillity::Parse(text);
  // The same text is read as each row type, whatever its columns are.
  CSVUtillity::GetCSVArray<CSVConstData>(text);
  CSVUtillity::GetCSVArray<CSVStoreData>(text);
  CSVUtillity::GetCSVArray<CSVStageData>(text);
  CSVUtillity::GetCSVArray<CSVChallengeTotal>(text);
  CSVUtillity::GetCSVArray<CSVStreak>(text);
  // Reads an item from each parsed row too, so the accessor meets whatever values the input
  // produced.
  for (const auto& row : CSVUtillity::GetCSVArray<CSVBankBonus>(text)) row.GetItem(0);
  return 0;
}
