#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// Draw lists drawn by the software renderer into a surface: no window, no video driver.
class SdlRendererTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    renderer = std::make_unique<SdlRenderer>(sdl);
    list.screenWidth = list.screenHeight = kSize;
  }
  void TearDown() override {
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  void Draw() {
    renderer->DrawFrame(list, kSize, kSize);
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadFrame(pixels, w, h));
  }
  Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * kSize + x]; }
  // A quad over the pixel rectangle (top-left origin), uv over the whole texture.
  void Quad(const Texture2D* tex, Rect r, Color32 c, const Rect* clip = nullptr, BlendMode blend = BlendMode::Alpha) {
    list.BeginGeometry(tex, blend, clip, nullptr, 0);
    Vector2 p[4] = {{r.xMin(), r.yMax()}, {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}};
    Color32 cols[4] = {c, c, c, c};
    Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    list.AddQuad(p, cols, uv);
    list.EndGeometry();
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  DrawList list;
  std::vector<Color32> pixels;
};

TEST_F(SdlRendererTest, ClearsClipsAndBlendsAsTheListSays) {
  const Color32 grey{40, 40, 40, 255}, red{255, 0, 0, 255}, halfGreen{0, 255, 0, 128};
  list.AddClear(Rect(0, 0, 32, 64), grey);
  Rect clip(0, 0, 64, 16);
  Quad(nullptr, Rect(0, 0, 64, 64), red, &clip);
  Quad(nullptr, Rect(32, 32, 32, 32), halfGreen);
  Quad(nullptr, Rect(0, 48, 16, 16), Color32{0, 0, 200, 255}, nullptr, BlendMode::Additive);
  Draw();
  EXPECT_EQ(At(4, 4).r, 255);   // inside the clip
  EXPECT_EQ(At(4, 20).r, 40);   // the clear, below the clip
  EXPECT_EQ(At(40, 20).r, 0);   // neither: the frame's black
  EXPECT_NEAR(At(40, 40).g, 128, 2);  // green over black at half alpha
  Color32 added = At(4, 56);     // blue added onto the grey clear
  EXPECT_EQ(added.r, 40);
  EXPECT_NEAR(added.b, 240, 2);
}

TEST_F(SdlRendererTest, PixelTexturesKeepTheirBottomRowAtTheBottomAndReuploadWhenChanged) {
  Texture2D tex(2, 2);
  tex.filterMode = FilterMode::Point;
  tex.SetPixel(0, 0, Color::red);   // bottom-left
  tex.SetPixel(0, 1, Color::blue);  // top-left
  tex.SetPixel(1, 0, Color::green);
  tex.SetPixel(1, 1, Color::white);
  tex.Apply();
  Quad(&tex, Rect(0, 0, 64, 64), Color32{255, 255, 255, 255});
  Draw();
  EXPECT_EQ(At(4, 4).b, 255);    // top-left shows the top row
  EXPECT_EQ(At(4, 60).r, 255);   // bottom-left the bottom row
  EXPECT_EQ(At(60, 60).g, 255);
  tex.SetPixel(0, 1, Color::black);
  tex.Apply();
  Draw();
  EXPECT_EQ(At(4, 4).b, 0);
  EXPECT_EQ(renderer->textureCount(), 1u);
}

TEST_F(SdlRendererTest, NarrowImageFilesShowEveryTexel) {
  // A 2x2 PNG: red, green over blue, white (first row is the top in image files).
  SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(img, nullptr);
  auto* px = static_cast<uint32_t*>(img->pixels);
  const int stride = img->pitch / 4;
  px[0] = SDL_MapRGBA(img->format, 255, 0, 0, 255);
  px[1] = SDL_MapRGBA(img->format, 0, 255, 0, 255);
  px[stride] = SDL_MapRGBA(img->format, 0, 0, 255, 255);
  px[stride + 1] = SDL_MapRGBA(img->format, 255, 255, 255, 255);
  const std::string path = ::testing::TempDir() + "narrow_2x2.png";
  ASSERT_EQ(IMG_SavePNG(img, path.c_str()), 0);
  SDL_FreeSurface(img);
  auto tex = Texture2D::FromFile(path, 2, 2);
  tex->filterMode = FilterMode::Point;
  Quad(tex.get(), Rect(0, 0, 64, 64), Color32{255, 255, 255, 255});
  Draw();
  EXPECT_EQ(At(4, 4).r, 255);
  EXPECT_EQ(At(4, 4).g, 0);
  EXPECT_EQ(At(60, 4).g, 255);
  EXPECT_EQ(At(60, 4).r, 0);
  EXPECT_EQ(At(4, 60).b, 255);
  EXPECT_EQ(At(4, 60).r, 0);
  EXPECT_EQ(At(60, 60).r, 255);
  EXPECT_EQ(At(60, 60).b, 255);
}

