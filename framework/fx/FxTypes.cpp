/*
 * Binds class names used by content to behaviour types, so a changed string breaks the content
 * that names it.
 */
#include "framework/fx/FxTypes.h"

#include "engine/scene/ClassRegistry.h"
#include "framework/fx/AnimationHelper.h"
#include "framework/fx/AnimationPlay.h"
#include "framework/fx/FXSpriteShiny.h"
#include "framework/fx/MatColor.h"
#include "framework/fx/SmallBehaviours.h"

void RegisterFxTypes() {
  // The static's initialiser runs the lambda on the first call only, so repeated calls register
  // nothing twice.
  static const bool done = [] {
    using R = engine::ClassRegistry<engine::Component>;
    R::Register<FXSpriteShiny>("FXSpriteShiny");
    R::Register<AnimationHelper>("AnimationHelper");
    R::Register<AnimationPlay>("AnimationPlay");
    R::Register<MatColor>("MatColor");
    R::Register<ParticleRandomSeed>("ParticleRandomSeed");
    R::Register<IK_CC>("IK_CC");
    R::Register<SpriteSwiming>("SpriteSwiming");
    return true;
  }();
  (void)done;
}
