/*
 * Checks the moving highlight that the shine shader adds to a sprite, by reading the draw list of
 * a rendered frame rather than its pixels. The fixture builds a camera and one card, and SetBand
 * writes the highlight's settings into the card's extra UV channels. These count only for frames
 * built afterwards, so a test sets the band, calls Frame and then searches the last frame for an
 * additive command.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "tests/engine/ui_fixture.h"

namespace engine::test {
namespace {

// A 120 x 182 card centred under a camera that maps one unit to one pixel on 800 x 600.
class SpriteShineTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    texture_ = std::make_unique<Texture2D>(256, 256);
    // At one pixel per unit and a central pivot, the card spans 60 units either side of the
    // origin, which is x 340 to 460 on screen.
    sprite_ = Sprite::Create(texture_.get(), Rect(0, 0, 120, 182), {0.5f, 0.5f}, 1.0f);
    GameObject* cam = GameObject::Create("Camera2d");
    cam->transform().SetPosition({0, 0, -10});
    // Half the view's height: 600 pixels over 2 * 300 units gives one pixel per unit.
    cam->AddComponent<Camera>()->orthographicSize = 300;
    sr_ = GameObject::Create("card")->AddComponent<SpriteRenderer>();
    sr_->sprite = sprite_.get();
    shine_.shaderName = Material::kShineShader;
    sr_->SetSharedMaterial(&shine_);
    SetBand(0.0f, 0.2f, 0.5f);
    sr_->SetExtraUV(1, {{0, 1}, {0, 0}, {1, 0}, {1, 1}});
    sr_->SetExtraUV(4, std::vector<Vector2>(4, Vector2(-1, -1)));
  }
  // All four corners get the same values, so they stay constant across the quad.
  void SetBand(float location, float width, float power) {
    sr_->SetExtraUV(2, std::vector<Vector2>(4, Vector2(width, power)));
    sr_->SetExtraUV(3, std::vector<Vector2>(4, Vector2(location, 0)));
  }
  // The band's command of the last frame (additive geometry from the card), or null.
  static const DrawCommand* Band(const DrawList& dl) {
    for (const DrawCommand& c : dl.commands)
      if (c.type == DrawCommandType::Geometry && c.blend == BlendMode::Additive) return &c;
    return nullptr;
  }
  // Mean x of the band's brightest vertices.
  static float BandCentre(const DrawList& dl, const DrawCommand& c) {
    float sum = 0, n = 0;
    uint8_t top = 0;
    for (int i = 0; i < c.vertexCount; ++i) top = std::max(top, dl.vertices[c.firstVertex + i].color.a);
    // Needs the finished maximum from the first pass. At least one vertex then matches, so n is
    // zero only for a command without vertices.
    for (int i = 0; i < c.vertexCount; ++i) {
      const DrawVertex& v = dl.vertices[c.firstVertex + i];
      if (v.color.a == top) sum += v.position.x, n += 1;
    }
    return sum / n;
  }

  // Declared before the sprite cut from it, so it is destroyed after it.
  std::unique_ptr<Texture2D> texture_;
  std::unique_ptr<Sprite> sprite_;
  SpriteRenderer* sr_ = nullptr;
  Material shine_;
};

TEST_F(SpriteShineTest, BandIsDrawnOverTheSpriteAndMovesWithItsLocation) {
  Frame();
  const DrawList& dl = RenderSystem::lastFrame();
  const DrawCommand* band = Band(dl);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->texture, texture_.get());  // masked by the sprite's own texels
  EXPECT_EQ(band->source, sr_);
  const float middle = BandCentre(dl, *band);
  EXPECT_NEAR(middle, 400.0f, 20.0f);
  for (int i = 0; i < band->vertexCount; ++i) {
    const DrawVertex& v = dl.vertices[band->firstVertex + i];
    EXPECT_GE(v.position.x, 340.0f - 0.01f);  // never outside the card
    EXPECT_LE(v.position.x, 460.0f + 0.01f);
    // Half power of alpha 255 is 127.5, or 128 rounded up.
    EXPECT_LE(v.color.a, 128);
  }
  SetBand(0.5f, 0.2f, 0.5f);
  Frame();
  const DrawCommand* moved = Band(RenderSystem::lastFrame());
  ASSERT_NE(moved, nullptr);
  EXPECT_GT(BandCentre(RenderSystem::lastFrame(), *moved), middle + 20.0f);
}

TEST_F(SpriteShineTest, NothingExtraAtTheEndsWithoutPowerOrWithOtherShaders) {
  struct Case {
    const char* name;
    float location, width, power;
    const char* shader;
  };
  // Each row changes one value of the visible setup (0, 0.2, 0.5, shine shader), so that value
  // alone must remove the band.
  const std::vector<Case> cases = {
      {"off the left edge", -1.0f, 0.2f, 0.5f, Material::kShineShader},
      {"off the right edge", 1.0f, 0.2f, 0.5f, Material::kShineShader},
      {"no power", 0.0f, 0.2f, 0.0f, Material::kShineShader},
      {"no width", 0.0f, 0.0f, 0.5f, Material::kShineShader},
      {"default shader", 0.0f, 0.2f, 0.5f, Material::kDefaultShader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shine_.shaderName = c.shader;
    SetBand(c.location, c.width, c.power);
    Frame();
    EXPECT_EQ(Band(RenderSystem::lastFrame()), nullptr);
    // The card itself must still be drawn, or a missing band would prove nothing.
    EXPECT_EQ(RenderSystem::lastFrame().GeometrySources(), (std::vector<const Object*>{sr_}));
  }
}

}  // namespace
}  // namespace engine::test
