// Images are sized from their header before anything decodes them; an image that declares more than
// the limits is refused with an error and never reaches a decoder.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// The CRC-32 that PNG chunks carry, computed bit by bit. 0u - (c & 1u) is all ones when the low
// bit is set and zero otherwise, so the polynomial is mixed in only for a set bit. Reading bytes
// as unsigned char keeps those from 0x80 up from being sign-extended.
uint32_t Crc32(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Appends the most significant byte first, as PNG requires: 60000 is 0xEA60 and becomes 00 00 EA
// 60.
void Put32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The length counts the body alone, while the CRC covers the type and the body. The type must have
// at least four characters, since exactly four are copied.
void Chunk(std::string& png, const char* type, const std::string& body) {
  Put32(png, static_cast<uint32_t>(body.size()));
  const std::string typed = std::string(type, 4) + body;
  png += typed;
  Put32(png, Crc32(typed));
}

// A well-formed PNG header of any declared size with a token data chunk: a few dozen bytes.
std::string PngDeclaring(uint32_t w, uint32_t h) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  Put32(ihdr, w);
  Put32(ihdr, h);
  // The explicit length is needed because the bytes include zeros, at which a plain string
  // conversion would stop. The IDAT body below has one for the same reason.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  Chunk(png, "IEND", "");
  return png;
}

