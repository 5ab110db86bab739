#pragma once
// Reader of the comma-separated tables (balancing tables, localisation, level checker tables).
// Pure functions: safe on any worker thread; the only shared thing touched is the error log.
//
// Row classes describe their columns with CSV_COLUMNS (see CSVRow.h); GetCSVArray<T> matches the
// header row against those names ignoring case and converts each cell by the column's kind.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/util/DateTime.h"

class CSVUtillity {
 public:
  using Row = std::vector<std::string>;

  // Texts larger than this (tables and the localisation table) are refused whole, with a logged error.
  static constexpr size_t kMaxTextBytes = 8u << 20;

  // Splits a text into rows of trimmed cells; rows without content are dropped.
  static std::vector<Row> Parse(std::string_view text);

  // Each converter takes the cell text (a missing value is the empty text).
  static int32_t ObjectToInt(std::string_view value);    // 0 when it is no integer
  static float ObjectToFloat(std::string_view value);    // 0 when it is no number
  static double ObjectToDouble(std::string_view value);  // 0 when it is no number
  static bool ObjectToBool(std::string_view value);      // "true"/"false" any case, else integer 1
  static std::string ObjectToStr(std::string_view value) { return std::string(value); }
  static engine::Vector3 ObjectToVector3(std::string_view value);
  static engine::Vector3 ObjectToVector2(std::string_view value);  // z is 0
  // A date and time in an invariant form ("2026-12-18T09:30:00", "2026-12-18 09:30", "12/18/2026 9:30:00",
  // "2026-12-18" ...); false, leaving `out` unchanged, for a text that is no date (nothing throws).
  static bool ObjectToDateTime(std::string_view value, engine::DateTime& out);
  static engine::DateTime ObjectToDateTime(const engine::DateTime& value) { return value; }
  static int32_t BoolToInt(bool value) { return value ? 1 : 0; }
  static bool IntToBool(int32_t value) { return value == 1; }

  // Strict conversions of the invariant culture: false when the text does not convert.
  static bool TryParseInt(std::string_view value, int32_t& out);
  static bool TryParseFloat(std::string_view value, float& out);
  static bool TryParseDouble(std::string_view value, double& out);

  static std::string Trim(std::string_view s);
  static std::string ToLowerInvariant(std::string_view s);

  template <class T>
  static std::vector<T> GetCSVArray(std::string_view text);
};

#include "framework/utils/CSVCell.h"

template <class T>
std::vector<T> CSVUtillity::GetCSVArray(std::string_view text) {
  static_assert(engine::HasFields<T>, "a table row class lists its columns with FIELDS");
  std::vector<T> result;
  if (text.empty()) return result;
  const auto rows = Parse(text);
  if (rows.size() < 2) return result;

  // One setter per header column; a column that names no field gets none.
  using Setter = void (*)(T&, const std::string&, const std::string&);
  std::vector<std::string> headers;
  std::vector<Setter> setters;
  for (const auto& cell : rows[0]) {
    headers.push_back(ToLowerInvariant(cell));
    Setter set = nullptr;
    const int index = engine::FindFieldIgnoreCase<T>(headers.back());
    if (index >= 0) CSVCell::SetterAt<T>(static_cast<size_t>(index), set);
    setters.push_back(set);
  }

  result.reserve(rows.size() - 1);
  for (size_t r = 1; r < rows.size(); ++r) {
    T row{};
    const auto& cells = rows[r];
    for (size_t i = 0; i < cells.size() && i < setters.size(); ++i) {
      if (!setters[i] || cells[i].empty()) continue;
      setters[i](row, cells[i], headers[i]);
    }
    result.push_back(std::move(row));
  }
  return result;
}
