#pragma once
// AudioClip: a sound decoded whole when a device first plays it. The clip keeps the file's bytes; its
// length, rate and channel count come from the Ogg Vorbis headers, so headless runs know them too.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Object.h"

namespace engine {

class AudioClip : public Object {
 public:
  float length() const { return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples_) / frequency_) : 0.0f; }
  int32_t frequency() const { return frequency_; }
  int32_t channels() const { return channels_; }
  int64_t samples() const { return samples_; }
  // The encoded file.
  const std::string& data() const { return data_; }

  // A clip of an Ogg Vorbis file's bytes; nullptr with `error` set when they are not one.
  static std::unique_ptr<AudioClip> FromOggVorbis(std::string bytes, std::string name, std::string& error);
  static std::unique_ptr<AudioClip> LoadFile(const std::string& file, const std::string& source);

 private:
  std::string data_;
  int32_t frequency_ = 0;
  int32_t channels_ = 0;
  int64_t samples_ = 0;
};

}  // namespace engine
