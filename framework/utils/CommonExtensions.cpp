/*
 * Parses hex colours, converts Base64 text, maps rectangles between transforms and renders tables
 * of boxed values as log text. For the tables, ToStringRecursive writes the braces and separators
 * and asks AnyText for each value, while AnyText calls back into ToStringRecursive for a nested
 * table. Bad colour or Base64 input is logged and replaced by a fallback value rather than thrown.
 */
#include "framework/utils/CommonExtensions.h"

#include <charconv>
#include <cstdint>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/util/Base64.h"
#include "engine/util/TypeName.h"
#include "framework/pools/PoolTypeName.h"

engine::Color CommonExtensions::ToColor(std::string_view text) {
  if (text.empty()) return engine::Color::white;
  std::string hex(text.substr(0, 1) == "#" ? text.substr(1) : text);
  // With opaque alpha added, six digits share the eight-digit path: "#FF8000" becomes FF8000FF,
  // which gives red 1, green 128/255, blue 0 and alpha 1.
  if (hex.size() == 6) hex += "FF";
  uint32_t v = 0;
  const char* end = hex.data() + hex.size();
  auto [ptr, ec] = std::from_chars(hex.data(), end, v, 16);
  // Parsing has to use up the whole text, so "12GG34FF" fails at the first G; a value too large
  // for uint32_t fails too.
  if (hex.empty() || ec != std::errc() || ptr != end) {
    engine::Log::Error("ToColor: [" + std::string(text) + "] is not a hex colour");
    return engine::Color::white;
  }
  return engine::Color(static_cast<float>((v >> 24) & 0xFF) / 255.0f, static_cast<float>((v >> 16) & 0xFF) / 255.0f,
                       static_cast<float>((v >> 8) & 0xFF) / 255.0f, static_cast<float>(v & 0xFF) / 255.0f);
}

std::string CommonExtensions::EncodingToBase64(std::string_view text) { return engine::base64::Encode(text); }

std::string CommonExtensions::DecodeFromBase64(std::string_view text) {
  std::string out, error;
  if (text.empty()) return out;
  if (!engine::base64::Decode(text, out, error)) {
    engine::Log::Error("error decode string [" + std::string(text) +
                       "] error: The input is not a valid Base-64 string");
    return "";
  }
  return out;
}

engine::Matrix4x4 CommonExtensions::TransformTo(const engine::Transform& from, const engine::Transform& to) {
  // The right-hand matrix applies first: from's local space to world, then world to to's local
  // space.
  return to.worldToLocalMatrix() * from.localToWorldMatrix();
}

engine::Rect CommonExtensions::RectRelativeTo(const engine::RectTransform& rect, const engine::Transform& to) {
  engine::Matrix4x4 m = TransformTo(rect, to);
  engine::Rect r = rect.rect();
  engine::Vector3 mn = m.MultiplyPoint(engine::Vector3(r.min()));
  engine::Vector3 mx = m.MultiplyPoint(engine::Vector3(r.max()));
  return engine::Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

float CommonExtensions::GetLength(const engine::Animator* animator, std::string_view clipName) {
  return animator ? animator->ClipLength(clipName) : 0.0f;
}

std::string CommonExtensions::ToStringRecursive(const Hashtable* table) {
  if (!table) return "NULL";
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : *table) {
    // Skipped before the separator is written, so a = 1, b = none, c = 2 prints as {a: 1, c: 2}
    // with no stray comma.
    if (!value.has_value()) continue;
    if (!first) out += ", ";
    first = false;
    out += KeyPlusVal(key, AnyText(value));
  }
  return out + "}";
}

// any_cast matches the exact stored type and gives null otherwise, so a boxed short is not caught
// by the int32_t test and falls through to its type name; a new type needs a test of its own.
// Tables must not contain themselves, since nothing here stops the recursion.
std::string CommonExtensions::AnyText(const std::any& v) {
  using engine::FormatArg;
  using engine::FormatValue;
  if (!v.has_value()) return "";
  if (auto* t = std::any_cast<Hashtable>(&v)) return ToStringRecursive(t);
  if (auto* t = std::any_cast<std::shared_ptr<Hashtable>>(&v)) return ToStringRecursive(t->get());
  if (auto* t = std::any_cast<std::vector<engine::Ref<engine::GameObject>>>(&v)) {
    std::string out = "{";
    bool first = true;
    for (const auto& go : *t) {
      if (!go) continue;
      if (!first) out += ", ";
      first = false;
      out += go->name;
    }
    return out + "}";
  }
  if (auto* s = std::any_cast<std::string>(&v)) return *s;
  if (auto* s = std::any_cast<const char*>(&v)) return *s ? *s : "";
  if (auto* x = std::any_cast<int32_t>(&v)) return FormatValue(FormatArg(*x));
  if (auto* x = std::any_cast<int64_t>(&v)) return FormatValue(FormatArg(*x));
  if (auto* x = std::any_cast<uint32_t>(&v)) return FormatValue(FormatArg(*x));
  if (auto* x = std::any_cast<uint64_t>(&v)) return FormatValue(FormatArg(*x));
  if (auto* x = std::any_cast<float>(&v)) return FormatValue(FormatArg(*x));
  if (auto* x = std::any_cast<double>(&v)) return FormatValue(FormatArg(*x));
  if (auto* x = std::any_cast<bool>(&v)) return FormatValue(FormatArg(*x));
  // Unknown boxed types print their type name, as an object without its own text form does.
  return engine::DemangleTypeName(v.type());
}
