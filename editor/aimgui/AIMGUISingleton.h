#pragma once
// The debug interface's own scene-object singleton (apart from the framework's): Instance finds the scene's
// T or makes an object "<full type name> (Singleton)" kept across scene loads. Once the application quits or
// that object is destroyed it answers nothing, with a warning.
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "framework/core/TypeNames.h"

namespace AIMGUI {

template <class T>
class Singleton : public engine::Behaviour {
 public:
  static T* Instance() {
    if (m_ShuttingDown) {
      engine::Log::Warning("[Singleton] Instance '" + FullTypeName<T>() + "' already destroyed. Returning null.");
      return nullptr;
    }
    std::lock_guard lock(m_Lock);
    if (T* live = m_Instance.get()) return live;
    if (T* found = engine::FindObjectOfType<T>()) {
      m_Instance = found;
      return found;
    }
    engine::GameObject* go = engine::GameObject::Create(FullTypeName<T>() + " (Singleton)");
    m_Instance = go->AddComponent<T>();
    engine::Object::DontDestroyOnLoad(go);
    return m_Instance.get();
  }

  static bool ShuttingDown() { return m_ShuttingDown; }
  // The instance Instance made or found, while it lives; never makes one.
  static T* Existing() { return m_ShuttingDown ? nullptr : m_Instance.get(); }
  // Back to the start state, for a fresh engine (tests, a second run in one process).
  static void ResetSingleton() {
    std::lock_guard lock(m_Lock);
    m_Instance.reset();
    m_ShuttingDown = false;
  }

 protected:
  void OnApplicationQuit() override { m_ShuttingDown = true; }
  void OnDestroy() override { m_ShuttingDown = true; }

 private:
  static inline bool m_ShuttingDown = false;
  static inline std::recursive_mutex m_Lock;
  static inline engine::Ref<T> m_Instance;
};

}  // namespace AIMGUI
