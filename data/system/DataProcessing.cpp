/*
 * Polls the world on each run for request components and turns them into queued jobs. File
 * requests become jobs at once, while table and level requests stay on their entity until their
 * text asset has loaded and only then reach the parse queue. That queue is held by an entity of
 * its own and is dropped after a short idle spell, whereas the file queue lives from Init to
 * Destroy. Marker components are aged and removed in the same run. Init must come first, since it
 * sets the world, the queue and the managers that the other methods use.
 */
#include "data/system/DataProcessing.h"

#include <chrono>
#include <thread>

#include "data/local/LocalFileJobs.h"
#include "data/manager/DataMgr.h"
#include "data/system/DataComponents.h"
#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/res/TextAsset.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/log/CDebug.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/WindowMgr.h"
#include "data/tables/LocationTables.h"

namespace Velk::Utilites {

using engine::ecs::Entity;
using engine::ecs::Filter;

namespace {

// Walks a filter from the last entry to the first, skipping records removed earlier in this run.
template <class C, class F>
void EachBackward(engine::ecs::World& world, F&& fn) {
  Filter& f = world.GetFilter<C>();
  for (auto c = f.Backward(); c.Next();) {
    const Entity e = c.GetEntity();
    if (C* rec = world.TryGet<C>(e)) fn(e, *rec);
  }
}

// Searches from the end for the last entry that still has its component, and gives null when there
// is none. The pointer refers to the component itself, so it must be used before DropAll removes
// the record.
template <class C>
C* LastOf(engine::ecs::World& world) {
  Filter& f = world.GetFilter<C>();
  for (int i = f.Count() - 1; i >= 0; --i)
    if (C* rec = world.TryGet<C>(f.GetEntity(i))) return rec;
  return nullptr;
}

// Removes all requests of one type, the superseded ones included. The reset gives up only the
// request's share of the data; a job built by SaveJob keeps its own.
template <class C>
void DropAll(engine::ecs::World& world) {
  EachBackward<C>(world, [&](Entity e, C& rec) {
    rec.data.reset();
    world.Del<C>(e);
  });
}

// Takes over the callback. Callers move it out of the request, so the request has to be deleted
// right after.
template <class T>
std::shared_ptr<LocalLoadFileJobItem<T>> LoadJob(const std::string& path, DataLoadCallback<T> cb) {
  auto job = std::make_shared<LocalLoadFileJobItem<T>>();
  job->path = path;
  job->callback = std::move(cb);
  return job;
}

// The job shares the record and does not copy it, so the record must stay unchanged until the job
// has run. That is why the requests carry copies.
std::shared_ptr<LocalSaveFileJobItem> SaveJob(const std::string& path, std::shared_ptr<BaseData> data,
                                              uint32_t iteration, bool compress, bool encrypt, bool backup) {
  auto job = std::make_shared<LocalSaveFileJobItem>();
  job->path = path;
  job->data = std::move(data);
  job->saveiter = iteration;
  job->compres = compress;
  job->encrypt = encrypt;
  job->dobackup = backup;
  return job;
}

}  // namespace

void DataProcessing::Init(engine::ecs::World& world) {
  _world = &world;
  fileQueue = std::make_shared<ThreadJob::JobQueue>(1);
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  loadMgr = WorldModelLocator::GetModelInstance<LoadMgr>();
  // The location manager sits above this layer: kept, never called.
  locMgr = WorldModelLocator::GetDeclaredInstance<LocationMgr>();
  if (!locMgr) engine::Log::Error("WorldModel Manager:LocationMgr not init");
  if (eventMgr) {
    // The handler removes its own receiver, so it acts once. It reads the id through the member
    // when it fires, because the id is not known until AddReceiver has returned.
    settingsReceiver = eventMgr->AddReceiver(nullptr, EventMsgType::LoadingSettingsComplete,
                                             [this](engine::GameObject*, const std::any&) {
                                               loadSettingsComplete = true;
                                               eventMgr->RemoveReceiver(settingsReceiver);
                                             })->id;
    splashReceiver = eventMgr->AddReceiver(nullptr, EventMsgType::SplashSceneDestroy,
                                           [this](engine::GameObject*, const std::any&) {
                                             // Table loading starts only when the splash scene is
                                             // destroyed, not during Init.
                                             if (dataMgr) dataMgr->StartLoadCSVTables();
                                             eventMgr->RemoveReceiver(splashReceiver);
                                           })->id;
    localDataReceiver = eventMgr->AddReceiver(nullptr, EventMsgType::LoadLocalData,
                                              [this](engine::GameObject*, const std::any&) {
                                                eventMgr->RemoveReceiver(localDataReceiver);
                                              })->id;
  }
  jobclearwaitcycle = 0;
}

// File requests are collected before the queue is updated, so new jobs are already in it for this
// update. Parse requests come before the upkeep, which needs to know whether some text is still
// awaited.
void DataProcessing::Run() {
  if (!dataMgr || !fileQueue) return;
  RunFileRequests();
  fileQueue->Update();
  const bool waiting = RunParseRequests();
  RunParseUpkeep(waiting);
  RunMarkers();
}

// Within each kind of file, saves are queued before loads. With a single worker, a load requested
// in the same run as a save therefore reads the file after it was written. Destroy also calls this
// to collect the last requests.
void DataProcessing::RunFileRequests() {
  engine::ecs::World& w = *_world;
  // 1. Settings: only the latest request of the run is written.
  if (auto* last = LastOf<SaveSettingsComponent>(w)) {
    const std::string path = DataMgr::GetSettingsLocalPath();
    CDebug::Log(LogColor::green, engine::Format("start save settings path={0}, compress={1}", path,
                                                last->compress ? "True" : "False"));
    // Settings are written without enciphering but with a backup.
    fileQueue->AddJob(SaveJob(path, last->data, last->iteration, last->compress, false, true));
    DropAll<SaveSettingsComponent>(w);
  }
  // 2. Settings loads.
  EachBackward<LoadSettingsComponent>(w, [&](Entity e, LoadSettingsComponent& req) {
    fileQueue->AddJob(LoadJob<SettingsData>(DataMgr::GetSettingsLocalPath(), std::move(req.callback)));
    w.Del<LoadSettingsComponent>(e);
  });
  // 3-5. Progress and the server cache: only the latest request of the run is written.
  if (auto* last = LastOf<SaveDataComponent>(w))
    fileQueue->AddJob(SaveJob(DataMgr::GetDataLocalPath(), last->data, last->iteration, last->compress,
                              last->encrypt, true));
  if (auto* last = LastOf<SaveServerChasheComponent>(w))
    fileQueue->AddJob(SaveJob(DataMgr::GetServerChasheLocalPath(), last->data, last->iteration, last->compress,
                              last->encrypt, false));
  // Dropped only now, because the pointers used above refer to these records. Dropping them all
  // also discards the older requests that were passed over.
  DropAll<SaveDataComponent>(w);
  DropAll<SaveServerChasheComponent>(w);
  // 6. Player file loads.
  EachBackward<LoadLocalDataComponent>(w, [&](Entity e, LoadLocalDataComponent& req) {
    fileQueue->AddJob(LoadJob<WrapData>(DataMgr::GetDataLocalPath(), std::move(req.callback)));
    w.Del<LoadLocalDataComponent>(e);
  });
  // 7. Server cache loads.
  EachBackward<LoadServerCasheComponent>(w, [&](Entity e, LoadServerCasheComponent& req) {
    fileQueue->AddJob(LoadJob<WrapServerCasheData>(DataMgr::GetServerChasheLocalPath(), std::move(req.callback)));
    w.Del<LoadServerCasheComponent>(e);
  });
  // 8. Editor level saves.
  EachBackward<SaveLevelComponent>(w, [&](Entity e, SaveLevelComponent& req) {
    // Levels have no save counter, so 0 is passed.
    fileQueue->AddJob(SaveJob(DataMgr::GetLevelLocalPath(req.levelid), req.data, 0, req.compress, false, false));
    req.data.reset();
    w.Del<SaveLevelComponent>(e);
  });
  // 9. Replay saves.
  EachBackward<SaveUserActComponent>(w, [&](Entity e, SaveUserActComponent& req) {
    // The slot number selects the file and also serves as the save counter: iteration 3 goes to
    // the file of slot 3 with counter 3.
    fileQueue->AddJob(SaveJob(DataMgr::GetUserActionLocalPath(static_cast<int32_t>(req.iteration)), req.data,
                              req.iteration, req.compress, false, false));
    req.data.reset();
    w.Del<SaveUserActComponent>(e);
  });
  // 10. Replay loads.
  EachBackward<LoadUserActComponent>(w, [&](Entity e, LoadUserActComponent& req) {
    fileQueue->AddJob(LoadJob<WrapUserAction>(DataMgr::GetUserActionLocalPath(req.iteration), std::move(req.callback)));
    w.Del<LoadUserActComponent>(e);
  });
  // 11. Server parse jobs go to the file queue.
  EachBackward<ParseJsonServerComponent>(w, [&](Entity e, ParseJsonServerComponent& req) {
    fileQueue->AddJob(req.job);
    w.Del<ParseJsonServerComponent>(e);
  });
}

// Moves each table or level request one stage further per run: ask for the text, wait, hand over.
// Returns true while at least one request is unfinished, which keeps RunParseUpkeep from dropping
// the queue.
bool DataProcessing::RunParseRequests() {
  engine::ecs::World& w = *_world;
  bool waiting = false;
  // Asks for the text, waits for it, then hands it to the parse queue. Returns true when done.
  auto step = [&](Entity e, const std::string& path, auto&& onText, auto&& onMissing) -> bool {
    // The load state sits on the same entity as the request, so its absence means that the text
    // has not been asked for yet.
    LoadActComponent* act = w.TryGet<LoadActComponent>(e);
    if (!act) {
      loadMgr->PrepareDefLoadActComponent(LoadType::AsyncResorces, path, ObjectType::Text, e);
      return false;
    }
    if (!act->ready) return false;
    // The cast gives null both for an absent object and for an asset that is not text; both count
    // as missing.
    auto* text = dynamic_cast<engine::TextAsset*>(act->obj.get());
    if (text) onText(text->text);
    else onMissing();
    // Unloading must follow onText, which receives a reference into the asset and copies the text
    // into the job.
    loadMgr->UnloadActComponent(*act);
    return true;
  };

  EachBackward<LoadingCSVTableComponent>(w, [&](Entity e, LoadingCSVTableComponent& req) {
    const bool done = step(
        e, req.path,
        [&](const std::string& text) {
          req.job->text = text;
          // The queue is fetched at each hand-over and not kept, because RunParseUpkeep disposes
          // of an idle one.
          dataMgr->CreateParseCSVJob().parseQueue->AddJob(req.job);
        },
        [&] {
          engine::Log::Error(engine::Format("csv parse: act.obj is null for path={0}", req.path));
          req.job->missing = true;
          // A missing table skips the queue: the job is finished right here, and its callback gets
          // nothing instead of rows.
          req.job->OnFinished();
        });
    if (done) {
      req.job.reset();
      w.Del<LoadingCSVTableComponent>(e);
    } else {
      waiting = true;
    }
  });
  // The tag only carries the component type. A null missingLog means that no message is logged at
  // this point.
  auto jsonStep = [&](auto tag, const char* missingLog) {
    using C = decltype(tag);
    EachBackward<C>(w, [&](Entity e, C& req) {
      const bool done = step(
          e, req.path,
          [&](const std::string& text) {
            req.job->text = text;
            dataMgr->CreateParseCSVJob().parseQueue->AddJob(req.job);
          },
          [&] {
            if (missingLog) engine::Log::Error(engine::Format(missingLog, req.path));
            // Unlike a missing table, this job still goes through the queue. ParseJsonDataJobItem
            // takes the empty text as an error, logs it and calls back with null.
            req.job->text.clear();
            dataMgr->CreateParseCSVJob().parseQueue->AddJob(req.job);
          });
      if (done) {
        req.job.reset();
        w.Del<C>(e);
      } else {
        waiting = true;
      }
    });
  };
  jsonStep(LoadingJsonTableComponent{}, "csv to json parse: act.obj is null for path={0}");
  jsonStep(LoadingJsonDataComponent{}, nullptr);
  return waiting;
}

// Updates the parse queue and disposes of it once it has stayed idle. Pending requests or running
// jobs set the count back to 0, so only consecutive idle runs add up.
void DataProcessing::RunParseUpkeep(bool waiting) {
  engine::ecs::World& w = *_world;
  Filter& f = w.GetFilter<JobCSVParseComponent>();
  Entity holderEntity = engine::ecs::NoEntity;
  JobCSVParseComponent* holder = nullptr;
  for (int i = 0; i < f.Count() && !holder; ++i) {
    holder = w.TryGet<JobCSVParseComponent>(f.GetEntity(i));
    holderEntity = f.GetEntity(i);
  }
  if (!holder || !holder->parseQueue) return;
  holder->parseQueue->Update();
  if (waiting || holder->parseQueue->IsWorked()) {
    jobclearwaitcycle = 0;
    return;
  }
  // Two idle runs bring the count to 1 and 2 and keep the queue; the third makes it 3 and releases
  // it.
  if (++jobclearwaitcycle > 2) {
    holder->parseQueue->Dispose();
    holder->parseQueue.reset();
    w.DelEntity(holderEntity);
    w.ProcessDelayedUpdates();
    jobclearwaitcycle = 0;
  }
}

// Deletes the marker's whole entity, not just the component as with requests. The limit must be
// exceeded: with steps of 0.25 s and a limit of 0.4 s, a marker survives the first run at 0.25 and
// goes in the second at 0.5.
void DataProcessing::RunMarkers() {
  engine::ecs::World& w = *_world;
  const float dt = engine::Time::deltaTime();
  EachBackward<DataCallbackComponernt>(w, [&](Entity e, DataCallbackComponernt& m) {
    m.curtmwait += dt;
    if (m.curtmwait > m.tmcountwait) w.DelEntity(e);
  });
  EachBackward<GetChestTopComplete>(w, [&](Entity e, GetChestTopComplete& m) {
    m.tm_wait += dt;
    if (m.tm_wait > kWndShowTime) w.DelEntity(e);
  });
  EachBackward<GetGrouopmenTopComplete>(w, [&](Entity e, GetGrouopmenTopComplete& m) {
    m.tm_wait += dt;
    if (m.tm_wait > kWndShowTime) w.DelEntity(e);
  });
}

void DataProcessing::Destroy() {
  if (fileQueue && dataMgr) {
    // Saves requested before shutdown are written, not dropped.
    RunFileRequests();
    // A steady clock keeps the limit unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kDrainSeconds);
    for (;;) {
      // The queue is updated before it is checked, so even an expired deadline allows at least one
      // update.
      fileQueue->Update();
      if (!fileQueue->IsWorked()) break;
      if (std::chrono::steady_clock::now() > deadline) {
        engine::Log::Error("DataProcessing: file jobs still running at shutdown");
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  if (fileQueue) fileQueue->Dispose();
  fileQueue.reset();
  // Parse queues are disposed of without a drain, since their jobs only read tables and levels and
  // leave nothing to save.
  Filter& f = _world->GetFilter<JobCSVParseComponent>();
  for (int i = f.Count() - 1; i >= 0; --i)
    if (auto* holder = _world->TryGet<JobCSVParseComponent>(f.GetEntity(i)); holder && holder->parseQueue) {
      holder->parseQueue->Dispose();
      holder->parseQueue.reset();
    }
}

}  // namespace Velk::Utilites
