/*
 * Checks that a file's bytes are Ogg Vorbis and reads channels, rate and length from them without
 * decoding any sound. LoadFile reads the bytes and hands them to FromOggVorbis, which takes the
 * format from the first page and the sample count from the last page that has one, then keeps the
 * bytes in the clip.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/res/TextAsset.h"

namespace engine {

namespace {

// Little-endian; the caller makes sure four bytes are there. The uint8_t casts keep bytes from
// 0x80 up from being sign-extended: 44 AC 00 00 gives 44100.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// An Ogg page: "OggS", version, flags, granule position (8 bytes), serial, sequence, CRC, segment table.
constexpr size_t kPageHeader = 27;

}  // namespace

std::unique_ptr<AudioClip> AudioClip::FromOggVorbis(std::string bytes, std::string name, std::string& error) {
  if (bytes.size() < kPageHeader || bytes.compare(0, 4, "OggS") != 0) {
    error = "not an Ogg file";
    return nullptr;
  }
  // The first page carries the identification header: 0x01 "vorbis", version, channels, rate.
  size_t segments = static_cast<uint8_t>(bytes[26]);
  size_t packet = kPageHeader + segments;
  // The 16 bytes are the tag (7), version (4), channels (1) and rate (4).
  if (bytes.size() < packet + 16 || bytes[packet] != 0x01 || bytes.compare(packet + 1, 6, "vorbis") != 0) {
    error = "not an Ogg Vorbis file";
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>();
  clip->channels_ = static_cast<uint8_t>(bytes[packet + 11]);
  clip->frequency_ = static_cast<int32_t>(Le32(bytes, packet + 12));
  if (clip->channels_ == 0 || clip->frequency_ <= 0) {
    error = "broken Vorbis header";
    return nullptr;
  }
  // The last page's granule position is the stream's sample count.
  int64_t granule = -1;
  // Searches backwards from the last place a whole page header fits: with 100 bytes, from 73.
  for (size_t at = bytes.size() - kPageHeader + 1; at-- > 0;) {
    if (bytes.compare(at, 4, "OggS") != 0) continue;
    uint64_t g = Le32(bytes, at + 6) | static_cast<uint64_t>(Le32(bytes, at + 10)) << 32;
    // All ones marks a page on which no packet ends, so an earlier page must give the count.
    if (g != UINT64_MAX) {
      granule = static_cast<int64_t>(g);
      break;
    }
  }
  if (granule < 0) {
    error = "no sample count in the Ogg stream";
    return nullptr;
  }
  clip->samples_ = granule;
  clip->data_ = std::move(bytes);
  clip->name = std::move(name);
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::string& file, const std::string& source) {
  std::string bytes;
  if (!ReadFileBytes(file, bytes)) {
    Log::Error("can't read the sound \"" + source + "\" (" + file + ")");
    return nullptr;
  }
  std::string error;
  std::string stem = std::filesystem::path(file).stem().string();
  auto clip = FromOggVorbis(std::move(bytes), stem, error);
  // A null clip comes with error set.
  if (!clip) Log::Error("can't load the sound \"" + source + "\": " + error);
  return clip;
}

}  // namespace engine
