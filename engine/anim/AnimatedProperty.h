#pragma once
// The properties animation curves may write, by class name and property name. A clip curve names
// (path from the animated object, class, property); binding looks the class up here, finds its
// component on the object at the path and writes floats into the property.
//
//   "GameObject"    "active"                                  (> 0.5 is active)
//   "Transform"     "localPosition.x|y|z", "localScale.x|y|z", "localEulerAngles.x|y|z"
//   "RectTransform" the same, plus "anchoredPosition.x|y", "sizeDelta.x|y"
//   a class registered with Register<T>: every numeric, bool, vector and colour field of its field
//   table ("alpha", "color.a", "offset.y"), and "enabled" for behaviours.
//
// Game behaviours whose fields clips animate register with RegisterAnimatable<T>("MatColor")
// (AnimTypes.h), which also registers the class for content.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Fields.h"

namespace engine {

struct AnimatedProperty {
  // Writes the sampled value into the target (a component of the class, or the GameObject).
  std::function<void(Object&, float)> set;
  // Rotation axes are written together by the clip player (0, 1, 2), -1 for every other property.
  int eulerAxis = -1;
};

class AnimatedProperties {
 public:
  // The component of class `className` on `go` (the object itself for "GameObject"); null when none.
  static Object* FindTarget(GameObject& go, std::string_view className);
  static const AnimatedProperty* Find(std::string_view className, std::string_view property);

  using Finder = Object* (*)(GameObject&);
  static void Add(std::string className, Finder find, std::string property, AnimatedProperty prop);

  // The fields of T's table, under `className`.
  template <class T>
  static void Register(std::string className);

};

namespace detail {
template <class T, class M>
void AddAnimatedField(const std::string& className, AnimatedProperties::Finder find, const char* name,
                      M T::*ptr) {
  auto set = [ptr](auto fn) {
    return [ptr, fn](Object& o, float v) { fn(static_cast<T&>(static_cast<Component&>(o)).*ptr, v); };
  };
  std::string n = name;
  if constexpr (std::is_same_v<M, bool>) {
    AnimatedProperties::Add(className, find, n, {set([](bool& m, float v) { m = v > 0.5f; })});
  } else if constexpr (std::is_floating_point_v<M>) {
    AnimatedProperties::Add(className, find, n, {set([](M& m, float v) { m = static_cast<M>(v); })});
  } else if constexpr (std::is_integral_v<M>) {
    AnimatedProperties::Add(className, find, n, {set([](M& m, float v) { m = static_cast<M>(Mathf::Round(v)); })});
  } else if constexpr (std::is_same_v<M, Color>) {
    const char* parts[] = {".r", ".g", ".b", ".a"};
    for (int i = 0; i < 4; ++i)
      AnimatedProperties::Add(className, find, n + parts[i], {set([i](Color& m, float v) { m[i] = v; })});
  } else if constexpr (std::is_same_v<M, Vector2> || std::is_same_v<M, Vector3> || std::is_same_v<M, Vector4>) {
    const char* parts[] = {".x", ".y", ".z", ".w"};
    constexpr int count = std::is_same_v<M, Vector2> ? 2 : (std::is_same_v<M, Vector3> ? 3 : 4);
    for (int i = 0; i < count; ++i)
      AnimatedProperties::Add(className, find, n + parts[i], {set([i](M& m, float v) { (&m.x)[i] = v; })});
  }
}
}  // namespace detail

template <class T>
void AnimatedProperties::Register(std::string className) {
  static_assert(std::is_base_of_v<Component, T>, "animated classes are components");
  Finder find = [](GameObject& go) -> Object* { return go.GetComponent<T>(); };
  if constexpr (HasFields<T>) {
    ForEachField<T>([&](const auto& f) { detail::AddAnimatedField<T>(className, find, f.name, f.ptr); });
  }
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    Add(className, find, "enabled", {[](Object& o, float v) {
          auto& b = static_cast<Behaviour&>(static_cast<Component&>(o));
          if (b.enabled() != (v > 0.5f)) b.SetEnabled(v > 0.5f);
        }});
  }
}

}  // namespace engine
