#pragma once
// BlurEffect: on a camera's object, blurs what the cameras below it drew before that camera draws its
// own content: the picture is reduced `downsample` times and scaled back with linear filtering over
// `passes` rounds, then laid over with `interpolation` (0..1) as its opacity. Nothing happens at 0.
#include <cstdint>

#include "engine/scene/Behaviour.h"
#include "engine/util/Fields.h"

namespace engine {

class BlurEffect : public Behaviour {
 public:
  float interpolation = 0.0f;
  int32_t downsample = 4;
  int32_t passes = 2;
};

FIELDS(BlurEffect, F(interpolation), F(downsample), F(passes));

}  // namespace engine
