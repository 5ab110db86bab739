#pragma once
// The envelope of every local file and level file: one JSON object {v, si, cmp, en, dt} whose `dt`
// holds the real record as text, optionally enciphered and/or LZ4-compressed (both Base64).
//
// Writing: JSON -> encrypt (if en) -> compress (if cmp). Reading undoes it in the opposite order:
// decompress first, then decipher.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/records/BaseData.h"

class LocalSaveData : public JsonRecord<LocalSaveData> {
 public:
  int32_t version() const { return v; }
  RECORD_UINT(saveiter, si)
  RECORD_FLAG(compressed, cmp)
  RECORD_FLAG(encrypted, en)
  RECORD_TEXT(data, dt)

  // The save counter of the next write: 0 before the increment once it reaches 0xFFFFFFF6.
  static uint32_t NextSaveIteration(uint32_t counter) { return (counter >= 0xFFFFFFF6u ? 0u : counter) + 1u; }

  // Every written envelope holds version 0; the version read is ignored.
  void BeforeJson() override { v = 0; }

  // The payload of a record's JSON text, transformed as the two flags ask.
  static bool EncodePayload(const std::string& json, bool encrypt, bool compress, std::string& out, std::string& error);
  // This envelope's payload back to the record's JSON text.
  bool DecodePayload(std::string& out, std::string& error) const;

  // A whole envelope text from a record's JSON text, written straight into `envelopeText` (replaced):
  // the bytes ToJson of an envelope with these fields gives. The intermediate buffers (cipher bytes,
  // LZ4 block) are kept per thread, so a save allocates nothing but the text's growth. `json` must not
  // point into `envelopeText`.
  static bool WriteEnvelope(std::string_view json, uint32_t saveiter, bool compress, bool encrypt,
                            std::string& envelopeText, std::string& error);
  // As WriteEnvelope (kept for callers that hold a string).
  static bool Wrap(const std::string& json, uint32_t saveiter, bool compress, bool encrypt, std::string& envelopeText,
                   std::string& error);
  // Reads an envelope text and decodes its payload. False with the reason when the text is no envelope,
  // the payload is empty, or it does not decode. `envelope` holds what could be read.
  static bool Unwrap(std::string_view envelopeText, LocalSaveData& envelope, std::string& json, std::string& error);

 private:
  int32_t v = 0;
  uint32_t si = 0;
  int32_t cmp = 0;
  int32_t en = 0;
  std::string dt;
  FIELDS_FRIEND(LocalSaveData, F(v), F(si), F(cmp), F(en), F(dt));
};

RECORD_EXTERN_JSON(LocalSaveData)
