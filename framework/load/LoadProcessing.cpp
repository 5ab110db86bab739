/*
 * Advances the loader by one step per Run: requests first, then running loads, then the text-file
 * queue. Requests marked used are dropped, and unloads release their cache entry once it is
 * loaded. Finished loads are decoded into their entry, whose result LoadMgr copies to the requests
 * with the same path and load type. Init must come before Run, as it sets the filters and the
 * manager used throughout. A marker entity gates the polling and is removed when no entry is left
 * loading.
 */
#include "framework/load/LoadProcessing.h"

#include "engine/core/Log.h"
#include "engine/res/AssetBundle.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/load/LoadMgr.h"
#include "framework/log/CDebug.h"

namespace Velk::Utilites {

using engine::ecs::Entity;

void LoadProcessing::Init(engine::ecs::World& world) {
  _world = &world;
  _actloads = &_world->GetFilter<LoadActComponent>();
  _readyloads = &_world->GetFilter<LoadComponent>();
  _isloadings = &_world->GetFilter<IsLoadingComponent>();
  _job = &_world->GetFilter<JobActComponent>();
  // Looked up only here, so the manager must be available by now; with a null result Run does
  // nothing.
  loadMgr = WorldModelLocator::GetModelInstance<LoadMgr>();
}

void LoadProcessing::Run() {
  if (!loadMgr) return;
  // Requests go ahead of polling, so an unload held back by a running load is carried out in the
  // run after the one that completes it.
  RunRequests();
  PollEntries();
  RunTextQueue();
}

void LoadProcessing::DropRequest(Entity e, LoadActComponent& act) {
  act.obj.reset();
  act.text.reset();
  act.bundle_type.clear();
  act.path.clear();
  // The component goes last, since act refers to it and must not be used afterwards.
  _world->Del<LoadActComponent>(e);
}

void LoadProcessing::RunRequests() {
  // Walked from the end so that removing the current request cannot shift those still to be
  // visited.
  for (int i = _actloads->Count() - 1; i >= 0; --i) {
    const Entity e = _actloads->GetEntity(i);
    if (!_world->Has<LoadActComponent>(e)) continue;  // dropped earlier in this run
    LoadActComponent& act = _actloads->Get<LoadActComponent>(i);
    switch (act.acttype) {
      case LoadActType::used: DropRequest(e, act); break;
      case LoadActType::removeloadentity: {
        const Entity entry = loadMgr->GetLoadComponent(act.path, act.loadtype, nullptr);
        // Forgets the entry without unloading its asset, whether or not the load has finished.
        if (entry != engine::ecs::NoEntity) loadMgr->RemoveEntry(entry);
        DropRequest(e, act);
        break;
      }
      case LoadActType::unload: {
        LoadComponent* entry = nullptr;
        const Entity entryEntity = loadMgr->GetLoadComponent(act.path, act.loadtype, &entry);
        if (entry) {
          // Still loading: keep the request until the load is in, then release it.
          if (!entry->loaded) break;
          Release(entryEntity, *entry);
        } else if (act.loadtype == LoadType::Resources || act.loadtype == LoadType::AsyncResorces) {
          CDebug::LogFormat("unloading path [{0}]", act.path);
          // With no cache entry, the asset may still have been loaded by other means, so the
          // unload goes to the engine by path.
          engine::Resources::UnloadPath(act.path);
        }
        DropRequest(e, act);
        break;
      }
      // A load request stays until its caller changes acttype, even after it has been served.
      case LoadActType::load:
      case LoadActType::pool: break;
    }
  }
}

void LoadProcessing::PollEntries() {
  if (_isloadings->IsEmpty()) return;
  inwork = false;
  // A copy, so that entries added or removed during the walk cannot upset the loop; TryGet skips
  // the ones that are gone.
  const std::vector<Entity> entries = loadMgr->Entries();
  for (Entity e : entries) {
    LoadComponent* entry = _world->TryGet<LoadComponent>(e);
    if (!entry || entry->loaded) continue;
    if (entry->loadtype == LoadType::AsyncResorces && entry->resourceRequest && entry->resourceRequest->isDone()) {
      entry->obj = entry->resourceRequest->asset();
      // Loaded means finished, not successful: a null asset also ends the polling, and its path is
      // noted as failed.
      entry->loaded = true;
      entry->resourceRequest.reset();
      if (!entry->obj)
        engine::Log::Error(engine::Format("LoadProcessing: can't load type loadtype={0}, path={1}",
                                          engine::EnumToString(entry->loadtype), entry->path));
      if (!entry->obj) loadMgr->NoteFailed(entry->path);
    } else if ((entry->loadtype == LoadType::StreamingAssets || entry->loadtype == LoadType::DataPathWWW) &&
               (!entry->www || entry->www->isDone())) {
      Decode(*entry);
    }
    if (entry->loaded) {
      for (int i = _actloads->Count() - 1; i >= 0; --i) {
        const Entity a = _actloads->GetEntity(i);
        if (!_world->Has<LoadActComponent>(a)) continue;
        LoadActComponent& act = _actloads->Get<LoadActComponent>(i);
        if (act.path == entry->path && act.loadtype == entry->loadtype && act.acttype != LoadActType::unload &&
            act.acttype != LoadActType::removeloadentity)
          loadMgr->SetObjForActComponent(*entry, act);
      }
      // Requests filed earlier in this frame are not in the filter yet; they were served at filing or
      // wait for the next run.
    } else {
      // Text entries count too. RunTextQueue completes them after this step, so the marker stays
      // until the next run.
      inwork = true;
    }
  }
  if (!inwork) {
    for (int i = _isloadings->Count() - 1; i >= 0; --i) _world->DelEntity(_isloadings->GetEntity(i));
  }
}

void LoadProcessing::Decode(LoadComponent& entry) {
  if (entry.www) {
    // An error leaves obj and text unset, yet the entry is still marked loaded below, so its
    // requests are let go rather than left waiting.
    entry.error = entry.www->error();
    if (entry.error.empty()) {
      switch (entry.objtype) {
        case ObjectType::Texture:
        case ObjectType::Sound: entry.obj = entry.www->asset(); break;
        case ObjectType::Bundle: entry.obj = entry.www->assetBundle(); break;
        case ObjectType::Text:
          entry.text = entry.www->text();
          engine::Log::Info(engine::Format("load text=[{0}]", *entry.text));
          break;
        case ObjectType::Default: break;
      }
    } else {
      engine::Log::Error(engine::Format("error [{0}] on download path [{1}]", entry.error, entry.www->url()));
      loadMgr->NoteFailed(entry.path);
    }
  }
  entry.www.reset();
  entry.loaded = true;
}

void LoadProcessing::Release(Entity e, LoadComponent& entry) {
  switch (entry.loadtype) {
    case LoadType::Resources:
    case LoadType::AsyncResorces:
      if (!entry.path.empty()) {
        CDebug::LogFormat("unload resource path=[{0}]", entry.path);
        if (!engine::Resources::UnloadPath(entry.path))
          engine::Log::Error(engine::Format("can't unload asset by path:[{0}]", entry.path));
      }
      break;
    case LoadType::StreamingAssets:
    case LoadType::DataPathWWW:
      if (entry.objtype == ObjectType::Texture || entry.objtype == ObjectType::Sound) {
        if (entry.obj) engine::Object::Destroy(entry.obj.get());
      } else if (entry.objtype == ObjectType::Bundle) {
        if (auto* bundle = dynamic_cast<engine::AssetBundle*>(entry.obj.get())) bundle->Unload(true);
      }
      break;
    case LoadType::DataPathFU: break;
  }
  // Comes last because it clears the path and object used above; the caller's entry reference is
  // dead from here.
  loadMgr->RemoveEntry(e);
}

void LoadProcessing::RunTextQueue() {
  for (int i = _job->Count() - 1; i >= 0; --i) {
    const Entity e = _job->GetEntity(i);
    JobActComponent* holder = _world->TryGet<JobActComponent>(e);
    if (!holder || !holder->loadQueue) continue;
    holder->loadQueue->Update();
    // Asked after Update, whose completions may have added jobs. An idle queue is disposed with
    // its thread, and FileRequest makes a new one when the next text load is filed.
    if (!holder->loadQueue->IsWorked()) {
      holder->loadQueue->Dispose();
      holder->loadQueue.reset();
      _world->DelEntity(e);
    }
  }
}

}  // namespace Velk::Utilites
