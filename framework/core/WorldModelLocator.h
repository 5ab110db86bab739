#pragma once
// Static registry from manager type to manager. InitModelInstance is get-or-create (used by
// managers in GetBroadCastMgr and by the world's start-up); everything else uses GetModelInstance.
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "framework/core/BaseMgr.h"
#include "framework/core/TypeNames.h"

class WorldModelLocator {
 public:
  // The registered manager of type T, or null.
  template <class T>
  static T* GetInstance() {
    static_assert(std::is_base_of_v<BaseMgr, T>);
    auto& m = Instances();
    auto it = m.find(std::type_index(typeid(T)));
    return it == m.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // The registered manager of type T; logs "WorldModel Manager:{0} not init" and gives null when missing.
  template <class T>
  static T* GetModelInstance() {
    T* mgr = GetInstance<T>();
    if (!mgr) engine::Log::Error("WorldModel Manager:" + ShortTypeName<T>() + " not init");
    return mgr;
  }

  // The registered manager that implements the interface I, or null: how a layer reaches a manager of
  // a layer above its own. The registry holds about a dozen managers, so this is a short scan.
  template <class I>
  static I* GetInterface() {
    for (auto& [type, mgr] : Instances())
      if (auto* found = dynamic_cast<I*>(mgr.get())) return found;
    return nullptr;
  }

  // As GetInterface; logs "WorldModel Manager:{0} not init" with the interface's name when none does.
  template <class I>
  static I* GetModelInterface() {
    I* found = GetInterface<I>();
    if (!found) engine::Log::Error("WorldModel Manager:" + ShortTypeName<I>() + " not init");
    return found;
  }

  // The registered manager of type T where T is only declared (a layer below T's keeps the pointer but
  // never calls it), or null.
  template <class T>
  static T* GetDeclaredInstance() {
    auto& m = Declared();
    auto it = m.find(std::type_index(typeid(T*)));
    return it == m.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Get-or-create. A new manager is registered before its GetBroadCastMgr, so peers asking for it
  // during its own set-up find it. Without a world nothing is created.
  template <class T>
  static T* InitModelInstance(engine::ecs::World* world) {
    static_assert(std::is_base_of_v<BaseMgr, T>);
    if (!world) engine::Log::Error("world is null for " + ShortTypeName<T>());
    if (T* existing = GetInstance<T>()) return existing;
    if (!world) return nullptr;
    auto owned = std::make_unique<T>(world);
    T* mgr = owned.get();
    Instances()[std::type_index(typeid(T))] = std::move(owned);
    Declared()[std::type_index(typeid(T*))] = mgr;
    Trace("create", ShortTypeName<T>());
    mgr->GetBroadCastMgr();
    mgr->AfterInit();
    Trace("AfterInit", ShortTypeName<T>());
    return mgr;
  }

  // Destroys every registered manager and empties the registry.
  static void Cleanup();

  // Observes manager creation and AfterInit completion, in order (step: "create" / "AfterInit").
  using TraceHook = std::function<void(std::string_view step, const std::string& typeName)>;
  static void SetTraceHook(TraceHook hook) { Hook() = std::move(hook); }

 private:
  static std::unordered_map<std::type_index, std::unique_ptr<BaseMgr>>& Instances();
  static TraceHook& Hook();
  // Each manager under its pointer type, for GetDeclaredInstance.
  static std::unordered_map<std::type_index, void*>& Declared();
  static void Trace(std::string_view step, const std::string& name) {
    if (Hook()) Hook()(step, name);
  }
};
