#pragma once
// One coin of a coin flight (the main panel's and the challenge lobby's): it waits, grows in at its
// drop point while its face turns, then flies to the counter.
#include <array>
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"

namespace Velk::Utilites {
class WindowMgr;
}

struct FlyingCoin {
  engine::Ref<engine::Transform> tr;
  engine::Ref<engine::Image> img;
  bool active = false, init = false;
  int32_t coins_index = 1;
  float tmcoins = 0.04f, curtmcoins = 0.0f;
  float tmwait = 0.0f, curtmwait = 0.0f;
  float tmmove = 1.5f, curtmmove = 0.0f;
  float tmscale = 0.25f, curtmscale = 0.0f;
  engine::Vector3 start_scale, start_pos, to_pos;
};

// The 16 faces of a turning coin, taken from the window manager's coin atlas once, so a face change
// is an index rather than a name built and looked up.
struct FlyingCoinFaces {
  static constexpr int32_t kFaces = 16;
  std::array<engine::Ref<engine::Sprite>, kFaces + 1> sprite{};  // by face index, 1..16
  bool taken = false;
  void Take(Velk::Utilites::WindowMgr* wndMgr);
};

// The flight's state of a coin back to its start, keeping its object and image: a pool of coins is
// made once and flies again and again.
void ResetFlyingCoin(FlyingCoin& c);

// One frame of a coin past its wait. A missing face sprite is logged once per `missingSprites` count.
void StepFlyingCoin(FlyingCoin& c, float dt, const FlyingCoinFaces& faces, int32_t& missingSprites);
