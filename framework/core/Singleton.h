#pragma once
// Generic scene-object singleton. Instance finds the one live T in the loaded scenes or creates an
// object "(singleton) <type>" kept across scene loads; once that object has been destroyed it gives
// null for the rest of the run. The lookup holds one lock per T.
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "framework/core/TypeNames.h"

template <class T>
class Singleton : public engine::Behaviour {
 public:
  static T* Instance() {
    if (applicationIsQuitting) {
      engine::Log::Warning("[Singleton] Instance '" + FullTypeName<T>() +
                           "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard lock(_lock);
    if (T* live = _instance.get()) return live;

    auto found = engine::FindObjectsOfType<T>();
    _instance = found.empty() ? nullptr : found.front();
    if (found.size() > 1) {
      engine::Log::Error(
          "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
          "scene might fix it.");
      return _instance.get();
    }
    if (found.empty()) {
      engine::GameObject* go = engine::GameObject::Create("(singleton) " + FullTypeName<T>());
      _instance = go->AddComponent<T>();
      engine::Object::DontDestroyOnLoad(go);
      if (engine::Application::isEditor()) {
        engine::Log::Info("[Singleton] An instance of " + FullTypeName<T>() +
                          " is needed in the scene, so '" + go->name + "' was created with DontDestroyOnLoad.");
      }
    } else {
      engine::Log::Info("[Singleton] Using instance already created: " + found.front()->gameObject().name);
    }
    return _instance.get();
  }

  // Back to the start state (no instance, not quitting), for a fresh engine in tests.
  static void ResetSingletonState() {
    std::lock_guard lock(_lock);
    _instance.reset();
    applicationIsQuitting = false;
  }

  static bool IsApplicationQuitting() { return applicationIsQuitting; }

 protected:
  // The destroyed handler: no instance is made again after this.
  void OnDestroy() override { applicationIsQuitting = true; }

 private:
  static inline engine::Ref<T> _instance;
  static inline std::recursive_mutex _lock;  // Awake of a new T may ask for Instance again
  static inline bool applicationIsQuitting = false;
};
