#pragma once
// Where content sits inside a rectangle: text alignment and a layout group's child alignment.
#include <cstdint>

#include "engine/util/Enum.h"

namespace engine {

#define ENGINE_TEXT_ANCHOR(X)                                                                         \
  X(UpperLeft, 0) X(UpperCenter, 1) X(UpperRight, 2) X(MiddleLeft, 3) X(MiddleCenter, 4) X(MiddleRight, 5) \
  X(LowerLeft, 6) X(LowerCenter, 7) X(LowerRight, 8)
ENGINE_ENUM(TextAnchor, int32_t, ENGINE_TEXT_ANCHOR);

// 0 / 0.5 / 1 along x (left to right) and along y measured from the top (upper to lower).
inline float AnchorX(TextAnchor a) { return static_cast<float>(static_cast<int32_t>(a) % 3) * 0.5f; }
inline float AnchorFromTop(TextAnchor a) { return static_cast<float>(static_cast<int32_t>(a) / 3) * 0.5f; }

}  // namespace engine
