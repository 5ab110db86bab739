/*
 * Registers the sample's types, instantiates its template and reacts to clicks on its button.
 * LoadSampleScene registers before it loads; later Start attaches OnClick to the button and
 * OnDestroy detaches it. The references are optional: a missing one skips its part of the
 * reaction.
 */
#include "engine/backend/SampleScene.h"

#include "engine/anim/AnimTypes.h"
#include "engine/core/Log.h"
#include "engine/res/Resources.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/UiTypes.h"
#include "engine/util/Format.h"

namespace engine {

void SampleClickCounter::Start() {
  if (Image* img = image.get()) normalColor_ = img->color;
  if (Button* b = button.get()) listener_ = b->onClick.AddListener([this] { OnClick(); });
}

void SampleClickCounter::OnDestroy() {
  // The listener captures this, so it must go before the component does.
  if (Button* b = button.get()) b->onClick.RemoveListener(listener_);
}

void SampleClickCounter::OnClick() {
  ++clicks_;
  if (Text* t = label.get()) t->text = Format(format, clicks_);
  // Click 1 is odd and shows pressedColor; click 2 brings back the colour saved in Start.
  if (Image* img = image.get()) img->color = clicks_ % 2 == 1 ? pressedColor : normalColor_;
  if (AudioSource* s = sound.get()) s->PlayOneShot(s->clip.get());
}

void RegisterSampleTypes() {
  RegisterUiTypes();
  RegisterAnimTypes();
  RegisterAudioTypes();
  ClassRegistry<Component>::Register<SampleClickCounter>("SampleClickCounter");
}

GameObject* LoadSampleScene() {
  RegisterSampleTypes();
  auto* tmpl = Resources::Load<GameObject>(SampleClickCounter::kTemplate);
  if (tmpl == nullptr) {
    Log::Error(std::string("can't load the sample scene \"") + SampleClickCounter::kTemplate + "\"");
    return nullptr;
  }
  GameObject* root = Instantiate(*tmpl);
  if (root) root->name = "SdlSample";
  return root;
}

}  // namespace engine
