#pragma once
// TtfFont: a font file rasterised by SDL2_ttf. Glyphs are drawn white (the text's colour tints them)
// into atlas pages of its own, which the window backend uploads when they change.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Font.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class TtfFont : public Font {
 public:
  // nullptr (logged) when SDL2_ttf can't open the file.
  static std::unique_ptr<TtfFont> Open(const std::string& file);
  ~TtfFont() override;

  bool HasCharacter(char32_t cp) const override;
  bool GetGlyph(char32_t cp, int32_t size, GlyphInfo& out) override;
  float LineHeight(int32_t size) const override;
  float Ascent(int32_t size) const override;

  const std::string& file() const { return file_; }
  int32_t pageCount() const { return static_cast<int32_t>(pages_.size()); }

  // Starts SDL2_ttf (once) and installs the font-file factory; false when SDL2_ttf fails.
  static bool InstallFactory();
  // The system font used when the content names none.
  static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // CJK fonts tried in turn as the default font's fallback (Debian's fonts-noto-cjk, then WenQuanYi).
  static constexpr const char* kFallbackFontFiles[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                                       "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                                       "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"};

 private:
  explicit TtfFont(std::string file) : file_(std::move(file)) {}
  TTF_Font* Sized(int32_t size) const;
  bool Pack(int32_t w, int32_t h, int32_t& page, int32_t& x, int32_t& y);

  struct Page {
    std::unique_ptr<Texture2D> texture;
    int32_t shelfY = 0, shelfX = 0, shelfH = 0;  // packing cursor, from the top row down
  };
  std::string file_;
  mutable std::map<int32_t, TTF_Font*> sizes_;
  std::map<std::pair<char32_t, int32_t>, GlyphInfo> glyphs_;
  std::vector<Page> pages_;
};

}  // namespace engine
