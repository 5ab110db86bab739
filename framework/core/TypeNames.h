#pragma once
// Readable C++ type names: the full name (with namespaces) and the short name (without).
#include <string>
#include <typeinfo>

namespace typenames {
std::string Demangle(const std::type_info& info);
std::string ShortName(const std::string& fullName);
}  // namespace typenames

template <class T>
const std::string& FullTypeName() {
  static const std::string name = typenames::Demangle(typeid(T));
  return name;
}

template <class T>
const std::string& ShortTypeName() {
  static const std::string name = typenames::ShortName(FullTypeName<T>());
  return name;
}
