#pragma once
// Readable C++ type names for logs and registries, the one place that demangles.
//
//   engine::DemangleTypeName(typeid(x))   -> "engine::Transform"
//   engine::TypeNameOf<std::vector<int>>() -> "std::vector<int, std::allocator<int> >" (cached per type)
// A name the runtime cannot demangle comes back as it is.
#include <string>
#include <typeinfo>

namespace engine {

std::string DemangleTypeName(const char* mangled);
inline std::string DemangleTypeName(const std::type_info& type) { return DemangleTypeName(type.name()); }

template <class T>
const std::string& TypeNameOf() {
  static const std::string name = DemangleTypeName(typeid(T));
  return name;
}

}  // namespace engine
