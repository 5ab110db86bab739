/*
 * Ties each widget class to the name that window templates use for it, through the engine's
 * component registry.
 */
#include "framework/widgets/WidgetTypes.h"

#include "engine/scene/ClassRegistry.h"
#include "engine/ui/Slider.h"
#include "framework/widgets/BaseButton.h"
#include "framework/widgets/BasePlayerItemText.h"
#include "framework/widgets/ForUIHelper.h"
#include "framework/widgets/GridIndex.h"
#include "framework/widgets/UILocalization.h"
#include "framework/widgets/WrapScroll.h"

void RegisterWidgetTypes() {
  // A static local is initialised once, so repeated calls register nothing more.
  static const bool done = [] {
    using R = engine::ClassRegistry<engine::Component>;
    // These strings are matched against content, so renaming a class must not change its string.
    R::Register<Velk::Utilites::BaseButton>("BaseButton");
    R::Register<Velk::Utilites::BasePlayerItemText>("BasePlayerItemText");
    R::Register<UILocalization>("UILocalization");
    R::Register<CanvasSorter>("CanvasSorter");
    R::Register<GridIndex>("GridIndex");
    R::Register<ForUIHelper>("ForUIHelper");
    R::Register<WrapScroll>("WrapScroll");
    R::Register<WrapScrollItem>("WrapScrollItem");
    return true;
  }();
  (void)done;
}
