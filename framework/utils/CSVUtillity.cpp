/*
 * Splits comma-separated text into rows of trimmed cells and turns cell text into numbers, bools,
 * vectors and dates. Number text goes through ParseInt and ParseFloating, which return an empty
 * string on success or a message on failure, and write the result only on success. The TryParse
 * functions reduce that message to a bool, the ObjectTo number converters replace a failure with
 * 0, and the strict CSVCell functions hand the message on for logging. No state survives a call.
 */
#include "framework/utils/CSVUtillity.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/util/Strings.h"

namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsWhite(s[b])) ++b;
  while (e > b && IsWhite(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* kFormatMsg = "Input string was not in a correct format.";

// Integer of the invariant culture: white space, an optional sign, decimal digits, white space.
std::string ParseInt(std::string_view text, int32_t& out) {
  std::string_view s = TrimView(text);
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  // Catches blank text and a lone sign, which the digit loop would otherwise accept as 0.
  if (s.empty()) return kFormatMsg;
  int64_t v = 0;
  for (char c : s) {
    if (!IsDigit(c)) return kFormatMsg;
    v = v * 10 + (c - '0');
    // Checked after each digit, so v stays far below the int64_t limit however long the text is.
    // The extra 1 lets 2147483648 through, because with a minus sign it is the lowest int32_t;
    // without one the check after the loop rejects it.
    if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return "Value was either too large or too small for an Int32.";
  }
  if (neg) v = -v;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
    return "Value was either too large or too small for an Int32.";
  out = static_cast<int32_t>(v);
  return {};
}

// Floating point of the invariant culture: white space, sign, digits with thousands separators,
// a decimal point, an exponent; "Infinity" and "NaN" in any case. Overflow gives an infinity.
template <class Num>
std::string ParseFloating(std::string_view text, Num& out) {
  std::string_view s = TrimView(text);
  bool neg = false;
  std::string_view body = s;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    neg = body[0] == '-';
    body.remove_prefix(1);
  }
  if (engine::EqualsIgnoreCaseAscii(body, "infinity") || body == "\xE2\x88\x9E") {
    out = neg ? -std::numeric_limits<Num>::infinity() : std::numeric_limits<Num>::infinity();
    return {};
  }
  if (engine::EqualsIgnoreCaseAscii(body, "nan")) {
    out = std::numeric_limits<Num>::quiet_NaN();
    return {};
  }
  // Validate and strip the thousands separators of the integral part.
  std::string clean;
  clean.reserve(body.size() + 1);
  if (neg) clean += '-';
  size_t i = 0;
  bool digits = false;
  // A comma counts once a digit has been seen, and its position is not checked: "1,234.5" becomes
  // 1234.5 and "1,2,3" becomes 123, while ",5" fails.
  while (i < body.size() && (IsDigit(body[i]) || (body[i] == ',' && digits))) {
    if (body[i] != ',') {
      clean += body[i];
      digits = true;
    }
    ++i;
  }
  if (i < body.size() && body[i] == '.') {
    clean += '.';
    ++i;
    while (i < body.size() && IsDigit(body[i])) {
      clean += body[i++];
      digits = true;
    }
  }
  if (!digits) return kFormatMsg;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    clean += 'e';
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) clean += body[i++];
    bool expDigits = false;
    while (i < body.size() && IsDigit(body[i])) {
      clean += body[i++];
      expDigits = true;
    }
    if (!expDigits) return kFormatMsg;
  }
  if (i != body.size()) return kFormatMsg;
  Num v{};
  auto r = std::from_chars(clean.data(), clean.data() + clean.size(), v);
  // from_chars leaves v untouched here, so the result has to be chosen by hand: 1e999 gives an
  // infinity and 1e-999 gives zero, each with the sign of the text.
  if (r.ec == std::errc::result_out_of_range) {
    // Too large becomes an infinity, too small becomes zero.
    bool big = false;
    size_t e = clean.find('e');
    if (e != std::string::npos) big = clean[e + 1] != '-';
    else big = true;
    out = big ? (neg ? -std::numeric_limits<Num>::infinity() : std::numeric_limits<Num>::infinity()) : Num(neg ? -0.0 : 0.0);
    return {};
  }
  if (r.ec != std::errc() || r.ptr != clean.data() + clean.size()) return kFormatMsg;
  out = v;
  return {};
}

}  // namespace

// Cells lose Unicode white space at both ends; numbers only accept ASCII white space around them.
std::string CSVUtillity::Trim(std::string_view s) { return std::string(engine::Trim(s)); }

std::string CSVUtillity::ToLowerInvariant(std::string_view s) { return engine::AsciiToLower(s); }