// Saves through SDL_image to a temporary file and reads it back, giving bytes that a decoder
// really accepts. The file name is fixed, so each call overwrites the last image.
std::string RealPng(int w, int h) {
  SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  const std::string path = ::testing::TempDir() + "limits_real.png";
  EXPECT_EQ(IMG_SavePNG(img, path.c_str()), 0);
  SDL_FreeSurface(img);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + name;
  // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
  // before the path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Counts the images handed to a decoder, and their size.
struct DecodeWatch {
  std::vector<std::pair<int32_t, int32_t>> seen;
  // The hook captures this, so the destructor must clear it; otherwise a later decode would write
  // into a dead object.
  DecodeWatch() { SetImageDecodeHookForTests([this](int32_t w, int32_t h) { seen.emplace_back(w, h); }); }
  ~DecodeWatch() { SetImageDecodeHookForTests(nullptr); }
};

TEST(ImageLimits, SizesComeFromTheHeaderAndAreCheckedAgainstTheLimits) {
  // sized says whether a width and height can be read at all, allowed whether the limits accept
  // them. The size is compared only when sized is true.
  struct Case {
    std::string bytes;
    bool sized;
    int32_t w, h;
    bool allowed;
  };
  std::string noIhdr = PngDeclaring(4, 4);
  // Offset 12 is the first letter of the chunk type, after the 8-byte signature and the 4-byte
  // length, so the first chunk is no longer IHDR.
  noIhdr[12] = 'X';
  // Both limits are tested at their edges. A side may be 8192 but not 8193, and 4096 x 4096 x 4
  // bytes is exactly 64 MB, so 4097 x 4096 fails although both sides are short enough. A width of
  // 0x80000000 doesn't fit an int32_t, and cutting at 20 bytes loses the height. The JPEG cases
  // store height before width: 01 2C is 300 and 00 C8 is 200.
  const Case cases[] = {
      {PngDeclaring(60000, 60000), true, 60000, 60000, false},
      {PngDeclaring(8192, 1), true, 8192, 1, true},
      {PngDeclaring(8193, 1), true, 8193, 1, false},
      {PngDeclaring(4096, 4096), true, 4096, 4096, true},  // exactly 64 MB decoded
      {PngDeclaring(4097, 4096), true, 4097, 4096, false},
      {PngDeclaring(0x80000000u, 1), false, 0, 0, false},
      {noIhdr, false, 0, 0, false},
      {PngDeclaring(4, 4).substr(0, 20), false, 0, 0, false},
      {"GIF89a", false, 0, 0, false},
      {std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x01\x2C\x00\xC8", 11), true, 200, 300, true},
      {std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF", 11), true, 65535, 65535, false},
  };
  for (const Case& c : cases) {
    int32_t w = 0, h = 0;
    EXPECT_EQ(ReadImageSizeOf(c.bytes, w, h), c.sized) << c.bytes.size();
    if (c.sized) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
    EXPECT_EQ(CheckImageHeader(c.bytes).empty(), c.allowed) << c.w << "x" << c.h;
    const std::string path = WriteTemp("limits_case.img", c.bytes);
    // The file check must reach the same verdict as the check on bytes in memory.
    EXPECT_EQ(CheckImageFile(path).empty(), c.allowed) << c.w << "x" << c.h;
  }
}

TEST(ImageLimits, AnOversizedImageIsRefusedBeforeItIsDecoded) {
  const std::string huge = PngDeclaring(60000, 60000);
  // The whole file is 65 bytes: 8 of signature, then chunks of 25, 20 and 12. Decoded at four
  // bytes a pixel it would need 14.4 GB.
  EXPECT_LT(huge.size(), 80u);
  DecodeWatch watch;
  std::string error;
  EXPECT_EQ(Texture2D::Decode(huge, error), nullptr);
  EXPECT_NE(error.find("60000 x 60000"), std::string::npos) << error;
  EXPECT_TRUE(watch.seen.empty());

  // An ordinary image still decodes, and is seen at its size.
  error.clear();
  auto t = Texture2D::Decode(RealPng(3, 2), error);
  ASSERT_NE(t, nullptr) << error;
  EXPECT_EQ(t->width(), 3);
  // The same watch covers both decodes, so a count of one also confirms that the refused image
  // added nothing.
  ASSERT_EQ(watch.seen.size(), 1u);
  EXPECT_EQ(watch.seen[0], std::make_pair(3, 2));
}

TEST(ImageLimits, AnAtlasWithAnOversizedPageDrawsNothingAndDecodesNothing) {
  const std::string dir = ::testing::TempDir();
  // The atlas names its page without a directory, so both files go into the same one.
  WriteTemp("limits_page.png", PngDeclaring(60000, 60000));
  const std::string atlasPath = WriteTemp(
      "limits.atlas.json",
      R"({"format": "atlas/1", "pages": ["limits_page.png"], "sprites": {"card": {"page": 0, "rect": [0, 0, 10, 10]}}})");
  LogCapture cap;
  DecodeWatch watch;
  auto atlas = SpriteAtlas::LoadFile(atlasPath, "Limits");
  // A refused page doesn't fail the whole atlas: it still loads, but the sprite on that page is
  // missing.
  ASSERT_NE(atlas, nullptr);
  EXPECT_TRUE(cap.Contains("over the limit")) << cap.Lines().size();
  EXPECT_EQ(atlas->GetSprite("card"), nullptr);

  // The window backend, handed the page itself, refuses it from its header too.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  // A software renderer draws into the 16 x 16 surface, so the test needs no window.
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  {
    // The inner block destroys the backend and the texture before the SDL_Renderer they were used
    // with.
    SdlRenderer renderer(sdl);
    auto tex = Texture2D::FromFile(dir + "limits_page.png", 60000, 60000);
    DrawList list;
    list.screenWidth = list.screenHeight = 16;
    list.BeginGeometry(tex.get(), BlendMode::Alpha, nullptr, nullptr, 0);
    // Positions, colours and texture coordinates are matched by index, and the quad covers the
    // whole target.
    Vector2 p[4] = {{0, 16}, {0, 0}, {16, 0}, {16, 16}};
    Color32 c[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    list.AddQuad(p, c, uv);
    list.EndGeometry();
    // The same list is drawn twice on purpose. The single message counted below shows that a
    // failed load is reported once and not again on each frame.
    renderer.DrawFrame(list, 16, 16);
    renderer.DrawFrame(list, 16, 16);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  EXPECT_TRUE(watch.seen.empty());
  EXPECT_EQ(cap.Count("can't load the image"), 1);
}

// The image fuzzer's seeds: each is refused or decoded at the size its header gives.
TEST(ImageLimits, TheImageSeedsAreRefusedOrDecodedAtTheirSize) {
  const std::string corpus = std::string(CARDGAME_SOURCE_DIR) + "/tests/data/corpus/image";
  int files = 0, decoded = 0;
  for (const auto& e : std::filesystem::directory_iterator(corpus)) {
    ++files;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    auto t = Texture2D::Decode(bytes, error);
    // A header that fails the check must mean no texture. One that passes may still fail to
    // decode, as its pixel data can be bad, so the size is compared only when a texture came back.
    if (!CheckImageHeader(bytes).empty()) {
      EXPECT_EQ(t, nullptr) << e.path();
      continue;
    }
    int32_t w = 0, h = 0;
    ASSERT_TRUE(ReadImageSizeOf(bytes, w, h));
    if (t) {
      ++decoded;
      EXPECT_EQ(t->width(), w);
      EXPECT_EQ(t->height(), h);
    }
  }
  // Without these minimums, an empty folder or a decoder that refuses everything would pass
  // unnoticed.
  EXPECT_GE(files, 4);
  EXPECT_GE(decoded, 1);
}

}  // namespace
}  // namespace engine
