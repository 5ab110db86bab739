#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding), as stored in the envelope's payload.
#include <string>
#include <string_view>

namespace Base64 {
std::string Encode(std::string_view bytes);
// Strict: whole quanta with correct padding; white space between characters is skipped.
// False with `error` on any other character or a bad length.
bool Decode(std::string_view text, std::string& out, std::string& error);
}  // namespace Base64
