/*
 * Keeps subscriptions and queued messages as entities in the world. Receivers are found by walking
 * the filter from its end, so the latest match wins, and every removal goes through Remove. With a
 * null world the filters stay null, and the public methods return before touching them.
 */
#include "framework/events/EventMgr.h"

#include "engine/core/Log.h"

namespace Velk::Utilites {

using engine::ecs::Entity;
using engine::ecs::NoEntity;

EventMgr::EventMgr(engine::ecs::World* world) : BaseMgr(world) {
  if (_world) {
    _receivers = &_world->GetFilter<ReceiverEventComponent>();
    _senders = &_world->GetFilter<SenderEventComponent>();
  }
}

// A filter can still list an entity whose record is already removed, so each walk tests this
// before reading the record.
bool EventMgr::Live(Entity e) const { return _world->Has<ReceiverEventComponent>(e); }

ReceiverEventComponent* EventMgr::AddReceiver(engine::GameObject* go, EventMsgType type, EventAction action) {
  if (!_world) return nullptr;
  if (go) {
    Entity found = FindReceiver(go, type);
    if (found != NoEntity) {
      auto* rec = _world->TryGet<ReceiverEventComponent>(found);
      // Only the handler changes; the id and the place in the delivery order stay as they were.
      rec->action = std::move(action);
      return rec;
    }
  }
  Entity e = _world->NewEntity();
  auto& rec = *_world->Add<ReceiverEventComponent>(e);
  // Incremented first, so ids start at 1 and a record's default 0 matches no subscription.
  rec.id = ++eventId;
  rec.actType = EventActType::keep;
  rec.eventType = type;
  rec.receivergo = go;
  rec.action = std::move(action);
  // The new receiver takes part in the very next delivery, even one later in this step.
  _world->ProcessDelayedUpdates();
  // Looked up again instead of returning rec, since applying the updates may move the record.
  return _world->TryGet<ReceiverEventComponent>(e);
}

Entity EventMgr::FindReceiver(engine::GameObject* go, EventMsgType type) {
  for (int i = _receivers->Count() - 1; i >= 0; --i) {
    Entity e = _receivers->GetEntity(i);
    if (!Live(e)) continue;
    auto& rec = _receivers->Get<ReceiverEventComponent>(i);
    // With a null go this also matches a subscription whose object has since been destroyed.
    if (rec.eventType == type && rec.receivergo.get() == go) return e;
  }
  return NoEntity;
}

Entity EventMgr::FindReceiver(uint32_t id) {
  for (int i = _receivers->Count() - 1; i >= 0; --i) {
    Entity e = _receivers->GetEntity(i);
    if (!Live(e)) continue;
    if (_receivers->Get<ReceiverEventComponent>(i).id == id) return e;
  }
  return NoEntity;
}

void EventMgr::Remove(Entity e) {
  auto* rec = _world->TryGet<ReceiverEventComponent>(e);
  if (!rec) return;
  rec->receivergo.reset();
  // A handler may be removing itself while it runs: delivery calls a copy, so this is safe.
  rec->action = nullptr;
  _world->DelEntity(e);
}

void EventMgr::RemoveReceiver(engine::GameObject* go, EventMsgType type) {
  if (!_world) return;
  Entity e = FindReceiver(go, type);
  if (e != NoEntity) Remove(e);
}

void EventMgr::RemoveReceiver(uint32_t id) {
  if (!_world) return;
  Entity e = FindReceiver(id);
  if (e != NoEntity) Remove(e);
}

void EventMgr::RemoveReceiver(engine::GameObject* go) {
  // A null go would match every subscription without a live object and remove them all, so it is
  // refused.
  if (!_world || !go) return;
  // Backward, so an at-once removal (world unlocked) only shifts entries already walked.
  for (int i = _receivers->Count() - 1; i >= 0; --i) {
    // The count may have shrunk since the loop began; an index now past the end is skipped.
    if (i >= _receivers->Count()) continue;
    Entity e = _receivers->GetEntity(i);
    if (!Live(e)) continue;
    if (_receivers->Get<ReceiverEventComponent>(i).receivergo.get() == go) Remove(e);
  }
}

SenderEventComponent* EventMgr::AddSender(engine::GameObject* fromgo, engine::GameObject* togo, EventMsgType type,
                                          std::any data) {
  // Unlike AddReceiver, nothing here forces the pending updates through, so a message sent during
  // delivery waits for the next frame.
  if (!_world) return nullptr;
  Entity e = _world->NewEntity();
  auto& msg = *_world->Add<SenderEventComponent>(e);
  msg.eventType = type;
  msg.fromgo = fromgo;
  msg.togo = togo;
  msg.data = std::move(data);
  return &msg;
}

}  // namespace Velk::Utilites
