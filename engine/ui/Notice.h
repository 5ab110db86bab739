#pragma once
// A short notice along the bottom of the screen (a failed save, say): a text on a dark band over
// everything else, gone after a few seconds. It takes no clicks, so it never holds the input.
#include <string>

namespace engine {

class GameObject;

class Notice {
 public:
  static constexpr float kSeconds = 6.0f;
  // The notice's root object (destroyed by itself after `seconds`).
  static GameObject* Show(const std::string& text, float seconds = kSeconds);
};

}  // namespace engine
