#pragma once
// The data system: turns the data subsystem's one-shot requests into jobs on its file queue (one
// worker: reads and writes run strictly in order) and the parse queue (tables and level texts), and
// runs their callbacks on the main thread during its own run.
//
// Saves are coalesced: of several progress saves (or settings saves) in one run only the latest copy
// is written. At tear-down, requests still pending are turned into jobs and the file queue is drained,
// so no save requested before shutdown is lost.
#include <cstdint>
#include <memory>

#include "engine/ecs/Ecs.h"
#include "framework/jobs/JobQueue.h"

namespace Velk::Utilites {

class DataMgr;
class EventMgr;
class LoadMgr;
class LocationMgr;

class DataProcessing : public engine::ecs::IInitSystem,
                       public engine::ecs::IRunSystem,
                       public engine::ecs::IDestroySystem {
 public:
  // Life of the top-list window markers: the window show time.
  static constexpr float kWndShowTime = 0.4f;
  // Upper bound of the shutdown drain; a write stuck longer than this is abandoned.
  static constexpr double kDrainSeconds = 10.0;

  void Init(engine::ecs::World& world) override;
  void Run() override;
  void Destroy() override;

  ThreadJob::JobQueue* FileQueue() const { return fileQueue.get(); }
  int32_t jobclearwaitcycle = 0;
  bool loadSettingsComplete = false;

 private:
  void RunFileRequests();
  bool RunParseRequests();
  void RunParseUpkeep(bool waiting);
  void RunMarkers();

  engine::ecs::World* _world = nullptr;
  DataMgr* dataMgr = nullptr;
  EventMgr* eventMgr = nullptr;
  LoadMgr* loadMgr = nullptr;
  LocationMgr* locMgr = nullptr;
  std::shared_ptr<ThreadJob::JobQueue> fileQueue;
  uint32_t settingsReceiver = 0, splashReceiver = 0, localDataReceiver = 0;
};

}  // namespace Velk::Utilites
