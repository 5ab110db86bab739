#pragma once
// All of the engine's maths types: Mathf, Vector2/3/4, Vector2Int/3Int, Quaternion, Matrix4x4, Rect,
// Color, Color32, ColorUtility. Everything is in namespace engine.
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
