/*
 * Files each request as a LoadActComponent and matches it to a LoadComponent cache entry by path
 * and load type. FileRequest fills the request; EntryStep then serves it from a loaded entry,
 * leaves it waiting on one in progress, or creates an entry and lets StartLoad begin the load.
 * Resources loads finish on the spot, the others later, through LoadProcessing's polling or, for
 * DataPathFU, the text job's callback. A marker entity raised by AddLoadingFlag tells the polling
 * that there is work. SetObjForActComponent copies an entry's result into a request, unpacking
 * bundles on the way.
 */
#include "framework/load/LoadMgr.h"

#include <algorithm>

#include "framework/load/LocalTextFileJob.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/res/AssetBundle.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/util/Format.h"
#include "engine/util/Strings.h"
#include "framework/log/CDebug.h"

namespace Velk::Utilites {

using engine::ecs::Entity;
using engine::ecs::NoEntity;

LoadMgr::LoadMgr(engine::ecs::World* world) : BaseMgr(world) {
  _actloads = &_world->GetFilter<LoadActComponent>();
  _readyloads = &_world->GetFilter<LoadComponent>();
  _isloadings = &_world->GetFilter<IsLoadingComponent>();
}

LoadActComponent& LoadMgr::PrepareDefLoadActComponent(LoadType loadtype, const std::string& name, ObjectType objtype) {
  return PrepareDefLoadActComponent(loadtype, name, objtype, _world->NewEntity());
}

LoadActComponent& LoadMgr::PrepareDefLoadActComponent(LoadType loadtype, const std::string& name, ObjectType objtype,
                                                      Entity entity) {
  LoadActComponent* act = _world->Get<LoadActComponent>(entity);
  // A dead entity is logged by the world; the request still runs, on an entity of its own.
  if (!act) act = _world->Add<LoadActComponent>(_world->NewEntity());
  FileRequest(*act, loadtype, name, objtype);
  return *act;
}

LoadActComponent& LoadMgr::CreateResourceLoadActComponent(const std::string& path) {
  return PrepareDefLoadActComponent(LoadType::Resources, path, ObjectType::Default);
}

LoadActComponent& LoadMgr::CreateResourceLoadActComponent(const std::string& path, Entity entity) {
  return PrepareDefLoadActComponent(LoadType::Resources, path, ObjectType::Default, entity);
}

LoadActComponent& LoadMgr::CreateBundleLoadActComponent(const std::string& name) {
  return PrepareDefLoadActComponent(LoadType::StreamingAssets, name, ObjectType::Bundle);
}

// Sets only these four fields: the path is left as it was, and EntryStep is not run, so no entry
// is looked up or created.
void LoadMgr::PrepareLoadActForResources(LoadActComponent& act) {
  act.loadtype = LoadType::Resources;
  act.acttype = LoadActType::load;
  act.objtype = ObjectType::Default;
  act.ready = false;
}

LoadActComponent& LoadMgr::CreateUnloadActComponent(LoadType loadtype, const std::string& name, ObjectType objtype) {
  LoadActComponent& act = *_world->Add<LoadActComponent>(_world->NewEntity());
  act.loadtype = loadtype;
  act.acttype = LoadActType::unload;
  act.objtype = objtype;
  // The path has to be built just as FileRequest builds it for a bundle, or the lookup would miss
  // the cache entry.
  act.path = objtype == ObjectType::Bundle ? GetBundlePath(name) : name;
  act.ready = false;
  EntryStep(act);
  return act;
}

// The request keeps its path and load type, by which the next run finds the entry to release.
void LoadMgr::UnloadActComponent(LoadActComponent& act) {
  act.acttype = LoadActType::unload;
  AddLoadingFlag();
}

// Can answer at once because StartLoad completes Resources loads before it returns, and a cached
// entry is copied straight into the request. Marking the request used lets the next RunRequests
// drop it.
engine::Object* LoadMgr::GetResourse(const std::string& path) {
  LoadActComponent& act = PrepareDefLoadActComponent(LoadType::Resources, path, ObjectType::Default);
  act.acttype = LoadActType::used;
  return act.obj.get();
}

// The name "ui" gives "Bundles/Android/ui.assetbundle"; this full form, not the bare name, is the
// cache key.
std::string LoadMgr::GetBundlePath(const std::string& bundlename) {
  return engine::Format("Bundles/{0}/{1}.assetbundle", "Android", bundlename);
}

std::string LoadMgr::GetFullPathForFU(ObjectType, const std::string& path) {
  return engine::Format("{0}/{1}", engine::Application::dataPath(), path);
}

std::string LoadMgr::GetFullUrlForSA(ObjectType, const std::string& path) {
  return engine::Format("{0}{1}/{2}", GetWWWPrefix(), engine::Application::streamingAssetsPath(), path);
}

std::string LoadMgr::GetFullUrlForDP(ObjectType, const std::string& path) {
  return engine::Format("{0}{1}/{2}", GetWWWPrefix(), engine::Application::dataPath(), path);
}

std::string LoadMgr::GetWWWPrefix() { return GetWWWPrefix(engine::Application::platform()); }

std::string LoadMgr::GetWWWPrefix(engine::RuntimePlatform platform) {
  // Android and the web player read their assets without a scheme; macOS and iOS paths are absolute
  // already, so two slashes make the file URL; every other platform takes three.
  switch (platform) {
    case engine::RuntimePlatform::Android:
    case engine::RuntimePlatform::WebGLPlayer: return "";
    case engine::RuntimePlatform::IPhonePlayer:
    case engine::RuntimePlatform::OSXEditor:
    case engine::RuntimePlatform::OSXPlayer: return "file://";
    default: return "file:///";
  }
}

// The dot counts only after the last slash: "icons/Face.JPG" yields "jpg" and RGB24, while
// "v1.2/face" has no extension and falls to RGBA32. So does "jpeg", as only "jpg" is matched.
TextureFormat LoadMgr::GetTextureFormat(const std::string& path) {
  if (path.empty()) return TextureFormat::RGBA32;
  std::string ext;
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ext = path.substr(dot + 1);
  ext = engine::AsciiToLower(ext);
  // No block-compressed texture support on the platforms this build runs on.
  if (ext == "jpg") return TextureFormat::RGB24;
  return TextureFormat::RGBA32;
}

// Keeps a single marker however many loads are started. PollEntries returns at once without it, so
// a new entry that skipped this call might never be polled.
void LoadMgr::AddLoadingFlag() {
  if (!_isloadings->IsEmpty()) return;
  // The filter lags inside a locked run: a marker raised earlier in this run is found by Has.
  for (Entity e : _markerEntities)
    if (_world->Has<IsLoadingComponent>(e)) return;
  Entity e = _world->NewEntity();
  _world->Add<IsLoadingComponent>(e);
  _markerEntities.assign(1, e);
  _world->ProcessDelayedUpdates();
}

void LoadMgr::OnLoadLocalTextFUComplete(const std::string& path, const std::optional<std::string>& data) {
  auto& jobs = _world->GetFilter<JobActComponent>();
  if (jobs.Count() != 1) engine::Log::Error("JobActComponent not equal 1");
  // Every request still waiting for this file gets the text, not only the last one filed: two
  // requests for one path must both become ready.
  for (int i = _actloads->Count() - 1; i >= 0; --i) {
    const Entity e = _actloads->GetEntity(i);
    // The filter can still list an entity whose request was removed earlier in the run.
    if (!_world->Has<LoadActComponent>(e)) continue;
    LoadActComponent& act = _actloads->Get<LoadActComponent>(i);
    if (act.loadtype == LoadType::DataPathFU && act.path == path && !act.ready &&
        (act.acttype == LoadActType::load || act.acttype == LoadActType::used)) {
      // An empty optional is passed on as it is and still sets ready, so waiting callers are let
      // go and must test the text.
      act.text = data;
      act.ready = true;
    }
  }
  // The entry is filled as well, so that later requests for this file are served from the cache by
  // EntryStep.
  for (Entity e : _entries) {
    LoadComponent* entry = _world->TryGet<LoadComponent>(e);
    if (entry && entry->loadtype == LoadType::DataPathFU && entry->path == path) {
      entry->text = data;
      entry->loaded = true;
    }
  }
}

// The load type is part of the key: one path requested through Resources and through
// StreamingAssets has two separate entries.
Entity LoadMgr::GetLoadComponent(const std::string& path, LoadType loadtype, LoadComponent** out) {
  for (Entity e : _entries) {
    LoadComponent* entry = _world->TryGet<LoadComponent>(e);
    if (entry && entry->loadtype == loadtype && entry->path == path) {
      if (out) *out = entry;
      return e;
    }
  }
  if (out) *out = nullptr;
  return NoEntity;
}

void LoadMgr::NoteFailed(const std::string& path) {
  if (std::find(failedPaths.begin(), failedPaths.end(), path) == failedPaths.end()) failedPaths.push_back(path);
}

// Any pointer or reference to the entry is dead after this call. The entity leaves _entries even
// when its component is already gone.
void LoadMgr::RemoveEntry(Entity e) {
  if (LoadComponent* entry = _world->TryGet<LoadComponent>(e)) {
    entry->obj.reset();
    entry->www.reset();
    entry->resourceRequest.reset();
    entry->text.reset();
    entry->path.clear();
    _world->Del<LoadComponent>(e);
  }
  _entries.erase(std::remove(_entries.begin(), _entries.end(), e), _entries.end());
}

void LoadMgr::SetObjForActComponent(LoadComponent& entry, LoadActComponent& act) {
  // Set before the bundle is unpacked, so a failed unpack also ends the wait; the caller then
  // finds ready true and obj empty.
  act.ready = true;
  act.obj = entry.obj;
  act.text = entry.text;
  // Other types share the cached object itself.
  if (act.objtype != ObjectType::Bundle) return;
  auto* bundle = dynamic_cast<engine::AssetBundle*>(entry.obj.get());
  std::vector<engine::Object*> assets;
  // The type filter comes from the request, so two requests on one bundle entry can each draw a
  // different asset from it.
  if (bundle) assets = bundle->LoadAllAssets(act.bundle_type);
  if (assets.empty()) {
    engine::Log::Error(engine::Format("can't unpack bundle [{0}]", act.path));
    NoteFailed(act.path);
    act.obj.reset();
    return;
  }
  // The caller gets its own copy of the bundle's first matching asset.
  if (auto* go = dynamic_cast<engine::GameObject*>(assets.front())) act.obj = engine::Instantiate(*go);
  else act.obj = assets.front();
}

void LoadMgr::FileRequest(LoadActComponent& act, LoadType loadtype, const std::string& name, ObjectType objtype) {
  act.path = objtype == ObjectType::Bundle ? GetBundlePath(name) : name;
  if (loadtype == LoadType::DataPathFU) {
    act.path = GetFullPathForFU(objtype, name);
    auto& jobs = _world->GetFilter<JobActComponent>();
    JobActComponent* holder = nullptr;
    for (int i = 0; i < jobs.Count() && !holder; ++i) holder = _world->TryGet<JobActComponent>(jobs.GetEntity(i));
    // The filter may not show a holder created earlier in this run, so the remembered entity is
    // tried next. Without this, two text requests in one run would start two queues.
    for (Entity e : _jobEntities)
      if (!holder) holder = _world->TryGet<JobActComponent>(e);
    // RunTextQueue resets the queue when it has run dry; such a holder is of no use, and a new one
    // is made.
    if (holder && !holder->loadQueue) holder = nullptr;
    if (!holder) {
      Entity e = _world->NewEntity();
      holder = _world->Add<JobActComponent>(e);
      // One worker means the files are read one after another, in the order requested.
      holder->loadQueue = std::make_shared<ThreadJob::JobQueue>(1);
      _jobEntities.assign(1, e);
    }
    auto job = std::make_shared<LocalLoadTextFileJobItem>();
    job->path = act.path;
    // The callback keeps a bare pointer to this manager, which must therefore outlive the queued
    // jobs.
    job->callback = [this](const std::string& p, const std::optional<std::string>& text) {
      OnLoadLocalTextFUComplete(p, text);
    };
    // AddJob only hands the work out. The completion comes later on the main thread, by which time
    // the fields below are set and EntryStep has made the entry.
    holder->loadQueue->AddJob(job);
    _world->ProcessDelayedUpdates();
  }
  act.loadtype = loadtype;
  act.acttype = LoadActType::load;
  act.objtype = objtype;
  // Clears what an earlier load left on a reused request; EntryStep would skip a load request that
  // is still marked ready.
  act.ready = false;
  act.obj.reset();
  act.text.reset();
  EntryStep(act);
}

void LoadMgr::EntryStep(LoadActComponent& act) {
  LoadComponent* entry = nullptr;
  GetLoadComponent(act.path, act.loadtype, &entry);
  if (!act.ready && (act.acttype == LoadActType::load || act.acttype == LoadActType::used)) {
    if (entry) {
      // An entry still loading needs nothing more here: the request stays unready and is served
      // when the load completes.
      if (entry->loaded) SetObjForActComponent(*entry, act);
      return;
    }
    Entity e = _world->NewEntity();
    LoadComponent& made = *_world->Add<LoadComponent>(e);
    // Listed before the load starts, so any further request for the same key finds this entry
    // instead of loading twice.
    _entries.push_back(e);
    made.path = act.path;
    made.objtype = act.objtype;
    made.loadtype = act.loadtype;
    made.loaded = false;
    StartLoad(made, act);
    AddLoadingFlag();
    return;
  }
  if (act.acttype == LoadActType::unload) {
    if (entry) AddLoadingFlag();
    // Ready here means the unload has been filed; the asset itself is released later by
    // RunRequests.
    act.ready = true;
  }
}

// Only the Resources case completes the entry here. The others leave loaded false, which is what
// keeps PollEntries looking at them.
void LoadMgr::StartLoad(LoadComponent& entry, LoadActComponent& act) {
  switch (entry.loadtype) {
    case LoadType::Resources:
      entry.obj = engine::Resources::LoadObject(entry.path);
      entry.loaded = true;
      // Ready is set whatever LoadObject returned, so a caller has to test obj as well.
      SetObjForActComponent(entry, act);
      break;
    case LoadType::AsyncResorces: entry.resourceRequest = engine::Resources::LoadAsync(entry.path); break;
    case LoadType::StreamingAssets:
    case LoadType::DataPathWWW: {
      const std::string url = entry.loadtype == LoadType::StreamingAssets ? GetFullUrlForSA(entry.objtype, entry.path)
                                                                          : GetFullUrlForDP(entry.objtype, entry.path);
      if (url.empty()) {
        engine::Log::Error(engine::Format("url path is null for objtype={0}, path=[{1}]",
                                          engine::EnumToString(entry.objtype), entry.path));
        // The entry is left without a www, which PollEntries takes as finished, so it does not
        // stay in progress forever.
        break;
      }
      // The kind must suit what Decode reads back for the same object type; Text and Default stay
      // on Bytes.
      engine::FileRequest::Kind kind = engine::FileRequest::Kind::Bytes;
      if (entry.objtype == ObjectType::Bundle) kind = engine::FileRequest::Kind::AssetBundle;
      else if (entry.objtype == ObjectType::Texture) kind = engine::FileRequest::Kind::Texture;
      else if (entry.objtype == ObjectType::Sound) kind = engine::FileRequest::Kind::AudioClip;
      entry.textureformat = GetTextureFormat(entry.path);
      entry.www = engine::FileRequest::Get(url, kind);
      break;
    }
    case LoadType::DataPathFU: break;  // the worker-thread job fills the entry
  }
}

}  // namespace Velk::Utilites
