/*
 * Maps resource paths without a suffix to files on disk and caches loaded assets under those
 * paths. The state sits in one Store: suffix loaders, roots, the index that Rescan builds and the
 * table of loaded assets. LoadObject looks in the table first, then in the conflicts and the
 * index, and passes the file to the loader with the longest matching suffix. Changing roots or
 * loaders marks the index stale, and the next call that needs it scans again. Assets leave the
 * table by an explicit unload, by Reset, or by the sweep that frees those without handles.
 */
#include "engine/res/Resources.h"
#include "engine/res/RefusedResources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/graph/NodeGraph.h"
#include "engine/res/ScriptableObject.h"
#include "engine/res/TemplateLoader.h"
#include "engine/res/TextAsset.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

// Reads a whole file, refusing one above maxBytes. `tooLarge` may be null; when given, it tells
// the size refusal apart from other failures.
bool ReadFileBytes(const std::string& path, std::string& out, uint64_t maxBytes, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  out.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::error_code ec;
  // Checking the reported size first avoids reading a huge file just to refuse it. If the size
  // can't be determined, the limit inside the loop still applies.
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > maxBytes) {
    if (tooLarge) *tooLarge = true;
    return false;
  }
  char chunk[65536];
  // The last, short chunk makes read() fail but still delivers bytes, hence the gcount test. A
  // file of 70000 bytes gives 65536, then 4464 with a failed read, then 0, which ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    out.append(chunk, static_cast<size_t>(in.gcount()));
    if (out.size() > maxBytes) {  // grew while being read, or a size the file system did not report
      if (tooLarge) *tooLarge = true;
      out.clear();
      return false;
    }
  }
  // Reaching the end sets the eof and fail bits but not the bad bit, so only a real read error
  // gives false here.
  return !in.bad();
}

namespace {

namespace fs = std::filesystem;

LoadedAsset LoadText(const std::string& file, const std::string& source) {
  auto t = std::make_unique<TextAsset>();
  bool tooLarge = false;
  if (!ReadFileBytes(file, t->bytes, kMaxTextAssetBytes, &tooLarge)) {
    Log::Error("can't read the resource \"" + source + "\" (" + file + ")" +
               (tooLarge ? ": larger than " + std::to_string(kMaxTextAssetBytes) + " bytes" : std::string()));
    return {};
  }
  // Only `text` loses the byte-order mark; `bytes` keeps the file exactly as read.
  std::string_view view = t->bytes;
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  t->text = std::string(view);
  LoadedAsset a;
  a.main = t.get();
  a.owner = std::move(t);
  return a;
}

struct Store {
  std::vector<std::pair<std::string, Resources::Loader>> loaders;  // longest suffix first
  std::string rootOverride;
  std::vector<std::string> extraRoots;
  bool indexed = false;
  std::map<std::string, std::string> index;  // logical path -> file (relative to the root, or absolute)
  std::map<std::string, std::vector<std::string>> conflicts;  // logical path -> files
  std::map<std::string, std::string> refused;                 // logical path -> why its file is not indexed
  std::unordered_map<std::string, LoadedAsset> loaded;

  Store() {
    for (const char* s : {".txt", ".csv", ".json", ".bytes", ".xml"}) Add(s, LoadText);
    Add(".prefab.json", LoadPrefabFile);
    Add(".scene.json", LoadSceneFile);
    Add(".graph.json", LoadNodeGraphFile);
    Add(".asset.json", LoadSettingsFile);
  }

  // A suffix has one loader, and a new registration replaces the old one. Sorting by falling
  // length is what lets LoaderFor stop at its first match.
  void Add(std::string suffix, Resources::Loader loader) {
    std::erase_if(loaders, [&](auto& p) { return p.first == suffix; });
    loaders.emplace_back(std::move(suffix), std::move(loader));
    std::stable_sort(loaders.begin(), loaders.end(),
                     [](auto& a, auto& b) { return a.first.size() > b.first.size(); });
  }

