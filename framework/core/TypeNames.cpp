#include "framework/core/TypeNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace typenames {

std::string Demangle(const std::type_info& info) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && d ? std::string(d.get()) : std::string(info.name());
}

std::string ShortName(const std::string& fullName) {
  // Drop the namespace qualifiers of the outermost name, keeping template arguments whole.
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < fullName.size(); ++i) {
    char c = fullName[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == ':' && i + 1 < fullName.size() && fullName[i + 1] == ':') start = i + 2;
  }
  return fullName.substr(start);
}

}  // namespace typenames
