#pragma once
// The backend's sample scene (the template "Samples/SdlSample": a camera, a canvas with an image,
// texts and a button, an event system) and the one behaviour it needs: SampleClickCounter counts the
// clicks of its button, writes the count into its label with `format` ("{0}" is the count), swaps the
// button's colour with `pressedColor` and plays the clip of its `sound` source once at each click. It
// shows that a window draws, lays out, sounds and answers the mouse; the game does not use it.
#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Fields.h"

namespace engine {

class SampleClickCounter : public Behaviour {
 public:
  static constexpr const char* kTemplate = "Samples/SdlSample";

  Ref<Button> button;
  Ref<Text> label;
  Ref<Image> image;
  Ref<AudioSource> sound;
  std::string format = "Clicks: {0}";
  Color pressedColor = Color::white;

  int32_t clicks() const { return clicks_; }

  void Start() override;
  void OnDestroy() override;

 private:
  void OnClick();
  int32_t clicks_ = 0;
  int listener_ = 0;
  Color normalColor_;
};

FIELDS(SampleClickCounter, F(button), F(label), F(image), F(sound), F(format), F(pressedColor));

void RegisterSampleTypes();
// Registers the sample's types and puts a copy of the sample into the active scene; its root, or
// nullptr (logged) when the template can't be loaded.
GameObject* LoadSampleScene();

}  // namespace engine
