#pragma once
// Object: base of scene objects, components and assets. Every object carries a shared "life" record
// that weak handles (Ref<T>) hold; when the object is freed the record forgets it, so every handle
// answers "destroyed" (the original platform's `== null` on a destroyed object).
//
// Destroy() of a scene object or component is deferred to the frame's destroy phase (or to the first
// destroy phase at least `delay` seconds later); DestroyImmediate() acts at once. Handles stay valid
// until the object is actually freed. Assets belong to the resource store and are released through it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class GameObject;
class Object;

namespace detail {
struct Life {
  Object* object = nullptr;
};
}  // namespace detail

class Object {
 public:
  std::string name;

  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t InstanceId() const { return id_; }
  // The class name under which the type is registered (content "type"), else the C++ class name.
  std::string TypeName() const;

  static void Destroy(Object* obj, float delay = 0.0f);
  static void DestroyImmediate(Object* obj);
  // Moves a root scene object (or a component's root object) into the scene that survives scene loads.
  static void DontDestroyOnLoad(Object* obj);

  // Hands an object made at run time (a texture, a clip) to the engine; Destroy() frees it.
  template <class T>
  static T* Adopt(std::unique_ptr<T> obj) {
    T* raw = obj.get();
    AdoptLoose(std::unique_ptr<Object>(std::move(obj)));
    return raw;
  }

  // A named part of an asset ("AtlasUI#Chest" names the sprite "Chest" of the atlas "AtlasUI").
  virtual Object* SubAsset(std::string_view /*partName*/) const { return nullptr; }
  // Handles to this asset and its parts: an asset with none is unused.
  virtual long AssetHandleCount() const { return HandleCount(); }

  // Handles share this record; use_count() - 1 is the number of live handles.
  const std::shared_ptr<detail::Life>& life() const { return life_; }
  long HandleCount() const { return life_.use_count() - 1; }

 protected:
  Object();
  explicit Object(std::string objectName);

 private:
  friend class SceneSystem;
  friend struct SceneInternals;
  static void AdoptLoose(std::unique_ptr<Object> obj);
  uint64_t id_;
  std::shared_ptr<detail::Life> life_;
};

// Weak handle: get() is null once the object has been freed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: implicit, like a pointer
  Ref(T* p) : ptr_(p), life_(p ? static_cast<const Object*>(p)->life() : nullptr) {}  // NOLINT
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.get()), life_(ptr_ ? static_cast<const Object*>(ptr_)->life() : nullptr) {}  // NOLINT

  T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  // The handle was set to an object (which may be gone now).
  bool assigned() const { return life_ != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<detail::Life> life_;
};

}  // namespace engine
