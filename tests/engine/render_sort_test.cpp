/*
 * Builds small scenes of sprites, lines, meshes, canvases and cameras, runs a frame and compares
 * the resulting draw list with the expected order, positions, colours and texture coordinates. The
 * fixture supplies one shared sprite and a field camera, and the tests add what they need before
 * calling Frame(). RenderSystem::lastFrame() then holds the commands: a command's source pointer
 * tells which renderer it came from, and firstVertex leads to its vertices. A later change to a
 * renderer shows up only after another Frame(). Renderer bounds, camera matrices, image decoding
 * and atlas loading are checked directly, without the draw list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/render/BlurEffect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/res/FileRequest.h"
#include "tests/engine/ui_fixture.h"

namespace engine::test {
namespace {

// A field camera at z -10 whose orthographic size makes one world unit one pixel on 800 x 600.
class RenderSortTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    texture_ = std::make_unique<Texture2D>(256, 256);
    sprite_ = Sprite::Create(texture_.get(), Rect(0, 0, 120, 182), {0.5f, 0.5f}, 1.0f);
    // A mask of -1 has all 32 bits set, so this camera sees every layer until a test narrows it.
    cam_ = MakeCamera("Camera2d", 0, -1);
  }

  static Camera* MakeCamera(const std::string& name, float depth, int32_t mask) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition({0, 0, -10});
    Camera* c = g->AddComponent<Camera>();
    // Half the view height, so world (x, y) lands on pixel column 400 + x and row 300 - y. The
    // pixel values expected further down are worked out this way.
    c->orthographicSize = 300;
    c->depth = depth;
    c->cullingMask = mask;
    return c;
  }

  // All sprites made here point to the one sprite the fixture owns, so tests may move or recolour
  // a renderer but should not alter the sprite itself.
  SpriteRenderer* MakeSprite(const std::string& name, int32_t order, float z, int layer = 0) {
    GameObject* g = GameObject::Create(name);
    g->layer = layer;
    g->transform().SetPosition({0, 0, z});
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = sprite_.get();
    sr->sortingOrder = order;
    return sr;
  }

  // Lists the sources in draw order. A source that is not a component still takes a place as "?",
  // so the comparison fails on it instead of silently skipping it.
  static std::vector<std::string> DrawnNames() {
    std::vector<std::string> out;
    for (const Object* o : RenderSystem::lastFrame().GeometrySources()) {
      auto* c = dynamic_cast<const Component*>(o);
      out.push_back(c ? c->gameObject().name : "?");
    }
    return out;
  }

  // Declared before sprite_, which is built on a raw pointer to it: members are destroyed in
  // reverse order, so the texture outlives the sprite.
  std::unique_ptr<Texture2D> texture_;
  std::unique_ptr<Sprite> sprite_;
  Camera* cam_ = nullptr;
};

// Within the field camera the lower sorting order draws first, then the greater distance, then the
// earlier creation. E (-1) leads, D far at distance 60 precedes B and C at distance 10, and A (5)
// and F (150) follow.
TEST_F(RenderSortTest, DrawOrderOfRenderersCamerasAndCanvases) {
  struct Row {
    const char* name;
    int32_t order;
    float z;
    int layer;
  };
  // Created in this order; creation breaks ties.
  const Row rows[] = {
      {"A", 5, 0, 0},      {"B", 0, 0, 0},        {"C", 0, 0, 0},   {"D far", 0, 50, 0},
      {"E", -1, -5, 0},    {"F in flight", 150, 0, 0}, {"G other layer", 900, 0, 8}, {"H disabled", 0, 0, 0},
  };
  for (const Row& r : rows) MakeSprite(r.name, r.order, r.z, r.layer);
  // Clears bits 8 and 9. No camera is left for layer 8, so G never appears despite its order of
  // 900, and layer 9 is left to the second camera.
  cam_->cullingMask = ~(1 << 8) & ~(1 << 9);
  GameObject::Find("H disabled")->GetComponent<SpriteRenderer>()->SetEnabled(false);

  // A second camera above the first sees only layer 9.
  MakeCamera("Camera3d", 1, 1 << 9);
  // An order of -100 does not put this below the field camera's sprites: camera depth is compared
  // before sorting order, so it comes after all content of the camera with depth 0.
  MakeSprite("K map", -100, 0, 9);

  // A canvas through the field camera: its own batch and a nested canvas that overrides sorting,
  // first in hierarchy but sorted above.
  Canvas* canvas = MakeCanvas("Canvas");
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam_;
  // Window is still expected after "F in flight" with order 150, so the canvas is not mixed in
  // among the camera's sprites by this number.
  canvas->sortingOrder = -5;
  RectTransform* lifted = MakeRect(canvas->transform(), "Lifted", {0, 0}, {10, 10});
  // With its own order of 410, Tip must come out after Window, although it is created first and
  // stands earlier in the hierarchy.
  lifted->gameObject().AddComponent<Canvas>()->overrideSorting = true;
  lifted->gameObject().GetComponent<Canvas>()->sortingOrder = 410;
  MakeImage(*lifted, "Tip", {0, 0}, {10, 10});
  MakeImage(canvas->transform(), "Window", {0, 0}, {10, 10});

  // An overlay canvas draws over everything.
  Canvas* overlay = MakeCanvas("Overlay");
  MakeImage(overlay->transform(), "Splash", {0, 0}, {10, 10});

  Frame();
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"E", "D far", "B", "C", "A", "F in flight", "Window", "Tip",
                                                    "K map", "Splash"}));
  const DrawList& dl = RenderSystem::lastFrame();
  ASSERT_FALSE(dl.commands.empty());
  EXPECT_EQ(dl.commands.front().type, DrawCommandType::Clear) << "the field camera clears with its colour";
  int clears = 0;
  for (const DrawCommand& c : dl.commands) clears += c.type == DrawCommandType::Clear;
  // One clear for each of the two cameras. The overlay canvas has no camera and adds none,
  // otherwise it would wipe what lies below it.
  EXPECT_EQ(clears, 2);

  // Ray casts agree with the draw order.
  EXPECT_GT(GameObject::Find("Canvas/Lifted/Tip")->GetComponent<Image>()->depth(),
            GameObject::Find("Canvas/Window")->GetComponent<Image>()->depth());
}

TEST_F(RenderSortTest, ProjectedQuadsOfRotatedCards) {
  SpriteRenderer* card = MakeSprite("Card", 0, 0);
  card->transform().SetPosition({100, 50, 0});
  // Runs a frame first, so the vertices reflect the pose just set, then collects them from the
  // commands whose source is the card.
  auto drawn = [&] {
    Frame();
    const DrawList& dl = RenderSystem::lastFrame();
    std::vector<Vector2> p;
    for (const DrawCommand& c : dl.commands)
      if (c.source == card)
        for (int i = 0; i < c.vertexCount; ++i) p.push_back(dl.vertices[c.firstVertex + i].position);
    return p;
  };
  // Camera screen points count y up from the bottom, draw-list vertices count it down from the
  // top, hence the flip against the height of 600.
  auto expected = [&](Vector3 local) {
    Vector3 s = cam_->WorldToScreenPoint(card->transform().TransformPoint(local));
    return Vector2(s.x, 600.0f - s.y);
  };
  // Half of 120 x 182 around the central pivot, in the order in which the quad's vertices are
  // written: lower left, upper left, upper right, lower right.
  const Vector3 corners[4] = {{-60, -91, 0}, {-60, 91, 0}, {60, 91, 0}, {60, -91, 0}};

  // A quarter turn: the card lies on its side, 182 wide and 120 high on screen.
  card->transform().SetEulerAngles({0, 0, 90});
  std::vector<Vector2> p = drawn();
  ASSERT_EQ(p.size(), 4u);
  // A quarter turn takes (x, y) to (-y, x). The lower-left corner (-60, -91) becomes (91, -60),
  // which is world (191, -10) and pixel (591, 310).
  EXPECT_NEAR(p[0].x, 400 + 100 + 91, 1e-3f);
  EXPECT_NEAR(p[0].y, 300 - 50 + 60, 1e-3f);
  EXPECT_NEAR(p[2].x, 400 + 100 - 91, 1e-3f);
  EXPECT_NEAR(p[2].y, 300 - 50 - 60, 1e-3f);

  // A falling card turns about three axes and is drawn squashed.
  card->transform().SetEulerAngles({10, 60, 30});
  p = drawn();
  ASSERT_EQ(p.size(), 4u);
  float minX = 1e9f, maxX = -1e9f;
  for (int i = 0; i < 4; ++i) {
    Vector2 e = expected(corners[i]);
    EXPECT_NEAR(p[i].x, e.x, 1e-2f);
    EXPECT_NEAR(p[i].y, e.y, 1e-2f);
    minX = Mathf::Min(minX, p[i].x);
    maxX = Mathf::Max(maxX, p[i].x);
  }
  // Turned by 30 degrees in its plane alone, the card would span about 104 + 91 = 195 pixels. The
  // 60 degree turn about y must bring it below 182.
  EXPECT_LT(maxX - minX, 182.0f);

  // Texture coordinates count v from the top of the texture.
  const DrawList& dl = RenderSystem::lastFrame();
  for (const DrawCommand& c : dl.commands)
    if (c.source == card) {
      // The sprite starts at the texture's lower-left corner, which is v = 1 when v counts from
      // the top. Its upper right corner is at u = 120 / 256 and v = 1 - 182 / 256, about 0.29.
      EXPECT_EQ(dl.vertices[c.firstVertex].uv, Vector2(0, 1));
      EXPECT_NEAR(dl.vertices[c.firstVertex + 2].uv.x, 120.0f / 256.0f, 1e-6f);
      EXPECT_NEAR(dl.vertices[c.firstVertex + 2].uv.y, 1.0f - 182.0f / 256.0f, 1e-6f);
    }
}

// World-space bounds in x and y of each kind of renderer: moved, scaled and, for a line, widened.
TEST_F(RenderSortTest, RendererBoundsCoverTheirWorldPoints) {
  auto expectRect = [](Rect r, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(r.xMin(), x0, 1e-3f);
    EXPECT_NEAR(r.yMin(), y0, 1e-3f);
    EXPECT_NEAR(r.xMax(), x1, 1e-3f);
    EXPECT_NEAR(r.yMax(), y1, 1e-3f);
  };
  SpriteRenderer* card = MakeSprite("Card", 0, 0);
  card->transform().SetPosition({100, 50, 0});
  card->transform().SetLocalScale({2, 1, 1});
  expectRect(card->bounds(), -20, -41, 220, 141);  // 120 x 182 around its centre, twice as wide

  GameObject* m = GameObject::Create("Mesh");
  m->transform().SetPosition({10, 0, 0});
  Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {-5, 3, 0}, {4, -2, 7}};
  m->AddComponent<MeshFilter>()->mesh = &mesh;
  // The x range is -5 to 4 moved by 10, the y range -2 to 3. The vertex at z 7 adds nothing to
  // these two axes.
  expectRect(m->AddComponent<MeshRenderer>()->bounds(), 5, -2, 14, 3);

  auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, 0}, {10, 4, 0}});
  line->startWidth = 2;
  line->widthMultiplier = 0.5f;
  // The width is 2 * 0.5 = 1, so the box around the points grows by half of that, 0.5, on every
  // side.
  expectRect(line->bounds(), -0.5f, -0.5f, 10.5f, 4.5f);
}

TEST_F(RenderSortTest, CameraMatrixMatchesItsPointConversion) {
  cam_->transform().SetPositionAndRotation({30, -20, -50}, Quaternion::Euler(0, 0, 15));
  Matrix4x4 m = cam_->WorldToScreenMatrix();
  const Vector3 points[] = {{0, 0, 0}, {120, -80, 10}, {-300, 250, 200}};
  for (const Vector3& w : points) {
    // MultiplyPoint3x4 leaves out the matrix's bottom row. That is enough for an orthographic
    // camera, where no division by depth takes place.
    Vector3 a = m.MultiplyPoint3x4(w), b = cam_->WorldToScreenPoint(w);
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  }
  // A perspective view divides by a w that depends on depth, so the full MultiplyPoint is needed
  // from here on. The test points all lie in front of the camera at z -50; the looser tolerance
  // covers the division, and z is not compared.
  cam_->orthographic = false;
  m = cam_->WorldToScreenMatrix();
  for (const Vector3& w : points) {
    Vector3 a = m.MultiplyPoint(w), b = cam_->WorldToScreenPoint(w);
    EXPECT_NEAR(a.x, b.x, 1e-2f);
    EXPECT_NEAR(a.y, b.y, 1e-2f);
  }
}

TEST_F(RenderSortTest, ASharedMaterialFadesEveryRendererThatUsesIt) {
  Material shared;
  shared.name = "Shared";
  SpriteRenderer* a = MakeSprite("A", 0, 0);
  SpriteRenderer* b = MakeSprite("B", 1, 0);
  // The renderer keeps the material itself, not a copy, which is why the colour set afterwards
  // still reaches both sprites.
  a->SetSharedMaterial(&shared);
  b->SetSharedMaterial(&shared);
  EXPECT_EQ(MakeSprite("C", 2, 0)->sharedMaterial()->name, "Sprites-Default");
  EXPECT_EQ(Material::defaultSprite()->shaderName, "Sprites/Default");
  shared.color = Color(1, 1, 1, 0.5f);
  Frame();
  // Gives -1 when no command comes from the source, which tells "not drawn" apart from "drawn with
  // alpha 0".
  auto alphaOf = [](const Object* src) {
    const DrawList& dl = RenderSystem::lastFrame();
    for (const DrawCommand& c : dl.commands)
      if (c.source == src) return static_cast<int>(dl.vertices[c.firstVertex].color.a);
    return -1;
  };
  // Half of 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(alphaOf(a), 128);
  EXPECT_EQ(alphaOf(b), 128);
  // Its own copy: only that renderer changes from then on.
  b->material()->color = Color::white;
  // material() has given b a copy of its own, so white there restores b to 255 while a goes on
  // using the shared material at 128.
  Frame();
  EXPECT_EQ(alphaOf(a), 128);
  EXPECT_EQ(alphaOf(b), 255);
  // A fully transparent sprite is not drawn at all; a sprite off the screen neither.
  a->color.a = 0;
  // The sprite is 120 wide and the view ends at x = 400, so nothing of it shows. Its alpha is
  // still full, so only its position can be what keeps it out.
  b->transform().SetPosition({2000, 0, 0});
  Frame();
  EXPECT_EQ(alphaOf(a), -1);
  EXPECT_EQ(alphaOf(b), -1);
}

TEST_F(RenderSortTest, LinesAndVertexColouredMeshesDrawTheirGeometry) {
  // The pointer leads into the last frame's command list, so use it before the next Frame().
  auto commandOf = [](const Object* src) -> const DrawCommand* {
    for (const DrawCommand& c : RenderSystem::lastFrame().commands)
      if (c.source == src) return &c;
    return nullptr;
  };
  MakeSprite("Card", 5, 0);
  auto* line = GameObject::Create("Frame")->AddComponent<LineRenderer>();
  line->SetPositions({{-100, -50, 0}, {100, -50, 0}, {100, 50, 0}});
  // Closing the loop adds a segment from the third point back to the first. Three segments of four
  // vertices each give the 12 expected below.
  line->loop = true;
  line->startWidth = line->endWidth = 2;
  line->widthMultiplier = 2;
  line->startColor = Color::red;
  line->endColor = Color::blue;
  line->sortingOrder = 170;
  Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  mesh.colors = {Color::white, Color::white, Color::red, Color::red};
  // The third triangle names vertex 7 while the mesh has only four. Just that triangle is dropped,
  // leaving 6 of the 9 indices, and the rest of the mesh still draws.
  mesh.triangles = {0, 1, 2, 2, 3, 0, 0, 1, 7};
  GameObject* shape = GameObject::Create("Shape");
  shape->AddComponent<MeshFilter>()->mesh = &mesh;
  auto* mr = shape->AddComponent<MeshRenderer>();
  mr->sortingOrder = -1;
  Frame();
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"Shape", "Card", "Frame"}));

  const DrawList& dl = RenderSystem::lastFrame();
  const DrawCommand* l = commandOf(line);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->vertexCount, 12) << "the loop closes: three segments";
  // The first segment lies on y = -50 (pixel row 350), 2 x 2 pixels wide, red at its start.
  const DrawVertex* v = &dl.vertices[l->firstVertex];
  // The first two vertices are the two sides of the line at its start. The width is 2 * 2 = 4
  // pixels, so they lie at rows 348 and 352.
  EXPECT_NEAR(std::abs(v[0].position.y - v[1].position.y), 4.0f, 1e-3f);
  EXPECT_NEAR((v[0].position.y + v[1].position.y) / 2, 350.0f, 1e-3f);
  EXPECT_EQ(v[0].color.r, 255);
  EXPECT_EQ(v[0].color.b, 0);
  // Vertices 8 to 11 belong to the closing segment. The colour runs from red to blue along the
  // whole loop, not afresh in each segment.
  EXPECT_EQ(v[10].color.b, 255) << "blue where the loop ends";

  const DrawCommand* m = commandOf(mr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->vertexCount, 4);
  EXPECT_EQ(m->indexCount, 6) << "the triangle with a broken index is left out";
  // Mesh vertex 2 is the red one at (10, 10), which is pixel (400 + 10, 300 - 10).
  const DrawVertex& top = dl.vertices[m->firstVertex + 2];
  EXPECT_EQ(top.color.g, 0);
  EXPECT_EQ(top.color.r, 255);
  EXPECT_NEAR(top.position.x, 410.0f, 1e-3f);
  EXPECT_NEAR(top.position.y, 290.0f, 1e-3f);
}

TEST_F(RenderSortTest, ImageFilesDecodeIntoReadableTexturesAndRoundTripThroughJpeg) {
  auto req = FileRequest::Get("Samples/SdlLogo.png", FileRequest::Kind::Texture);
  // Waits five frames at most, so a request that never completes fails the next assertion instead
  // of hanging the test.
  for (int i = 0; i < 5 && !req->isDone(); ++i) Frame();
  ASSERT_TRUE(req->ok()) << req->error();
  auto* tex = dynamic_cast<Texture2D*>(req->asset());
  ASSERT_NE(tex, nullptr);
  int32_t w = 0, h = 0;
  // Reads the size from the file on its own, so the decoded texture is compared with the file and
  // not with numbers written down here.
  ASSERT_TRUE(ReadImageSize(Application::streamingAssetsPath() + "/Samples/SdlLogo.png", w, h));
  EXPECT_EQ(tex->width(), w);
  EXPECT_EQ(tex->height(), h);
  EXPECT_TRUE(tex->isReadable());
  EXPECT_EQ(tex->name, "SdlLogo");
  const Color32 centre = tex->GetPixel(w / 2, h / 2);  // the red diamond
  EXPECT_GT(centre.r, 150);
  EXPECT_LT(centre.g, 100);

  std::vector<uint8_t> jpg = tex->EncodeToJPG(100);
  std::string error;
  std::unique_ptr<Texture2D> back = Texture2D::Decode(std::string(jpg.begin(), jpg.end()), error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->width(), w);
  EXPECT_EQ(back->height(), h);
  const Color32 again = back->GetPixel(w / 2, h / 2);
  // JPEG loses detail even at quality 100, so the channels may differ by a few steps out of 255.
  EXPECT_NEAR(again.r, centre.r, 6);
  EXPECT_NEAR(again.g, centre.g, 6);

  EXPECT_EQ(Texture2D::Decode("not an image", error), nullptr);
  EXPECT_FALSE(error.empty());
  // Done and ok are separate: a text file requested as a texture completes, but with no asset.
  // Callers have to test ok() before they use asset().
  auto broken = FileRequest::Get("Samples/Text/Hello.txt", FileRequest::Kind::Texture);
  for (int i = 0; i < 5 && !broken->isDone(); ++i) Frame();
  EXPECT_TRUE(broken->isDone());
  EXPECT_FALSE(broken->ok());
  EXPECT_EQ(broken->asset(), nullptr);
  {
    LogCapture log;  // headless: there is no frame to read back
    Texture2D copy(4, 4);
    copy.ReadPixels(Rect(0, 0, 4, 4), 0, 0);
    EXPECT_TRUE(log.Contains("no drawn frame"));
  }
}

TEST_F(RenderSortTest, ABlurCameraBlursWhatIsBelowBeforeItsOwnContent) {
  MakeSprite("Field", 0, 0);
  Camera* blurCam = MakeCamera("Camera2dRT", 5, 1 << 9);
  // A clear here would erase the field camera's picture, and with it what the blur is meant to
  // work on.
  blurCam->clearFlags = CameraClearFlags::Nothing;
  auto* blur = blurCam->gameObject().AddComponent<BlurEffect>();
  MakeSprite("Over", 0, 0, 9);
  // Takes layer 9 away from the field camera, so "Over" is drawn once, after the blur, and stays
  // sharp.
  cam_->cullingMask = ~(1 << 9);
  Frame();
  // With the effect's initial interpolation no blur command is issued at all; the value has to be
  // raised before the pass appears.
  for (const DrawCommand& c : RenderSystem::lastFrame().commands) EXPECT_NE(c.type, DrawCommandType::Blur);
  blur->interpolation = 0.6f;
  Frame();
  std::vector<DrawCommandType> types;
  for (const DrawCommand& c : RenderSystem::lastFrame().commands) types.push_back(c.type);
  EXPECT_EQ(types, (std::vector<DrawCommandType>{DrawCommandType::Clear, DrawCommandType::Geometry,
                                                 DrawCommandType::Blur, DrawCommandType::Geometry}));
}

TEST_F(RenderSortTest, BrokenAtlasEntriesAreLoggedAndLeftOut) {
  std::string dir = ::testing::TempDir() + "render_atlas_test";
  std::filesystem::create_directories(dir);
  // The atlas needs one page that can be read, or its good entry would fail too. Overwriting lets
  // the test run again in a folder left by an earlier run.
  std::filesystem::copy_file(Resources::FilePath("Samples/Atlas/UiSampleAtlas_0"), dir + "/page.png",
                             std::filesystem::copy_options::overwrite_existing);
  {
    std::ofstream f(dir + "/Bad.atlas.json");
    // Each bad entry breaks one rule: a rect reaching 60 + 8 = 68, past the page's edge, a
    // misspelt key, page 5 of a list with indices 0 and 1, and a page whose file is absent.
    f << R"({ "format": "atlas/1", "pages": ["page.png", "missing.png"],
              "sprites": { "Good": { "rect": [0, 0, 8, 8] },
                           "Outside": { "rect": [60, 60, 8, 8] },
                           "Typo": { "rect": [0, 0, 8, 8], "pivto": [0, 0] },
                           "NoPage": { "page": 5, "rect": [0, 0, 8, 8] },
                           "OnMissingPage": { "page": 1, "rect": [0, 0, 8, 8] } } })";
  }
  LogCapture log;
  auto atlas = SpriteAtlas::LoadFile(dir + "/Bad.atlas.json", "Bad");
  // Bad entries do not fail the atlas as a whole: it loads with the one good sprite, and each
  // problem goes to the log.
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->spriteCount(), 1);
  EXPECT_NE(atlas->GetSprite("Good"), nullptr);
  EXPECT_TRUE(log.Contains("sprite \"Outside\": \"rect\" lies outside its page"));
  EXPECT_TRUE(log.Contains("sprite \"Typo\": unknown key \"pivto\""));
  EXPECT_TRUE(log.Contains("sprite \"NoPage\": no page 5"));
  EXPECT_TRUE(log.Contains("can't read the page image \"missing.png\""));
}

}  // namespace
}  // namespace engine::test
