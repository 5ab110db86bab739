#pragma once
// Reading field tables (engine/util/Fields.h) from content JSON: templates, scenes, settings assets and
// story-graph nodes. Content style differs from saved records: vectors are arrays ([x, y, z]), colours
// "#RRGGBBAA", enums by value name, asset references logical paths ("Windows/Atlas/AtlasUI#Chest" names a
// part of an asset), references to objects of the same template slash paths from its root ("" = the
// root; in a scene the first part names a root). A template reference to another template is written
// {"asset": "<logical path>"}. Unknown keys and values of the wrong kind are load errors.
//
// A type of its own can take part by specialising ContentCodec<T> with
//   static bool Read(T&, const Json&, ContentReader&);  static void Remap(T&, const RefRemap&);
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"

namespace engine {

class Sprite;

using Json = nlohmann::ordered_json;

// Original object -> its copy, for references inside an instantiated subtree.
using RefRemap = std::unordered_map<const Object*, Object*>;

// Collects errors (with the file and the place in it) and the object references to resolve once the
// whole tree exists.
class ContentReader {
 public:
  explicit ContentReader(std::string source) : source_(std::move(source)) {}

  const std::string& source() const { return source_; }
  void Error(std::string_view message);
  // Errors for keys of `j` (an object) not in `allowed`; false when there was one.
  bool CheckKeys(const Json& j, std::initializer_list<std::string_view> allowed);
  bool ok() const { return errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }

  // The place being read, for messages ("Center/Cheast: Image.sprite").
  class Scope {
   public:
    Scope(ContentReader& r, std::string_view part);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ContentReader& reader_;
    size_t size_;
  };
  const std::string& where() const { return where_; }

  // Reads each element of the list doc[key] (nothing when the key is absent) through `item`, which
  // returns false on an error it reported. False when the value is no list or an item failed.
  template <class Fn>
  bool ReadList(const Json& doc, const char* key, Fn&& item);

  // Deferred object reference: `assign` gets the object at `path` and returns false when it does not fit.
  void AddReference(std::string path, std::function<bool(GameObject&)> assign);
  // Resolves every deferred reference through `find`; unresolved ones are errors.
  void ResolveReferences(const std::function<GameObject*(std::string_view)>& find);

 private:
  struct Pending {
    std::string path;
    std::string where;
    std::function<bool(GameObject&)> assign;
  };
  std::string source_;
  std::string where_;
  std::vector<std::string> errors_;
  std::vector<Pending> refs_;
};

// Extension point for types of other modules.
template <class T>
struct ContentCodec;

template <class T>
concept HasContentCodec = requires(T& v, const Json& j, ContentReader& r) {
  { ContentCodec<T>::Read(v, j, r) } -> std::same_as<bool>;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Item = T;
};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {
  using Item = T;
};

namespace detail {
// Asset references made while a bundle loads look in the bundle first (by asset name).
class ContentAssetScope {
 public:
  using Lookup = std::function<Object*(std::string_view path)>;
  explicit ContentAssetScope(Lookup lookup);
  ~ContentAssetScope();
  ContentAssetScope(const ContentAssetScope&) = delete;
  ContentAssetScope& operator=(const ContentAssetScope&) = delete;
};
Object* LoadContentAsset(std::string_view path, const std::type_info& type,
                         bool (*fits)(Object*));
// A sprite that is missing (its atlas page did not load, say) draws as nothing: the object that names
// it is built all the same, and the error is logged once per sprite and source.
void MissingSprite(std::string_view path, const ContentReader& r);
std::string JsonKind(const Json& j);
bool ReadFloatArray(const Json& j, float* out, int n, ContentReader& r);
bool ReadColor(const Json& j, Color& out, ContentReader& r);
template <class T>
bool ReadNumber(const Json& j, T& out, ContentReader& r) {
  if constexpr (std::is_integral_v<T>) {
    if (!j.is_number_integer() && !(j.is_number_float() && j.get<double>() == static_cast<double>(j.get<int64_t>()))) {
      r.Error("expected an integer, got " + JsonKind(j));
      return false;
    }
    if constexpr (std::is_unsigned_v<T>) {
      if (j.is_number_integer() && !j.is_number_unsigned() && j.get<int64_t>() < 0) {
        r.Error("expected a non-negative integer");
        return false;
      }
    }
    out = static_cast<T>(j.get<int64_t>());
  } else {
    if (!j.is_number()) {
      r.Error("expected a number, got " + JsonKind(j));
      return false;
    }
    out = static_cast<T>(j.get<double>());
  }
  return true;
}
}  // namespace detail

template <class Fn>
bool ContentReader::ReadList(const Json& doc, const char* key, Fn&& item) {
  if (!doc.contains(key)) return true;
  Scope s(*this, key);
  const Json& list = doc[key];
  if (!list.is_array()) {
    Error("expected a list, got " + detail::JsonKind(list));
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < list.size(); ++i) {
    Scope element(*this, "[" + std::to_string(i) + "]");
    ok = item(list[i]) && ok;
  }
  return ok;
}

template <class T>
bool ReadContentValue(T& out, const Json& j, ContentReader& r);
template <class T>
void RemapContentValue(T& value, const RefRemap& remap);

// Reads `j` (an object) into the fields of `obj`; every key must name a field, except `reserved` ones.
template <class T>
bool ReadContentFields(T& obj, const Json& j, ContentReader& r,
                       std::initializer_list<std::string_view> reserved = {}) {
  if (!j.is_object()) {
    r.Error("expected an object, got " + detail::JsonKind(j));
    return false;
  }
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    bool isReserved = false;
    for (std::string_view k : reserved) isReserved = isReserved || k == key;
    if (isReserved) continue;
    bool found = false;
    if constexpr (HasFields<T>) {
      ForEachField(obj, [&](const auto& f, auto& member) {
        if (found || key != f.name) return;
        found = true;
        ContentReader::Scope scope(r, key);
        ok = ReadContentValue(member, it.value(), r) && ok;
      });
    }
    if (!found) {
      r.Error("unknown field \"" + key + "\"");
      ok = false;
    }
  }
  return ok;
}

