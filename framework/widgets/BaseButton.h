#pragma once
// A window button with a click sound and one fixed action. The owning window binds it when it first
// initialises (SetParam). The sendmes actions call an operation of the owning window by name through
// that window class's closed table of named operations (its Invoke override, engine/scene/Messages.h):
// a name the class does not list is logged and does nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ecs/Ecs.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventTrigger.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"
#include "framework/sound/SoundName.h"
#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {

#define CLICK_ACTION_TYPE_VALUES(X) \
  X(none, 0) X(close, 1) X(soundpause, 2) X(musicpause, 3) X(sendmes, 4) X(cheatlc, 5) X(sendmeswobj, 6)
ENGINE_ENUM(ClickActionType, int32_t, CLICK_ACTION_TYPE_VALUES);
#undef CLICK_ACTION_TYPE_VALUES

class BaseButton : public engine::Behaviour, public IWindowButton {
 public:
  ClickActionType clickActionType = ClickActionType::none;
  bool playSound = true;
  SoundName soundName = SoundName::coins;
  std::string messName;
  bool clickOnce = false;
  bool clicked = false;
  bool btn_enabled = true;
  engine::Ref<engine::EventTrigger> trigger;
  uint32_t wndId = 0;
  engine::ecs::World* _world = nullptr;
  engine::Ref<BaseWindow> wndscr;
  std::function<void()> callback;

  void SetParam(uint32_t id, engine::ecs::World* world, BaseWindow* obj) override;
  void Start() override;
  void OnEnable() override;
  void CheckSoundState();
  void OnClick();
  // "OnClick" by name (a tutorial tip passes a tap on this way).
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
  void SetClicked() { clicked = true; }
  void SetEnabled(bool on) { btn_enabled = on; }
  void SetCallback(std::function<void()> action) { callback = std::move(action); }
  void SaveSettings();
};

FIELDS(BaseButton, F(clickActionType), F(playSound), F(soundName), F(messName), F(clickOnce));

}  // namespace Velk::Utilites
