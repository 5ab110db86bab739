#pragma once
// Targets of animation events on a scene object: "PlaySound" with a sound name and "SendEvent" with
// an event-bus message name. Content names only what it may: an unknown sound name, and any message
// outside the small set below, are logged and ignored.
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "framework/events/EventMsgType.h"

class AnimationHelper : public engine::Behaviour {
 public:
  // Presentation cues only (interface refreshes an animation may trigger when it reaches a frame);
  // messages that drive start-up, loading, saving, the match or the story are never sent from content.
  static bool MaySend(Velk::Utilites::EventMsgType type);

  void PlaySound(std::string_view sound_str);
  void SendEvent(std::string_view event_str);

  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
};
