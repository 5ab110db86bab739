#pragma once
// The frame-order trace: placeholder systems and a few real ones report their per-frame step here, so
// the frame order is observable in tests.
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
