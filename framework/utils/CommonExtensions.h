#pragma once
// Small operations on colours, text, transforms and dumps for logs.
#include <any>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/util/Format.h"

namespace engine {
class Animator;
class Transform;
class RectTransform;
}  // namespace engine

class CommonExtensions {
 public:
  // An insertion-ordered table of boxed values (the dumps' hashtable); an empty std::any is none.
  using Hashtable = std::vector<std::pair<std::string, std::any>>;

  // Removes every click listener of the button, then adds action: exactly one handler however
  // often a window is set up.
  template <class Button, class Action>
  static void AddSingleListener(Button* button, Action action) {
    if (!button) {
      engine::Log::Error("AddSingleListener: button is null");
      return;
    }
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
  }

  // The graphic's colour kept, its alpha set.
  template <class Graphic>
  static Graphic* ChangeAlpha(Graphic* graphic, float alpha) {
    if (!graphic) {
      engine::Log::Error("ChangeAlpha: graphic is null");
      return graphic;
    }
    engine::Color c = graphic->color;
    c.a = alpha;
    graphic->color = c;
    return graphic;
  }

  // "#RRGGBBAA", "RRGGBBAA", "#RRGGBB" or "RRGGBB"; six digits are opaque. Empty text gives white;
  // text that is no hex number is logged and gives white.
  static engine::Color ToColor(std::string_view text);

  // Base64 of the text's UTF-8 bytes, and back. Empty gives ""; invalid input is logged and gives "".
  static std::string EncodingToBase64(std::string_view text);
  static std::string DecodeFromBase64(std::string_view text);

  static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }
  template <class C>
  static bool IsNullOrEmpty(const C* collection) {
    return collection == nullptr || collection->empty();
  }

  // Maps points of from's local space into to's local space.
  static engine::Matrix4x4 TransformTo(const engine::Transform& from, const engine::Transform& to);
  // The element's rectangle in to's local space (corners mapped with TransformTo).
  static engine::Rect RectRelativeTo(const engine::RectTransform& rect, const engine::Transform& to);

  // Length in seconds of the animator's clip of that name; 0 when it has none.
  static float GetLength(const engine::Animator* animator, std::string_view clipName);

  // "{key: value, ...}"; none gives "NULL"; none values are left out; nested tables recurse.
  static std::string ToStringRecursive(const Hashtable* table);
  // "{key: value, ...}"; none gives "".
  template <class M>
  static std::string ToStringRecursive(const M* dictionary) {
    if (!dictionary) return "";
    std::string out = "{";
    bool first = true;
    for (const auto& [k, v] : *dictionary) {
      if (!first) out += ", ";
      first = false;
      out += KeyPlusVal(engine::FormatValue(engine::FormatArg(k)), ValueText(v));
    }
    return out + "}";
  }

  static std::string KeyPlusVal(std::string_view key, std::string_view val) {
    std::string s(key);
    s += ": ";
    s += val;
    return s;
  }

 private:
  static std::string AnyText(const std::any& v);
  template <class V>
  static std::string ValueText(const V& v) {
    if constexpr (std::is_same_v<V, std::any>) {
      return AnyText(v);
    } else {
      return engine::FormatValue(engine::FormatArg(v));
    }
  }
};
