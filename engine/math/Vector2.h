#pragma once
// See Vector.h: Vector2, Vector3, Vector4 and the integer vectors share one header.
#include "engine/math/Vector.h"
