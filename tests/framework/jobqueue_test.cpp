/*
 * Runs JobQueue with real worker threads and jobs that can be held at a Gate, so a test decides
 * when work may end. AddJob or Update hands a job to a worker, DoWork runs there, and a later
 * Update on the test's thread calls OnFinished, which writes to the Journal. Tests poll the job's
 * state with WaitFor before they call Update, because the moment a worker gets there is not fixed.
 * Gates and journals are declared before the queue, so the queue is destroyed, and its workers
 * joined, while both still exist.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/jobs/JobQueue.h"

using namespace Velk::Utilites::ThreadJob;

namespace {

// A one-way latch: once open it stays open, so a Wait that comes after Open returns at once.
class Gate {
 public:
  void Open() {
    {
      // The flag changes under the mutex. Otherwise a waiter that had just read false could miss
      // the notify and sleep on.
      std::lock_guard lock(m_);
      open_ = true;
    }
    // Notified after the lock is released, so a woken thread does not run straight into a held
    // mutex.
    cv_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(m_);
    // The predicate handles spurious wake-ups as well as a gate that was opened earlier.
    cv_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

// Spins (yielding) until cond holds; a generous cap turns a hang into a failure.
template <class Cond>
bool WaitFor(Cond cond) {
  // The steady clock is used because a change of the system time cannot stretch or cut the limit.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

// Has no lock, so it may be touched just from the thread that calls Update; DoWork must stay away
// from it.
struct Journal {
  std::vector<std::string> finished;  // main thread only
  int frame = 0;
  std::vector<int> finishFrames;
};

// Keeps a reference to the journal and a raw pointer to the gate and owns neither, so both must
// outlive the job's run. Without a gate the work ends at once.
class TestJob : public JobItem {
 public:
  TestJob(std::string name, Journal& journal, Gate* gate = nullptr)
      : name_(std::move(name)), journal_(journal), gate_(gate) {}

  // Remembers the calling thread so that tests can show Init runs on the queue's owner and not on
  // a worker.
  void Init() override { initThread = std::this_thread::get_id(); }
  void DoWork() override {
    if (gate_) gate_->Wait();
    // Set after the gate, so true proves that the work ran to its end. It is atomic because the
    // test thread reads it while a worker may write it.
    workDone.store(true);
  }
  void OnFinished() override {
    journal_.finished.push_back(name_);
    journal_.finishFrames.push_back(journal_.frame);
  }

  std::atomic<bool> workDone{false};
  std::thread::id initThread;

 private:
  std::string name_;
  Journal& journal_;
  Gate* gate_;
};

TEST(JobQueue, OneWorkerRunsJobsInOrderInDifferentFrames) {
  Journal j;
  Gate g1, g2;
  JobQueue q(1);
  auto a = std::make_shared<TestJob>("a", j, &g1);
  auto b = std::make_shared<TestJob>("b", j, &g2);
  q.AddJob(a);
  q.AddJob(b);
  EXPECT_TRUE(q.IsWorked());
  ASSERT_TRUE(WaitFor([&] { return a->IsStarted(); }));
  EXPECT_FALSE(b->IsStarted());
  // The single worker is held at g1, so b has to wait: one active job and one waiting.
  EXPECT_EQ(q.CountWaitJobs(), 1);
  EXPECT_EQ(q.CountActiveJobs(), 1);

  g1.Open();
  ASSERT_TRUE(WaitFor([&] { return a->IsDataReady(); }));
  // Work done between frames is finished by the next Update, never before.
  EXPECT_TRUE(j.finished.empty());
  // Set before Update, because OnFinished copies the frame number during that call.
  j.frame = 1;
  q.Update();
  EXPECT_EQ(j.finished, (std::vector<std::string>{"a"}));
  EXPECT_EQ(q.CountWaitJobs(), 0);  // b was handed out in the same Update
  EXPECT_TRUE(q.IsWorked());

  g2.Open();
  ASSERT_TRUE(WaitFor([&] { return b->IsDataReady(); }));
  // The work is over, but the job still counts until an Update has finished it.
  EXPECT_TRUE(q.IsWorked());
  j.frame = 2;
  q.Update();
  EXPECT_EQ(j.finished, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(j.finishFrames, (std::vector<int>{1, 2}));
  EXPECT_FALSE(q.IsWorked());
  EXPECT_EQ(a->initThread, std::this_thread::get_id());
}

TEST(JobQueue, JobsDoneInOneFrameFinishMostRecentlyStartedFirst) {
  Journal j;
  JobQueue q(2);
  auto a = std::make_shared<TestJob>("a", j);
  auto b = std::make_shared<TestJob>("b", j);
  q.AddJob(a);
  q.AddJob(b);
  // Both must be ready before the single Update, or they could finish in separate calls and the
  // reversed order would not show.
  ASSERT_TRUE(WaitFor([&] { return a->IsDataReady() && b->IsDataReady(); }));
  q.Update();
  EXPECT_EQ(j.finished, (std::vector<std::string>{"b", "a"}));
  EXPECT_FALSE(q.IsWorked());
}

TEST(JobQueue, AbortedJobs) {
  Journal j;
  Gate g;
  JobQueue q(1);
  auto running = std::make_shared<TestJob>("running", j, &g);
  auto waiting = std::make_shared<TestJob>("waiting", j);
  q.AddJob(running);
  q.AddJob(waiting);
  ASSERT_TRUE(WaitFor([&] { return running->IsStarted(); }));
  // Both aborts come while the gate is shut, so one hits a job that has not started and the other
  // a job in the middle of its work.
  waiting->AbortJob();
  running->AbortJob();

  // An aborted running job keeps its worker until its work returns.
  q.Update();
  EXPECT_EQ(q.CountActiveJobs(), 1);
  g.Open();
  ASSERT_TRUE(WaitFor([&] { return running->IsDataReady(); }));
  q.Update();
  EXPECT_EQ(q.CountActiveJobs(), 0);
  // The waiting one was dropped at hand-out; neither was finished.
  EXPECT_FALSE(waiting->IsStarted());
  EXPECT_EQ(q.CountWaitJobs(), 0);
  EXPECT_TRUE(j.finished.empty());
  EXPECT_FALSE(q.IsWorked());
}

TEST(JobQueue, AddAfterDisposeThrowsTheShutdownError) {
  Journal j;
  JobQueue q(1);
  q.Dispose();
  EXPECT_FALSE(q.IsWorked());
  auto job = std::make_shared<TestJob>("late", j);
  // The flag picks the entry point, not the thread: both calls are made from here and must fail
  // with the same text.
  for (bool otherThread : {false, true}) {
    try {
      if (otherThread) {
        q.AddJobFromOtherThreads(job);
      } else {
        q.AddJob(job);
      }
      ADD_FAILURE() << "no error";
    } catch (const InvalidOperationException& e) {
      EXPECT_STREQ(e.what(), "AddJob not allowed. JobQueue has already been shutdown");
    }
  }
}

TEST(JobQueue, DisposeLetsTheRunningJobFinishAndJoins) {
  Journal j;
  Gate g;
  // The jobs live outside the block so that their state outlasts the queue.
  auto running = std::make_shared<TestJob>("running", j, &g);
  auto waiting = std::make_shared<TestJob>("waiting", j);
  {
    JobQueue q(1);
    q.AddJob(running);
    q.AddJob(waiting);
    ASSERT_TRUE(WaitFor([&] { return running->IsStarted(); }));
    // Open the gate while Dispose is (most likely) already waiting for the worker.
    std::thread opener([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      g.Open();
    });
    // Whichever comes first, the opening or this call, the checks below hold; the delay just makes
    // the waiting path likely.
    q.Dispose();
    opener.join();
    // Dispose returned only after the worker ended, so the work is complete.
    EXPECT_TRUE(running->workDone.load());
    EXPECT_TRUE(running->IsDataReady());
    EXPECT_FALSE(running->IsAborted());
    EXPECT_TRUE(waiting->IsAborted());
    EXPECT_FALSE(waiting->IsStarted());
    // An Update after Dispose must not deliver the completed job; the empty journal at the end
    // proves it.
    q.Update();
    EXPECT_FALSE(q.IsWorked());
  }
  EXPECT_TRUE(j.finished.empty());  // no OnFinished after shutdown
}

TEST(JobQueue, DestructorWithoutDisposeJoinsWorkers) {
  Journal j;
  auto job = std::make_shared<TestJob>("a", j);
  {
    JobQueue q(3);
    // No Update follows, so AddJob itself must have got the job going, and the destructor must
    // wait for it.
    q.AddJob(job);
  }
  EXPECT_TRUE(job->workDone.load());
}

TEST(JobQueue, JobsFromOtherThreadsAreTakenOverOnTheMainThread) {
  Journal j;
  JobQueue q(1);
  auto job = std::make_shared<TestJob>("other", j);
  std::thread t([&] { q.AddJobFromOtherThreads(job); });
  t.join();
  // The adding thread has been joined, so the count is settled: the job sits in the new list and
  // has not been initialised.
  EXPECT_EQ(q.CountNewJob(), 1);
  EXPECT_TRUE(q.IsWorked());
  q.Update();  // takes the job over and hands it out
  EXPECT_EQ(job->initThread, std::this_thread::get_id());
  ASSERT_TRUE(WaitFor([&] { return job->IsDataReady(); }));
  int raised = 0;
  // The handler captures a local by reference, so it is removed by its id right after the Update.
  // Comparing addresses shows that the very same job object is reported.
  int id = q.AddOnJobFinished([&](JobItem& done) { raised += &done == job.get(); });
  q.Update();
  q.RemoveOnJobFinished(id);
  EXPECT_EQ(j.finished, (std::vector<std::string>{"other"}));
  EXPECT_EQ(raised, 1);
}

}  // namespace
