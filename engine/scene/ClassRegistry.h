#pragma once
// Registries of classes by name: components and behaviours that content can carry (and that window and
// location code creates by class name), settings assets, story-graph nodes. Each entry makes an
// instance, reads its fields from content, and copies them (for Instantiate: only the fields of the
// type's field table are copied, with references into the copied subtree remapped).
//
//   ClassRegistry<Component>::Register<BaseButton>("BaseButton");   // fields from FIELDS(BaseButton, ...)
//
// Registration is explicit (a static library drops unreferenced self-registering files): the engine's
// own types are registered by RegisterEngineTypes() on first use; game code registers its classes from
// its start-up (and its tests) before loading content.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/ContentFields.h"

namespace engine {

namespace detail {
void RegisterTypeName(std::type_index type, std::string name);
void EnsureEngineTypes();
}  // namespace detail

template <class Base>
class ClassRegistry {
 public:
  struct Entry {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Base>()> create;
    // Reads the object's fields from a JSON object (every key must be a field).
    std::function<bool(Base&, const Json&, ContentReader&)> read;
    // Copies the table's fields from an object of the same type.
    std::function<void(Base&, const Base&)> copy;
    std::function<void(Base&, const RefRemap&)> remap;
    // Calls `fn` with every object the table's reference fields point to.
    std::function<void(Base&, const std::function<void(const Object*)>&)> visitRefs;
  };

  template <class T>
  static Entry& Register(std::string name) {
    static_assert(std::is_base_of_v<Base, T>, "registered class must derive from the registry's base");
    Entry e;
    e.name = name;
    e.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      e.create = [] { return std::unique_ptr<Base>(new T()); };
    }
    e.read = [](Base& obj, const Json& j, ContentReader& r) { return ReadContentFields(static_cast<T&>(obj), j, r); };
    e.copy = [](Base& dst, const Base& src) { CopyContentFields(static_cast<T&>(dst), static_cast<const T&>(src)); };
    e.remap = [](Base& obj, const RefRemap& m) { RemapContentFields(static_cast<T&>(obj), m); };
    e.visitRefs = [](Base& obj, const std::function<void(const Object*)>& fn) {
      VisitContentRefs(static_cast<T&>(obj), fn);
    };
    detail::RegisterTypeName(typeid(T), name);
    auto& s = Storage();
    auto it = s.byName.find(name);
    if (it != s.byName.end()) {
      // Registering again replaces the entry (tests re-register freely).
      s.byType.erase(it->second->type);
      *it->second = std::move(e);
    } else {
      it = s.byName.emplace(name, std::make_unique<Entry>(std::move(e))).first;
    }
    s.byType[it->second->type] = it->second.get();
    return *it->second;
  }

  static const Entry* Find(std::string_view name) {
    detail::EnsureEngineTypes();
    auto& s = Storage();
    auto it = s.byName.find(std::string(name));
    return it == s.byName.end() ? nullptr : it->second.get();
  }
  static const Entry* Find(std::type_index type) {
    detail::EnsureEngineTypes();
    auto& s = Storage();
    auto it = s.byType.find(type);
    return it == s.byType.end() ? nullptr : it->second;
  }
  template <class T>
  static const Entry* Find() {
    return Find(std::type_index(typeid(T)));
  }
  // A new instance of the class registered under `name`; nullptr when unknown or not constructible.
  static std::unique_ptr<Base> Create(std::string_view name) {
    const Entry* e = Find(name);
    return e && e->create ? e->create() : nullptr;
  }
  static std::vector<std::string> Names() {
    detail::EnsureEngineTypes();
    std::vector<std::string> out;
    for (auto& [n, e] : Storage().byName) out.push_back(n);
    return out;
  }

 private:
  struct Store {
    std::map<std::string, std::unique_ptr<Entry>> byName;
    std::map<std::type_index, Entry*> byType;
  };
  static Store& Storage() {
    static Store s;
    return s;
  }
};

}  // namespace engine
