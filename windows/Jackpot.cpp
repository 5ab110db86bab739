/*
 * Shows the coin sum, starts the coin flight and then leaves on its own timers. The sum must be
 * set before Init, which writes the label once. BeforeCloseCheck returns ready_to_close, so the
 * flag decides when the window may go.
 */
#include "windows/Jackpot.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "field/GameFieldInfo.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"

using namespace Velk::Utilites;

void Jackpot::Init(bool fistTime) {
  if (!fistTime) return;
  engine::Transform* label = GetWidget("Center/Coin/Text");
  if (auto* text = label ? label->gameObject().GetComponent<engine::Text>() : nullptr)
    text->text = std::to_string(user_coins);
  CoinsShow(label);
  if (!tweenMgr) {
    // Without tweens there is no timer to wait for: the window may go at once.
    ready_to_close = true;
    return;
  }
  // The shrink takes 0.2 s from 1.8 s on, so it ends at 2.0 s, just as the next timer closes the
  // window.
  tweenMgr->Wait(1.8f, &gameObject(), [this] {
    if (engine::Transform* body = bodytr.get()) tweenMgr->Scale(body, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, 0.2f, true);
  });
  tweenMgr->Wait(2.0f, &gameObject(), [this] {
    // Raised before the close is asked for, or BeforeCloseCheck would still say no.
    ready_to_close = true;
    CloseWindow();
  });
}

void Jackpot::CoinsShow(engine::Transform* label) {
  auto* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  GameFieldInfo* field = match ? match->GetFieldInfo() : nullptr;
  if (!label || !field || !wndMgr) {
    engine::Log::Warning("Jackpot: no coin label or running field, the coins do not fly");
    return;
  }
  // The flight starts at the label, whose world position is converted to UI space first.
  const engine::Vector3 p = wndMgr->WorldToUISpace(label->position());
  field->CreateComboCoinsWnd(p.x, p.y, 0.7f);
}
