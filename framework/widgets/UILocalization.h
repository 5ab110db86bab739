#pragma once
// A text bound to a localisation key: set when it starts, again when it is enabled after the language
// changed, and whenever its window relocalises (NewLocalizationReady).
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/util/Fields.h"
#include "framework/windows/BaseWindow.h"

class UILocalization : public engine::Behaviour, public ILocalizedLabel {
 public:
  std::string key;
  engine::Ref<engine::Text> text;
  std::string selected_lang;

  void OnLocalize();
  void OnLocalization() override { OnLocalize(); }
  void Start() override { OnLocalize(); }
  void OnEnable() override;

 private:
  void SetText(const std::string& value);
};

FIELDS(UILocalization, F(key));

// Lifts the canvas on its own object to `sortOrder` while enabled.
class CanvasSorter : public engine::Behaviour {
 public:
  engine::Ref<engine::Canvas> canvas;
  int32_t sortOrder = 0;

  void Awake() override;
  void OnEnable() override;
  // For code that adds the sorter at run time: its first enable came before the order was known.
  void SetSortOrder(int32_t order);
};

FIELDS(CanvasSorter, F(sortOrder));
