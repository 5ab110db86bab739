#pragma once
// One coin of a coin flight (the main panel's and the challenge lobby's): it waits, grows in at its
// drop point while its face turns, then flies to the counter.
#include <cstdint>

#include "engine/math/Vector3.h"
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

// One frame of a coin past its wait. A missing face sprite is logged once per `missingSprites` count.
void StepFlyingCoin(FlyingCoin& c, float dt, Velk::Utilites::WindowMgr* wndMgr, int32_t& missingSprites);
