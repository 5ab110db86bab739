#pragma once
// STUB support: the placeholder systems report their per-frame step here, so the frame order is
// observable before the real systems exist. Goes away with the last stub.
#include <functional>
#include <string>

struct StubTrace {
  static std::function<void(const std::string& name)>& Hook() {
    static std::function<void(const std::string&)> hook;
    return hook;
  }
  static void Ran(const std::string& name) {
    if (Hook()) Hook()(name);
  }
};
