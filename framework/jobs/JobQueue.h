#pragma once
// Worker threads with a FIFO of jobs. Jobs are added and finished on the main thread
// (Update once per frame); their work runs on a parked worker. Dispose (or the destructor)
// lets jobs already handed to a worker finish their work, drops waiting ones and joins
// every worker, so pending file writes complete at exit.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "framework/jobs/JobItem.h"

namespace Velk::Utilites::ThreadJob {

// Raised by AddJob after Dispose; the one error the framework throws to callers.
class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class JobQueue {
 public:
  static constexpr const char* kShutdownError = "AddJob not allowed. JobQueue has already been shutdown";

  explicit JobQueue(int32_t threadCount = 1);
  ~JobQueue();
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  // Main thread. Throws InvalidOperationException after Dispose; a null job is ignored.
  void AddJob(std::shared_ptr<JobItem> job);
  // Any thread; taken over on the main thread at the next hand-out.
  void AddJobFromOtherThreads(std::shared_ptr<JobItem> job);
  // Main thread, once per frame: finishes done jobs, then hands out waiting ones.
  // Do not destroy the queue from inside a job's OnFinished.
  void Update();
  bool IsWorked();
  int32_t CountNewJob();
  int32_t CountWaitJobs() const;
  int32_t CountActiveJobs() const;
  // Main thread. Blocks until the workers' current jobs return.
  void Dispose();
  bool IsDisposed() const { return m_Shutdown; }

  // Raised on the main thread after a job's OnFinished. Safe to (un)subscribe from any thread.
  using FinishedHandler = std::function<void(JobItem&)>;
  int32_t AddOnJobFinished(FinishedHandler handler);
  void RemoveOnJobFinished(int32_t id);

 private:
  struct ThreadItem {
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Event;
    bool m_Signaled = false;   // auto-reset event state; guarded by m_Mutex
    bool m_Abort = false;      // guarded by m_Mutex
    std::shared_ptr<JobItem> m_Pending;  // worker's copy of Data; guarded by m_Mutex
    ThreadItem* NextActive = nullptr;    // main thread only
    std::shared_ptr<JobItem> Data;       // main thread only

    void Loop();
    void Signal();
    void Abort();
  };

  void HandOut();
  void StartWorker(ThreadItem* worker, std::shared_ptr<JobItem> job);
  void ReleaseWorker(ThreadItem* worker, ThreadItem* prev);

  std::vector<std::unique_ptr<ThreadItem>> m_Workers;  // owns every worker
  std::vector<ThreadItem*> m_Threads;                  // idle workers, top = back
  std::deque<std::shared_ptr<JobItem>> m_Jobs;          // waiting; main thread only
  ThreadItem* m_Active = nullptr;                      // busy workers, newest first
  bool m_Shutdown = false;  // written on the main thread under m_NewJobsLock

  std::mutex m_NewJobsLock;
  std::deque<std::shared_ptr<JobItem>> m_NewJobs;
  std::atomic<bool> m_NewJobsAdded{false};

  std::mutex m_HandlersLock;
  std::vector<std::pair<int32_t, FinishedHandler>> m_Handlers;
  int32_t m_NextHandlerId = 1;
};

}  // namespace Velk::Utilites::ThreadJob
