#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/backend/EngineSystems.h"
#include "engine/backend/SampleScene.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/TtfFont.h"
#include "engine/core/Log.h"
#include "engine/core/Engine.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Notice.h"

namespace engine {
namespace {

// The sample scene drawn offscreen (SDL's offscreen video driver, software renderer): what a player
// would see, without a display.
class SdlRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneSystem::Reset();
    EngineSystems::Uninstall();
    Engine::Instance().Reset();
    Input::Reset();
    SdlOptions o;
    o.offscreen = true;
    o.audio = false;
    ASSERT_TRUE(backend.Open(o));
    ASSERT_EQ(Screen::width(), 450);
    ASSERT_EQ(Screen::height(), 800);
    root = LoadSampleScene();
    ASSERT_NE(root, nullptr);
    backend.Run(3, true);
    ASSERT_TRUE(backend.ReadFrame(pixels, width, height));
  }
  void TearDown() override {
    SceneSystem::Reset();
    Resources::Reset();  // the sample's template goes while the interface's registries still exist
    backend.Close();
    EngineSystems::Uninstall();
    Engine::Instance().Reset();
    Input::Reset();
  }
  // Pixel at (x, y) with y counted from the top.
  Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  static bool Near(Color32 a, Color32 b, int tol = 10) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  }
  // The object's rectangle on screen in pixels, top-left origin (overlay canvas: world units are pixels).
  SDL_Rect ScreenRect(const char* path) const {
    auto* rt = dynamic_cast<RectTransform*>(root->transform().Find(path));
    EXPECT_NE(rt, nullptr) << path;
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return SDL_Rect{static_cast<int>(c[0].x), height - static_cast<int>(c[1].y), static_cast<int>(c[2].x - c[0].x),
                    static_cast<int>(c[1].y - c[0].y)};
  }
  void Click(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    backend.Run(1, true);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    backend.Run(2, true);
    ASSERT_TRUE(backend.ReadFrame(pixels, width, height));
  }

  SdlBackend backend;
  GameObject* root = nullptr;
  std::vector<Color32> pixels;
  int32_t width = 0, height = 0;
};

const Color32 kBackground{0x1F, 0x4A, 0x35, 255};
const Color32 kButton{0xE8, 0xA3, 0x17, 255};
const Color32 kPressed{0x4F, 0xA3, 0xE8, 255};
const Color32 kDiamond{214, 40, 52, 255};

TEST_F(SdlRenderTest, SampleSceneDrawsItsImageTextAndButtonWhereTheLayoutPutsThem) {
  ASSERT_EQ(width, 450);
  ASSERT_EQ(height, 800);
  std::set<uint32_t> colours;
  for (Color32 c : pixels) colours.insert(static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b);
  EXPECT_GT(colours.size(), 8u) << "the frame is blank";
  EXPECT_TRUE(Near(At(5, 5), kBackground));

  SDL_Rect b = ScreenRect("Canvas/Button");
  EXPECT_EQ(b.w, 240);
  EXPECT_EQ(b.h, 72);
  EXPECT_EQ(b.x + b.w / 2, 225);                 // centred
  EXPECT_EQ(b.y + b.h / 2, 400 + 120);           // 120 below the centre
  for (auto [x, y] : {std::pair{b.x + 4, b.y + 4}, std::pair{b.x + b.w - 5, b.y + b.h - 5}, std::pair{b.x + 6, b.y + b.h / 2}})
    EXPECT_TRUE(Near(At(x, y), kButton)) << x << "," << y;
  EXPECT_TRUE(Near(At(b.x - 4, b.y + b.h / 2), kBackground));
  EXPECT_TRUE(Near(At(b.x + b.w / 2, b.y + b.h + 4), kBackground));
  int dark = 0;  // the label's glyphs
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x) dark += At(x, y).r < 100 && At(x, y).g < 100;
  EXPECT_GT(dark, 50);

  SDL_Rect logo = ScreenRect("Canvas/Logo");
  EXPECT_TRUE(Near(At(logo.x + logo.w / 2, logo.y + logo.h / 2), kDiamond, 16));
  SDL_Rect title = ScreenRect("Canvas/Title");
  int white = 0;
  for (int y = title.y; y < title.y + title.h; ++y)
    for (int x = title.x; x < title.x + title.w; ++x) white += At(x, y).r > 200 && At(x, y).g > 200 && At(x, y).b > 200;
  EXPECT_GT(white, 100);

  std::string png = (std::filesystem::temp_directory_path() / "sdl_sample_shot.png").string();
  ASSERT_TRUE(backend.SaveScreenshot(png));
  SDL_Surface* back = IMG_Load(png.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 450);
  EXPECT_EQ(back->h, 800);
  SDL_FreeSurface(back);
  std::remove(png.c_str());

  // The button's pixels read back from the frame (screen coordinates from the bottom) and as a JPEG.
  Texture2D copy(b.w, b.h);
  copy.ReadPixels(Rect(static_cast<float>(b.x), static_cast<float>(height - b.y - b.h), static_cast<float>(b.w),
                       static_cast<float>(b.h)),
                  0, 0);
  for (auto [x, y] : {std::pair{4, 4}, std::pair{b.w - 5, b.h - 5}}) EXPECT_TRUE(Near(Color32(copy.GetPixel(x, y)), kButton));
  std::vector<uint8_t> jpg = copy.EncodeToJPG(100);
  ASSERT_GT(jpg.size(), 100u);
  EXPECT_EQ(jpg[0], 0xFF);
  EXPECT_EQ(jpg[1], 0xD8);
  SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(jpg.data(), static_cast<int>(jpg.size())), 1);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->w, b.w);
  EXPECT_EQ(decoded->h, b.h);
  SDL_FreeSurface(decoded);
}

