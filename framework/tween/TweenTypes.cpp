/*
 * Registers the tween components by name and then the effect types.
 */
#include "framework/tween/TweenTypes.h"

#include "engine/scene/ClassRegistry.h"
#include "framework/fx/FxTypes.h"
#include "framework/tween/PanelTween.h"
#include "framework/tween/TweenBaseHelp.h"

void RegisterTweenTypes() {
  // A local static is initialised once, so repeated calls do not register these names again;
  // RegisterFxTypes is still called each time.
  static const bool done = [] {
    using R = engine::ClassRegistry<engine::Component>;
    R::Register<PanelTween>("PanelTween");
    R::Register<TweenPosHelp>("TweenPosHelp");
    R::Register<TweenRotateHelp>("TweenRotateHelp");
    R::Register<TweenScaleHelp>("TweenScaleHelp");
    return true;
  }();
  (void)done;
  RegisterFxTypes();
}