// Walks the text once, byte by byte. Commas and line feeds separate only outside quotes; inside,
// they are part of the cell. A quote that is never closed therefore takes the rest of the text
// into the last cell.
std::vector<CSVUtillity::Row> CSVUtillity::Parse(std::string_view text) {
  std::vector<Row> table;
  if (text.size() > kMaxTextBytes) {
    engine::Log::Error("csv: a table of " + std::to_string(text.size()) + " bytes is over the limit of " +
                       std::to_string(kMaxTextBytes) + "; not read");
    return table;
  }
  Row row;
  std::string cell;
  bool inQuotes = false;
  bool rowHasContent = false;
  // A quote that was dropped (it opened or closed quoting) pairs with a quote right after it, which is
  // then kept: `""` inside quotes is one quote, and a kept quote never pairs again, so `"hi"""` is hi".
  bool droppedQuote = false;

  auto endRow = [&]() {
    // Must be read before the cell is cleared, and looks at the raw text: a line of ",," is
    // dropped as blank, while a cell of one space keeps its row and trims to an empty string.
    const bool keep = rowHasContent || !cell.empty();
    row.push_back(Trim(cell));
    if (keep) table.push_back(std::move(row));
    row = Row();
    cell.clear();
    rowHasContent = false;
  };

  for (char c : text) {
    if (c == '"') inQuotes = !inQuotes;
    if (c == ',' && !inQuotes) {
      row.push_back(Trim(cell));
      rowHasContent = rowHasContent || !cell.empty();
      cell.clear();
    } else if (c == '\n' && !inQuotes) {
      endRow();
    } else if (c == '\r') {
      // never kept, inside or outside quotes
    } else if (c == '"') {
      if (droppedQuote) cell += '"';
      droppedQuote = !droppedQuote;
      // Skips the reset at the end of the loop, which would forget that this quote was dropped and
      // break the pairing with the next one.
      continue;
    } else if (c == '\n') {
      // A line break inside quotes comes out as CR LF whether the text had LF or CR LF, because
      // the CR was already discarded.
      cell += "\r\n";
    } else {
      cell += c;
    }
    droppedQuote = false;
  }
  // Finishes a last line that has no line feed. When the text ends in one, the row is empty and is
  // dropped.
  endRow();
  return table;
}

bool CSVUtillity::ObjectToDateTime(std::string_view value, engine::DateTime& out) {
  return engine::DateTime::TryParse(value, out);
}

bool CSVUtillity::TryParseInt(std::string_view value, int32_t& out) { return ParseInt(value, out).empty(); }
bool CSVUtillity::TryParseFloat(std::string_view value, float& out) { return ParseFloating(value, out).empty(); }
bool CSVUtillity::TryParseDouble(std::string_view value, double& out) { return ParseFloating(value, out).empty(); }

int32_t CSVUtillity::ObjectToInt(std::string_view value) {
  int32_t v = 0;
  return TryParseInt(value, v) ? v : 0;
}

float CSVUtillity::ObjectToFloat(std::string_view value) {
  float v = 0;
  return TryParseFloat(value, v) ? v : 0.0f;
}

double CSVUtillity::ObjectToDouble(std::string_view value) {
  double v = 0;
  return TryParseDouble(value, v) ? v : 0.0;
}

// The words are tried first; other text must parse as an integer equal to 1, so " TRUE " and "01"
// are true, while "2", "yes" and empty text are false.
bool CSVUtillity::ObjectToBool(std::string_view value) {
  std::string_view s = TrimView(value);
  if (engine::EqualsIgnoreCaseAscii(s, "true")) return true;
  if (engine::EqualsIgnoreCaseAscii(s, "false")) return false;
  int32_t v = 0;
  return TryParseInt(s, v) && v == 1;
}

namespace {
std::vector<std::string_view> SplitVector(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Runs one step past the end so that the last part is closed like the others. Empty parts are
  // skipped: in "(1, 2, 3)" the comma and the space after it yield nothing between them, leaving
  // "1", "2" and "3".
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '(' || s[i] == ',' || s[i] == ' ' || s[i] == ')') {
      if (i > start) parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}
}  // namespace

// Parts past the third are ignored and a part that is no number becomes 0, so "(1,x,3)" gives 1,
// 0, 3.
engine::Vector3 CSVUtillity::ObjectToVector3(std::string_view value) {
  auto p = SplitVector(value);
  if (p.size() < 3) return engine::Vector3{};
  return engine::Vector3{ObjectToFloat(p[0]), ObjectToFloat(p[1]), ObjectToFloat(p[2])};
}

engine::Vector3 CSVUtillity::ObjectToVector2(std::string_view value) {
  auto p = SplitVector(value);
  if (p.size() < 2) return engine::Vector3{};
  return engine::Vector3{ObjectToFloat(p[0]), ObjectToFloat(p[1]), 0.0f};
}

// --- cell conversion helpers used by the row templates ---

std::string CSVCell::StrictIntError(const std::string& cell, int32_t& out) { return ParseInt(cell, out); }
std::string CSVCell::StrictFloatError(const std::string& cell, float& out) { return ParseFloating(cell, out); }
std::string CSVCell::StrictDoubleError(const std::string& cell, double& out) { return ParseFloating(cell, out); }

// GetCSVArray passes the header in lower case, so the log shows the column name that way.
void CSVCell::LogStrictError(const std::string& header, const std::string& msg, const std::string& cell) {
  engine::Log::Error("can't get csv data from " + header + " msg=" + msg + ", val=" + cell);
}

bool CSVCell::LenientBool(const std::string& cell) { return CSVUtillity::ObjectToBool(cell); }
int32_t CSVCell::LenientInt(const std::string& cell) { return CSVUtillity::ObjectToInt(cell); }
float CSVCell::LenientFloat(const std::string& cell) { return CSVUtillity::ObjectToFloat(cell); }
double CSVCell::LenientDouble(const std::string& cell) { return CSVUtillity::ObjectToDouble(cell); }
engine::Vector3 CSVCell::Vector3Of(const std::string& cell) { return CSVUtillity::ObjectToVector3(cell); }