TEST_F(SdlRenderTest, TheWindowFontDrawsInfinityCyrillicAndCjkThroughItsFallback) {
  Font* font = Font::GetDefault();
  ASSERT_NE(dynamic_cast<TtfFont*>(font), nullptr);
  for (char32_t cp : {U'\u221E', U'\u0416'}) EXPECT_EQ(font->FontFor(cp), font) << static_cast<uint32_t>(cp);
  bool cjkInstalled = false;
  for (const char* file : TtfFont::kFallbackFontFiles) cjkInstalled = cjkInstalled || std::filesystem::exists(file);
  if (!cjkInstalled) GTEST_SKIP() << "no CJK font installed (scripts/setup-deps installs fonts-noto-cjk)";
  for (char32_t cp : {U'\u65E5', U'\uD55C', U'\u4E2D'}) {  // Japanese, Korean, Chinese
    Font* used = font->FontFor(cp);
    EXPECT_NE(used, font) << static_cast<uint32_t>(cp);
    EXPECT_TRUE(used->HasCharacter(cp)) << static_cast<uint32_t>(cp);
  }
  // The sample's line of scripts: its right half (the CJK and Cyrillic words) is drawn, not left blank.
  SDL_Rect r = ScreenRect("Canvas/Languages");
  int lit = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x + r.w / 2; x < r.x + r.w; ++x) lit += At(x, y).r > 200 && At(x, y).g > 200 && At(x, y).b > 200;
  EXPECT_GT(lit, 60);
}

TEST_F(SdlRenderTest, AMouseClickOnTheButtonReachesItThroughTheWindowEvents) {
  SDL_Rect b = ScreenRect("Canvas/Button");
  auto* counter = root->GetComponentInChildren<SampleClickCounter>();
  ASSERT_NE(counter, nullptr);
  Click(b.x - 20, b.y - 20);  // beside it: nothing
  EXPECT_EQ(counter->clicks(), 0);
  Click(b.x + b.w / 2, b.y + b.h / 2);
  EXPECT_EQ(counter->clicks(), 1);
  EXPECT_EQ(counter->label->text, "Clicks: 1");
  EXPECT_TRUE(Near(At(b.x + 4, b.y + 4), kPressed));
}

// A notice (a failed save, say) draws a dark band with its text along the bottom, over everything, and
// takes no clicks: the button under it still gets them.
TEST_F(SdlRenderTest, ANoticeDrawsAlongTheBottomOverEverythingAndTakesNoClicks) {
  SDL_Rect b = ScreenRect("Canvas/Button");
  auto* buttonRect = dynamic_cast<RectTransform*>(root->transform().Find("Canvas/Button"));
  buttonRect->anchorMin = buttonRect->anchorMax = {0.5f, 0.08f};  // under where the notice lies
  buttonRect->anchoredPosition = {0.0f, 0.0f};
  Notice::Show("Your progress could not be saved (No space left on device). The game tries again at the next save.");
  backend.Run(2, true);
  ASSERT_TRUE(backend.ReadFrame(pixels, width, height));
  b = ScreenRect("Canvas/Button");
  const std::string shot = ::testing::TempDir() + "notice.png";
  backend.SaveScreenshot(shot);
  // The band: dark at its left end, with light text pixels in its middle.
  const int bandTop = height - static_cast<int>(0.13f * static_cast<float>(height)) + 2;
  const int bandBottom = height - static_cast<int>(0.03f * static_cast<float>(height)) - 2;
  EXPECT_LT(At(static_cast<int>(0.05f * static_cast<float>(width)), (bandTop + bandBottom) / 2).r, 40) << shot;
  int lit = 0;
  for (int y = bandTop; y < bandBottom; ++y)
    for (int x = width / 8; x < width * 7 / 8; ++x) lit += At(x, y).r > 200 && At(x, y).g > 200 && At(x, y).b > 200;
  EXPECT_GT(lit, 200) << shot;
  auto* counter = root->GetComponentInChildren<SampleClickCounter>();
  ASSERT_NE(counter, nullptr);
  Click(b.x + b.w / 2, b.y + b.h / 2);
  EXPECT_EQ(counter->clicks(), 1) << "the notice does not hold the click";
  // Gone after its time.
  backend.Run(static_cast<int>(Notice::kSeconds * 60.0f) + 10, true);
  EXPECT_EQ(GameObject::Find("Notice"), nullptr);
}

