#pragma once
// Resources: the content store under resources/, addressed by logical paths without extension
// ("Windows/Prefabs/LevelComplete" -> Windows/Prefabs/LevelComplete.prefab.json, "Tables/Const" ->
// Tables/Const.csv). The index is built from the folder on first use; two files that map to one logical
// path make that path unusable (logged at indexing and at each load). Folders named *.assetbundle are
// bundles, not part of the index; *.md files are documentation.
//
// A path loads once and stays cached until unloaded; "Path#Part" names a part of an asset (a sprite of
// an atlas). A missing path is logged with its logical path and gives nullptr. Asynchronous loads and
// the unused-asset sweep complete on a later frame (AsyncOperation::SetCompletionFrames).
//
// Who holds an asset holds a Ref to it: the sweep frees every loaded asset that no handle refers to
// (references between the objects of one template do not count).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Object.h"

namespace engine {

class ResourceRequest : public AsyncOperation {
 public:
  explicit ResourceRequest(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  // The loaded asset once done (nullptr when missing or unloaded since).
  Object* asset() const { return asset_.get(); }

 protected:
  void Finish() override;

 private:
  std::string path_;
  Ref<Object> asset_;
};

// What a loader makes of one file: the asset, and for templates the owner that frees the object tree.
struct LoadedAsset {
  std::unique_ptr<Object> owner;
  Object* main = nullptr;

  // A loader's result that owns one object, which is also the main asset.
  template <class T>
  static LoadedAsset Owning(std::unique_ptr<T> obj) {
    LoadedAsset a;
    a.main = obj.get();
    a.owner = std::move(obj);
    return a;
  }
};

class Resources {
 public:
  // Loaders by file-name suffix (".prefab.json", ".csv"); the longest matching suffix wins and is also
  // what the logical path drops. `source` names the file in messages.
  using Loader = std::function<LoadedAsset(const std::string& file, const std::string& source)>;
  static void RegisterLoader(std::string suffix, Loader loader);
  // Loads one file through its suffix's loader (asset bundles use it for their files).
  static LoadedAsset LoadFile(const std::string& file, const std::string& source);

  // The content root (Application::resourcesPath() unless set); setting it rebuilds the index.
  static void SetRoot(std::string dir);
  static const std::string& root();
  // A further content folder whose files join the index as if they lay under the root (test fixtures
  // that must not ship). Cleared with the root by SetRoot and Reset.
  static void AddRoot(std::string dir);
  // Re-reads the folder; false when two files map to one logical path.
  static bool Rescan();
  static bool Exists(std::string_view path);
  static std::string FilePath(std::string_view path);  // "" when not indexed
  // Indexed logical paths starting with `prefix`, sorted.
  static std::vector<std::string> Paths(std::string_view prefix = {});

  template <class T = Object>
  static T* Load(std::string_view path) {
    return dynamic_cast<T*>(LoadObject(path));
  }
  static Object* LoadObject(std::string_view path);
  static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path);

  static bool IsLoaded(std::string_view path);
  // Frees the asset (its handles go null); a later load reads it again.
  static void UnloadAsset(Object* asset);
  // Unloads the asset at `path` when loaded; false only when the path is unknown.
  static bool UnloadPath(std::string_view path);
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
  // Sweeps now; returns the number of assets freed.
  static int UnloadUnusedAssetsNow();
  static size_t loadedCount();

  // Tests: frees every loaded asset and forgets the index, the root override and the added roots.
  static void Reset();
};

}  // namespace engine
