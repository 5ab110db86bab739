/*
 * Moves jobs from the main thread to a worker and back. AddJob appends to m_Jobs and
 * AddJobFromOtherThreads to the locked m_NewJobs; HandOut merges the second into the first and
 * pairs jobs with idle workers, which move from m_Threads to the m_Active list. A worker's Loop
 * runs the job and raises m_DataReady; Update sees that flag, returns the worker to the idle stack
 * and runs the completions. m_Jobs, m_Threads and m_Active take no lock because they belong to the
 * main thread, while the handover goes through the worker's mutex and event.
 */
#include "framework/jobs/JobQueue.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace Velk::Utilites::ThreadJob {

void JobQueue::ThreadItem::Loop() {
  for (;;) {
    // The main thread keeps its own reference (Data) until it sees m_DataReady, so the job
    // outlives the work and is always destroyed on the main thread.
    JobItem* job = nullptr;
    {
      std::unique_lock lock(m_Mutex);
      // The predicate covers spurious wake-ups and a signal that came before the wait began. The
      // signal is then tested ahead of the abort, so a job already handed over still runs when
      // both are set.
      m_Event.wait(lock, [this] { return m_Signaled || m_Abort; });
      if (!m_Signaled) return;  // aborted with nothing handed out
      m_Signaled = false;
      job = m_Pending.get();
      m_Pending.reset();
    }
    if (!job) continue;
    job->m_Started.store(true);
    try {
      job->DoWork();
    } catch (const std::exception& e) {
      // Jobs catch their own failures; this only keeps a stray one from ending the process.
      engine::Log::Error(std::string("JobItem DoWork error: ") + e.what());
    } catch (...) {
      engine::Log::Error("JobItem DoWork error: unknown");
    }
    // Must be the thread's last use of the job, since the main thread may drop it from here on. It
    // is also reached after an exception; otherwise the worker would stay busy for good.
    job->m_DataReady.store(true);
  }
}

void JobQueue::ThreadItem::Signal() {
  {
    std::lock_guard lock(m_Mutex);
    m_Signaled = true;
  }
  m_Event.notify_one();
}

void JobQueue::ThreadItem::Abort() {
  {
    std::lock_guard lock(m_Mutex);
    m_Abort = true;
  }
  m_Event.notify_one();
}

JobQueue::JobQueue(int32_t threadCount) {
  // Zero or a negative count still gives one worker.
  int32_t n = threadCount > 1 ? threadCount : 1;
  for (int32_t i = 0; i < n; ++i) {
    auto worker = std::make_unique<ThreadItem>();
    ThreadItem* w = worker.get();
    w->m_Thread = std::thread([w] { w->Loop(); });
    m_Threads.push_back(w);
    m_Workers.push_back(std::move(worker));
  }
}

JobQueue::~JobQueue() { Dispose(); }

void JobQueue::AddJob(std::shared_ptr<JobItem> job) {
  if (m_Shutdown) throw InvalidOperationException(kShutdownError);
  if (!job) return;
  job->Init();
  m_Jobs.push_back(std::move(job));
  HandOut();
}

void JobQueue::AddJobFromOtherThreads(std::shared_ptr<JobItem> job) {
  std::lock_guard lock(m_NewJobsLock);
  // Tested under the lock that Dispose holds while setting the flag, so no job can slip in after
  // shutdown.
  if (m_Shutdown) throw InvalidOperationException(kShutdownError);
  if (!job) return;
  m_NewJobs.push_back(std::move(job));
  m_NewJobsAdded.store(true);
}

void JobQueue::HandOut() {
  if (m_NewJobsAdded.load()) {
    std::deque<std::shared_ptr<JobItem>> taken;
    {
      std::lock_guard lock(m_NewJobsLock);
      // Swapping keeps the lock short and lets Init run outside it. The flag is cleared under the
      // same lock, so a job added after the swap raises it again.
      taken.swap(m_NewJobs);
      m_NewJobsAdded.store(false);
    }
    for (auto& job : taken) {
      job->Init();
      m_Jobs.push_back(std::move(job));
    }
  }
  while (!m_Jobs.empty() && !m_Threads.empty()) {
    std::shared_ptr<JobItem> job = std::move(m_Jobs.front());
    m_Jobs.pop_front();
    // A job aborted while waiting is dropped here, with neither DoWork nor OnFinished called.
    if (job->m_Abort.load()) continue;
    ThreadItem* worker = m_Threads.back();
    m_Threads.pop_back();
    StartWorker(worker, std::move(job));
    worker->NextActive = m_Active;
    m_Active = worker;
  }
}

