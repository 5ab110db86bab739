/*
 * Connects the rendering classes to the engine's registries: component names to types, file
 * suffixes to loader functions, and a decoder for texture bytes. RegisterRenderTypes does the
 * wiring once, after which the registered functions do the loading. A failed image load logs the
 * reason and returns an empty LoadedAsset.
 */
#include "engine/render/RenderTypes.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/BlurEffect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/res/FileRequest.h"
#include "engine/res/Resources.h"
#include "engine/scene/ClassRegistry.h"

namespace engine {

namespace {

LoadedAsset LoadAtlas(const std::string& file, const std::string& source) {
  return LoadedAsset::Owning(SpriteAtlas::LoadFile(file, source));
}

LoadedAsset LoadMaterial(const std::string& file, const std::string& source) {
  return LoadedAsset::Owning(Material::LoadFile(file, source));
}

LoadedAsset LoadImageSprite(const std::string& file, const std::string& source) {
  int32_t w = 0, h = 0;
  // The size is needed first: it is checked against the limits before a texture is made, and then
  // sets both the texture's size and the sprite's rectangle.
  if (!ReadImageSize(file, w, h)) {
    Log::Error("can't read the image \"" + source + "\" (" + file + ")");
    return {};
  }
  if (const std::string why = CheckImageSize(w, h); !why.empty()) {
    Log::Error("the image \"" + source + "\" (" + file + "): " + why);
    return {};
  }
  auto tex = Texture2D::FromFile(file, w, h);
  // The name is the file name without folder or extension: "ui/star.png" gives "star".
  tex->name = std::filesystem::path(file).stem().string();
  // The sprite covers the whole image, so 64 by 32 pixels give a rectangle of (0, 0, 64, 32). It
  // is created from the raw pointer while tex still owns the texture; AdoptTexture must come
  // after, as the move leaves tex null.
  auto sprite = Sprite::Create(tex.get(), Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)),
                               {0.5f, 0.5f}, 1.0f);
  sprite->AdoptTexture(std::move(tex));
  return LoadedAsset::Owning(std::move(sprite));
}

}  // namespace

void RegisterRenderTypes() {
  // Makes repeated calls harmless: only the first one registers anything.
  static bool done = false;
  if (done) return;
  done = true;
  ClassRegistry<Component>::Register<SpriteRenderer>("SpriteRenderer");
  ClassRegistry<Component>::Register<LineRenderer>("LineRenderer");
  ClassRegistry<Component>::Register<MeshFilter>("MeshFilter");
  ClassRegistry<Component>::Register<MeshRenderer>("MeshRenderer");
  ClassRegistry<Component>::Register<BlurEffect>("BlurEffect");
  // Both JSON formats end in ".json", so the longer suffix is what tells an atlas from a material.
  Resources::RegisterLoader(".atlas.json", LoadAtlas);
  Resources::RegisterLoader(".mat.json", LoadMaterial);
  Resources::RegisterLoader(".png", LoadImageSprite);
  Resources::RegisterLoader(".jpg", LoadImageSprite);
  FileRequest::RegisterDecoder(FileRequest::Kind::Texture,
                               [](const std::string& path, const std::string& bytes, std::string& error) {
                                 std::unique_ptr<Texture2D> t = Texture2D::Decode(bytes, error);
                                 // Decode may return null, in which case there is nothing to name
                                 // and the null is passed on as the result.
                                 if (t) t->name = std::filesystem::path(path).stem().string();
                                 return std::unique_ptr<Object>(std::move(t));
                               });
}

}  // namespace engine
