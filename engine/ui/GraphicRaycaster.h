#pragma once
// GraphicRaycaster: on a canvas's object, finds the graphics of that canvas under a screen point.
// A ray caster sees only its own canvas: graphics below a nested canvas belong to that canvas and
// need a ray caster there. A graphic is hit when it is active and enabled, a ray-cast target, the
// point lies in its rectangle and inside every mask above it, it faces the viewer (unless reversed
// graphics are allowed), and every canvas group above it blocks ray casts. Hits come front-most first
// (by draw order).
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/EventData.h"
#include "engine/util/Fields.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;

class GraphicRaycaster : public Behaviour {
 public:
  GraphicRaycaster();
  ~GraphicRaycaster() override;

  bool ignoreReversedGraphics = true;

  Canvas* canvas() const;
  // The camera the canvas is cast through; null for an overlay.
  const Camera* eventCamera() const;
  // Appends this canvas's hits at eventData.position, front-most first.
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) const;

  static const std::vector<GraphicRaycaster*>& all();

 private:
  struct Hit {
    Graphic* g;
    size_t order;
    Vector3 world;
  };
  struct Scratch {
    std::vector<Graphic*> graphics;
    std::vector<Hit> hits;
  };
  mutable Scratch scratch_;
  mutable bool casting_ = false;
};

FIELDS(GraphicRaycaster, F(ignoreReversedGraphics));

}  // namespace engine
