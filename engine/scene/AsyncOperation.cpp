/*
 * Keeps one shared list of scheduled operations and completes each when the scene's frame counter
 * reaches its due frame. Finish runs before MarkDone, so a callback sees the finished result. An
 * operation can be scheduled only once.
 */
#include "engine/scene/AsyncOperation.h"

#include <algorithm>
#include <vector>

#include "engine/scene/SceneSystem.h"

namespace engine {
namespace {

struct Pending {
  int frames = 1;
  std::vector<std::shared_ptr<AsyncOperation>> ops;
};

Pending& P() {
  static Pending p;
  return p;
}

}  // namespace

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
  if (done_) {
    if (callback) callback(*this);
    return;
  }
  completed_ = std::move(callback);
}

void AsyncOperation::SetCompletionFrames(int frames) { P().frames = std::max(1, frames); }
int AsyncOperation::completionFrames() { return P().frames; }

void AsyncOperation::Schedule(std::shared_ptr<AsyncOperation> op) {
  if (!op || op->scheduled_ || op->done_) return;
  op->scheduled_ = true;
  // With the default of 1, an operation scheduled in frame 10 is due in frame 11.
  op->dueFrame_ = SceneSystem::frame() + P().frames;
  P().ops.push_back(std::move(op));
}

void AsyncOperation::MarkDone() {
  if (done_) return;
  done_ = true;
  if (completed_) {
    auto cb = std::move(completed_);
    completed_ = nullptr;
    cb(*this);
  }
}

void AsyncOperation::AdvanceAll() {
  // Operations scheduled by a completion are due on a later frame.
  std::vector<std::shared_ptr<AsyncOperation>> ready;
  auto& ops = P().ops;
  for (auto it = ops.begin(); it != ops.end();) {
    if ((*it)->dueFrame_ <= SceneSystem::frame()) {
      ready.push_back(std::move(*it));
      it = ops.erase(it);
    } else {
      ++it;
    }
  }
  // Completions wait until the walk is over, since a callback may schedule operations and growing
  // the list would invalidate the iterator.
  for (auto& op : ready) {
    op->Finish();
    op->MarkDone();
  }
}

void AsyncOperation::FinishAll() {
  while (!P().ops.empty()) {
    // Operations scheduled by these completions land in the emptied list, and the outer loop
    // finishes them too.
    auto ops = std::move(P().ops);
    P().ops.clear();
    for (auto& op : ops) {
      op->Finish();
      op->MarkDone();
    }
  }
}

void AsyncOperation::DropAll() {
  P().ops.clear();
  P().frames = 1;
}

}  // namespace engine
