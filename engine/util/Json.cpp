#include "engine/util/Json.h"

#include <charconv>

namespace engine::json {

Result Parse(std::string_view text, Json& out) {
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

}  // namespace detail
}  // namespace engine::json
