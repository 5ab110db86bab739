#pragma once
// A short notice along the bottom of the screen (a failed save, say): a text on a dark band over
// everything else, gone after a few seconds. It takes no clicks, so it never holds the input.
#include <string>

namespace engine {

class GameObject;

class Notice {
 public:
  static constexpr float kSeconds = 6.0f;
  // The notice's root object (destroyed by itself after `seconds`); none while no window shows it.
  static GameObject* Show(const std::string& text, float seconds = kSeconds);
  // On while a window draws the scene (the window backend sets it): without one nobody would see a
  // notice, and its objects would outlive the run.
  static void SetShown(bool on);
  static bool shown();
};

}  // namespace engine
