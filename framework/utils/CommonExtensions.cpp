#include "framework/utils/CommonExtensions.h"

#include <charconv>
#include <cstdint>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "framework/pools/PoolTypeName.h"

namespace {

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int B64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict decoding: white space is skipped, the rest must be whole groups of four with at most
// two "=" at the very end.
bool DecodeB64(std::string_view in, std::string& out) {
  std::string clean;
  clean.reserve(in.size());
  for (char c : in)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean.push_back(c);
  if (clean.size() % 4 != 0) return false;
  size_t pad = 0;
  if (!clean.empty() && clean.back() == '=') ++pad;
  if (pad == 1 && clean.size() > 1 && clean[clean.size() - 2] == '=') ++pad;
  out.clear();
  out.reserve(clean.size() / 4 * 3);
  for (size_t i = 0; i < clean.size(); i += 4) {
    uint32_t n = 0;
    for (size_t k = 0; k < 4; ++k) {
      char c = clean[i + k];
      int v;
      if (c == '=') {
        if (i + k < clean.size() - pad) return false;
        v = 0;
      } else {
        v = B64Value(c);
        if (v < 0) return false;
      }
      n = (n << 6) | static_cast<uint32_t>(v);
    }
    out.push_back(static_cast<char>((n >> 16) & 0xFF));
    if (i + 4 < clean.size() || pad < 2) out.push_back(static_cast<char>((n >> 8) & 0xFF));
    if (i + 4 < clean.size() || pad < 1) out.push_back(static_cast<char>(n & 0xFF));
  }
  return true;
}

}  // namespace

engine::Color CommonExtensions::ToColor(std::string_view text) {
  if (text.empty()) return engine::Color::white;
  std::string hex(text.substr(0, 1) == "#" ? text.substr(1) : text);
  if (hex.size() == 6) hex += "FF";
  uint32_t v = 0;
  const char* end = hex.data() + hex.size();
  auto [ptr, ec] = std::from_chars(hex.data(), end, v, 16);
  if (hex.empty() || ec != std::errc() || ptr != end) {
    engine::Log::Error("ToColor: [" + std::string(text) + "] is not a hex colour");
    return engine::Color::white;
  }
  return engine::Color(static_cast<float>((v >> 24) & 0xFF) / 255.0f, static_cast<float>((v >> 16) & 0xFF) / 255.0f,
                       static_cast<float>((v >> 8) & 0xFF) / 255.0f, static_cast<float>(v & 0xFF) / 255.0f);
}

std::string CommonExtensions::EncodingToBase64(std::string_view text) {
  std::string out;
  if (text.empty()) return out;
  out.reserve((text.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < text.size(); i += 3) {
    uint32_t n = (static_cast<uint8_t>(text[i]) << 16) | (static_cast<uint8_t>(text[i + 1]) << 8) |
                 static_cast<uint8_t>(text[i + 2]);
    out += kB64[(n >> 18) & 63];
    out += kB64[(n >> 12) & 63];
    out += kB64[(n >> 6) & 63];
    out += kB64[n & 63];
  }
  size_t rest = text.size() - i;
  if (rest > 0) {
    uint32_t n = static_cast<uint8_t>(text[i]) << 16;
    if (rest == 2) n |= static_cast<uint8_t>(text[i + 1]) << 8;
    out += kB64[(n >> 18) & 63];
    out += kB64[(n >> 12) & 63];
    out += rest == 2 ? kB64[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string CommonExtensions::DecodeFromBase64(std::string_view text) {
  std::string out;
  if (text.empty()) return out;
  if (!DecodeB64(text, out)) {
    engine::Log::Error("error decode string [" + std::string(text) +
                       "] error: The input is not a valid Base-64 string");
    return "";
  }
  return out;
}

engine::Matrix4x4 CommonExtensions::TransformTo(const engine::Transform& from, const engine::Transform& to) {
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
    if (!value.has_value()) continue;
    if (!first) out += ", ";
    first = false;
    out += KeyPlusVal(key, AnyText(value));
  }
  return out + "}";
}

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
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(v.type().name(), nullptr, nullptr, &status),
                                           std::free);
  return status == 0 && d ? d.get() : v.type().name();
}