  // "a/Hero.prefab.json" ends in both ".prefab.json" and ".json"; the longer is tried first, so
  // the prefab loader gets it. The file must be longer than the suffix, so one named just ".json"
  // matches nothing.
  const Resources::Loader* LoaderFor(std::string_view file, size_t* suffixLength) const {
    for (auto& [suffix, loader] : loaders) {
      if (file.size() > suffix.size() && file.substr(file.size() - suffix.size()) == suffix) {
        if (suffixLength) *suffixLength = suffix.size();
        return &loader;
      }
    }
    return nullptr;
  }
};

Store& S() {
  static Store s;
  return s;
}

// A known suffix is cut whole, so "a/Hero.prefab.json" becomes "a/Hero" and not "a/Hero.prefab".
// Otherwise the last extension goes, unless its dot belongs to a folder ("a.b/c") or starts the
// file name in a folder ("a/.x"); those stay unchanged.
std::string LogicalPath(const std::string& relative) {
  size_t suffix = 0;
  if (S().LoaderFor(relative, &suffix) != nullptr) return relative.substr(0, relative.size() - suffix);
  size_t slash = relative.rfind('/');
  size_t dot = relative.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) return relative.substr(0, dot);
  return relative;
}

std::string FileOf(const std::string& indexed) {
  return fs::path(indexed).is_absolute() ? indexed : Resources::root() + "/" + indexed;
}

void EnsureIndex() {
  if (!S().indexed) Resources::Rescan();
}

// An entry without an owner or main object counts as unused, so the sweep removes it too.
bool InUse(const LoadedAsset& a) { return a.owner != nullptr && a.main != nullptr && a.owner->AssetHandleCount() > 0; }

class SweepOperation : public AsyncOperation {
 protected:
  void Finish() override { Resources::UnloadUnusedAssetsNow(); }
};

}  // namespace

void ResourceRequest::Finish() { asset_ = Resources::LoadObject(path_); }

void Resources::RegisterLoader(std::string suffix, Loader loader) {
  S().Add(std::move(suffix), std::move(loader));
  S().indexed = false;  // logical paths depend on the known suffixes
}

// Touches neither the index nor the loaded table: the caller owns the result. Bundles use it to
// keep their assets apart from the resource store.
LoadedAsset Resources::LoadFile(const std::string& file, const std::string& source) {
  const Loader* loader = S().LoaderFor(file, nullptr);
  if (loader == nullptr) {
    Log::Error("no loader for the resource \"" + source + "\" (" + file + ")");
    return {};
  }
  return (*loader)(file, source);
}

void Resources::SetRoot(std::string dir) {
  // Reset must come first because it clears the override. It also drops the loaded assets and the
  // added roots, so AddRoot calls belong after SetRoot.
  Reset();
  S().rootOverride = std::move(dir);
}

void Resources::AddRoot(std::string dir) {
  S().extraRoots.push_back(std::move(dir));
  S().indexed = false;
}

const std::string& Resources::root() {
  return S().rootOverride.empty() ? Application::resourcesPath() : S().rootOverride;
}

