#pragma once
// The event bus's two entity records: a queued message and a subscription.
#include <any>
#include <cstdint>
#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "framework/events/EventMsgType.h"

// Handler of a message: (sending scene object or null, the message's data).
using EventAction = std::function<void(engine::GameObject* from, const std::any& data)>;

struct SenderEventComponent {
  Velk::Utilites::EventMsgType eventType = Velk::Utilites::EventMsgType::none;
  engine::Ref<engine::GameObject> fromgo;
  // Unset: every receiver of the type. Set but destroyed by delivery time: also every receiver.
  engine::Ref<engine::GameObject> togo;
  std::any data;
};

struct ReceiverEventComponent {
  uint32_t id = 0;
  Velk::Utilites::EventActType actType = Velk::Utilites::EventActType::keep;
  Velk::Utilites::EventMsgType eventType = Velk::Utilites::EventMsgType::none;
  engine::Ref<engine::GameObject> receivergo;
  EventAction action;  // cleared when the subscription is removed
};
