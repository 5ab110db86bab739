/*
 * Builds small canvas scenes, some from prefab templates and some widget by widget, drives them
 * with injected taps, text and keys, and checks callbacks, component state, the draw list and the
 * captured log. Tests that inject input make the event system first, then the widgets, and run a
 * frame before the first input. Callbacks write to local counters or vectors, so a check can
 * compare the events and, with a vector, their order.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/res/TemplateLoader.h"
#include "engine/util/Json.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui_fixture.h"

namespace engine::test {
namespace {

class UiTemplateTest : public UiTest {};

TEST_F(UiTemplateTest, TemplateWithImageTextAndButtonIsClickedByInjectedInput) {
  // Opened before the load so that loading errors land in it too: the null check below can then
  // name the first one, and the final check covers the whole test.
  LogCapture log;
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  auto* tpl = Resources::Load<GameObject>("Samples/Prefabs/UiSampleWindow");
  ASSERT_NE(tpl, nullptr) << (log.Errors().empty() ? "" : log.Errors().front());
  GameObject* window = Instantiate(*tpl, &canvas->transform(), false);
  ASSERT_NE(window, nullptr);

  auto* back = window->transform().Find("Back")->gameObject().GetComponent<Image>();
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->sprite.get(), nullptr);
  EXPECT_EQ(back->type, Image::Type::Sliced);
  EXPECT_EQ(back->sprite->name, "Panel");
  EXPECT_EQ(window->transform().Find("Title")->gameObject().GetComponent<Text>()->text, "Hello");
  auto* button = window->transform().Find("ButtonOk")->gameObject().GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->targetGraphic.get(), button->GetComponent<Image>()) << "the reference points into the copy";

  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Frame();
  Tap(ScreenOf({0, -50}));
  EXPECT_EQ(clicks, 1);
  Tap(ScreenOf({0, 60}));  // the title is no ray-cast target; the panel behind it has no handler
  EXPECT_EQ(clicks, 1);
  // gtest evaluates the streamed message only when the check fails, so front() is not reached with
  // an empty list.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();

  // The window is drawn: the sliced panel (9 quads), the title, the button and its label.
  const DrawList& dl = RenderSystem::lastFrame();
  // Four sources in paint order: the panel first, so that everything else covers it, and the label
  // last, on top of its button.
  std::vector<const Object*> sources = dl.GeometrySources();
  ASSERT_EQ(sources.size(), 4u);
  EXPECT_EQ(sources[0], back);
  EXPECT_EQ(dl.commands.back().source, window->transform().Find("ButtonOk/Label")->gameObject().GetComponent<Text>());
  for (const DrawCommand& c : dl.commands)
    if (c.source == back) {
      // Slicing cuts the sprite into a 3 x 3 grid, and each cell is a quad of two triangles: 9 * 6
      // = 54 indices.
      EXPECT_EQ(c.indexCount, 9 * 6);
      EXPECT_EQ(c.texture, back->sprite->texture.get());
    }
}

TEST_F(UiTemplateTest, AtlasSpritesKeepTheirPixelRectsAndMissingNamesGiveNone) {
  auto* atlas = Resources::Load<SpriteAtlas>("Samples/Atlas/UiSampleAtlas");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->spriteCount(), 4);
  EXPECT_EQ(atlas->GetSprite("Nope"), nullptr);
  Sprite* button = atlas->GetSprite("Button");
  ASSERT_NE(button, nullptr);
  // [32, 0, 32, 16] from the top of a 64 px page is y 48 from the bottom.
  EXPECT_EQ(button->rect, Rect(32, 48, 32, 16));
  EXPECT_EQ(button->size(), Vector2(32, 16));
  // UVs are the pixel rect divided by the 64 px page: 32 / 64 = 0.5 and 48 / 64 = 0.75.
  Rect uv = button->textureRectUV();
  EXPECT_FLOAT_EQ(uv.x, 0.5f);
  EXPECT_FLOAT_EQ(uv.y, 0.75f);
  EXPECT_EQ(atlas->GetSprite("Panel")->border, Vector4(8, 8, 8, 8));
  // The part after # names a sprite in the atlas. Equal pointers mean that this path yields the
  // atlas's own sprite, not a second object.
  EXPECT_EQ(Resources::Load<Sprite>("Samples/Atlas/UiSampleAtlas#Dot"), atlas->GetSprite("Dot"));
}

// A template whose sprite is missing (its atlas page did not load, or the name is gone) is still built:
// the image draws nothing and takes its clicks as before, and the sprite is reported once.
TEST_F(UiTemplateTest, AMissingSpriteDrawsAsNothingAndTheTemplateIsStillBuilt) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  json::Json doc;
  ASSERT_TRUE(json::Parse(R"({"format": "prefab/1", "root": {"name": "W", "rect": {"sizeDelta": [100, 100]},
      "components": [{"type": "Image", "sprite": "Samples/Atlas/UiSampleAtlas#Gone"}, {"type": "Button"}]}})", doc));
  LogCapture log;
  // Three rounds parse the same document anew, so the single report counted at the end shows that
  // the message is not repeated per parse or per copy.
  for (int i = 0; i < 3; ++i) {
    GameObject* tpl = TemplateLoader::ParsePrefab(doc, "Test/Window");
    ASSERT_NE(tpl, nullptr) << (log.Errors().empty() ? "" : log.Errors().front());
    GameObject* w = Instantiate(*tpl, &canvas->transform(), false);
    auto* image = w->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite.get(), nullptr);
    if (i == 0) {
      int clicks = 0;
      w->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
      Frame();
      Tap(ScreenOf({0, 0}));
      EXPECT_EQ(clicks, 1);
    }
    Object::Destroy(w);
    SceneSystem::FreeTemplate(tpl);
  }
  EXPECT_EQ(log.Count("Test/Window: missing sprite \"Samples/Atlas/UiSampleAtlas#Gone\"; drawn as nothing"), 1);
}

TEST_F(UiTemplateTest, AClickReachesTheButtonAndEveryTriggerEntryAndARemovedEntryNoLonger) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  Image* img = MakeImage(canvas->transform(), "Btn", {0, 0}, {100, 100});
  auto* button = img->gameObject().AddComponent<Button>();
  auto* trigger = img->gameObject().AddComponent<EventTrigger>();
  std::vector<std::string> seen;
  button->onClick.AddListener([&] { seen.push_back("button"); });
  auto entry = trigger->AddEntry(EventTriggerType::PointerClick, [&](PointerEventData&) { seen.push_back("trigger"); });
  trigger->AddEntry(EventTriggerType::PointerDown, [&](PointerEventData&) { seen.push_back("down"); });
  Frame();
  Tap(ScreenOf({10, 10}));
  // Down comes first because it fires on the press, the clicks on the release. Of the two click
  // handlers on this object the button is expected before the trigger, the order in which they
  // were added.
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "button", "trigger"}));
  EXPECT_TRUE(trigger->RemoveEntry(entry));
  seen.clear();
  Tap(ScreenOf({10, 10}));
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "button"}));

  // Not interactable: the button ignores the click, the trigger still takes the press.
  button->interactable = false;
  seen.clear();
  Tap(ScreenOf({10, 10}));
  // The click entry is gone by now, so a lone down also proves that the button stayed silent.
  EXPECT_EQ(seen, (std::vector<std::string>{"down"}));
}

TEST_F(UiTemplateTest, InputFieldTakesValidatedTypedTextUpToItsLimitAndEndsOnReturn) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  Image* img = MakeImage(canvas->transform(), "InputField", {0, 0}, {200, 40});
  auto* field = img->gameObject().AddComponent<InputField>();
  field->characterLimit = 5;
  // Letters only, upper-cased.
  field->onValidateInput = [](const std::string&, int32_t, char32_t c) -> char32_t {
    // Shifts a to z into capitals: b becomes b - a + A = B. A result of 0 rejects the character,
    // as happens to the 1 in the text typed below.
    if (c >= U'a' && c <= U'z') return c - U'a' + U'A';
    return (c >= U'A' && c <= U'Z') || c == U'Ж' ? c : 0;
  };
  std::vector<std::string> changes, ends;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
  Frame();
  InputInjector::Text("ab");  // not focused yet: ignored
  // Run before the tap so that the unfocused text is used up; left in the queue, it could reach
  // the field once that has focus.
  Frame();
  EXPECT_EQ(field->text(), "");
  Tap(ScreenOf({0, 0}));
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), &img->gameObject());
  InputInjector::Text("a1bЖ");
  Frame();
  EXPECT_EQ(field->text(), "ABЖ");
  // Backspace removes a whole code point: Ж takes two bytes in UTF-8, and AB is left after the
  // next frame.
  InputInjector::KeyDown(KeyCode::Backspace);
  Frame();
  InputInjector::KeyUp(KeyCode::Backspace);
  InputInjector::Text("cdefg");
  Frame();
  // AB plus cdefg would make seven; C, D and E fill the limit and the rest is dropped.
  EXPECT_EQ(field->text(), "ABCDE") << "five code points at most";
  InputInjector::KeyDown(KeyCode::Return);
  Frame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"ABCDE"}));
  // One change per frame of input, not per character, and none for the text typed before the field
  // had focus.
  EXPECT_EQ(changes, (std::vector<std::string>{"ABЖ", "AB", "ABCDE"}));
}

TEST_F(UiTemplateTest, SliderAndDropdownWorkByPointer) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  Image* bar = MakeImage(canvas->transform(), "Slider", {0, 100}, {200, 20});
  auto* slider = bar->gameObject().AddComponent<Slider>();
  RectTransform* area = MakeRect(bar->transform(), "Handle Slide Area", {0, 0}, {0, 0});
  area->Stretch();
  slider->handleRect = MakeRect(*area, "Handle", {0, 0}, {20, 20});
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

  Image* box = MakeImage(canvas->transform(), "Dropdown", {0, -100}, {160, 30});
  auto* dropdown = box->gameObject().AddComponent<Dropdown>();
  dropdown->captionText = MakeRect(box->transform(), "Label", {0, 0}, {160, 30})->gameObject().AddComponent<Text>();
  // The label covers the whole box, so it must not catch the tap meant for the dropdown.
  dropdown->captionText->raycastTarget = false;
  RectTransform* tpl = MakeRect(box->transform(), "Template", {0, 0}, {160, 100});
  // Anchored to the middle of the box's lower edge and pivoted at its own top, the template hangs
  // directly below the box.
  tpl->anchorMin = tpl->anchorMax = {0.5f, 0};
  tpl->pivot = {0.5f, 1};
  tpl->gameObject().AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
  Image* item = MakeImage(*tpl, "Item", {0, 0}, {160, 30});
  item->gameObject().AddComponent<Toggle>();
  dropdown->itemText = MakeRect(item->transform(), "Item Label", {0, 0}, {160, 30})->gameObject().AddComponent<Text>();
  tpl->gameObject().SetActive(false);
  dropdown->templateRect = tpl;
  dropdown->AddOptions(std::vector<std::string>{"A", "B", "C"});
  std::vector<int32_t> chosen;
  dropdown->onValueChanged.AddListener([&](int32_t v) { chosen.push_back(v); });
  Frame();

  Tap(ScreenOf({50, 100}));  // three quarters along: 7.5, whole numbers round to 8
  EXPECT_EQ(values, (std::vector<float>{8}));
  // The handle follows the rounded value, 8 / 10, not the tapped 0.75.
  EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.8f);

  EXPECT_EQ(dropdown->captionText->text, "A");
  Tap(ScreenOf({0, -100}));
  ASSERT_TRUE(dropdown->IsExpanded());
  Transform* list = box->transform().Find("Dropdown List");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->Find("Item 1: B"), nullptr);
  EXPECT_EQ(list->Find("Item 2: C/Item Label")->gameObject().GetComponent<Text>()->text, "C");
  // The box's lower edge is at -100 - 15 = -115; skipping the first item's 30 and going half into
  // the second gives -160.
  Tap(ScreenOf({0, -115 - 30 - 15}));  // the second item, below the box
  EXPECT_EQ(chosen, (std::vector<int32_t>{1}));
  EXPECT_EQ(dropdown->captionText->text, "B");
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(box->transform().Find("Dropdown List"), nullptr);
}

}  // namespace
}  // namespace engine::test
