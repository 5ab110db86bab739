#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding): the one codec of the game (save envelopes, text
// helpers).
//
//   engine::base64::Encode("foo") -> "Zm9v"
//   engine::base64::AppendEncoded(out, bytes)   // onto a buffer the caller reuses
//   engine::base64::Decode("Zm9v\n", out, error) -> true, out == "foo"
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::base64 {
constexpr size_t EncodedLength(size_t bytes) { return (bytes + 2) / 3 * 4; }
std::string Encode(std::string_view bytes);
// Appends the Base64 text of `bytes` to `out`.
void AppendEncoded(std::string& out, std::string_view bytes);
// Strict: whole quanta with correct padding; white space between characters is skipped.
// False with `error` on any other character or a bad length.
bool Decode(std::string_view text, std::string& out, std::string& error);
}  // namespace engine::base64
