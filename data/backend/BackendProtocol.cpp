/*
 * Checks and converts text that crosses the border between client and server: reply bodies, HTML
 * entities, Set-Cookie values and server addresses. The functions keep no state between calls and
 * work on their arguments alone. The parsers report refusal through a false result, and ParseReply
 * and IsAllowedAddress add a reason that does not quote the input. The small predicates at the top
 * hold the character and host rules that ParseSetCookie and IsAllowedAddress apply.
 */
#include "data/backend/BackendProtocol.h"

#include <algorithm>
#include <cctype>

#include "engine/util/Json.h"
#include "engine/util/Strings.h"

namespace BackendProtocol {

namespace {

// The JSON parser quotes what it last read: keep only the reason.
std::string WithoutQuotedInput(std::string message) {
  // Everything from the marker on is input text; a message without the marker passes unchanged.
  if (size_t at = message.find("; last read"); at != std::string::npos) message.erase(at);
  return message;
}

// Set-Cookie syntax: a token for the name, cookie octets for the value.
bool IsTokenChar(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return false;
  return std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) == std::string_view::npos;
}
// The gaps in the ranges are the double quote, comma, semicolon and backslash. Spaces, control
// characters and bytes from 0x7F up fail too, so a kept value cannot end its own pair in a Cookie
// header.
bool IsCookieOctet(unsigned char c) {
  return c == 0x21 || (c >= 0x23 && c <= 0x2B) || (c >= 0x2D && c <= 0x3A) || (c >= 0x3C && c <= 0x5B) ||
         (c >= 0x5D && c <= 0x7E);
}

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8 written as four decimal parts.
  const std::vector<std::string> parts = engine::Split(host, '.');
  if (parts.size() != 4) return false;
  for (const std::string& p : parts) {
    if (p.empty() || p.size() > 3 || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    if (std::stoi(p) > 255) return false;
  }
  return parts[0] == "127";
}

}  // namespace

bool ParseReply(std::string_view body, BackendResult& out, std::string& reason) {
  // Reset first, so a failed parse leaves no values from an earlier reply in a reused record.
  out = BackendResult();
  engine::json::Json j;
  engine::json::Result parsed = engine::json::Parse(body, j);
  if (!parsed) {
    reason = WithoutQuotedInput(parsed.error);
    return false;
  }
  if (!j.is_object()) {
    reason = "the reply is not a JSON object";
    return false;
  }
  engine::json::Read(out, j);
  return true;
}

std::string EncodeSpecialChars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each source character is looked at once and the output is not scanned again, so the '&' of a
  // written entity stays single: "a<b" gives "a&lt;b".
  for (char c : text) {
    auto it = std::find_if(kSpecialChars.begin(), kSpecialChars.end(), [c](const SpecialChar& s) { return s.character[0] == c; });
    if (it != kSpecialChars.end()) out += it->entity;
    else out += c;
  }
  return out;
}

std::string DecodeHtmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      auto it = std::find_if(kSpecialChars.begin(), kSpecialChars.end(),
                             [&](const SpecialChar& s) { return text.substr(i, s.entity.size()) == s.entity; });
      if (it != kSpecialChars.end()) {
        out += it->character;
        i += it->entity.size();
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

bool ParseSetCookie(std::string_view header, CookiePair& out) {
  const std::vector<std::string> parts = engine::Split(header, ';');
  if (parts.empty()) return false;
  const std::string pair(engine::Trim(parts[0]));
  const size_t eq = pair.find('=');
  // The split is at the first '=', so "a=b=c" gives the name "a" and the value "b=c". An empty
  // value, as in "a=", is accepted; an empty name is not.
  if (eq == std::string::npos || eq == 0 || pair.size() > kMaxCookieBytes) return false;
  std::string name(engine::Trim(std::string_view(pair).substr(0, eq)));
  std::string value(engine::Trim(std::string_view(pair).substr(eq + 1)));
  // Only a full pair of quotes is taken off; a lone quote stays and fails the octet check below.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return IsTokenChar(c); }) ||
      !std::all_of(value.begin(), value.end(), [](unsigned char c) { return IsCookieOctet(c); }))
    return false;
  bool expired = false;
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string attr(engine::Trim(parts[i]));
    const size_t aeq = attr.find('=');
    if (aeq == std::string::npos) continue;
    if (!engine::EqualsIgnoreCaseAscii(engine::Trim(std::string_view(attr).substr(0, aeq)), "Max-Age")) continue;
    const std::string age(engine::Trim(std::string_view(attr).substr(aeq + 1)));
    // Judged as text, so a very long number cannot overflow: "0", "00" and "-5" expire the cookie,
    // "10" and an empty age do not. With several Max-Age attributes the last one decides.
    expired = !age.empty() && (age[0] == '-' || std::all_of(age.begin(), age.end(), [](char c) { return c == '0'; }));
  }
  // Written only after every check has passed, so a refused header leaves the caller's record
  // untouched.
  out.name = std::move(name);
  out.value = std::move(value);
  out.expired = expired;
  return true;
}

bool IsAllowedAddress(std::string_view url, std::string& why) {
  const size_t sep = url.find("://");
  if (sep == std::string::npos) {
    why = "the server address is not set";
    return false;
  }
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; })) {
    why = "the address holds spaces or control characters";
    return false;
  }
  std::string scheme(url.substr(0, sep));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string rest(url.substr(sep + 3));
  const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
  // In "name@host" the real host follows the '@', but the code below reads the host from the start
  // of the authority.
  if (authority.find('@') != std::string::npos) {
    why = "the address carries user information";
    return false;
  }
  std::string host, port;
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos) {
      why = "the address has a broken host";
      return false;
    }
    // An IPv6 host holds colons itself, so the brackets mark its end: "[::1]:8080" gives the host
    // "::1" and the port "8080".
    host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') {
        why = "the address has a broken host";
        return false;
      }
      port = authority.substr(close + 2);
    }
  } else {
    const size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string::npos) port = authority.substr(colon + 1);
  }
  if (host.empty()) {
    why = "the server address has no host";
    return false;
  }
  if (authority.find(':') != std::string::npos && authority[0] != '[' &&
      (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))) {
    why = "the address has a broken port";
    return false;
  }
  if (scheme == "https") return true;
  if (scheme == "http" && IsLoopbackHost(host)) return true;
  why = "only https is spoken (plain http only to the loopback address)";
  return false;
}

}  // namespace BackendProtocol
