/*
 * Opens a bundle folder by reading its manifest and loading the listed files up front, and adds
 * the bundle to a process-wide list only when all of them loaded. While a file loads, a scope
 * sends its references back through LoadItem, so assets can depend on each other in any manifest
 * order that has no cycle. The lookups afterwards only read what is already in memory. Unload
 * takes the bundle off the list, which destroys it.
 */
#include "engine/res/AssetBundle.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/res/TemplateLoader.h"
#include "engine/scene/ContentFields.h"

namespace engine {
namespace {

// Owns the loaded bundles. Pointers handed out elsewhere are borrowed and end with Unload or
// UnloadAll.
std::vector<std::unique_ptr<AssetBundle>>& Bundles() {
  static std::vector<std::unique_ptr<AssetBundle>> bundles;
  return bundles;
}

struct ManifestItem {
  std::string name;
  std::string type;
  std::string file;
};
FIELDS(ManifestItem, F(name), F(type), F(file));

struct Manifest {
  std::string format;
  std::vector<ManifestItem> assets;
};
FIELDS(Manifest, F(format), F(assets));

}  // namespace

std::string FilePathFromUrl(std::string_view url) {
  if (url.substr(0, 7) == "file://") {
    url.remove_prefix(7);
    // "file:///abs" and "file://abs" both name "/abs".
    if (url.empty() || url.front() != '/') return "/" + std::string(url);
    return std::string(url);
  }
  std::filesystem::path p{std::string(url)};
  if (p.is_absolute()) return std::string(url);
  return Application::streamingAssetsPath() + "/" + std::string(url);
}

AssetBundle* AssetBundleRequest::assetBundle() const { return bundle_.get(); }

void AssetBundleRequest::Finish() { bundle_ = AssetBundle::LoadFromFile(path_); }

AssetBundle::~AssetBundle() = default;

AssetBundle* AssetBundle::LoadFromFile(std::string_view path) {
  // The duplicate check below compares strings, so spellings must be brought to one form:
  // "/a/./b/" becomes "/a/b". This is lexical only and does not resolve links.
  std::string folder = std::filesystem::path(FilePathFromUrl(path)).lexically_normal().generic_string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  for (auto& b : Bundles()) {
    if (b->folder_ == folder) {
      Log::Error("the asset bundle " + folder + " is already loaded");
      return nullptr;
    }
  }
  std::string source = std::filesystem::path(folder).filename().string();
  Json doc;
  if (!ReadContentJson(folder + "/bundle.json", source, "bundle/1", doc)) return nullptr;
  ContentReader r(source);
  Manifest m;
  ReadContentFields(m, doc, r);
  if (!r.ok()) {
    LogContentErrors(r);
    return nullptr;
  }
  auto bundle = std::unique_ptr<AssetBundle>(new AssetBundle());
  bundle->folder_ = folder;
  bundle->name = source;
  // The list must be complete before the first load: LoadItem holds references into it while
  // nested loads search it, and growing it would move the items.
  for (auto& a : m.assets) bundle->items_.push_back(Item{a.name, a.type, a.file, {}, false});
  bool ok = true;
  // LoadItem stands left of the &&, so the remaining items are still tried and report their errors
  // after one has failed.
  for (Item& item : bundle->items_) ok = bundle->LoadItem(item) != nullptr && ok;
  if (!ok) {
    Log::Error("the asset bundle " + folder + " has broken assets");
    return nullptr;
  }
  Bundles().push_back(std::move(bundle));
  return Bundles().back().get();
}

// Loads an item once and returns the kept asset on later calls. If A refers to B, B is loaded
// inside A's load, and the loop in LoadFromFile then finds it ready.
Object* AssetBundle::LoadItem(Item& item) {
  if (item.asset.main != nullptr) return item.asset.main;
  // The flag is still set only when a load comes back to its own item, as in A to B to A. Without
  // this check the recursion would not end.
  if (item.loading) {
    Log::Error(name + ": \"" + item.name + "\" refers to itself");
    return nullptr;
  }
  item.loading = true;
  // References to other assets of the bundle resolve inside it, loading them on demand.
  detail::ContentAssetScope scope([this](std::string_view path) -> Object* {
    // For "AtlasPers#Pers01" the hash is at 9: "AtlasPers" picks the item and "Pers01" its part.
    // Without a hash the whole path is the item name.
    size_t hash = path.find('#');
    std::string_view base = path.substr(0, hash);
    for (Item& other : items_) {
      if (other.name != base) continue;
      Object* main = LoadItem(other);
      if (main == nullptr || hash == std::string_view::npos) return main;
      return main->SubAsset(path.substr(hash + 1));
    }
    return nullptr;
  });
  LoadedAsset a = Resources::LoadFile(folder_ + "/" + item.file, name + "/" + item.name);
  item.loading = false;
  if (a.main == nullptr) return nullptr;
  std::string actual = a.main->TypeName();
  // On a mismatch the asset is not stored in the item, so its owner frees it on return.
  if (actual != item.type) {
    Log::Error(name + ": \"" + item.name + "\" is a " + actual + ", the manifest says " + item.type);
    return nullptr;
  }
  // A GameObject keeps a name it brought along; other assets take the manifest name even when they
  // have one.
  if (a.main->name.empty() || dynamic_cast<GameObject*>(a.main) == nullptr) a.main->name = item.name;
  item.asset = std::move(a);
  return item.asset.main;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadFromFileAsync(std::string_view path) {
  auto r = std::make_shared<AssetBundleRequest>(std::string(path));
  AsyncOperation::Schedule(r);
  return r;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
  std::vector<AssetBundle*> out;
  for (auto& b : Bundles()) out.push_back(b.get());
  return out;
}

void AssetBundle::UnloadAll() { Bundles().clear(); }

// Compares the manifest's type string exactly, unlike the template overload, which casts and so
// also accepts derived classes.
std::vector<Object*> AssetBundle::LoadAllAssets(std::string_view typeName) const {
  std::vector<Object*> out;
  for (const Item& i : items_)
    if (i.type == typeName && i.asset.main != nullptr) out.push_back(i.asset.main);
  return out;
}

std::vector<Object*> AssetBundle::LoadAllAssets() const {
  std::vector<Object*> out;
  for (const Item& i : items_)
    if (i.asset.main != nullptr) out.push_back(i.asset.main);
  return out;
}

Object* AssetBundle::LoadAsset(std::string_view assetName) const {
  for (const Item& i : items_)
    if (i.name == assetName) return i.asset.main;
  return nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  for (const Item& i : items_) out.push_back(i.name);
  return out;
}

// Destroys the bundle, so the caller's pointer is dead afterwards.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!unloadAllLoadedObjects) {
    // Ownership must move out before items_ is cleared, since clearing destroys whatever the items
    // still own.
    for (Item& i : items_)
      if (i.asset.owner) Object::Adopt(std::move(i.asset.owner));
  }
  items_.clear();
  auto& all = Bundles();
  auto it = std::find_if(all.begin(), all.end(), [this](auto& p) { return p.get() == this; });
  if (it != all.end()) all.erase(it);  // frees this bundle: nothing may follow
}

}  // namespace engine
