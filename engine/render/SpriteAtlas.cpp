/*
 * Stores texture pages and named sprites, and builds both from an atlas JSON file. LoadFile checks
 * the top-level keys, then adds the pages and last the sprites, since a sprite finds its page by
 * index. A wrong top-level key or a page entry that is not a string rejects the file, while an
 * unreadable page or a bad sprite entry is logged and loading goes on. sprites_ owns the sprites
 * by name, order_ points at the same sprites in insertion order, and AddSprite keeps the two in
 * step.
 */
#include "engine/render/SpriteAtlas.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/res/TemplateLoader.h"

namespace engine {

Sprite* SpriteAtlas::GetSprite(std::string_view spriteName) const {
  auto it = sprites_.find(std::string(spriteName));
  return it == sprites_.end() ? nullptr : it->second.get();
}

std::vector<Sprite*> SpriteAtlas::GetSprites() const { return order_; }

Texture2D* SpriteAtlas::GetPage(int32_t index) const {
  return index >= 0 && index < pageCount() ? pages_[index].get() : nullptr;
}

Texture2D* SpriteAtlas::AddPage(std::unique_ptr<Texture2D> page) {
  pages_.push_back(std::move(page));
  return pages_.back().get();
}

Sprite* SpriteAtlas::AddSprite(std::unique_ptr<Sprite> sprite) {
  Sprite* raw = sprite.get();
  // The key is the sprite's name at this moment, so the name must be set before the call.
  auto& slot = sprites_[raw->name];
  // The old sprite leaves order_ before the assignment below destroys it, so no dangling pointer
  // stays in the list. The replacement goes to the end, not to the old place.
  if (slot) std::erase(order_, slot.get());
  slot = std::move(sprite);
  order_.push_back(raw);
  return raw;
}

long SpriteAtlas::AssetHandleCount() const {
  // Handles to the sprites count too, because the sprites are owned by the atlas and are destroyed
  // with it.
  long n = HandleCount();
  for (Sprite* s : order_) n += s->HandleCount();
  return n;
}

namespace {

// On failure `out` may already hold the leading numbers, so the caller must drop the whole entry.
bool ReadFloats(const Json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

}  // namespace

std::unique_ptr<SpriteAtlas> SpriteAtlas::LoadFile(const std::string& file, const std::string& source) {
  Json doc;
  if (!ReadContentJson(file, source, "atlas/1", doc)) return nullptr;
  auto fail = [&](const std::string& what) {
    Log::Error(source + ": " + what);
    return nullptr;
  };
  float ppu = 1.0f;
  FilterMode filter = FilterMode::Bilinear;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    if (key == "format" || key == "pages" || key == "sprites") continue;
    if (key == "pixelsPerUnit") {
      if (!it->is_number() || it->get<float>() <= 0.0f) return fail("\"pixelsPerUnit\" must be a positive number");
      ppu = it->get<float>();
    } else if (key == "filter") {
      std::string f = it->is_string() ? it->get<std::string>() : "";
      if (f == "linear") filter = FilterMode::Bilinear;
      else if (f == "point") filter = FilterMode::Point;
      else return fail("\"filter\" must be \"linear\" or \"point\"");
    } else {
      return fail("unknown key \"" + key + "\"");
    }
  }
  if (!doc.contains("pages") || !doc["pages"].is_array()) return fail("\"pages\" must be a list of image files");
  if (!doc.contains("sprites") || !doc["sprites"].is_object()) return fail("\"sprites\" must be an object");

  auto atlas = std::make_unique<SpriteAtlas>();
  std::filesystem::path dir = std::filesystem::path(file).parent_path();
  std::vector<bool> pageOk;
  for (const Json& p : doc["pages"]) {
    if (!p.is_string()) return fail("\"pages\" must be a list of image files");
    std::string pagePath = (dir / p.get<std::string>()).string();
    int32_t w = 0, h = 0;
    bool ok = ReadImageSize(pagePath, w, h);
    if (!ok) {
      Log::Error(source + ": can't read the page image \"" + p.get<std::string>() + "\"");
    } else if (const std::string why = CheckImageSize(w, h); !why.empty()) {
      Log::Error(source + ": the page image \"" + p.get<std::string>() + "\": " + why);
      ok = false;
    }
    // A failed page still gets a 1 x 1 texture, so the pages after it keep their indices; pageOk
    // marks it and its sprites are skipped below.
    auto tex = Texture2D::FromFile(pagePath, ok ? w : 1, ok ? h : 1);
    tex->name = std::filesystem::path(pagePath).stem().string();
    tex->filterMode = filter;
    atlas->AddPage(std::move(tex));
    pageOk.push_back(ok);
  }

  for (auto it = doc["sprites"].begin(); it != doc["sprites"].end(); ++it) {
    const std::string& name = it.key();
    const Json& e = it.value();
    auto bad = [&](const std::string& why) { Log::Error(source + ": sprite \"" + name + "\": " + why); };
    if (!e.is_object()) {
      bad("expected an object");
      continue;
    }
    int32_t page = 0;
    float r[4] = {};
    float pivot[2] = {0.5f, 0.5f};
    float border[4] = {};
    bool hasRect = false, ok = true;
    // Stops at the first bad key, so an entry logs at most one error from this loop.
    for (auto f = e.begin(); f != e.end() && ok; ++f) {
      if (f.key() == "page") {
        ok = f->is_number_integer();
        if (ok) page = f->get<int32_t>();
        else bad("\"page\" must be an integer");
      } else if (f.key() == "rect") {
        ok = hasRect = ReadFloats(*f, r, 4) && r[2] > 0.0f && r[3] > 0.0f;
        if (!ok) bad("\"rect\" must be [x, y, width, height] with a positive size");
      } else if (f.key() == "pivot") {
        ok = ReadFloats(*f, pivot, 2);
        if (!ok) bad("\"pivot\" must be [x, y]");
      } else if (f.key() == "border") {
        ok = ReadFloats(*f, border, 4);
        if (!ok) bad("\"border\" must be [left, bottom, right, top]");
      } else {
        ok = false;
        bad("unknown key \"" + f.key() + "\"");
      }
    }
    if (!ok) continue;
    if (!hasRect) {
      bad("missing \"rect\"");
      continue;
    }
    // GetPage returns null for a negative or too large index, so pageOk is indexed only within its
    // range below.
    Texture2D* tex = atlas->GetPage(page);
    if (tex == nullptr) {
      bad("no page " + std::to_string(page));
      continue;
    }
    if (!pageOk[page]) continue;  // the page was reported already
    // Compared in the file's top-left coordinates, before the flip: on a 256 pixel high page, y
    // 200 with height 60 ends at 260 and is refused.
    if (r[0] < 0 || r[1] < 0 || r[0] + r[2] > tex->width() || r[1] + r[3] > tex->height()) {
      bad("\"rect\" lies outside its page");
      continue;
    }
    // Files count rows from the top; the engine from the bottom.
    Rect rect(r[0], static_cast<float>(tex->height()) - r[1] - r[3], r[2], r[3]);
    // The flipped rect holds the lower edge: on a 256 pixel high page, y 10 with height 92 becomes
    // 256 - 10 - 92 = 154.
    auto sprite = Sprite::Create(tex, rect, {pivot[0], pivot[1]}, ppu, {border[0], border[1], border[2], border[3]});
    sprite->name = name;
    atlas->AddSprite(std::move(sprite));
  }
  return atlas;
}

}  // namespace engine
