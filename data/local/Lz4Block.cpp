/*
 * Packs bytes into a length header plus one LZ4 block and unpacks them again. Compress sizes the
 * output for the worst case, encodes behind the header, then fills the header in and trims the
 * rest. Decompress tests the declared length before it allocates. Both empty `out` first and leave
 * it empty on failure, so the input must not point into `out`.
 */
#include "data/local/Lz4Block.h"

#include <lz4.h>
#include <lz4hc.h>

#include <cstdint>
#include <cstddef>
#include <memory>
#include <new>

namespace Lz4Block {

namespace {
constexpr int kLevel = 3;

// The encoder's state (a few hundred KB) is kept per thread instead of allocated per call; the
// output is the same as the allocating call's.
void* HcState() {
  struct Deleter {
    // Memory from the aligned operator new must be released with the same alignment, so this must
    // match the allocation below.
    void operator()(void* p) const { ::operator delete(p, std::align_val_t(alignof(std::max_align_t))); }
  };
  thread_local std::unique_ptr<void, Deleter> state(
      ::operator new(static_cast<size_t>(LZ4_sizeofStateHC()), std::align_val_t(alignof(std::max_align_t))));
  return state.get();
}
constexpr size_t kHeader = 4;
// LZ4 cannot expand data by more than this factor, so a larger declared length is a lie.
constexpr uint64_t kMaxRatio = 255;
}  // namespace

bool Compress(std::string_view bytes, std::string& out, std::string& error) {
  out.clear();
  // This cap also keeps the casts to int and to the 4-byte header in range.
  if (bytes.size() > kMaxUncompressed) {
    error = "lz4: input of " + std::to_string(bytes.size()) + " bytes is too large";
    return false;
  }
  const int bound = LZ4_compressBound(static_cast<int>(bytes.size()));
  if (bound < 1) {
    error = "lz4: no size bound for the input";
    return false;
  }
  out.resize(kHeader + static_cast<size_t>(bound));
  const int n = LZ4_compress_HC_extStateHC(HcState(), bytes.data(), out.data() + kHeader, static_cast<int>(bytes.size()),
                                           bound, kLevel);
  if (n < 1) {
    out.clear();
    error = "lz4: compression failed";
    return false;
  }
  const uint32_t len = static_cast<uint32_t>(bytes.size());
  // Lowest byte first: a length of 300 (0x12C) is stored as 2C 01 00 00.
  for (size_t i = 0; i < kHeader; ++i) out[i] = static_cast<char>((len >> (8 * i)) & 0xFF);
  out.resize(kHeader + static_cast<size_t>(n));
  return true;
}

bool Decompress(std::string_view block, std::string& out, std::string& error) {
  out.clear();
  if (block.size() <= kHeader) {
    error = "lz4: buffer of " + std::to_string(block.size()) + " bytes holds no data";
    return false;
  }
  uint32_t len = 0;
  // Without the uint8_t cast a byte above 0x7F could be sign-extended and set all the higher bits.
  for (size_t i = 0; i < kHeader; ++i) len |= uint32_t(uint8_t(block[i])) << (8 * i);
  const size_t packed = block.size() - kHeader;
  // Ten compressed bytes allow at most 10 * 255 + 16 = 2566, so a declared 3000 is refused before
  // memory is set aside for it. The product is 64-bit so that it can't wrap.
  if (len > kMaxUncompressed || uint64_t(len) > uint64_t(packed) * kMaxRatio + 16) {
    error = "lz4: declared length " + std::to_string(len) + " is not plausible for " + std::to_string(packed) +
            " compressed bytes";
    return false;
  }
  if (packed > size_t(INT32_MAX)) {
    error = "lz4: compressed buffer too large";
    return false;
  }
  out.assign(len, '\0');
  const int n = LZ4_decompress_safe(block.data() + kHeader, out.data(), static_cast<int>(packed), static_cast<int>(len));
  // A short result fails too: with 90 of 100 bytes decoded, the last 10 would be the zeros from
  // assign.
  if (n < 0 || static_cast<uint32_t>(n) != len) {
    out.clear();
    error = "lz4: damaged data (decoded " + std::to_string(n) + " of " + std::to_string(len) + " bytes)";
    return false;
  }
  return true;
}

}  // namespace Lz4Block
