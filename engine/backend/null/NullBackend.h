#pragma once
// NullBackend: the frame loop without a window and without sound. Frames are fixed 1/60 s steps on the
// manual clock; input comes from InputInjector (tests, the bot); the draw list is built but not shown
// (RenderSystem::lastFrame() holds it); sound goes to the recording audio device; texts measure with
// the fixed-advance font. Tests, the bot and benchmarks run this way.
namespace engine {

class NullBackend {
 public:
  static void Open();
  // Runs `frames` frames (stops early when the application quits); returns the number run.
  static int Run(int frames);
};

}  // namespace engine
