/*
 * Turns a pointer click on a window button into a sound and one action chosen by clickActionType.
 * Start hooks the click to OnClick, and Invoke reaches the same method by name, so both routes
 * share the clickOnce guard. The close and message actions depend on the id and window stored
 * earlier by SetParam, while the pause actions flip a sound setting, redraw the Disabled mark and
 * save.
 */
#include "framework/widgets/BaseButton.h"

#include "engine/scene/Messages.h"

#include "framework/core/IPlayerData.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"
#include "framework/windows/WindowMgr.h"

namespace Velk::Utilites {

void BaseButton::SetParam(uint32_t id, engine::ecs::World* world, BaseWindow* obj) {
  wndId = id;
  _world = world;
  wndscr = obj;
}

void BaseButton::Start() {
  engine::EventTrigger* t = gameObject().GetComponent<engine::EventTrigger>();
  if (t == nullptr) t = gameObject().AddComponent<engine::EventTrigger>();
  trigger = t;
  t->AddEntry(engine::EventTriggerType::PointerClick, [this](engine::PointerEventData&) { OnClick(); });
  CheckSoundState();
}

void BaseButton::OnEnable() { CheckSoundState(); }

void BaseButton::CheckSoundState() {
  if (clickActionType != ClickActionType::musicpause && clickActionType != ClickActionType::soundpause) return;
  engine::Transform* disabled = transform().Find("Disabled");
  if (disabled == nullptr) {
    engine::Log::Warning("Disabled go is null");
    return;
  }
  auto* sound = WorldModelLocator::GetModelInstance<SoundMgr>();
  if (sound == nullptr) return;
  const bool on = clickActionType == ClickActionType::musicpause ? sound->IsMusicEnable() : sound->IsSoundEnable();
  // The mark shows the off state: with music enabled, on is true and the child is hidden.
  disabled->gameObject().SetActive(!on);
}

void BaseButton::SaveSettings() {
  if (auto* data = WorldModelLocator::GetModelInterface<IPlayerData>()) data->SaveSettings();
}

bool BaseButton::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<BaseButton> ops{{"OnClick", &BaseButton::OnClick}};
  return ops.Call(*this, op, arg) || engine::Behaviour::Invoke(op, arg);
}

void BaseButton::OnClick() {
  // clicked is set on each accepted click but blocks the next one only when clickOnce is on;
  // SetClicked can use up the click beforehand.
  if (clickOnce && clicked) return;
  CDebug::Log("base button 2");
  clicked = true;
  auto* sound = WorldModelLocator::GetModelInstance<SoundMgr>();
  // The click sound is requested before the switch, so a soundpause click that turns sound off
  // still asks for it under the old setting.
  if (playSound && sound) sound->PlaySound(soundName, 1.0f);
  switch (clickActionType) {
    case ClickActionType::close:
      if (auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>()) wnd->CloseWindow(wndId);
      CDebug::LogFormat("close window id={0}", wndId);
      break;
    case ClickActionType::soundpause:
    case ClickActionType::musicpause: {
      auto* data = WorldModelLocator::GetModelInterface<IPlayerData>();
      // Both objects are needed: flipping just one would leave the playing state and the stored
      // setting apart.
      if (sound == nullptr || data == nullptr) break;
      if (clickActionType == ClickActionType::soundpause) {
        const bool on = !sound->IsSoundEnable();
        sound->SetSoundEnable(on);
        data->SetSoundEnable(on);
      } else {
        const bool on = !sound->IsMusicEnable();
        sound->SetMusicEnable(on);
        data->SetMusicEnable(on);
      }
      // Reads the state back from SoundMgr, so it must follow the Set calls above.
      CheckSoundState();
      data->SaveSettings();
      break;
    }
    case ClickActionType::sendmes:
    case ClickActionType::sendmeswobj: {
      BaseWindow* wnd = wndscr.get();
      if (wnd == nullptr) {
        engine::Log::Warning("base button on click clickOnce no wnd scr");
        break;
      }
      engine::MsgArg arg;
      // sendmes passes an empty argument; sendmeswobj passes this button's object, so the window
      // can tell which button was clicked.
      if (clickActionType == ClickActionType::sendmeswobj) arg = &gameObject();
      // Only the operations the window class lists can be reached from template data.
      if (!wnd->Invoke(messName, arg))
        engine::Log::Error(engine::Format("BaseButton: window {0} has no operation \"{1}\"", wnd->TypeName(), messName));
      break;
    }
    case ClickActionType::none:
    case ClickActionType::cheatlc:
      break;
  }
}

}  // namespace Velk::Utilites