TEST_F(SdlRendererTest, BlurSoftensWhatWasDrawnBeforeIt) {
  Quad(nullptr, Rect(0, 0, 32, 64), Color32{255, 255, 255, 255});
  list.AddBlur(Rect(0, 0, 64, 64), 1.0f, 4, 2, nullptr);
  Draw();
  Color32 edgeIn = At(30, 32), edgeOut = At(34, 32);
  EXPECT_LT(edgeIn.r, 250);   // the hard edge at x = 32 is spread both ways
  EXPECT_GT(edgeOut.r, 5);
  EXPECT_GT(At(4, 32).r, 200);  // far from the edge the picture stays
  EXPECT_LT(At(60, 32).r, 50);
}

TEST_F(SdlRendererTest, TexturedQuadsReachingFarOffScreenDrawOnlyTheirVisiblePart) {
  // Quadrants red, green (top), blue, white (bottom). Large enough that the software filler's whole-texel
  // texture mapping stays far from the quadrant edges at the pixels looked at.
  constexpr int kTex = 64;
  Texture2D tex(kTex, kTex);
  tex.filterMode = FilterMode::Point;
  for (int y = 0; y < kTex; ++y)
    for (int x = 0; x < kTex; ++x) {
      const bool right = x >= kTex / 2, top = y >= kTex / 2;
      tex.SetPixel(x, y, top ? (right ? Color::green : Color::red) : (right ? Color::white : Color::blue));
    }
  tex.Apply();
  const Color32 white{255, 255, 255, 255};
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
  struct Case {
    const char* what;
    Rect quad;
    bool clipped;
    bool quadrantsOnScreen;  // else the screen spans a texel or two: it shows texture colours only
  };
  // Each quad is centred on the screen's centre and reaches far beyond every edge.
  const Case cases[] = {{"four times the screen", Rect(-96, -96, 256, 256), false, true},
                        {"forty times, under a clip", Rect(-1248, -1248, 2560, 2560), true, false},
                        {"a million pixels out", Rect(-1e6f + 32, -1e6f + 32, 2e6f, 2e6f), false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.Clear();
    list.screenWidth = list.screenHeight = kSize;
    Rect clip(8, 8, 48, 48);
    Quad(&tex, c.quad, white, c.clipped ? &clip : nullptr);
    // Wholly off screen, far away: nothing of it may show.
    Quad(&tex, Rect(5000, 5000, 4000, 4000), Color32{255, 0, 255, 255});
    Draw();
    if (c.quadrantsOnScreen) {
      EXPECT_EQ(At(16, 16), red);
      EXPECT_EQ(At(48, 16), green);
      EXPECT_EQ(At(16, 48), blue);
      EXPECT_EQ(At(48, 48), white);
    }
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 63}, std::pair{16, 16}, std::pair{48, 48}}) {
      const Color32 p = At(x, y);
      const bool inClip = x >= 8 && x < 56 && y >= 8 && y < 56;
      if (c.clipped && !inClip) {
        EXPECT_EQ(p, black) << x << "," << y;
      } else {
        EXPECT_TRUE(p == red || p == green || p == blue || p == white) << x << "," << y;
      }
    }
  }
}

