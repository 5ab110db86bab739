#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding): the one codec of the game (save envelopes, text
// helpers).
//
//   engine::base64::Encode("foo") -> "Zm9v"
//   engine::base64::Decode("Zm9v\n", out, error) -> true, out == "foo"
#include <string>
#include <string_view>

namespace engine::base64 {
std::string Encode(std::string_view bytes);
// Strict: whole quanta with correct padding; white space between characters is skipped.
// False with `error` on any other character or a bad length.
bool Decode(std::string_view text, std::string& out, std::string& error);
}  // namespace engine::base64
