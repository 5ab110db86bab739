#pragma once
// RenderPipeline: turns the scene into the frame's draw list.
//   1. canvases are laid out (scalers, safe areas, layout groups) and their draw order fixed;
//   2. cameras draw by ascending depth: the clear of their viewport, a blur when a BlurEffect asks for
//      one, their renderers (sorting order, then farther first, then creation order), then the
//      canvases that render through that camera (by sorting order);
//   3. screen-space overlay canvases draw last, on top of everything.
// RenderSystem builds the list in the frame loop's render phase; the backend draws it afterwards (the
// headless build keeps it for tests).
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class Camera;
class Renderer;

class RenderPipeline {
 public:
  static void BuildFrame(DrawList& out);
  // The live renderers `cam` draws, in draw order.
  static void CollectRenderers(const Camera& cam, std::vector<Renderer*>& out);
};

class RenderSystem {
 public:
  // The render phase's step: builds this frame's list. Wire it once: from the frame loop's own render
  // step, or through Install.
  static void RunFrame();
  // Hooks RunFrame into the render phase (order -100: a backend's hook with a higher order draws the
  // result); returns the hook id.
  static int Install();
  // The draw list of the last frame built by the hook.
  static const DrawList& lastFrame();
};

}  // namespace engine
