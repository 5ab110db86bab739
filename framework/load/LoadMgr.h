#pragma once
// The asset loader's manager: files load and unload requests and answers synchronous loads. One cache
// entry per (path, load type) is shared by every request for it; LoadProcessing polls running loads
// and hands finished assets to the waiting requests. Callers poll `ready`, take `obj` (or `text`) and
// set `acttype` to used.
//
// Unlike a plain drop, an unload filed while its entry is still loading stays pending until the load
// completes and then releases it (otherwise the asset would stay loaded with no one to free it).
#include <optional>
#include <string>
#include <vector>

#include "engine/device/Application.h"
#include "engine/ecs/Ecs.h"
#include "framework/core/BaseMgr.h"
#include "framework/load/LoadTypes.h"

namespace engine {
class Transform;
}

namespace Velk::Utilites {

class LoadMgr : public BaseMgr {
 public:
  explicit LoadMgr(engine::ecs::World* world);

  // Paths whose load failed, in order, each once: a start that stalls names them.
  std::vector<std::string> failedPaths;
  void NoteFailed(const std::string& path);

  LoadActComponent& PrepareDefLoadActComponent(LoadType loadtype, const std::string& name, ObjectType objtype);
  LoadActComponent& PrepareDefLoadActComponent(LoadType loadtype, const std::string& name, ObjectType objtype,
                                               engine::ecs::Entity entity);
  LoadActComponent& CreateResourceLoadActComponent(const std::string& path);
  LoadActComponent& CreateResourceLoadActComponent(const std::string& path, engine::ecs::Entity entity);
  LoadActComponent& CreateBundleLoadActComponent(const std::string& name);
  static void PrepareLoadActForResources(LoadActComponent& act);
  LoadActComponent& CreateUnloadActComponent(LoadType loadtype, const std::string& name, ObjectType objtype);
  void UnloadActComponent(LoadActComponent& act);

  // Synchronous load through a request that is dropped in the next run; the entry stays cached.
  engine::Object* GetResourse(const std::string& path);

  static std::string GetBundlePath(const std::string& bundlename);
  static std::string GetFullPathForFU(ObjectType objtype, const std::string& path);
  static std::string GetFullUrlForSA(ObjectType objtype, const std::string& path);
  static std::string GetFullUrlForDP(ObjectType objtype, const std::string& path);
  static std::string GetWWWPrefix();
  static std::string GetWWWPrefix(engine::RuntimePlatform platform);
  static TextureFormat GetTextureFormat(const std::string& path);

  void AddLoadingFlag();
  // The local text-file job's completion (main thread).
  void OnLoadLocalTextFUComplete(const std::string& path, const std::optional<std::string>& data);
  void RebuildMaterials(engine::Transform*) {}

  // The first entry with this path and load type (NoEntity when none).
  engine::ecs::Entity GetLoadComponent(const std::string& path, LoadType loadtype, LoadComponent** out);
  void SetObjForActComponent(LoadComponent& entry, LoadActComponent& act);

  engine::ecs::Filter* _actloads = nullptr;
  engine::ecs::Filter* _readyloads = nullptr;
  engine::ecs::Filter* _isloadings = nullptr;

 private:
  void FileRequest(LoadActComponent& act, LoadType loadtype, const std::string& name, ObjectType objtype);
  void EntryStep(LoadActComponent& act);
  void StartLoad(LoadComponent& entry, LoadActComponent& act);

 public:
  // Drops a cache entry (its asset is not released here).
  void RemoveEntry(engine::ecs::Entity e);
  const std::vector<engine::ecs::Entity>& Entries() const { return _entries; }

 private:
  // Cache entries in creation order. Filters lag behind changes made inside a locked run, so lookups
  // go through this list: two requests for one path in the same run share one entry.
  std::vector<engine::ecs::Entity> _entries;
  std::vector<engine::ecs::Entity> _markerEntities;
  std::vector<engine::ecs::Entity> _jobEntities;
};

}  // namespace Velk::Utilites
