/*
 * Turns text from animation events into sounds and bus messages. Invoke picks the method by
 * operation name; the method parses its argument as an enum name, then calls the manager found
 * through WorldModelLocator. When that manager is not there, a valid name is dropped without a log
 * line.
 */
#include "framework/fx/AnimationHelper.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#if __has_include("framework/sound/SoundMgr.h")
#include "framework/sound/SoundMgr.h"
#define ANIMATION_HELPER_HAS_SOUND 1
#endif

using Velk::Utilites::EventMsgType;

// An allow-list: a newly added message type is refused until it gets a case here.
bool AnimationHelper::MaySend(EventMsgType type) {
  switch (type) {
    case EventMsgType::AddLoadingVal:
    case EventMsgType::MainPanelShowResource:
    case EventMsgType::MainPanelStartResource:
    case EventMsgType::MainPanelUpdateStarChest:
    case EventMsgType::MainPanelShowLevelChestFull:
    case EventMsgType::GameConsoleShowReminder:
      return true;
    default:
      return false;
  }
}

void AnimationHelper::PlaySound(std::string_view sound_str) {
#ifdef ANIMATION_HELPER_HAS_SOUND
  Velk::Utilites::SoundName name{};
  if (engine::EnumParse(sound_str, name)) {
    // The name was valid, so the return below skips the error log whether or not a manager was
    // found.
    if (auto* soundMgr = WorldModelLocator::GetModelInstance<Velk::Utilites::SoundMgr>())
      soundMgr->PlaySound(name, 1.0f);
    return;
  }
#endif
  engine::Log::Error(engine::Format("can't find sound name {0}", std::string(sound_str)));
}

void AnimationHelper::SendEvent(std::string_view event_str) {
  EventMsgType type{};
  if (!engine::EnumParse(event_str, type)) {
    engine::Log::Error(engine::Format("can't find event name {0}", std::string(event_str)));
    return;
  }
  // Checked after parsing, so a misspelt name and a forbidden one log different errors.
  if (!MaySend(type)) {
    engine::Log::Error(engine::Format("event {0} may not be sent by an animation", std::string(event_str)));
    return;
  }
  if (auto* eventMgr = WorldModelLocator::GetModelInstance<Velk::Utilites::EventMgr>())
    eventMgr->AddSender(&gameObject(), nullptr, type, {});
}

bool AnimationHelper::Invoke(std::string_view op, const engine::MsgArg& arg) {
  // Built once and shared by all instances; operations not listed here fall through to the base
  // behaviour.
  static const engine::OpTable<AnimationHelper> ops{{"PlaySound", &AnimationHelper::PlaySound},
                                                    {"SendEvent", &AnimationHelper::SendEvent}};
  return ops.Call(*this, op, arg) || engine::Behaviour::Invoke(op, arg);
}
