// libFuzzer target: an arbitrary server reply through the backend client's readers (reply record,
// entities, Set-Cookie, address rule). Built by scripts/fuzz, not by the test build.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/backend/BackendProtocol.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  BackendResult r;
  std::string reason;
  if (BackendProtocol::ParseReply(text, r, reason)) {
    BackendProtocol::DecodeHtmlEntities(r.response);
    for (const std::string& f : r.feedback) BackendProtocol::DecodeHtmlEntities(f);
  } else if (reason.find("last read") != std::string::npos) {
    __builtin_trap();  // the reason must not quote the body
  }
  // Entities: decoding what was encoded gives the text back.
  if (BackendProtocol::DecodeHtmlEntities(BackendProtocol::EncodeSpecialChars(text)) != text) __builtin_trap();
  BackendProtocol::CookiePair c;
  if (BackendProtocol::ParseSetCookie(text, c) && c.name.empty()) __builtin_trap();
  std::string why;
  BackendProtocol::IsAllowedAddress(text, why);
  return 0;
}
