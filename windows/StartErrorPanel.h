#pragma once
// The panel of a start or a location change that never finishes: the error is logged once, the
// player reads that the game could not go on and gets Quit. Headless there is nobody to press it:
// the program quits at once with a non-zero status.
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The status the program ends with when the panel's quit (or a headless run) stops it.
inline constexpr int kExitStartStalled = 5;

// Logs `line` as an error and shows the panel under `parent`; null when headless or the panel's
// template is missing (the run then quits by itself).
engine::GameObject* ShowStartErrorPanel(engine::Transform* parent, const std::string& line);
