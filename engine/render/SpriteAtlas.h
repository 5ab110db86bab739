#pragma once
// SpriteAtlas: named sprites over one or more texture pages, loaded from "*.atlas.json":
//   { "format": "atlas/1", "pages": ["AtlasUI_0.png"], "pixelsPerUnit": 1, "filter": "linear",
//     "sprites": { "UI_Star1": { "page": 0, "rect": [0, 0, 96, 92], "pivot": [0.5, 0.5],
//                                "border": [0, 0, 0, 0] } } }
// Page files are relative to the atlas file. A sprite's "rect" is [x, y, width, height] in page pixels
// with the origin at the page's top-left corner (as image editors show it); "pivot" (default centre) is
// normalised with (0, 0) at the sprite's lower-left corner; "border" (default none) is left, bottom,
// right, top in pixels. A broken sprite entry is logged and left out; the rest of the atlas loads.
// "AtlasPath#SpriteName" names one sprite of an atlas in content.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Object.h"

namespace engine {

class SpriteAtlas : public Object {
 public:
  // The sprite of that name, nullptr when the atlas has none.
  Sprite* GetSprite(std::string_view spriteName) const;
  int32_t spriteCount() const { return static_cast<int32_t>(order_.size()); }
  // Sprites in file order.
  std::vector<Sprite*> GetSprites() const;
  int32_t pageCount() const { return static_cast<int32_t>(pages_.size()); }
  Texture2D* GetPage(int32_t index) const;

  // Building (loaders, generators, tests).
  Texture2D* AddPage(std::unique_ptr<Texture2D> page);
  // Replaces a sprite of the same name.
  Sprite* AddSprite(std::unique_ptr<Sprite> sprite);

  Object* SubAsset(std::string_view partName) const override { return GetSprite(partName); }
  long AssetHandleCount() const override;

  // nullptr (logged) when the file is unreadable or not an atlas.
  static std::unique_ptr<SpriteAtlas> LoadFile(const std::string& file, const std::string& source);

 private:
  std::vector<std::unique_ptr<Texture2D>> pages_;
  std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites_;
  std::vector<Sprite*> order_;
};

}  // namespace engine
