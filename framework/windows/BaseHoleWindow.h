#pragma once
// A window that opens with a black-hole zoom (the level results with stars, the story task window):
// the body's "BlackHole" fades and shrinks in while its "Center" scales up and rises into place.
#include "engine/math/Vector.h"
#include "engine/scene/RectTransform.h"
#include "framework/windows/BaseWindow.h"

class BaseHoleWindow : public BaseWindow {
 public:
  BaseHoleWindow();

  engine::Ref<engine::Transform> blackHoleTr;
  engine::Ref<engine::CanvasGroup> blackHoleCG;
  engine::Ref<engine::RectTransform> centerRec;
  engine::Vector3 endCenter;
  engine::Vector3 startCenter;

  // Finds "BlackHole" and "Center" under the body; the subclasses call it when they initialise.
  void GetHoleGO();
  void OnShow() override;
  void CloseAction(std::function<void()> completion) override;
};
