#pragma once
// Pictures of drawn frames asked for by game code (the level editor's screenshot): a request waits
// until the window backend has drawn its next frame, which it then writes as PNG and reports. Without
// a window (headless) no request is served. Main thread only.
#include <functional>
#include <string>

namespace engine {

class ScreenCapture {
 public:
  using Done = std::function<void(bool ok)>;
  static void Request(std::string pngPath, Done done);
  static bool Pending();
  // The backend after it drew a frame: writes every waiting request through `save` and reports it.
  static void Serve(const std::function<bool(const std::string& pngPath)>& save);
  static void Reset();
};

}  // namespace engine
