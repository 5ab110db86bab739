/*
 * Follows the first touch through press, move and release and sends the matching events to scene
 * objects. Each frame RunFrame takes the most recently enabled system, and Process casts rays at
 * the touch, passes the front hit to the press or release step, then sends queued scrolls and
 * updates the selection. The steps share pointer_, which keeps the pressed and dragged objects
 * between frames, and down_, which says that a press is still open.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/device/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/GraphicRaycaster.h"

namespace engine {

namespace {
// Kept in order of enabling, with the current system at the back. With A then B enabled B is
// current, and disabling B makes A current again.
std::vector<EventSystem*>& Enabled() {
  static std::vector<EventSystem*> list;
  return list;
}
}  // namespace

const Camera* PointerEventData::enterEventCamera() const {
  const GraphicRaycaster* m = pointerCurrentRaycast.module.get();
  return m ? m->eventCamera() : nullptr;
}

const Camera* PointerEventData::pressEventCamera() const {
  const GraphicRaycaster* m = pointerPressRaycast.module.get();
  return m ? m->eventCamera() : nullptr;
}

EventSystem::EventSystem() : pointer_(this) {}

EventSystem::~EventSystem() { std::erase(Enabled(), this); }

EventSystem* EventSystem::current() {
  auto& list = Enabled();
  return list.empty() ? nullptr : list.back();
}

void EventSystem::OnEnable() {
  // Erasing first avoids duplicates and moves a system that is enabled again to the back.
  std::erase(Enabled(), this);
  Enabled().push_back(this);
}

void EventSystem::OnDisable() { std::erase(Enabled(), this); }

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  if (selecting_ || selected == selected_.get()) return;
  selecting_ = true;  // a handler selecting again while we select is ignored
  BaseEventData data(this);
  // The old object is told while selected_ still names it; the new one is stored before its own
  // select handler runs.
  if (GameObject* old = selected_.get()) ExecuteEvents::Execute<IDeselectHandler>(old, data);
  selected_ = selected;
  if (selected != nullptr) ExecuteEvents::Execute<ISelectHandler>(selected, data);
  selecting_ = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  results.clear();
  for (GraphicRaycaster* r : GraphicRaycaster::all())
    if (r->isActiveAndEnabled()) r->Raycast(eventData, results);
  // Stable by depth, front-most first; an insertion sort needs no buffer (stable_sort takes one).
  for (size_t i = 1; i < results.size(); ++i) {
    // Strictly less keeps equal depths in the order the casters gave them: depths 3, 7, 7 become
    // 7, 7, 3 with the two sevens unswapped.
    for (size_t j = i; j > 0 && results[j - 1].depth < results[j].depth; --j) std::swap(results[j - 1], results[j]);
  }
  // The casters numbered their hits before the sort, so the indices are written again to match the
  // final order.
  for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int32_t>(i);
}

bool EventSystem::IsPointerOverGameObject() const {
  if (Input::touchCount() <= 0) return false;
  PointerEventData probe(const_cast<EventSystem*>(this));
  probe.position = Input::GetTouch(0).position;
  // A list apart from hits_ lets a handler ask this during Process without clearing the hits in
  // use there.
  probeHits_.clear();
  RaycastAll(probe, probeHits_);
  const bool over = !probeHits_.empty();
  probeHits_.clear();  // drop the handles now
  return over;
}

void EventSystem::QueueScroll(Vector2 position, Vector2 delta) { scrolls_.push_back({position, delta}); }

void EventSystem::ProcessPress(GameObject* hit) {
  PointerEventData& p = pointer_;
  p.Reset();
  p.eligibleForClick = true;
  p.delta = Vector2::zero;
  p.dragging = false;
  p.useDragThreshold = true;
  p.pressPosition = p.position;
  p.pointerPressRaycast = p.pointerCurrentRaycast;
  if (GameObject* sel = selected_.get(); sel && ExecuteEvents::GetEventHandler<ISelectHandler>(hit) != sel)
    SetSelectedGameObject(nullptr);
  GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, p);
  if (pressed == nullptr) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  float now = Time::realtimeSinceStartup();
  // Time runs from press to press: 10.0 s and 10.2 s on one object give a clickCount of 2, while a
  // gap of 0.3 s or more gives 1. After a drag took the press away lastPress is null, which also
  // restarts the count.
  if (pressed != nullptr && pressed == p.lastPress.get() && now - p.clickTime < 0.3f) ++p.clickCount;
  else p.clickCount = 1;
  p.clickTime = now;
  p.pointerPress = pressed;
  p.rawPointerPress = hit;
  p.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  if (GameObject* d = p.pointerDrag.get()) ExecuteEvents::Execute<IInitializePotentialDragHandler>(d, p);
}

void EventSystem::ProcessMove() {
  PointerEventData& p = pointer_;
  GameObject* drag = p.pointerDrag.get();
  if (drag == nullptr) return;
  if (!p.dragging) {
    float threshold = static_cast<float>(pixelDragThreshold);
    // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 8) gives 100 >=
    // 100 and begins the drag.
    bool far = (p.position - p.pressPosition).sqrMagnitude() >= threshold * threshold;
    if (!far && p.useDragThreshold) return;
    ExecuteEvents::Execute<IBeginDragHandler>(drag, p);
    p.dragging = true;
  }
  // An object that holds both the press and the drag keeps its press, so it can still be clicked
  // at release.
  if (GameObject* press = p.pointerPress.get(); press != nullptr && press != p.pointerDrag.get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(press, p);
    p.eligibleForClick = false;
    p.pointerPress.reset();
    p.rawPointerPress.reset();
  }
  // Read again from the handle, since the handlers above may have destroyed the object.
  if (GameObject* d = p.pointerDrag.get()) ExecuteEvents::Execute<IDragHandler>(d, p);
}

void EventSystem::ProcessRelease(GameObject* hit, bool cancelled) {
  PointerEventData& p = pointer_;
  GameObject* press = p.pointerPress.get();
  if (press != nullptr) ExecuteEvents::Execute<IPointerUpHandler>(press, p);
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  press = p.pointerPress.get();  // the up handler may have destroyed it
  // The press may be a mere pointer-down handler, so it must also equal the click handler found
  // under the release point.
  if (press != nullptr && press == clickHandler && p.eligibleForClick && !cancelled)
    ExecuteEvents::Execute<IPointerClickHandler>(press, p);
  if (GameObject* d = p.pointerDrag.get(); d != nullptr && p.dragging) ExecuteEvents::Execute<IEndDragHandler>(d, p);
  // Copied before the reset, because the next press compares against it.
  p.lastPress = p.pointerPress;
  p.eligibleForClick = false;
  p.pointerPress.reset();
  p.rawPointerPress.reset();
  p.pointerDrag.reset();
  p.dragging = false;
}

void EventSystem::Process() {
  // Ray casts need the canvases laid out as drawn. The last frame's drawing did that; again only when
  // something may have changed since.
  if (!CanvasUpdate::LastRunCurrent()) Canvas::ForceUpdateCanvases();
  std::vector<RaycastResult>& hits = hits_;  // kept between frames
  PointerEventData& p = pointer_;
  if (Input::touchCount() > 0) {
    Touch t = Input::GetTouch(0);
    // A new touch has no earlier position of its own, so its first delta is zero and not the jump
    // from the last touch.
    p.delta = down_ ? t.position - p.position : Vector2::zero;
    p.position = t.position;
    RaycastAll(p, hits);
    p.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* hit = p.pointerCurrentRaycast.gameObject.get();
    bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // A touch first seen after its Began phase still gets a press. One first seen as Ended is
    // pressed and released in the same frame and can click.
    if (t.phase == TouchPhase::Began || !down_) {
      down_ = true;
      ProcessPress(hit);
    }
    if (!released) {
      ProcessMove();
    } else {
      ProcessRelease(hit, t.phase == TouchPhase::Canceled);
      down_ = false;
    }
  } else if (down_) {
    // The touch vanished without an end phase: end it without a click.
    ProcessRelease(nullptr, true);
    down_ = false;
  }

  // Scrolls queued while these run wait for the next frame; both buffers keep their memory.
  std::vector<Scroll>& scrolls = runningScrolls_;
  scrolls.clear();
  scrolls.swap(scrolls_);
  for (const Scroll& s : scrolls) {
    PointerEventData e(this);
    e.position = s.position;
    e.scrollDelta = s.delta;
    RaycastAll(e, hits);
    if (hits.empty()) continue;
    e.pointerCurrentRaycast = hits.front();
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hits.front().gameObject.get(), e);
  }

  scrolls.clear();
  hits.clear();  // drop the handles now

  // Runs after the pointer steps, so an object selected by this frame's press is updated in the
  // same frame.
  if (GameObject* sel = selected_.get()) {
    BaseEventData data(this);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, data);
  }
}

void EventSystem::RunFrame() {
  if (EventSystem* es = current()) es->Process();
}

int EventSystem::InstallHook() { return Engine::Instance().AddHook(FramePhase::UIEvents, RunFrame); }

}  // namespace engine
