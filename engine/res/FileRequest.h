#pragma once
// FileRequest: a "file URL download" of a streamed file (sounds, bundles under the content folder).
// Completes on a later frame like every AsyncOperation. The URL may be "file:///abs", a plain absolute
// path or a path relative to the streaming-assets folder. Decoding by kind: bytes/text as they are, an
// asset bundle from its folder, textures and audio clips through decoders that their modules register.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Object.h"

namespace engine {

class AssetBundle;

class FileRequest : public AsyncOperation {
 public:
  enum class Kind { Bytes, AssetBundle, Texture, AudioClip };
  // Makes the decoded object from the file's bytes; nullptr with `error` set on failure. The object
  // is adopted by the engine (Object::Adopt) and freed with Destroy or by the unused-asset sweep.
  using Decoder = std::function<std::unique_ptr<Object>(const std::string& path, const std::string& bytes,
                                                        std::string& error)>;

  static std::shared_ptr<FileRequest> Get(std::string url, Kind kind = Kind::Bytes);
  static void RegisterDecoder(Kind kind, Decoder decoder);

  FileRequest(std::string url, Kind kind) : url_(std::move(url)), kind_(kind) {}
  const std::string& url() const { return url_; }
  Kind kind() const { return kind_; }
  bool ok() const { return isDone() && error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& bytes() const { return bytes_; }
  std::string text() const;  // UTF-8, without a byte-order mark
  AssetBundle* assetBundle() const;
  Object* asset() const { return asset_.get(); }  // Texture / AudioClip

 protected:
  void Finish() override;

 private:
  std::string url_;
  Kind kind_;
  std::string error_;
  std::string bytes_;
  Ref<Object> asset_;
};

}  // namespace engine
