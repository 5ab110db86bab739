#pragma once
// Standard Base64, as stored in the envelope's payload: the engine's codec.
#include "engine/util/Base64.h"

namespace Base64 {
using engine::base64::AppendEncoded;
using engine::base64::Decode;
using engine::base64::Encode;
using engine::base64::EncodedLength;
}  // namespace Base64