// A quad turned by a right angle (an arrow at 90 or 270 degrees) keeps its corners on the screen's
// axes, its texture turned within them: each corner shows the texel of its own texture corner, at
// every turn and flip, small or past the software renderer's piece size.
TEST_F(SdlRendererTest, QuadsTurnedByRightAnglesShowTheirTextureTurned) {
  // The rectangle's texels are the top right quarter of a page (a sprite of an atlas), the rest grey.
  Texture2D tex(8, 8);
  tex.filterMode = FilterMode::Point;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tex.SetPixel(x, y, Color(0.5f, 0.5f, 0.5f, 1.0f));
  auto quarter = [&](int x0, int y0, Color c) {
    for (int y = y0; y < y0 + 2; ++y)
      for (int x = x0; x < x0 + 2; ++x) tex.SetPixel(x, y, c);
  };
  quarter(4, 4, Color::red);    // bottom-left: uv (0, 1) of the sprite
  quarter(4, 6, Color::blue);   // top-left: uv (0, 0)
  quarter(6, 6, Color::white);  // top-right: uv (1, 0)
  quarter(6, 4, Color::green);  // bottom-right: uv (1, 1)
  tex.Apply();
  const Vector2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  auto onPage = [](Vector2 uv) { return Vector2{0.5f + 0.5f * uv.x, 0.5f * uv.y}; };
  auto colorAt = [](Vector2 uv) {
    if (uv.x < 0.5f) return uv.y > 0.5f ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255};
    return uv.y > 0.5f ? Color32{0, 255, 0, 255} : Color32{255, 255, 255, 255};
  };
  struct Case {
    const char* what;
    int turn;     // the sprite's corners stand this many places further round the rectangle
    bool mirror;  // and left and right swap
    Rect r;
  };
  const Rect wide(8.4f, 16.3f, 48.0f, 32.0f), whole(8.0f, 16.0f, 48.0f, 32.0f);
  const Case cases[] = {{"unturned", 0, false, wide},          {"a quarter", 1, false, wide},
                        {"a half", 2, false, wide},             {"three quarters", 3, false, wide},
                        {"mirrored", 0, true, wide},            {"a quarter, mirrored", 1, true, wide},
                        {"three quarters, mirrored", 3, true, wide}, {"a quarter, on whole pixels", 1, false, whole},
                        {"three quarters, on whole pixels", 3, false, whole}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.Clear();
    list.screenWidth = list.screenHeight = kSize;
    // The screen's corners bottom-left, top-left, top-right, bottom-right.
    const Rect& r = c.r;
    const Vector2 corner[4] = {{r.xMin(), r.yMax()}, {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}};
    const int mirrored[4] = {3, 2, 1, 0};
    int at[4];  // the screen corner of each sprite corner
    Vector2 p[4], page[4];
    for (int i = 0; i < 4; ++i) {
      at[i] = (i + c.turn) % 4;
      if (c.mirror) at[i] = mirrored[at[i]];
      p[i] = corner[at[i]];
      page[i] = onPage(uvs[i]);
    }
    const Color32 white{255, 255, 255, 255};
    const Color32 cols[4] = {white, white, white, white};
    list.BeginGeometry(&tex, BlendMode::Alpha, nullptr, nullptr, 0);
    list.AddQuad(p, cols, page);
    list.EndGeometry();
    Draw();
    // Each screen corner's quarter of the rectangle shows the texel of the sprite corner there.
    const std::pair<int, int> quarterAt[4] = {{20, 40}, {20, 24}, {44, 24}, {44, 40}};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(At(quarterAt[at[i]].first, quarterAt[at[i]].second), colorAt(uvs[i])) << "sprite corner " << i;
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A phone-sized software target, for draws whose size matters to SDL's triangle filler.
class SdlRendererLargeQuads : public ::testing::Test {
 protected:
  static constexpr int kW = 450, kH = 800;
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
  }
  void TearDown() override {
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
};

// A screen-sized quad of part of a big atlas page: SDL 2.26's software triangle filler read outside
// the page there (a crash), and drawing it in pieces left seams. It must cover every pixel, as a
// smaller panel over part of the screen must.
TEST_F(SdlRendererLargeQuads, ABigPageUnderAScreenSizedQuadDrawsWholeWithoutSeams) {
  {
    SdlRenderer renderer(sdl);
    Texture2D page(2048, 1604);
    page.SetPixels(std::vector<Color>(static_cast<size_t>(2048) * 1604, Color::white));
    page.Apply();
    struct Case {
      const char* what;
      Rect quad;
      Vector2 uv0, uv1;
    };
    const Case cases[] = {{"the whole screen", Rect(0, 0, kW, kH), {0.2206f, 0.6504f}, {0.3471f, 0.9369f}},
                          {"a panel in the middle", Rect(40, 150, 370, 560), {0.0f, 0.0f}, {0.4f, 0.5f}},
                          {"reaching off the left edge", Rect(-200, 100, 600, 500), {0.5f, 0.5f}, {1.0f, 1.0f}}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      DrawList list;
      list.screenWidth = kW;
      list.screenHeight = kH;
      list.BeginGeometry(&page, BlendMode::Alpha, nullptr, nullptr, 0);
      Vector2 p[4] = {{c.quad.xMin(), c.quad.yMax()}, {c.quad.xMin(), c.quad.yMin()}, {c.quad.xMax(), c.quad.yMin()},
                      {c.quad.xMax(), c.quad.yMax()}};
      Color32 cols[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
      Vector2 uv[4] = {{c.uv0.x, c.uv1.y}, {c.uv0.x, c.uv0.y}, {c.uv1.x, c.uv0.y}, {c.uv1.x, c.uv1.y}};
      list.AddQuad(p, cols, uv);
      list.EndGeometry();
      renderer.DrawFrame(list, kW, kH);
      std::vector<Color32> px;
      int w = 0, h = 0;
      ASSERT_TRUE(renderer.ReadFrame(px, w, h));
      const int x0 = std::max(0, static_cast<int>(c.quad.xMin()) + 1), x1 = std::min(kW, static_cast<int>(c.quad.xMax()) - 1);
      const int y0 = std::max(0, static_cast<int>(c.quad.yMin()) + 1), y1 = std::min(kH, static_cast<int>(c.quad.yMax()) - 1);
      int dark = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          if (px[static_cast<size_t>(y) * kW + x].r < 250) ++dark;
      EXPECT_EQ(dark, 0) << "pixels inside the quad left undrawn";
    }
  }
}


// Panels and bursts come as several quads in one command (a sliced frame, a rotated ray sheet), at
// positions between pixels. SDL 2.26's software filler sizes each triangle's box from its span alone,
// so a piece whose far edge lies nearer a pixel's start than its near edge lost its last pixel row or
// column: a dark line where two pieces meet. Every pixel well inside the union must be drawn.
TEST_F(SdlRendererLargeQuads, PiecesOfOneCommandMeetWithoutSeamsAtAnyPlacement) {
  {
    SdlRenderer renderer(sdl);
    Texture2D white(64, 64);
    white.SetPixels(std::vector<Color>(static_cast<size_t>(64) * 64, Color::white));
    white.Apply();
    const Color32 w32{255, 255, 255, 255};
    struct Case {
      const char* what;
      const Texture2D* texture;
      Rect outer;        // the union of the pieces
      int cuts;          // pieces per side
      float turn;        // degrees about the centre
    };
    const Case cases[] = {{"a sliced window, textured", &white, Rect(40.3f, 150.6f, 369.9f, 559.8f), 3, 0.0f},
                          {"a sliced window, plain colour", nullptr, Rect(40.3f, 150.6f, 369.9f, 559.8f), 3, 0.0f},
                          {"a small sliced button", &white, Rect(63.7f, 240.2f, 321.6f, 57.45f), 3, 0.0f},
                          {"two halves of a frame", &white, Rect(12.45f, 33.3f, 425.1f, 300.2f), 2, 0.0f},
                          {"a turned ray sheet", &white, Rect(-60.4f, 120.7f, 570.3f, 570.3f), 2, 17.0f}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      DrawList list;
      list.screenWidth = kW;
      list.screenHeight = kH;
      list.AddClear(Rect(0, 0, kW, kH), Color(0, 0, 0, 1));
      const Vector2 centre = c.outer.center();
      const float rad = c.turn * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
      auto place = [&](float x, float y) {
        const float dx = x - centre.x, dy = y - centre.y;
        return Vector2(centre.x + dx * cs - dy * sn, centre.y + dx * sn + dy * cs);
      };
      list.BeginGeometry(c.texture, BlendMode::Alpha, nullptr, nullptr, 0);
      for (int i = 0; i < c.cuts; ++i)
        for (int j = 0; j < c.cuts; ++j) {
          // Uneven pieces, as a frame's corners and middle.
          auto at = [&](int k, float from, float size) {
            return k == 0 ? from : k == c.cuts ? from + size : from + size * (0.13f + 0.74f * (k - 1) / std::max(1, c.cuts - 2)) + 0.37f;
          };
          const float x0 = at(i, c.outer.x, c.outer.width), x1 = at(i + 1, c.outer.x, c.outer.width);
          const float y0 = at(j, c.outer.y, c.outer.height), y1 = at(j + 1, c.outer.y, c.outer.height);
          Vector2 p[4] = {place(x0, y1), place(x0, y0), place(x1, y0), place(x1, y1)};
          Color32 cols[4] = {w32, w32, w32, w32};
          Vector2 uv[4] = {{0.25f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}};
          list.AddQuad(p, cols, uv);
        }
      list.EndGeometry();
      renderer.DrawFrame(list, kW, kH);
      std::vector<Color32> px;
      int w = 0, h = 0;
      ASSERT_TRUE(renderer.ReadFrame(px, w, h));
      int dark = 0, firstX = -1, firstY = -1;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          // The pixel's centre in the pieces' own frame, a pixel and a half inside the union.
          const float dx = x + 0.5f - centre.x, dy = y + 0.5f - centre.y;
          const float u = centre.x + dx * cs + dy * sn, v = centre.y - dx * sn + dy * cs;
          if (u < c.outer.xMin() + 1.5f || u > c.outer.xMax() - 1.5f || v < c.outer.yMin() + 1.5f ||
              v > c.outer.yMax() - 1.5f)
            continue;
          if (px[static_cast<size_t>(y) * kW + x].r < 250 && dark++ == 0) {
            firstX = x;
            firstY = y;
          }
        }
      EXPECT_EQ(dark, 0) << "pixels left undrawn between pieces, the first at " << firstX << ", " << firstY;
    }
  }
}

}  // namespace
}  // namespace engine
