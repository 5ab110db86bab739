#pragma once
// AsyncOperation: something that completes on a later frame (scene loads and unloads, resource
// requests, file requests, unused-asset sweeps). Operations advance in the routine phase of the frame
// loop; by default one completes in the routine phase of the frame after it was started. Headless runs
// and tests can set the number of frames (SetCompletionFrames) so that "still loading" paths are
// reachable. The caller keeps the shared pointer as long as it polls.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;

  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }
  // Called once when the operation completes (at once when set on a finished operation).
  void OnCompleted(std::function<void(AsyncOperation&)> callback);

  // Frames from start to completion for operations started from now on (at least 1).
  static void SetCompletionFrames(int frames);
  static int completionFrames();

  // Starts counting frames for `op`; `Finish` runs when they are up (main thread, routine phase).
  static void Schedule(std::shared_ptr<AsyncOperation> op);
  // Advances every scheduled operation by one frame (the frame loop calls it).
  static void AdvanceAll();
  // Completes every scheduled operation now (shutdown and tests).
  static void FinishAll();
  static void DropAll();

 protected:
  // The work done at completion; the operation is marked done afterwards.
  virtual void Finish() {}
  void MarkDone();

 private:
  int64_t dueFrame_ = 0;
  bool done_ = false;
  bool scheduled_ = false;
  std::function<void(AsyncOperation&)> completed_;
};

}  // namespace engine
