#pragma once
// A job of a JobQueue: set up and finished on the main thread, DoWork on a worker thread.
// DoWork must only touch data the job owns (copies made when it was created).
#include <atomic>

namespace Velk::Utilites::ThreadJob {

class JobQueue;

class JobItem {
 public:
  virtual ~JobItem() = default;

  // Worker thread.
  virtual void DoWork() = 0;
  // Main thread, when the job is added.
  virtual void Init() {}
  // Main thread, in the Update that sees the work done.
  virtual void OnFinished() {}

  bool IsAborted() const { return m_Abort.load(); }
  bool IsStarted() const { return m_Started.load(); }
  bool IsDataReady() const { return m_DataReady.load(); }

  void AbortJob() { m_Abort.store(true); }
  // The worker loop's steps, run on the calling thread.
  void Execute() {
    m_Started.store(true);
    DoWork();
    m_DataReady.store(true);
  }
  void ResetJobState() {
    m_Abort.store(false);
    m_Started.store(false);
    m_DataReady.store(false);
  }

 protected:
  // Read and written across threads; seq_cst atomics give the full barriers the flags need.
  std::atomic<bool> m_Abort{false};
  std::atomic<bool> m_Started{false};
  std::atomic<bool> m_DataReady{false};

  friend class JobQueue;
};

}  // namespace Velk::Utilites::ThreadJob
