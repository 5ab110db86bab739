#include "data/local/LocalSaveData.h"

#include "data/local/Base64.h"
#include "data/local/Cipher.h"
#include "data/local/Lz4Block.h"

bool LocalSaveData::EncodePayload(const std::string& json, bool encrypt, bool compress, std::string& out,
                                  std::string& error) {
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
  LocalSaveData env;
  if (!EncodePayload(json, encrypt, compress, env.dt, error)) return false;
  env.set_compressed(compress);
  env.set_encrypted(encrypt);
  env.si = saveiter;
  envelopeText = env.ToJson();
  return true;
}

bool LocalSaveData::Unwrap(std::string_view envelopeText, LocalSaveData& envelope, std::string& json,
                           std::string& error) {
  if (!envelope.FromJson(envelopeText, &error)) {
    error = "not an envelope: " + error;
    return false;
  }
  if (envelope.dt.empty()) {
    error = "envelope holds no data";
    return false;
  }
  return envelope.DecodePayload(json, error);
}

RECORD_INSTANTIATE_JSON(LocalSaveData)
