/*
 * Turns JSON text into a DOM and back, and holds the per-thread state that the templated record
 * readers share. Parse scans bracket depth before the library builds anything, then converts
 * library exceptions into a failed Result, leaving a null value on either failure. Wrong-kind
 * notes from readers are counted only while a StrictRead lives on the same thread.
 */
#include "engine/util/Json.h"

#include <charconv>

namespace engine::json {

bool NestsDeeperThan(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

Result Parse(std::string_view text, Json& out, int maxDepth) {
  if (NestsDeeperThan(text, maxDepth)) {
    out = Json();
    return Result::Fail("JSON parse error: nested deeper than " + std::to_string(maxDepth));
  }
  try {
    out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
    return Result::Ok();
  } catch (const std::exception& e) {
    out = Json();
    return Result::Fail(std::string("JSON parse error: ") + e.what());
  }
}

std::string Dump(const Json& value, int indent) {
  return value.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

namespace detail {

double FloatToJsonDouble(float v) {
  if (!std::isfinite(v)) return static_cast<double>(v);  // written as null, as nlohmann does
  char buf[32];
  // A plain cast of 0.1f gives 0.10000000149011612; its shortest digits "0.1", read back as a
  // double, give 0.1.
  auto w = std::to_chars(buf, buf + sizeof buf, v);
  double d = static_cast<double>(v);
  std::from_chars(buf, w.ptr, d);
  return d;
}

bool ReadDouble(const Json& in, double& out) {
  if (in.is_number_float()) {
    out = in.get<double>();
    return true;
  }
  // Tested before the signed case because is_number_integer() also holds for unsigned values, and
  // those above INT64_MAX would turn negative as int64_t.
  if (in.is_number_unsigned()) {
    out = static_cast<double>(in.get<uint64_t>());
    return true;
  }
  if (in.is_number_integer()) {
    out = static_cast<double>(in.get<int64_t>());
    return true;
  }
  return false;
}

int& ReadDepth() {
  thread_local int depth = 0;
  return depth;
}

StrictState& Strict() {
  thread_local StrictState state;
  return state;
}

void NoteWrongKind(const char* what) {
  StrictState& s = Strict();
  if (s.active == 0) return;
  if (s.count++ == 0) s.first = what;
}

}  // namespace detail

StrictRead::StrictRead() {
  detail::StrictState& s = detail::Strict();
  // Sets aside the enclosing scope's findings so this one starts at zero; the destructor restores
  // them, so scopes must end in reverse order.
  saved_ = std::move(s.first);
  savedCount_ = s.count;
  s.first.clear();
  s.count = 0;
  ++s.active;
}

StrictRead::~StrictRead() {
  detail::StrictState& s = detail::Strict();
  --s.active;
  s.first = std::move(saved_);
  s.count = savedCount_;
}

bool StrictRead::ok() const { return detail::Strict().count == 0; }

std::string StrictRead::error() const {
  const detail::StrictState& s = detail::Strict();
  if (s.count == 0) return {};
  // Three mismatches give the first one's name and "(and 2 more)".
  return "field \"" + s.first + "\" has the wrong type" +
         (s.count > 1 ? " (and " + std::to_string(s.count - 1) + " more)" : std::string());
}

}  // namespace engine::json