// Drawn on demand, a frame is rasterised only when read, and then as the last frame built: the same
// pixels as a frame drawn every time, the change of the last frame included. A texture freed between
// the frame and the read is left out rather than read.
TEST_F(SdlRenderTest, AFrameDrawnOnDemandIsTheLastFrameBuiltAndDrawnOnce) {
  const std::vector<Color32> everyFrame = pixels;
  backend.SetDrawOnDemand(true);
  const int64_t drawn = backend.framesDrawn();
  backend.Run(3, true);
  EXPECT_EQ(backend.framesDrawn(), drawn) << "nothing reads these frames";
  std::vector<Color32> onDemand;
  ASSERT_TRUE(backend.ReadFrame(onDemand, width, height));
  EXPECT_EQ(backend.framesDrawn(), drawn + 1);
  EXPECT_TRUE(onDemand == everyFrame) << "the steady scene reads the same as when drawn every frame";
  ASSERT_TRUE(backend.ReadFrame(onDemand, width, height));
  EXPECT_EQ(backend.framesDrawn(), drawn + 1) << "a frame is drawn once";

  // A square of a run-time texture over the background, built into a frame, then freed before the read.
  auto texture = std::make_unique<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, 1.0f));
  texture->Apply();
  std::unique_ptr<Sprite> sprite = Sprite::Create(texture.get(), Rect(0, 0, 4, 4));
  GameObject* square = GameObject::Create("Square");
  auto* rect = square->AddComponent<RectTransform>();
  square->transform().SetParent(root->transform().Find("Canvas"), false);
  rect->anchorMin = rect->anchorMax = {0.1f, 0.9f};
  rect->sizeDelta = {40.0f, 40.0f};
  square->AddComponent<Image>()->sprite = sprite.get();
  backend.Run(1, true);
  ASSERT_TRUE(backend.ReadFrame(pixels, width, height));
  const int cx = static_cast<int>(0.1f * static_cast<float>(width)), cy = height - static_cast<int>(0.9f * static_cast<float>(height));
  EXPECT_TRUE(Near(At(cx, cy), Color32{255, 255, 255, 255})) << "the square is drawn";
  backend.Run(1, true);
  sprite.reset();
  texture.reset();
  LogCapture cap;
  ASSERT_TRUE(backend.ReadFrame(pixels, width, height));
  EXPECT_TRUE(Near(At(cx, cy), kBackground)) << "the freed texture is left out";
  EXPECT_TRUE(cap.Contains("textures freed since"));
  Object::DestroyImmediate(square);
}

TEST_F(SdlRenderTest, HeadlessRunsOfTheSameClicksReachTheSameState) {
  SDL_Rect b = ScreenRect("Canvas/Button");
  const std::pair<int, int> clicks[] = {{b.x + b.w / 2, b.y + b.h / 2}, {b.x - 20, b.y + 10}, {b.x + 10, b.y + 10}};
  struct State {
    int clicks;
    std::string label;
    Color32 colour;
  };
  auto stateOf = [](GameObject* r) {
    auto* c = r->GetComponentInChildren<SampleClickCounter>();
    return State{c->clicks(), c->label->text, Color32(c->image->color)};
  };
  for (auto [x, y] : clicks) Click(x, y);
  const State windowed = stateOf(root);
  EXPECT_EQ(windowed.clicks, 2);

  SceneSystem::Reset();
  Resources::Reset();
  backend.Close();
  EngineSystems::Uninstall();
  Engine::Instance().Reset();
  Input::Reset();
  Screen::SetSize(450, 800);
  NullBackend::Open();
  GameObject* headless = LoadSampleScene();
  ASSERT_NE(headless, nullptr);
  NullBackend::Run(3);
  for (auto [x, y] : clicks) {  // the same pixels, in the engine's bottom-up screen coordinates
    InputInjector::Press(Vector2(static_cast<float>(x), static_cast<float>(800 - y)));
    NullBackend::Run(1);
    InputInjector::Release();
    NullBackend::Run(2);
  }
  int beeps = 0;
  if (auto* rec = dynamic_cast<RecordingAudioDevice*>(&AudioDevice::Get()))
    for (const auto& call : rec->calls()) beeps += call.kind == RecordingAudioDevice::Kind::Play && call.clip == "AudioBeep";
  EXPECT_EQ(beeps, 2) << "each click plays the sample's sound once";
  const State h = stateOf(headless);
  EXPECT_EQ(h.clicks, windowed.clicks);
  EXPECT_EQ(h.label, windowed.label);
  EXPECT_TRUE(Near(h.colour, windowed.colour, 0));
}

}  // namespace
}  // namespace engine
