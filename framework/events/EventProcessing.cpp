#include "framework/events/EventProcessing.h"

#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventComponents.h"
#include "framework/events/EventMgr.h"
#include "framework/windows/GameEditorPosComponent.h"

namespace Velk::Utilites {

using engine::ecs::Entity;

void EventProcessing::Init(engine::ecs::World& world) {
  _world = &world;
  _receivers = &world.GetFilter<ReceiverEventComponent>();
  _senders = &world.GetFilter<SenderEventComponent>();
  _editorPosFilter = &world.GetFilter<GameEditorPosComponent>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
}

void EventProcessing::Run() {
  if (!_world) return;
  // Messages queued by handlers are appended behind the walk (or only listed after it) and wait
  // for the next frame.
  for (auto c = _senders->Backward(); c.Next();) {
    Entity e = c.GetEntity();
    if (!_world->Has<SenderEventComponent>(e)) continue;
    Deliver(e);
    if (auto* msg = _world->TryGet<SenderEventComponent>(e)) msg->eventType = EventMsgType::none;
  }

  for (auto c = _senders->Backward(); c.Next();) {
    Entity e = c.GetEntity();
    auto* msg = _world->TryGet<SenderEventComponent>(e);
    if (!msg || msg->eventType != EventMsgType::none) continue;
    msg->togo.reset();
    msg->data.reset();
    msg->fromgo.reset();
    _world->DelEntity(e);
  }

  for (auto c = _editorPosFilter->Backward(); c.Next();) {
    Entity e = c.GetEntity();
    auto* req = _world->TryGet<GameEditorPosComponent>(e);
    if (req && req->is_field_pos && req->is_game_console_pos) _world->Del<GameEditorPosComponent>(e);
  }
}

void EventProcessing::Deliver(Entity message) {
  // Message records never move and only this system removes them, so the data stays put while
  // handlers queue messages or change receivers. Handlers are called through copies, since one
  // may remove its own subscription.
  const auto& msg = *_world->TryGet<SenderEventComponent>(message);
  const EventMsgType type = msg.eventType;
  engine::GameObject* target = msg.togo.get();
  const std::any& data = msg.data;

  for (auto c = _receivers->Backward(); c.Next();) {
    auto* rec = _world->TryGet<ReceiverEventComponent>(c.GetEntity());
    if (!rec || !rec->action || rec->eventType != type) continue;
    if (target == nullptr) {
      EventAction action = rec->action;
      action(msg.fromgo.get(), data);
    } else if (rec->receivergo.get() == target) {
      EventAction action = rec->action;
      action(msg.fromgo.get(), data);
      break;
    }
  }
}

}  // namespace Velk::Utilites
