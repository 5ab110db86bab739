/*
 * Carries out a queued file request in one step: Finish resolves the URL, then opens a bundle,
 * keeps the raw bytes, or hands them to the decoder registered for the kind. A failure leaves a
 * message in error_ and no asset.
 */
#include "engine/res/FileRequest.h"

#include <filesystem>
#include <map>

#include "engine/res/AssetBundle.h"
#include "engine/res/TextAsset.h"

namespace engine {
namespace {

std::map<FileRequest::Kind, FileRequest::Decoder>& Decoders() {
  static std::map<FileRequest::Kind, FileRequest::Decoder> d;
  return d;
}

}  // namespace

std::shared_ptr<FileRequest> FileRequest::Get(std::string url, Kind kind) {
  auto r = std::make_shared<FileRequest>(std::move(url), kind);
  AsyncOperation::Schedule(r);
  return r;
}

// Registering a kind again replaces its decoder. The lookup happens in Finish, so a decoder may
// still be added after Get.
void FileRequest::RegisterDecoder(Kind kind, Decoder decoder) { Decoders()[kind] = std::move(decoder); }

std::string FileRequest::text() const {
  std::string_view v = bytes_;
  if (v.substr(0, 3) == "\xEF\xBB\xBF") v.remove_prefix(3);
  return std::string(v);
}

AssetBundle* FileRequest::assetBundle() const { return dynamic_cast<AssetBundle*>(asset_.get()); }

void FileRequest::Finish() {
  std::string path = FilePathFromUrl(url_);
  if (url_.empty()) {
    error_ = "empty url";
    return;
  }
  // A bundle is a folder, so it must branch off before the file read; bytes_ stays empty for it.
  if (kind_ == Kind::AssetBundle) {
    if (!std::filesystem::is_directory(path)) {
      error_ = "file not found: " + path;
      return;
    }
    asset_ = AssetBundle::LoadFromFile(path);
    if (!asset_) error_ = "can't load the asset bundle " + path;
    return;
  }
  if (!ReadFileBytes(path, bytes_)) {
    error_ = "file not found: " + path;
    return;
  }
  if (kind_ == Kind::Bytes) return;
  auto it = Decoders().find(kind_);
  if (it == Decoders().end()) {
    error_ = "no decoder for " + path;
    return;
  }
  std::string err;
  std::unique_ptr<Object> obj = it->second(path, bytes_, err);
  if (!obj) {
    error_ = err.empty() ? "can't decode " + path : err;
    return;
  }
  asset_ = Object::Adopt(std::move(obj));
}

}  // namespace engine
