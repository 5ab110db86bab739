#pragma once
// Readable element-type names for the pools' error lines.
#include <string>

#include "engine/util/TypeName.h"

namespace pooldetail {

template <class T>
const std::string& TypeName() {
  return engine::TypeNameOf<T>();
}

}  // namespace pooldetail
