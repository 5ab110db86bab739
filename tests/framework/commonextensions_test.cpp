/*
 * Exercises the CommonExtensions helpers for colours, Base64, text dumps, button listeners and
 * image alpha. The parsing tests run good input first and open a log capture only before the bad
 * input, so the error counts cover just the bad strings. Bad input gives a fallback value, white
 * or an empty string, plus one logged error. The last test needs real scene objects, so it resets
 * the scene before and after itself.
 */
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/utils/CommonExtensions.h"

namespace {

void ExpectColor(engine::Color c, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(c.r, r);
  EXPECT_FLOAT_EQ(c.g, g);
  EXPECT_FLOAT_EQ(c.b, b);
  EXPECT_FLOAT_EQ(c.a, a);
}

TEST(CommonExtensions, ToColor) {
  // Eight digits carry alpha last: 0x80 is 128, hence 128/255.
  ExpectColor(CommonExtensions::ToColor("#FF000080"), 1, 0, 0, 128.0f / 255.0f);
  // The leading # is optional, and six digits mean full alpha.
  ExpectColor(CommonExtensions::ToColor("00FF00"), 0, 1, 0, 1);
  ExpectColor(CommonExtensions::ToColor("#0000ff"), 0, 0, 1, 1);
  ExpectColor(CommonExtensions::ToColor("11223344"), 0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 0x44 / 255.0f);
  ExpectColor(CommonExtensions::ToColor(""), 1, 1, 1, 1);

  engine::LogCapture cap;
  for (const char* bad : {"#GG0000", "red", "#", "FF00FF00FF"}) {
    ExpectColor(CommonExtensions::ToColor(bad), 1, 1, 1, 1);
  }
  EXPECT_EQ(cap.Errors().size(), 4u);
  EXPECT_TRUE(cap.Contains("ToColor: [red] is not a hex colour"));
}

TEST(CommonExtensions, Base64RoundTrip) {
  struct Case { std::string text, b64; };
  for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                        Case{"foobar", "Zm9vYmFy"}, Case{"\xd0\x9f\xd1\x80\xd0\xb8", "0J/RgNC4"}}) {
    EXPECT_EQ(CommonExtensions::EncodingToBase64(c.text), c.b64);
    EXPECT_EQ(CommonExtensions::DecodeFromBase64(c.b64), c.text);
  }
  // A line break inside the text is skipped, not treated as an error.
  EXPECT_EQ(CommonExtensions::DecodeFromBase64("Zm9v\nYmFy"), "foobar");

  engine::LogCapture cap;
  // In order: length not a multiple of four, padding before a data character, a foreign character,
  // padding alone, and data after the padding.
  for (const char* bad : {"Zm9", "Zm=v", "Z!==", "====", "Zg==Zg=="}) {
    EXPECT_EQ(CommonExtensions::DecodeFromBase64(bad), "") << bad;
  }
  EXPECT_EQ(cap.Errors().size(), 5u);
  EXPECT_TRUE(cap.Contains("error decode string [Zm9] error: "));
}

TEST(CommonExtensions, Dumps) {
  EXPECT_EQ(CommonExtensions::ToStringRecursive(static_cast<const CommonExtensions::Hashtable*>(nullptr)), "NULL");
  CommonExtensions::Hashtable inner{{"d", 2}};
  // The entry "b" holds an empty std::any and is left out of the dump, while the nested table is
  // written out in place.
  CommonExtensions::Hashtable table{{"a", 1}, {"b", std::any()}, {"c", inner}};
  EXPECT_EQ(CommonExtensions::ToStringRecursive(&table), "{a: 1, c: {d: 2}}");

  std::map<std::string, int> dict{{"x", 1}, {"y", 2}};
  EXPECT_EQ(CommonExtensions::ToStringRecursive(&dict), "{x: 1, y: 2}");
  // A null map dumps as an empty string, unlike the null Hashtable above, which gives "NULL".
  EXPECT_EQ(CommonExtensions::ToStringRecursive(static_cast<const std::map<std::string, int>*>(nullptr)), "");
  EXPECT_EQ(CommonExtensions::KeyPlusVal("k", "v"), "k: v");
}

TEST(CommonExtensions, ButtonsKeepOneListenerAndAlphaChanges) {
  engine::SceneSystem::Reset();
  auto* go = engine::GameObject::Create("Btn");
  auto* button = go->AddComponent<engine::Button>();
  std::string called;
  CommonExtensions::AddSingleListener(button, [&] { called += "first;"; });
  // The second call replaces the first listener, so one Invoke adds "second;" alone.
  CommonExtensions::AddSingleListener(button, [&] { called += "second;"; });
  button->onClick.Invoke();
  EXPECT_EQ(called, "second;");

  auto* image = go->AddComponent<engine::Image>();
  image->color = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
  // The same image comes back, which allows chaining, and only the alpha channel differs
  // afterwards.
  EXPECT_EQ(CommonExtensions::ChangeAlpha(image, 0.5f), image);
  ExpectColor(image->color, 0.2f, 0.4f, 0.6f, 0.5f);
  engine::SceneSystem::Reset();
}

}  // namespace
