/*
 * Makes the interface components and font files known to the engine's registries. RegisterUiTypes
 * runs its body once per process, starting with the rendering types, then adds the components by
 * name and ties the font extensions to LoadFont. LoadFont passes a loaded font on as an asset
 * together with its ownership.
 */
#include "engine/ui/UiTypes.h"

#include "engine/render/RenderTypes.h"
#include "engine/res/Resources.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Font.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
LoadedAsset LoadFont(const std::string& file, const std::string& source) {
  LoadedAsset a;
  std::unique_ptr<Font> f = Font::LoadFile(file, source);
  // The raw pointer must be taken before the move, since f is null afterwards. The owner keeps the
  // font that main points to alive. If LoadFile returns null, both end up empty.
  a.main = f.get();
  a.owner = std::move(f);
  return a;
}
}  // namespace

void RegisterUiTypes() {
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a nested call returns at once instead of registering twice.
  done = true;
  RegisterRenderTypes();
  using R = ClassRegistry<Component>;
  // Each string is the name its component is registered under, so renaming one affects whatever
  // looks the component up by that name.
  R::Register<Canvas>("Canvas");
  R::Register<CanvasScaler>("CanvasScaler");
  R::Register<CanvasRenderer>("CanvasRenderer");
  R::Register<CanvasGroup>("CanvasGroup");
  R::Register<SafeArea>("SafeArea");
  R::Register<Image>("Image");
  R::Register<CircleFill>("CircleFill");
  R::Register<Text>("Text");
  R::Register<TextReveal>("TextReveal");
  R::Register<RectMask2D>("RectMask2D");
  R::Register<Mask>("Mask");
  R::Register<Button>("Button");
  R::Register<Toggle>("Toggle");
  R::Register<Slider>("Slider");
  R::Register<Scrollbar>("Scrollbar");
  R::Register<Dropdown>("Dropdown");
  R::Register<InputField>("InputField");
  R::Register<ScrollRect>("ScrollRect");
  R::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  R::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  R::Register<GridLayoutGroup>("GridLayoutGroup");
  R::Register<ContentSizeFitter>("ContentSizeFitter");
  R::Register<LayoutElement>("LayoutElement");
  R::Register<EventTrigger>("EventTrigger");
  R::Register<GraphicRaycaster>("GraphicRaycaster");
  R::Register<EventSystem>("EventSystem");
  Resources::RegisterLoader(".ttf", LoadFont);
  Resources::RegisterLoader(".otf", LoadFont);
}

}  // namespace engine
