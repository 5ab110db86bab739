/*
 * Keeps a text label in step with a player's item count by polling two ECS filters. OnEnable draws
 * the first value; OnUpdate then checks infinity records first, refresh records second, and
 * finally advances a running count. While counting, last_value is the number on screen and
 * show_value the target; SetNumberText makes them equal, which ends the count.
 */
#include "framework/widgets/BasePlayerItemText.h"

#include <algorithm>
#include <cmath>

#include "framework/core/IPlayerData.h"
#include "engine/device/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Format.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/windows/WndParkedTypes.h"

namespace Velk::Utilites {

void BasePlayerItemText::Init() {
  text = gameObject().GetComponent<engine::Text>();
  if (engine::ecs::World* world = WorldMgr::GetWorld()) {
    _refresh = &world->GetFilter<::UIDataRefreshComponent>();
    _infinity = &world->GetFilter<::UIDataInfinityComponent>();
  }
  dataMgr = WorldModelLocator::GetModelInterface<IPlayerData>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  infinityset = false;
  init = true;
}

void BasePlayerItemText::OnEnable() {
  if (!init) Init();
  // The localisation handler writes the number even during infinity; it also clears infinityset,
  // so the next OnUpdate puts the sign back.
  if (eventMgr)
    eventMgr->AddReceiver(&gameObject(), EventMsgType::NewLocalizationReady,
                          [this](engine::GameObject*, const std::any&) { SetNumberText(); });
  if (HasInfinity()) SetInfinityText();
  else SetNumberText();
}

void BasePlayerItemText::OnDisable() {
  if (eventMgr) eventMgr->RemoveReceiver(&gameObject());
}

bool BasePlayerItemText::HasInfinity() const {
  if (_infinity == nullptr) return false;
  for (int i = _infinity->Count() - 1; i >= 0; --i)
    if (_infinity->Get<::UIDataInfinityComponent>(i).itemtype == itemtype) return true;
  return false;
}

int32_t BasePlayerItemText::ItemCount() const { return dataMgr ? dataMgr->GetPlayerItemCount(itemtype) : 0; }

void BasePlayerItemText::Show(const std::string& value) {
  if (engine::Text* t = text.get()) t->text = value;
}

std::string BasePlayerItemText::GetLabelText(int32_t count) const {
  const std::string& format = textTemplate.empty() ? std::string("{0}") : textTemplate;
  // The first entry with this count decides; an empty text there falls back to the number. With
  // template "x{0}" and the text "none" for count 0, 0 gives "xnone" and 3 gives "x3".
  for (const TextInfo& info : textarr) {
    if (info.count != count) continue;
    if (!info.text.empty()) return engine::Format(format, info.text);
    break;
  }
  return engine::Format(format, count);
}

void BasePlayerItemText::SetNumberText() {
  const int32_t value = ItemCount();
  Show(GetLabelText(value));
  last_value = show_value = value;
  dir_val = 1;
  // The sign is off now: a later infinity record must bring it back.
  infinityset = false;
}

void BasePlayerItemText::SetInfinityText() {
  infinityset = true;
  Show("\xE2\x88\x9E");
}

void BasePlayerItemText::OnUpdate() {
  if (!init) return;
  if (HasInfinity()) {
    if (!infinityset) SetInfinityText();
    return;
  }
  if (_refresh) {
    for (int i = _refresh->Count() - 1; i >= 0; --i) {
      if (_refresh->Get<::UIDataRefreshComponent>(i).itemtype != itemtype) continue;
      if (isCounter) PrepareCount();
      else SetNumberText();
      break;
    }
  }
  RunCount();
}

void BasePlayerItemText::PrepareCount() {
  const int32_t target = ItemCount();
  if (target > show_value) {
    dir_val = 1;
    // A rise holds the old number for half a second before RunCount starts stepping.
    tmwait = 0.5f;
    curtmwait = 0.0f;
  } else {
    dir_val = -1;
  }
  show_value = target;
  const float smooth = engine::Time::smoothDeltaTime();
  // Spreads the change over about a quarter of a second of frames: at 0.02 s per frame that is 12
  // steps, so 100 to 160 moves by 5. A zero smooth time gives one step.
  int32_t steps = smooth > 0.0f ? static_cast<int32_t>(std::floor(0.25f / smooth)) : 1;
  steps = std::max(steps, 1);
  delta_value = (show_value - last_value) / steps;
  // Integer division may give 0, as with 3 / 12; a step of at least 1 towards the target keeps the
  // count moving.
  if (dir_val > 0) delta_value = std::max(delta_value, 1);
  else delta_value = std::min(delta_value, -1);
}

void BasePlayerItemText::RunCount() {
  if (!isCounter) return;
  const bool short_of = dir_val > 0 ? last_value < show_value : last_value > show_value;
  if (!short_of) return;
  if (curtmwait < tmwait) {
    curtmwait += engine::Time::deltaTime();
    if (curtmwait < tmwait) return;
  }
  last_value += delta_value;
  last_value = dir_val > 0 ? std::min(last_value, show_value) : std::max(last_value, show_value);
  Show(GetLabelText(last_value));
}

}  // namespace Velk::Utilites
