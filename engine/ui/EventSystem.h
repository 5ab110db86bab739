#pragma once
// EventSystem: turns the first touch (the mouse on a desktop) into interface events once per frame,
// in the frame loop's UIEvents phase, after the canvases are laid out:
//   press    the front-most hit over every ray caster; the nearest pointer-down handler up the tree
//            gets OnPointerDown and becomes the press (else the nearest click handler); the nearest
//            drag handler is told a drag may follow; pressing outside the selection deselects it;
//   move     past pixelDragThreshold (or at once when the drag handler asks) the drag begins: the
//            drag handler gets OnBeginDrag and OnDrag from then on, and a press elsewhere is released
//            without a click;
//   release  OnPointerUp to the press; a click to every click handler on it when the release is over
//            its own click handler and no drag took it; OnEndDrag to a dragging handler. A cancelled
//            touch gives no click.
// Queued wheel scrolls go to the nearest scroll handler under their position. The selection receives
// OnUpdateSelected every frame (input fields read typed text there).
#include <cstdint>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/EventData.h"
#include "engine/util/Fields.h"

namespace engine {

class EventSystem : public Behaviour {
 public:
  EventSystem();
  ~EventSystem() override;

  int32_t pixelDragThreshold = 10;

  // The most recently enabled event system, or null.
  static EventSystem* current();

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* selected);

  // Hits of every enabled ray caster at eventData.position, front-most first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
  // Whether the first touch lies over a graphic of any ray caster.
  bool IsPointerOverGameObject() const;

  void Process();
  const PointerEventData& pointer() const { return pointer_; }
  void QueueScroll(Vector2 position, Vector2 delta);

  template <class H>
  static bool Execute(GameObject* target, BaseEventData& data) {
    return ExecuteEvents::Execute<H>(target, data);
  }

  // The UIEvents phase's step: Process of the current event system. Wire it once: from the frame
  // loop's own step, or through InstallHook.
  static void RunFrame();
  // Hooks RunFrame into the UIEvents phase; returns the hook id.
  static int InstallHook();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void ProcessPress(GameObject* hit);
  void ProcessMove();
  void ProcessRelease(GameObject* hit, bool cancelled);
  PointerEventData pointer_;
  bool down_ = false;
  Ref<GameObject> selected_;
  bool selecting_ = false;
  struct Scroll {
    Vector2 position, delta;
  };
  std::vector<Scroll> scrolls_;
  // Scratch lists kept between frames.
  std::vector<Scroll> runningScrolls_;
  std::vector<RaycastResult> hits_;
  mutable std::vector<RaycastResult> probeHits_;
};

FIELDS(EventSystem, F(pixelDragThreshold));

}  // namespace engine
