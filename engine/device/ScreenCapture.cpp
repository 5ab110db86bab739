/*
 * Queues picture requests until Serve saves them in order and reports each result.
 */
#include "engine/device/ScreenCapture.h"

#include <utility>
#include <vector>

namespace engine {
namespace {
struct Req {
  std::string path;
  ScreenCapture::Done done;
};
std::vector<Req>& Queue() {
  static std::vector<Req> q;
  return q;
}
}  // namespace

void ScreenCapture::Request(std::string pngPath, Done done) { Queue().push_back({std::move(pngPath), std::move(done)}); }

bool ScreenCapture::Pending() { return !Queue().empty(); }

void ScreenCapture::Serve(const std::function<bool(const std::string&)>& save) {
  if (Queue().empty()) return;
  std::vector<Req> now;
  now.swap(Queue());  // a report may ask for the next frame
  for (Req& r : now) {
    // Without a `save` function the request still ends, reported as false.
    const bool ok = save && save(r.path);
    if (r.done) r.done(ok);
  }
}

// Drops waiting requests without calling their `done`, so a caller must not count on a report.
void ScreenCapture::Reset() { Queue().clear(); }

}  // namespace engine