void JobQueue::StartWorker(ThreadItem* worker, std::shared_ptr<JobItem> job) {
  job->m_Started.store(false);
  job->m_DataReady.store(false);
  job->m_Abort.store(false);
  worker->Data = job;
  {
    std::lock_guard lock(worker->m_Mutex);
    // m_Pending is filled before Signal; a worker woken earlier would find it null and go back to
    // waiting.
    worker->m_Pending = std::move(job);
  }
  worker->Signal();
}

void JobQueue::ReleaseWorker(ThreadItem* worker, ThreadItem* prev) {
  if (prev) {
    prev->NextActive = worker->NextActive;
  } else {
    m_Active = worker->NextActive;
  }
  worker->NextActive = nullptr;
  worker->Data.reset();
  m_Threads.push_back(worker);
}

void JobQueue::Update() {
  if (m_Shutdown) return;
  // Unlink every finished worker first, then run the completions: an OnFinished may add jobs,
  // which relinks workers at the head of the busy list.
  std::vector<std::shared_ptr<JobItem>> done;
  ThreadItem* prev = nullptr;
  ThreadItem* worker = m_Active;
  while (worker) {
    // Read ahead of ReleaseWorker, which clears NextActive.
    ThreadItem* next = worker->NextActive;
    std::shared_ptr<JobItem> job = worker->Data;
    if (job->m_DataReady.load()) {
      ReleaseWorker(worker, prev);
      if (!job->m_Abort.load()) done.push_back(std::move(job));
    } else {
      prev = worker;
    }
    worker = next;
  }
  for (auto& job : done) {
    job->OnFinished();
    // Handlers are copied so that they run without the lock and may subscribe or unsubscribe
    // themselves.
    std::vector<FinishedHandler> handlers;
    {
      std::lock_guard lock(m_HandlersLock);
      for (auto& h : m_Handlers) handlers.push_back(h.second);
    }
    for (auto& h : handlers) h(*job);
    if (m_Shutdown) return;  // a completion disposed the queue
  }
  HandOut();
}

bool JobQueue::IsWorked() {
  if (m_Shutdown) return false;
  // A job whose work is done still counts until Update has released its worker.
  if (!m_Jobs.empty() || m_Active) return true;
  std::lock_guard lock(m_NewJobsLock);
  return !m_NewJobs.empty();
}

int32_t JobQueue::CountNewJob() {
  std::lock_guard lock(m_NewJobsLock);
  return m_Shutdown ? 0 : static_cast<int32_t>(m_NewJobs.size());
}

int32_t JobQueue::CountWaitJobs() const { return m_Shutdown ? 0 : static_cast<int32_t>(m_Jobs.size()); }

int32_t JobQueue::CountActiveJobs() const {
  int32_t n = 0;
  for (ThreadItem* w = m_Active; w; w = w->NextActive) ++n;
  return n;
}

void JobQueue::Dispose() {
  {
    std::lock_guard lock(m_NewJobsLock);
    if (m_Shutdown) return;
    m_Shutdown = true;
  }
  // Busy workers finish the job they hold, then end; idle ones end at once.
  for (ThreadItem* w = m_Active; w; w = w->NextActive) w->Abort();
  for (ThreadItem* w : m_Threads) w->Abort();
  for (auto& job : m_Jobs) job->m_Abort.store(true);
  for (auto& worker : m_Workers) {
    // Joined before m_Workers is cleared, because destroying a joinable std::thread ends the
    // process.
    if (worker->m_Thread.joinable()) worker->m_Thread.join();
  }
  m_Jobs.clear();
  m_Threads.clear();
  m_Active = nullptr;
  m_Workers.clear();
}

int32_t JobQueue::AddOnJobFinished(FinishedHandler handler) {
  std::lock_guard lock(m_HandlersLock);
  int32_t id = m_NextHandlerId++;
  m_Handlers.emplace_back(id, std::move(handler));
  return id;
}

void JobQueue::RemoveOnJobFinished(int32_t id) {
  std::lock_guard lock(m_HandlersLock);
  for (auto it = m_Handlers.begin(); it != m_Handlers.end(); ++it) {
    if (it->first == id) {
      m_Handlers.erase(it);
      return;
    }
  }
}

}  // namespace Velk::Utilites::ThreadJob
