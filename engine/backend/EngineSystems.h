#pragma once
// The engine's frame-loop systems, the same for every backend: the engine's content types (interface,
// rendering, animation, audio), the event system (UIEvents), HTTP polling (Events), animation and
// the audio sync (Animation) and building the draw list (Render). A backend adds only its own pumping
// and drawing, so headless and windowed runs of the same input reach the same game state.
namespace engine {

class EngineSystems {
 public:
  // Installs the hooks once (again after Uninstall; tests Uninstall before Engine::Reset).
  static void Install();
  static void Uninstall();
  static bool installed();
};

}  // namespace engine