template <class T>
void RemapContentFields(T& obj, const RefRemap& remap) {
  if constexpr (HasFields<T>) {
    ForEachField(obj, [&](const auto&, auto& member) { RemapContentValue(member, remap); });
  }
}

template <class T>
void CopyContentFields(T& dst, const T& src) {
  if constexpr (HasFields<T>) {
    ForEachField<T>([&](const auto& f) { dst.*(f.ptr) = src.*(f.ptr); });
  }
}

template <class T>
bool ReadContentValue(T& out, const Json& j, ContentReader& r) {
  if constexpr (HasContentCodec<T>) {
    return ContentCodec<T>::Read(out, j, r);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) {
      r.Error("expected true or false, got " + detail::JsonKind(j));
      return false;
    }
    out = j.get<bool>();
    return true;
  } else if constexpr (std::is_arithmetic_v<T>) {
    return detail::ReadNumber(j, out, r);
  } else if constexpr (std::is_enum_v<T>) {
    if constexpr (NamedEnum<T>) {
      if (!j.is_string() || !EnumParse(j.get_ref<const std::string&>(), out)) {
        r.Error("expected a value name, got " + j.dump());
        return false;
      }
      return true;
    } else {
      std::underlying_type_t<T> v{};
      if (!detail::ReadNumber(j, v, r)) return false;
      out = static_cast<T>(v);
      return true;
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) {
      r.Error("expected a text, got " + detail::JsonKind(j));
      return false;
    }
    out = j.get<std::string>();
    return true;
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return detail::ReadFloatArray(j, &out.x, 2, r);
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return detail::ReadFloatArray(j, &out.x, 3, r);
  } else if constexpr (std::is_same_v<T, Vector4>) {
    return detail::ReadFloatArray(j, &out.x, 4, r);
  } else if constexpr (std::is_same_v<T, Rect>) {
    return detail::ReadFloatArray(j, &out.x, 4, r);
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    Vector3 e;
    if (!detail::ReadFloatArray(j, &e.x, 3, r)) return false;
    out = Quaternion::Euler(e);
    return true;
  } else if constexpr (std::is_same_v<T, Color>) {
    return detail::ReadColor(j, out, r);
  } else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    if (j.is_null()) {
      out.reset();
      return true;
    }
    constexpr bool kSceneRef = std::is_base_of_v<Component, Target> || std::is_same_v<Target, GameObject>;
    if constexpr (kSceneRef) {
      if (j.is_string()) {
        T* slot = &out;
        r.AddReference(j.get<std::string>(), [slot](GameObject& g) {
          if constexpr (std::is_same_v<Target, GameObject>) {
            *slot = &g;
            return true;
          } else {
            Target* c = g.template GetComponent<Target>();
            *slot = c;
            return c != nullptr;
          }
        });
        return true;
      }
    }
    std::string path;
    if (j.is_string() && !kSceneRef) {
      path = j.get<std::string>();
    } else if (j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string()) {
      path = j["asset"].get<std::string>();
    } else {
      r.Error(kSceneRef ? "expected a slash path or {\"asset\": path}, got " + j.dump()
                        : "expected an asset path, got " + j.dump());
      return false;
    }
    Target* target = nullptr;
    if constexpr (kSceneRef && !std::is_same_v<Target, GameObject>) {
      // A reference to a component of another template: its root's component.
      auto* root = dynamic_cast<GameObject*>(detail::LoadContentAsset(
          path, typeid(GameObject), [](Object* o) { return dynamic_cast<GameObject*>(o) != nullptr; }));
      target = root ? root->template GetComponent<Target>() : nullptr;
    } else {
      target = dynamic_cast<Target*>(detail::LoadContentAsset(
          path, typeid(Target), [](Object* o) { return dynamic_cast<Target*>(o) != nullptr; }));
    }
    if (target == nullptr) {
      if constexpr (std::is_same_v<Target, Sprite>) {
        detail::MissingSprite(path, r);
        out.reset();
        return true;
      }
      r.Error("missing asset \"" + path + "\"");
      return false;
    }
    out = target;
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) {
      r.Error("expected a list, got " + detail::JsonKind(j));
      return false;
    }
    T list;
    list.reserve(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
      ContentReader::Scope scope(r, "[" + std::to_string(i) + "]");
      list.emplace_back();
      ok = ReadContentValue(list.back(), j[i], r) && ok;
    }
    // Deferred references point into the list: it must not move after this.
    out = std::move(list);
    return ok;
  } else if constexpr (IsStringMap<T>::value) {
    if (!j.is_object()) {
      r.Error("expected an object, got " + detail::JsonKind(j));
      return false;
    }
    bool ok = true;
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
      ContentReader::Scope scope(r, it.key());
      ok = ReadContentValue(out[it.key()], it.value(), r) && ok;
    }
    return ok;
  } else if constexpr (HasFields<T>) {
    return ReadContentFields(out, j, r);
  } else {
    static_assert(sizeof(T) == 0, "no content codec for this field type");
    return false;
  }
}

