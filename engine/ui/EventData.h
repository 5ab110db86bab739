#pragma once
// Pointer events of the interface: the event data, the ray-cast hit, the handler interfaces a
// behaviour implements to receive events, and ExecuteEvents, which delivers an event to the handlers
// of one object or of the nearest object up the tree that has one.
//
// Screen positions are pixels with the origin at the lower-left corner of the screen.
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Camera;
class EventSystem;
class GraphicRaycaster;

struct RaycastResult {
  Ref<GameObject> gameObject;  // the graphic's object
  Ref<GraphicRaycaster> module;
  float distance = 0.0f;
  int32_t depth = -1;          // the graphic's draw index: higher is nearer the viewer
  int32_t sortingOrder = 0;    // of the graphic's canvas
  Vector2 screenPosition;
  Vector3 worldPosition;
  int32_t index = 0;           // place in the sorted list
  bool isValid() const { return gameObject.get() != nullptr; }
  void Clear() { *this = RaycastResult{}; }
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
  virtual ~BaseEventData() = default;
  EventSystem* eventSystem = nullptr;
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }

 private:
  bool used_ = false;
};

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };
  using BaseEventData::BaseEventData;

  int32_t pointerId = 0;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Vector2 scrollDelta;
  Ref<GameObject> pointerEnter;
  Ref<GameObject> pointerPress;     // the object that gets the click
  Ref<GameObject> rawPointerPress;  // the object under the press, handler or not
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;      // the object that gets the drag
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int32_t clickCount = 0;
  float clickTime = 0.0f;
  InputButton button = InputButton::Left;

  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
  bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
  // The cameras the current and the press hit were cast through (null for an overlay canvas).
  const Camera* enterEventCamera() const;
  const Camera* pressEventCamera() const;
};

// ---- handler interfaces ----
// Every kind of event a handler can take; an object may say per kind whether it wants it now.
enum class EventKind {
  PointerDown, PointerUp, PointerClick, InitializePotentialDrag, BeginDrag, Drag, EndDrag, Scroll,
  Select, Deselect, UpdateSelected
};

class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
  // False makes the event pass this handler by (an event trigger without an entry for that kind).
  virtual bool AcceptsEvent(EventKind) const { return true; }
};

#define ENGINE_POINTER_HANDLER(Interface, Kind, Method, DataType)                       \
  class Interface : public virtual IEventSystemHandler {                                \
   public:                                                                              \
    static constexpr EventKind kKind = EventKind::Kind;                                 \
    virtual void Method(DataType& eventData) = 0;                                       \
    static void Dispatch(Interface& h, BaseEventData& d) { h.Method(static_cast<DataType&>(d)); } \
  }

ENGINE_POINTER_HANDLER(IPointerDownHandler, PointerDown, OnPointerDown, PointerEventData);
ENGINE_POINTER_HANDLER(IPointerUpHandler, PointerUp, OnPointerUp, PointerEventData);
ENGINE_POINTER_HANDLER(IPointerClickHandler, PointerClick, OnPointerClick, PointerEventData);
ENGINE_POINTER_HANDLER(IInitializePotentialDragHandler, InitializePotentialDrag, OnInitializePotentialDrag,
                       PointerEventData);
ENGINE_POINTER_HANDLER(IBeginDragHandler, BeginDrag, OnBeginDrag, PointerEventData);
ENGINE_POINTER_HANDLER(IDragHandler, Drag, OnDrag, PointerEventData);
ENGINE_POINTER_HANDLER(IEndDragHandler, EndDrag, OnEndDrag, PointerEventData);
ENGINE_POINTER_HANDLER(IScrollHandler, Scroll, OnScroll, PointerEventData);
ENGINE_POINTER_HANDLER(ISelectHandler, Select, OnSelect, BaseEventData);
ENGINE_POINTER_HANDLER(IDeselectHandler, Deselect, OnDeselect, BaseEventData);
ENGINE_POINTER_HANDLER(IUpdateSelectedHandler, UpdateSelected, OnUpdateSelected, BaseEventData);

#undef ENGINE_POINTER_HANDLER

namespace ExecuteEvents {

namespace detail {
// Handlers of type H on `target` that are awake, enabled and on an active object, and want the event.
template <class H>
void CollectHandlers(GameObject* target, std::vector<Ref<Component>>& out) {
  out.clear();
  if (target == nullptr || !target->activeInHierarchy()) return;
  for (auto& c : target->components()) {
    auto* h = dynamic_cast<H*>(c.get());
    if (h == nullptr) continue;
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b != nullptr && !b->isActiveAndEnabled()) continue;
    if (!h->AcceptsEvent(H::kKind)) continue;
    out.emplace_back(c.get());
  }
}
}  // namespace detail

// True when `target` has a handler of type H that takes the event now.
template <class H>
bool CanHandle(GameObject* target) {
  std::vector<Ref<Component>> handlers;
  detail::CollectHandlers<H>(target, handlers);
  return !handlers.empty();
}

// Calls every H handler on `target` (all of them: a button and an event trigger both get a click).
// True when there was one.
template <class H>
bool Execute(GameObject* target, BaseEventData& data) {
  std::vector<Ref<Component>> handlers;
  detail::CollectHandlers<H>(target, handlers);
  for (auto& r : handlers) {
    // A handler may destroy the others (or its own object) while it runs.
    if (auto* c = r.get()) H::Dispatch(*dynamic_cast<H*>(c), data);
  }
  return !handlers.empty();
}

// The nearest object from `start` up the tree with an H handler; nullptr when none.
template <class H>
GameObject* GetEventHandler(GameObject* start) {
  for (GameObject* g = start; g != nullptr;) {
    if (CanHandle<H>(g)) return g;
    Transform* p = g->transform().parent();
    g = p ? &p->gameObject() : nullptr;
  }
  return nullptr;
}

// Executes on the nearest handler up the tree; returns the object that handled it, or nullptr.
template <class H>
GameObject* ExecuteHierarchy(GameObject* start, BaseEventData& data) {
  GameObject* g = GetEventHandler<H>(start);
  if (g != nullptr) Execute<H>(g, data);
  return g;
}

}  // namespace ExecuteEvents

}  // namespace engine
