#pragma once
// Records of the asset loader: requests (LoadActComponent), cache entries (LoadComponent), the
// polling marker and the holder of the local text-file queue.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/res/FileRequest.h"
#include "engine/res/Resources.h"
#include "engine/scene/Object.h"
#include "engine/util/Enum.h"
#include "framework/jobs/JobQueue.h"

namespace Velk::Utilites {

// Where an asset comes from.
#define LOAD_TYPE_VALUES(X) X(Resources, 0) X(AsyncResorces) X(StreamingAssets) X(DataPathWWW) X(DataPathFU)
ENGINE_ENUM(LoadType, int32_t, LOAD_TYPE_VALUES);
#undef LOAD_TYPE_VALUES

// What the asset is: decides how a download is decoded and how the asset is released.
#define OBJECT_TYPE_VALUES(X) X(Default, 0) X(Texture) X(Bundle) X(Sound) X(Text)
ENGINE_ENUM(ObjectType, int32_t, OBJECT_TYPE_VALUES);
#undef OBJECT_TYPE_VALUES

// What a request asks for.
#define LOAD_ACT_TYPE_VALUES(X) X(load, 0) X(unload) X(removeloadentity) X(used) X(pool)
ENGINE_ENUM(LoadActType, int32_t, LOAD_ACT_TYPE_VALUES);
#undef LOAD_ACT_TYPE_VALUES

// Texture formats chosen by file extension for downloaded textures.
#define TEXTURE_FORMAT_VALUES(X) X(RGBA32, 0) X(RGB24) X(DXT5)
ENGINE_ENUM(TextureFormat, int32_t, TEXTURE_FORMAT_VALUES);
#undef TEXTURE_FORMAT_VALUES

// One asset request. Engine objects arrive in `obj`; texts that are not engine objects (a local text
// file, a downloaded Text) arrive in `text`.
struct LoadActComponent {
  LoadType loadtype = LoadType::Resources;
  LoadActType acttype = LoadActType::load;
  TextureFormat textureformat = TextureFormat::RGBA32;  // never read
  std::string path;
  ObjectType objtype = ObjectType::Default;
  engine::Ref<engine::Object> obj;
  std::optional<std::string> text;
  bool ready = false;
  std::string bundle_type;  // engine type name of the bundle asset to take
};

// One cache entry per (path, load type).
struct LoadComponent {
  TextureFormat textureformat = TextureFormat::RGBA32;  // never read
  LoadType loadtype = LoadType::Resources;
  std::string path;
  ObjectType objtype = ObjectType::Default;
  std::shared_ptr<engine::FileRequest> www;
  std::shared_ptr<engine::ResourceRequest> resourceRequest;
  bool loaded = false;
  engine::Ref<engine::Object> obj;
  std::optional<std::string> text;
  std::string error;
};

// Exists while the loader has something to poll.
struct IsLoadingComponent {};

// The queue of local text-file reads; made on the first such request.
struct JobActComponent {
  std::shared_ptr<ThreadJob::JobQueue> loadQueue;
};

}  // namespace Velk::Utilites
