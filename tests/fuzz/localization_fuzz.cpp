// libFuzzer target: an arbitrary text read as the localisation table ("KEY" column first, one column per
// language, a "LanguageName" row) through the CSV reader, then looked up the way the game does.
// Built by scripts/fuzz.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "data/csv/CSVUtillity.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto rows = CSVUtillity::Parse(text);
  if (rows.empty() || rows[0].empty()) return 0;
  const auto& header = rows[0];
  // One dictionary per language column: key -> text.
  std::map<std::string, std::map<std::string, std::string>> dictionaries;
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    if (row.empty()) continue;
    for (size_t c = 1; c < header.size(); ++c)
      dictionaries[CSVUtillity::ToLowerInvariant(header[c])][row[0]] = c < row.size() ? row[c] : std::string();
  }
  for (auto& [lang, dict] : dictionaries) {
    auto it = dict.find("LanguageName");
    if (it != dict.end()) CSVUtillity::Trim(it->second);
  }
  return 0;
}
