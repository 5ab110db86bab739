#pragma once
// TextAsset: a text or binary file of the content (tables, level files, the localisation table).
#include <string>

#include "engine/scene/Object.h"

namespace engine {

class TextAsset : public Object {
 public:
  std::string bytes;  // the file as it is
  std::string text;   // the same without a leading UTF-8 byte-order mark
};

// Reads a whole file; false (nothing logged) when it can't be read.
bool ReadFileBytes(const std::string& path, std::string& out);

}  // namespace engine
