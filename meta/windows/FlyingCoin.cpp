/*
 * Steps one coin through its flight, a frame per call. The caller counts the coin's wait and then
 * calls StepFlyingCoin, which shows the coin, turns its face, grows it and, once grown, moves it.
 * The faces must be taken first, or the coin's image stays as it is. ResetFlyingCoin readies the
 * same object for another flight.
 */
#include "meta/windows/FlyingCoin.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/util/Format.h"
#include "framework/tween/Easing.h"
#include "framework/windows/WindowMgr.h"

using Velk::Utilites::WindowMgr;

namespace {
// The faces' names, built once: a face change builds no string.
const std::string& FaceName(int32_t index) {
  // Slot 0 stays empty so that a face index, 1 to 16, is used without an offset.
  static const std::array<std::string, FlyingCoinFaces::kFaces + 1> names = [] {
    std::array<std::string, FlyingCoinFaces::kFaces + 1> n;
    for (int32_t i = 1; i <= FlyingCoinFaces::kFaces; ++i) n[static_cast<size_t>(i)] = WindowMgr::GetCoinsSpriteName(i);
    return n;
  }();
  return names[static_cast<size_t>(std::clamp(index, 1, FlyingCoinFaces::kFaces))];
}

template <class FaceOf>
void Step(FlyingCoin& c, float dt, FaceOf faceOf, int32_t& missingSprites) {
  engine::Transform* t = c.tr.get();
  auto face = [&] {
    bool known = true;
    engine::Sprite* sp = faceOf(c.coins_index, known);
    if (!known) return;
    if (!sp && missingSprites++ == 0)
      engine::Log::Error(engine::Format("cant get sprite by name [{0}]", FaceName(c.coins_index)));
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
    // The remainder is kept, so uneven frames don't slow the turning: 0.05 against 0.04 carries
    // 0.01 over.
    c.curtmcoins -= c.tmcoins;
    c.coins_index = c.coins_index >= FlyingCoinFaces::kFaces ? 1 : c.coins_index + 1;
    face();
  }
  if (c.curtmscale < c.tmscale) {
    c.curtmscale = std::min(c.tmscale, c.curtmscale + dt);
    const float k = c.curtmscale / c.tmscale;
    if (t) t->SetLocalScale(c.start_scale + (engine::Vector3{1.0f, 1.0f, 1.0f} - c.start_scale) * k);
    return;
  }
  c.curtmmove = std::min(c.tmmove, c.curtmmove + dt);
  // EaseInBack dips below 0 first, so the coin draws back a little before it flies.
  const float k = Easing::EaseInBack(c.curtmmove / c.tmmove);
  if (t) t->SetPosition(c.start_pos + (c.to_pos - c.start_pos) * k);
}
}  // namespace

void FlyingCoinFaces::Take(WindowMgr* wndMgr) {
  if (!wndMgr) return;
  for (int32_t i = 1; i <= kFaces; ++i) sprite[static_cast<size_t>(i)] = wndMgr->GetSpriteCoinsAnimCashe(FaceName(i));
  taken = true;
}

void ResetFlyingCoin(FlyingCoin& c) {
  // Fresh defaults also clear active, the wait and the positions; the caller sets them again.
  FlyingCoin fresh;
  fresh.tr = c.tr;
  fresh.img = c.img;
  c = fresh;
}

void StepFlyingCoin(FlyingCoin& c, float dt, const FlyingCoinFaces& faces, int32_t& missingSprites) {
  Step(
      c, dt,
      [&](int32_t index, bool& known) -> engine::Sprite* {
        known = faces.taken;
        return faces.sprite[static_cast<size_t>(std::clamp(index, 1, FlyingCoinFaces::kFaces))].get();
      },
      missingSprites);
}