// Works in two passes: the walk collects the files of each logical path, then paths with a single
// file enter the index and the others become conflicts. Returns false for a missing main folder or
// a conflict; a missing added root is only logged.
bool Resources::Rescan() {
  Store& s = S();
  s.index.clear();
  s.conflicts.clear();
  s.refused.clear();
  // Set before the folder check, so a missing folder is not scanned for and logged again on each
  // lookup. The index then stays empty until something marks it stale.
  s.indexed = true;
  std::map<std::string, std::vector<std::string>> found;
  std::error_code ec;
  fs::path base(root());
  if (!fs::is_directory(base, ec)) {
    Log::Error("resources folder not found: " + root());
    return false;
  }
  // Files of the root are kept relative to it; those of an added root by their full path.
  auto scan = [&](const fs::path& dir, bool added) {
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const fs::path& p = it->path();
      std::string leaf = p.filename().string();
      if (!leaf.empty() && leaf.front() == '.') {
        // Skipping the entry alone would still let the walk descend into a hidden folder.
        if (it->is_directory()) it.disable_recursion_pending();
        continue;
      }
      // A link to a folder passes this test but is not entered, because the iterator does not
      // follow directory links by default.
      if (it->is_directory()) {
        // Bundles are loaded as a whole from their folder.
        if (p.extension() == ".assetbundle") it.disable_recursion_pending();
        continue;
      }
      if (p.extension() == ".md") continue;
      // The test follows links, so a link to a regular file is indexed like the file itself; a
      // broken link or a device ends up here.
      if (!it->is_regular_file()) {
        // Not content, but a player who put it there wants to hear why it does not count.
        std::error_code lec;
        const std::string rel = p.lexically_relative(dir).generic_string();
        if (it->is_symlink(lec))
          s.refused[LogicalPath(rel)] = "is a symbolic link to [" + fs::read_symlink(p, lec).string() +
                                        "], which is no readable file; refused";
        else
          s.refused[LogicalPath(rel)] = "is not a regular file; refused";
        continue;
      }
      // The walk yields paths below `dir`: the name is lexical. fs::relative would resolve every part
      // of both paths on the disk (a readlink each) and name a file linked in from outside by a path
      // climbing out of the folder, where no load can reach it.
      std::string relative = p.lexically_relative(dir).generic_string();
      // Added roots share the namespace with the main one and do not override it: "ui/a.txt" in
      // both yields two files for "ui/a", which is a conflict.
      found[LogicalPath(relative)].push_back(added ? p.generic_string() : relative);
    }
    ec.clear();
  };
  scan(base, false);
  for (const std::string& extra : s.extraRoots) {
    if (fs::is_directory(extra, ec))
      scan(extra, true);
    else
      Log::Error("resources folder not found: " + extra);
  }
  bool ok = true;
  for (auto& [logical, files] : found) {
    if (files.size() == 1) {
      s.index.emplace(logical, files.front());
      continue;
    }
    // The walk order is unspecified; sorting keeps the message and the stored list stable.
    std::sort(files.begin(), files.end());
    std::string list;
    for (auto& f : files) list += (list.empty() ? "" : ", ") + f;
    Log::Error("two files map to the resource path \"" + logical + "\": " + list);
    // A conflicting path stays out of the index, so Exists is false for it and LoadObject can
    // report it as ambiguous instead of missing.
    s.conflicts.emplace(logical, files);
    ok = false;
  }
  return ok;
}

std::string RefusedResourceReason(std::string_view path) {
  Resources::Exists(path);  // builds the index when needed
  auto it = S().refused.find(std::string(path));
  return it == S().refused.end() ? std::string() : it->second;
}

bool Resources::Exists(std::string_view path) {
  EnsureIndex();
  return S().index.count(std::string(path)) > 0;
}

std::string Resources::FilePath(std::string_view path) {
  EnsureIndex();
  auto it = S().index.find(std::string(path));
  return it == S().index.end() ? std::string() : FileOf(it->second);
}

// Paths come out sorted because the index is an ordered map. An empty prefix gives all of them.
std::vector<std::string> Resources::Paths(std::string_view prefix) {
  EnsureIndex();
  std::vector<std::string> out;
  for (auto& [logical, file] : S().index)
    if (std::string_view(logical).substr(0, prefix.size()) == prefix) out.push_back(logical);
  return out;
}

