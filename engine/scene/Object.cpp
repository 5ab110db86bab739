/*
 * Gives objects their ids and life records, resolves type names and passes lifetime requests on to
 * SceneSystem. The constructor points the shared record at the object and the destructor clears
 * it, which is how weak handles learn that the object is gone. The static requests ignore null.
 */
#include "engine/scene/Object.h"

#include <map>
#include <typeindex>

#include "engine/scene/ClassRegistry.h"
#include "engine/scene/SceneSystem.h"
#include "engine/util/TypeName.h"

namespace engine {
namespace {

uint64_t NextId() {
  static uint64_t next = 1;
  return next++;
}

// Built on first use, so a registration made during static initialization finds the map ready.
std::map<std::type_index, std::string>& TypeNames() {
  static std::map<std::type_index, std::string> names;
  return names;
}

std::string Demangled(const std::type_info& t) {
  std::string out = DemangleTypeName(t);
  // Drop namespaces: "engine::Transform" -> "Transform".
  size_t colon = out.rfind("::");
  // Template names stay whole, since the last "::" may sit inside an argument: "a::Box<b::Item>"
  // would be cut to "Item>".
  if (colon != std::string::npos && out.find('<') == std::string::npos) out = out.substr(colon + 2);
  return out;
}

}  // namespace

namespace detail {
void RegisterTypeName(std::type_index type, std::string name) { TypeNames()[type] = std::move(name); }
}  // namespace detail

Object::Object() : id_(NextId()), life_(std::make_shared<detail::Life>()) { life_->object = this; }

Object::Object(std::string objectName) : Object() { name = std::move(objectName); }

Object::~Object() {
  if (life_) life_->object = nullptr;
}

std::string Object::TypeName() const {
  // Registration has to come before the lookup, or an engine type would fall back to its C++ name.
  detail::EnsureEngineTypes();
  auto it = TypeNames().find(typeid(*this));
  if (it != TypeNames().end()) return it->second;
  return Demangled(typeid(*this));
}

void Object::Destroy(Object* obj, float delay) {
  if (obj == nullptr) return;
  SceneSystem::QueueDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
  if (obj == nullptr) return;
  SceneSystem::DestroyNow(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (obj == nullptr) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (go == nullptr) {
    if (auto* c = dynamic_cast<Component*>(obj)) go = &c->gameObject();
  }
  if (go == nullptr) return;  // assets outlive scenes anyway
  SceneSystem::KeepAcrossLoads(*go);
}

}  // namespace engine
