#pragma once
// Asset bundles: a folder "<name>.assetbundle" holding a manifest bundle.json and the asset files.
//
//   { "format": "bundle/1",
//     "assets": [ {"name": "Loc01J", "type": "GameObject", "file": "Loc01J.prefab.json"}, ... ] }
//
// The manifest order is the order of "all assets of a type". Files load through the resource loaders;
// references inside them name other assets of the bundle by their manifest name first ("AtlasPers#Pers01"),
// then the resource store. Unload(true) frees the bundle's assets (their handles go null); Unload(false)
// keeps them alive as loose assets, freed by the unused-asset sweep once unreferenced.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/res/Resources.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Object.h"

namespace engine {

class AssetBundle;

class AssetBundleRequest : public AsyncOperation {
 public:
  explicit AssetBundleRequest(std::string path) : path_(std::move(path)) {}
  AssetBundle* assetBundle() const;

 protected:
  void Finish() override;

 private:
  std::string path_;
  Ref<AssetBundle> bundle_;
};

class AssetBundle : public Object {
 public:
  ~AssetBundle() override;

  // `path`: the bundle folder, absolute, relative to the streaming-assets folder, or a "file://" URL.
  // nullptr (logged) when missing, broken, or already loaded.
  static AssetBundle* LoadFromFile(std::string_view path);
  static std::shared_ptr<AssetBundleRequest> LoadFromFileAsync(std::string_view path);
  static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
  // Tests: unloads every bundle with its assets.
  static void UnloadAll();

  // Assets whose manifest type is `typeName` ("GameObject", "SpriteAtlas"), in manifest order.
  std::vector<Object*> LoadAllAssets(std::string_view typeName) const;
  template <class T>
  std::vector<T*> LoadAllAssets() const {
    std::vector<T*> out;
    for (const Item& i : items_)
      if (auto* t = dynamic_cast<T*>(i.asset.main)) out.push_back(t);
    return out;
  }
  std::vector<Object*> LoadAllAssets() const;
  Object* LoadAsset(std::string_view assetName) const;
  std::vector<std::string> GetAllAssetNames() const;
  const std::string& folder() const { return folder_; }

  void Unload(bool unloadAllLoadedObjects);

 private:
  struct Item {
    std::string name;
    std::string type;
    std::string file;
    LoadedAsset asset;
    bool loading = false;
  };
  Object* LoadItem(Item& item);
  std::string folder_;
  std::vector<Item> items_;
};

// Resolves "file:///abs", "file://abs", absolute and streaming-assets-relative paths to a file path.
std::string FilePathFromUrl(std::string_view url);

}  // namespace engine
