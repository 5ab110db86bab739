// libFuzzer target: arbitrary bytes as an image file (atlas pages, sprites, screenshots read back):
// sized from the header, checked against the limits, and decoded only when allowed. Built by
// scripts/fuzz; a decode the limits let through can never cost more than 64 MB.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  int32_t w = 0, h = 0;
  const bool sized = engine::ReadImageSizeOf(bytes, w, h);
  const std::string why = engine::CheckImageHeader(bytes);
  if (!sized && why.empty()) __builtin_trap();  // an image without a size is never allowed
  if (!why.empty()) return 0;
  if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4u > engine::kMaxImageDecodedBytes) __builtin_trap();
  std::string error;
  auto t = engine::Texture2D::Decode(bytes, error);
  if (t && (t->width() != w || t->height() != h)) __builtin_trap();  // decoded at another size than checked
  return 0;
}
