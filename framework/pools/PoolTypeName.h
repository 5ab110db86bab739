#pragma once
// Readable element-type names for the pools' error lines.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace pooldetail {

template <class T>
const std::string& TypeName() {
  static const std::string name = [] {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    return std::string(status == 0 && d ? d.get() : typeid(T).name());
  }();
  return name;
}

}  // namespace pooldetail
