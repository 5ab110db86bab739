#pragma once
// SafeArea: keeps its rect transform's anchors on the screen's safe area (the part free of notches),
// re-applied by the canvas update whenever the screen or its safe area changes.
#include "engine/math/Rect.h"
#include "engine/scene/Behaviour.h"
#include "engine/util/Fields.h"

namespace engine {

class SafeArea : public Behaviour {
 public:
  SafeArea();
  ~SafeArea() override;
  // Sets the anchors now.
  void Apply();
  static void ApplyAll();

 private:
  Rect applied_{-1.0f, -1.0f, -1.0f, -1.0f};
  Vector2 appliedScreen_;
};

}  // namespace engine