// Takes "path" or "path#part". The main asset is loaded and cached even if the part turns out not
// to exist; "path#" gives the main asset.
Object* Resources::LoadObject(std::string_view fullPath) {
  EnsureIndex();
  Store& s = S();
  size_t hash = fullPath.find('#');
  std::string path(fullPath.substr(0, hash));
  std::string_view part = hash == std::string_view::npos ? std::string_view{} : fullPath.substr(hash + 1);
  Object* main = nullptr;
  auto it = s.loaded.find(path);
  // The loaded table comes before the index, so an asset already in memory is still found after a
  // rescan in which its file is gone.
  if (it != s.loaded.end()) {
    main = it->second.main;
  } else {
    if (auto c = s.conflicts.find(path); c != s.conflicts.end()) {
      Log::Error("resource path \"" + path + "\" is ambiguous: two files map to it");
      return nullptr;
    }
    auto f = s.index.find(path);
    if (f == s.index.end()) {
      Log::Error("resource not found: \"" + path + "\"");
      return nullptr;
    }
    LoadedAsset a = LoadFile(FileOf(f->second), path);
    // Failures are not cached: the next request tries the file again.
    if (a.main == nullptr) return nullptr;
    // An asset that brings no name gets the last path segment: "ui/Hero" is named "Hero".
    if (a.main->name.empty()) {
      size_t slash = path.rfind('/');
      a.main->name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    main = a.main;
    s.loaded.emplace(path, std::move(a));
  }
  if (part.empty()) return main;
  Object* sub = main->SubAsset(part);
  // A lookup repeats with every template that names the part: reported once.
  if (sub == nullptr) Log::ErrorOnce("resource \"" + path + "\" has no part \"" + std::string(part) + "\"");
  return sub;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path) {
  auto r = std::make_shared<ResourceRequest>(std::string(path));
  AsyncOperation::Schedule(r);
  return r;
}

bool Resources::IsLoaded(std::string_view path) { return S().loaded.count(std::string(path)) > 0; }

// Frees the asset even if handles to it remain. Only main objects are compared, so a part of an
// asset or an asset held by a bundle just gives the warning.
void Resources::UnloadAsset(Object* asset) {
  if (asset == nullptr) return;
  auto& loaded = S().loaded;
  for (auto it = loaded.begin(); it != loaded.end(); ++it) {
    if (it->second.main == asset) {
      loaded.erase(it);
      return;
    }
  }
  Log::Warning("UnloadAsset: \"" + asset->name + "\" is not a loaded resource");
}

// True also for an indexed path that is not loaded at the moment; false means the path is neither
// loaded nor in the index.
bool Resources::UnloadPath(std::string_view path) {
  auto it = S().loaded.find(std::string(path));
  if (it != S().loaded.end()) {
    S().loaded.erase(it);
    return true;
  }
  return Exists(path);
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
  auto op = std::make_shared<SweepOperation>();
  AsyncOperation::Schedule(op);
  return op;
}

// Say A holds the last handle on B. If B is visited first it survives that pass, A is freed, and
// the next pass frees B. A final pass that frees nothing ends the loop.
int Resources::UnloadUnusedAssetsNow() {
  int freed = 0;
  // Freeing one asset can release the last handle on another: repeat until nothing changes.
  for (bool again = true; again;) {
    again = false;
    auto& loaded = S().loaded;
    for (auto it = loaded.begin(); it != loaded.end();) {
      if (!InUse(it->second)) {
        it = loaded.erase(it);
        ++freed;
        again = true;
      } else {
        ++it;
      }
    }
    // Loose objects can hold handles on resources as well, so freeing one calls for another pass
    // over the table.
    int loose = SceneSystem::FreeUnusedLoose();
    freed += loose;
    again = again || loose > 0;
  }
  return freed;
}

size_t Resources::loadedCount() { return S().loaded.size(); }

// Registered loaders survive; the loaded assets, the index and the roots do not.
void Resources::Reset() {
  Store& s = S();
  s.loaded.clear();
  s.index.clear();
  s.conflicts.clear();
  s.refused.clear();
  s.indexed = false;
  s.rootOverride.clear();
  s.extraRoots.clear();
}

}  // namespace engine
