#pragma once
// TextAsset: a text or binary file of the content (tables, level files, the localisation table).
#include <cstdint>
#include <string>

#include "engine/scene/Object.h"

namespace engine {

class TextAsset : public Object {
 public:
  std::string bytes;  // the file as it is
  std::string text;   // the same without a leading UTF-8 byte-order mark
};

// Size limits of content files: a larger file is refused before it is read whole.
inline constexpr uint64_t kMaxContentFileBytes = 64u << 20;  // any file (sounds, images, bundles)
inline constexpr uint64_t kMaxTextAssetBytes = 16u << 20;    // text assets: levels, tables, localisation

// Reads a whole file; false (nothing logged) when it can't be read or is larger than `maxBytes`
// (`tooLarge` then set when given).
bool ReadFileBytes(const std::string& path, std::string& out, uint64_t maxBytes = kMaxContentFileBytes,
                   bool* tooLarge = nullptr);

}  // namespace engine