template <class T>
void RemapContentValue(T& value, const RefRemap& remap) {
  if constexpr (requires { ContentCodec<T>::Remap(value, remap); }) {
    ContentCodec<T>::Remap(value, remap);
  } else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    if (Target* p = value.get()) {
      auto it = remap.find(p);
      if (it != remap.end()) value = dynamic_cast<Target*>(it->second);
    }
  } else if constexpr (IsVector<T>::value) {
    for (auto& item : value) RemapContentValue(item, remap);
  } else if constexpr (IsStringMap<T>::value) {
    for (auto& [k, item] : value) RemapContentValue(item, remap);
  } else if constexpr (HasFields<T>) {
    RemapContentFields(value, remap);
  }
}

}  // namespace engine

namespace engine {

// Calls fn with the target of every reference held by `value` (fields, lists, records).
template <class T>
void VisitContentRefs(T& value, const std::function<void(const Object*)>& fn) {
  if constexpr (IsRef<T>::value) {
    if (auto* p = value.get()) fn(p);
  } else if constexpr (IsVector<T>::value) {
    for (auto& item : value) VisitContentRefs(item, fn);
  } else if constexpr (IsStringMap<T>::value) {
    for (auto& [k, item] : value) VisitContentRefs(item, fn);
  } else if constexpr (HasFields<T>) {
    ForEachField(value, [&](const auto&, auto& member) { VisitContentRefs(member, fn); });
  }
}

}  // namespace engine
