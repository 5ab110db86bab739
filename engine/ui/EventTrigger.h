#pragma once
// EventTrigger: callbacks per pointer event kind, added and removed at run time. It takes only the
// kinds it has entries for, so a trigger with just a click entry does not keep a drag from reaching
// the scroll view around it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/Event.h"
#include "engine/ui/EventData.h"
#include "engine/util/Enum.h"

namespace engine {

#define ENGINE_EVENT_TRIGGER_TYPE(X) \
  X(PointerClick, 0) X(PointerDown, 1) X(PointerUp, 2) X(BeginDrag, 3) X(Drag, 4) X(EndDrag, 5) X(Scroll, 6)
ENGINE_ENUM(EventTriggerType, int32_t, ENGINE_EVENT_TRIGGER_TYPE);

class EventTrigger : public Behaviour,
                     public IPointerClickHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    Event<PointerEventData&> callback;
  };
  std::vector<std::shared_ptr<Entry>> triggers;

  std::shared_ptr<Entry> AddEntry(EventTriggerType type, std::function<void(PointerEventData&)> fn);
  // False when the entry is not in this trigger.
  bool RemoveEntry(const std::shared_ptr<Entry>& entry);
  bool HasEntry(EventTriggerType type) const;

  bool AcceptsEvent(EventKind kind) const override;
  void OnPointerClick(PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
  void OnPointerDown(PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
  void OnBeginDrag(PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }
  void OnScroll(PointerEventData& e) override { Run(EventTriggerType::Scroll, e); }

 private:
  void Run(EventTriggerType type, PointerEventData& e);
};

}  // namespace engine
