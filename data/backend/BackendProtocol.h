#pragma once
// The parts of the backend protocol that read what comes from outside: the reply record, entities,
// Set-Cookie headers and the server address rule. No scene or network state, so a fuzz target
// (tests/fuzz/reply_fuzz.cpp) takes them whole. Safe on any thread.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/util/Fields.h"

// The reply record, read from the reply's JSON by field name; missing fields keep their defaults.
struct BackendResult {
  int32_t status_code = 0;
  std::string response;
  std::vector<std::string> feedback;
  uint32_t timestamp = 0;
  bool IsOk() const { return status_code == 1; }
};
FIELDS(BackendResult, F(status_code), F(response), F(feedback), F(timestamp));

namespace BackendProtocol {

// The five characters translated to and from entities, in translation order.
struct SpecialChar {
  std::string_view character;
  int code;
  std::string_view entity;
};
inline constexpr std::array<SpecialChar, 5> kSpecialChars{{{"&", 38, "&amp;"},
                                                           {"\"", 34, "&quot;"},
                                                           {"'", 39, "&#039;"},
                                                           {"<", 60, "&lt;"},
                                                           {">", 62, "&gt;"}}};

// A reply body into a fresh record. False (record at its defaults) when the body is not a JSON object;
// `reason` then says why without quoting the body.
bool ParseReply(std::string_view body, BackendResult& out, std::string& reason);

std::string EncodeSpecialChars(std::string_view text);
// One pass over the text: "&amp;lt;" gives "&lt;".
std::string DecodeHtmlEntities(std::string_view text);

// The name=value pair of one Set-Cookie header value; its attributes are read only for an expiry
// (Max-Age of 0 or less). False when the pair is missing, too long or outside the cookie syntax.
struct CookiePair {
  std::string name;
  std::string value;
  bool expired = false;
};
inline constexpr size_t kMaxCookieBytes = 4096;
bool ParseSetCookie(std::string_view header, CookiePair& out);

// https anywhere, plain http only to the loopback address (127.0.0.0/8, ::1, localhost); no user
// information, no spaces, a numeric port. False with the reason.
bool IsAllowedAddress(std::string_view url, std::string& why);

}  // namespace BackendProtocol
