#pragma once
// LZ4 payload layout: the uncompressed length as 4 bytes little-endian, then one LZ4 block
// (high-compression encoder at level 3). Level resources with `cmp` 1 use the same layout.
#include <cstddef>
#include <string>
#include <string_view>

namespace Lz4Block {
// Largest uncompressed length a reader accepts; a file declaring more is damaged or crafted.
inline constexpr size_t kMaxUncompressed = 64u * 1024u * 1024u;

bool Compress(std::string_view bytes, std::string& out, std::string& error);
// Safe decoder: never reads or writes outside the buffers; the declared length is capped and must
// match the decoded length exactly.
bool Decompress(std::string_view block, std::string& out, std::string& error);
}  // namespace Lz4Block
