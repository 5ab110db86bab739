#include "framework/core/TypeNames.h"

#include "engine/util/TypeName.h"

namespace typenames {

std::string Demangle(const std::type_info& info) {
  return engine::DemangleTypeName(info);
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
