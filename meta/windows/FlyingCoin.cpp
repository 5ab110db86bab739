#include "meta/windows/FlyingCoin.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/util/Format.h"
#include "framework/tween/Easing.h"
#include "framework/windows/WindowMgr.h"

using Velk::Utilites::WindowMgr;

void StepFlyingCoin(FlyingCoin& c, float dt, WindowMgr* wndMgr, int32_t& missingSprites) {
  engine::Transform* t = c.tr.get();
  auto face = [&] {
    if (!wndMgr) return;
    const std::string name = WindowMgr::GetCoinsSpriteName(c.coins_index);
    engine::Sprite* sp = wndMgr->GetSpriteCoinsAnimCashe(name);
    if (!sp && missingSprites++ == 0) engine::Log::Error(engine::Format("cant get sprite by name [{0}]", name));
    if (engine::Image* img = c.img.get()) img->sprite = sp;
  };
  if (!c.init) {
    c.init = true;
    if (t) {
      t->gameObject().SetActive(true);
      t->SetPosition(c.start_pos);
      t->SetLocalScale(c.start_scale);
    }
    face();
  }
  c.curtmcoins += dt;
  if (c.curtmcoins >= c.tmcoins) {
    c.curtmcoins -= c.tmcoins;
    c.coins_index = c.coins_index >= 16 ? 1 : c.coins_index + 1;
    face();
  }
  if (c.curtmscale < c.tmscale) {
    c.curtmscale = std::min(c.tmscale, c.curtmscale + dt);
    const float k = c.curtmscale / c.tmscale;
    if (t) t->SetLocalScale(c.start_scale + (engine::Vector3{1.0f, 1.0f, 1.0f} - c.start_scale) * k);
    return;
  }
  c.curtmmove = std::min(c.tmmove, c.curtmmove + dt);
  const float k = Easing::EaseInBack(c.curtmmove / c.tmmove);
  if (t) t->SetPosition(c.start_pos + (c.to_pos - c.start_pos) * k);
}
