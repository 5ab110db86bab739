#pragma once
// The event bus's manager. Senders only queue a message (an entity); EventProcessing, the last
// system of the frame, delivers and deletes them. Main thread only.
//
// Delivery order: queued messages from the last queued to the first; for each, receivers from the
// latest registered to the earliest. A message without a target (or whose target object has been
// destroyed by delivery time) reaches every receiver of its type; a message with a live target only
// that object's receiver. Messages sent while delivering arrive in the next frame.
// Record pointers returned here are valid until the record's removal is applied; keep ids across frames.
#include <any>
#include <cstdint>

#include "engine/ecs/Ecs.h"
#include "framework/core/BaseMgr.h"
#include "framework/events/EventComponents.h"

namespace Velk::Utilites {

class EventMgr : public BaseMgr {
 public:
  explicit EventMgr(engine::ecs::World* world);

  // With an object: one subscription per object and type; subscribing again replaces the handler.
  // Without: a new subscription each time, which receives only messages without a target.
  ReceiverEventComponent* AddReceiver(engine::GameObject* go, EventMsgType type, EventAction action);

  // The subscription of go to type (with null: the last one without a live object).
  void RemoveReceiver(engine::GameObject* go, EventMsgType type);
  void RemoveReceiver(uint32_t id);
  void RemoveReceiver(const ReceiverEventComponent& rec) { RemoveReceiver(rec.id); }
  // Every subscription of go.
  void RemoveReceiver(engine::GameObject* go);

  SenderEventComponent* AddSender(engine::GameObject* fromgo, engine::GameObject* togo, EventMsgType type,
                                  std::any data = {});
  SenderEventComponent* AddSender(engine::GameObject* fromgo, EventMsgType type, std::any data = {}) {
    return AddSender(fromgo, nullptr, type, std::move(data));
  }

  uint32_t eventId = 0;

 private:
  // Searched from the end of the receiver list; NoEntity when absent.
  engine::ecs::Entity FindReceiver(engine::GameObject* go, EventMsgType type);
  engine::ecs::Entity FindReceiver(uint32_t id);
  void Remove(engine::ecs::Entity e);
  bool Live(engine::ecs::Entity e) const;

  engine::ecs::Filter* _receivers = nullptr;
  engine::ecs::Filter* _senders = nullptr;
};

}  // namespace Velk::Utilites
