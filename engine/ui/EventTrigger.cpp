/*
 * Keeps a list of callbacks tagged by pointer event type and, when such an event arrives, runs the
 * ones whose type matches. AcceptsEvent looks through the same list on each call, so adding or
 * removing an entry changes its answer at once.
 */
#include "engine/ui/EventTrigger.h"

#include <algorithm>

namespace engine {

std::shared_ptr<EventTrigger::Entry> EventTrigger::AddEntry(EventTriggerType type,
                                                            std::function<void(PointerEventData&)> fn) {
  auto e = std::make_shared<Entry>();
  e->eventID = type;
  // An entry without a function still counts for HasEntry, so the trigger accepts that kind.
  if (fn) e->callback.AddListener(std::move(fn));
  triggers.push_back(e);
  return e;
}

bool EventTrigger::RemoveEntry(const std::shared_ptr<Entry>& entry) {
  auto it = std::find(triggers.begin(), triggers.end(), entry);
  if (it == triggers.end()) return false;
  triggers.erase(it);
  return true;
}

bool EventTrigger::HasEntry(EventTriggerType type) const {
  for (auto& e : triggers)
    if (e && e->eventID == type) return true;
  return false;
}

bool EventTrigger::AcceptsEvent(EventKind kind) const {
  switch (kind) {
    case EventKind::PointerClick: return HasEntry(EventTriggerType::PointerClick);
    case EventKind::PointerDown: return HasEntry(EventTriggerType::PointerDown);
    case EventKind::PointerUp: return HasEntry(EventTriggerType::PointerUp);
    case EventKind::BeginDrag: return HasEntry(EventTriggerType::BeginDrag);
    case EventKind::Drag: return HasEntry(EventTriggerType::Drag);
    case EventKind::EndDrag: return HasEntry(EventTriggerType::EndDrag);
    case EventKind::Scroll: return HasEntry(EventTriggerType::Scroll);
    default: return false;
  }
}

void EventTrigger::Run(EventTriggerType type, PointerEventData& e) {
  // Entries may be added or removed by a callback.
  std::vector<std::shared_ptr<Entry>> snapshot = triggers;
  // The copied pointers keep an entry alive if a callback removes it; it still runs this time,
  // while an added one waits for the next event.
  for (auto& entry : snapshot)
    if (entry && entry->eventID == type) entry->callback.Invoke(e);
}

}  // namespace engine
