/*
 * Turns a record's JSON text into envelope text and back. WriteEnvelope picks one of three routes
 * by its flags and writes the envelope's JSON by hand, using per-thread buffers when it
 * compresses; Wrap puts a separate output string around it. Unwrap parses the envelope first,
 * because DecodePayload needs its flags to know which steps to undo. Each step can fail, and the
 * first failure ends the work with its reason in `error`.
 */
#include "data/local/LocalSaveData.h"

#include "data/local/Base64.h"
#include "data/local/Cipher.h"
#include "data/local/Lz4Block.h"
#include "engine/util/JsonText.h"

namespace {

struct Scratch {
  std::string cipher;  // the cipher bytes
  std::string text;    // Base64 of the cipher bytes, before compression
  std::string block;   // the LZ4 block
};
// Contents survive from one call to the next on the same thread, so each user must clear or
// overwrite a buffer before reading it.
Scratch& Buffers() {
  thread_local Scratch s;
  return s;
}
// A buffer grown by one unusually large file is not kept for the life of the thread.
void Release(std::string& s) {
  constexpr size_t kKeep = 16u << 20;
  // Swapping with an empty string gives the memory back; clear() would keep the capacity.
  if (s.capacity() > kKeep) std::string().swap(s);
}

// {"v":0,"si":N,"cmp":C,"en":E,"dt":  -- the keys in the order of the field table.
void AppendHead(std::string& out, uint32_t saveiter, bool compress, bool encrypt) {
  out += "{\"v\":0,\"si\":";
  engine::json::text::AppendUInt(out, saveiter);
  out += compress ? ",\"cmp\":1" : ",\"cmp\":0";
  out += encrypt ? ",\"en\":1" : ",\"en\":0";
  out += ",\"dt\":";
}

// The Base64 payload needs no escaping.
void AppendBase64Tail(std::string& out, std::string_view bytes) {
  out.push_back('"');
  Base64::AppendEncoded(out, bytes);
  out += "\"}";
}

}  // namespace

bool LocalSaveData::WriteEnvelope(std::string_view json, uint32_t saveiter, bool compress, bool encrypt,
                                  std::string& envelopeText, std::string& error) {
  // Room for everything around the payload: with a ten-digit counter the head takes 43 bytes, and
  // the quotes and closing brace 3 more.
  constexpr size_t kHeadBytes = 64;
  Scratch& b = Buffers();
  std::string& out = envelopeText;
  out.clear();
  bool ok = true;
  // The reserve counts padding up to the next 16-byte block, with a whole extra block when the
  // size already divides: 32 bytes of JSON count as 48.
  if (encrypt && !compress) {
    // The player file: ciphered and encoded piece by piece straight into the envelope.
    out.reserve(kHeadBytes + Base64::EncodedLength((json.size() / 16 + 1) * 16));
    AppendHead(out, saveiter, compress, encrypt);
    out.push_back('"');
    ok = Cipher::AppendEncryptedBase64(json, out, error);
    out += "\"}";
  } else if (!compress) {
    // The extra eighth is for escapes, as the JSON goes in as a quoted string; a text with more of
    // them just makes the string grow.
    out.reserve(kHeadBytes + json.size() + json.size() / 8);
    AppendHead(out, saveiter, compress, encrypt);
    engine::json::text::AppendString(out, json);
    out.push_back('}');
  } else {
    std::string_view plain = json;
    if (encrypt) {
      ok = Cipher::EncryptBytes(json, b.cipher, error);
      b.text.clear();
      if (ok) Base64::AppendEncoded(b.text, b.cipher);
      // LZ4 gets the Base64 text, not the raw cipher bytes, because DecodePayload passes the
      // decompressed text straight to Cipher::Decrypt.
      plain = b.text;
    }
    if (ok) ok = Lz4Block::Compress(plain, b.block, error);
    if (ok) {
      out.reserve(kHeadBytes + Base64::EncodedLength(b.block.size()));
      AppendHead(out, saveiter, compress, encrypt);
      AppendBase64Tail(out, b.block);
    }
  }
  Release(b.cipher);
  Release(b.text);
  Release(b.block);
  // The uncompressed cipher route has already written the head when it fails, so clearing keeps
  // half an envelope from the caller.
  if (!ok) out.clear();
  return ok;
}

bool LocalSaveData::EncodePayload(const std::string& json, bool encrypt, bool compress, std::string& out,
                                  std::string& error) {
  // After a failure `out` still holds the input of the failed step, possibly the plain JSON, so
  // only the return value tells whether it is usable.
  out = json;
  if (encrypt) {
    std::string enc;
    if (!Cipher::Encrypt(out, enc, error)) return false;
    out = std::move(enc);
  }
  if (compress) {
    std::string block;
    if (!Lz4Block::Compress(out, block, error)) return false;
    out = Base64::Encode(block);
  }
  return true;
}

bool LocalSaveData::DecodePayload(std::string& out, std::string& error) const {
  out = dt;
  if (compressed()) {
    std::string block, plain;
    if (!Base64::Decode(out, block, error)) return false;
    if (!Lz4Block::Decompress(block, plain, error)) return false;
    out = std::move(plain);
  }
  if (encrypted()) {
    std::string plain;
    if (!Cipher::Decrypt(out, plain, error)) return false;
    out = std::move(plain);
  }
  return true;
}

bool LocalSaveData::Wrap(const std::string& json, uint32_t saveiter, bool compress, bool encrypt,
                         std::string& envelopeText, std::string& error) {
  std::string text;  // `json` may be `envelopeText` itself
  // On failure `envelopeText` keeps its old content, unlike with WriteEnvelope, which empties it.
  if (!WriteEnvelope(json, saveiter, compress, encrypt, text, error)) return false;
  envelopeText = std::move(text);
  return true;
}

bool LocalSaveData::Unwrap(std::string_view envelopeText, LocalSaveData& envelope, std::string& json,
                           std::string& error) {
  if (!envelope.FromJson(envelopeText, &error)) {
    error = "not an envelope: " + error;
    return false;
  }
  // With both flags off an empty payload would decode to an empty string and count as success, so
  // it is refused here.
  if (envelope.dt.empty()) {
    error = "envelope holds no data";
    return false;
  }
  return envelope.DecodePayload(json, error);
}

RECORD_INSTANTIATE_JSON(LocalSaveData)
