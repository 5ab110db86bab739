#pragma once
// The world's systems in their frame slots: every stub has been replaced by its real system; this
// header gathers them for the world's list.
#include <memory>
#include <vector>

#include "engine/ecs/Ecs.h"
#include "framework/core/IEcsChildRunSystem.h"
#include "framework/core/TypeNames.h"
// Real systems that replaced their stubs.
#include "data/system/DataProcessing.h"
#include "framework/load/LoadProcessing.h"
#include "framework/localization/LocalizationProcessing.h"
#include "framework/sound/SoundProcessing.h"
#include "framework/tween/TweenProcessing.h"
#include "framework/windows/WndProcessing.h"
#include "match/views/ViewChildProcessing.h"

#include "match/touch/TouchChildProcessing.h"  // the real touch child replaced its stub

// The real game, intro and outro systems, the card-move and blur children replaced their stubs.
#include "match/blur/BlurLevelChildProcessing.h"
#include "match/game/FieldShowHide.h"
#include "match/game/GameProcessing.h"
#include "meta/camera/CameraScrollProcessing.h"  // the real map camera
#include "meta/location/LocationProcessing.h"    // the real location system
