#pragma once
// Font: glyph metrics and images behind one interface. Texts measure and wrap with it and draw its
// glyphs as textured quads. The headless build uses FixedAdvanceFont (every code point has the same
// advance: deterministic measuring and wrapping); the window backend installs a factory for font files
// that rasterises glyphs into an atlas texture. A font may name fallbacks that supply the code points it
// lacks (a CJK font behind a Latin one).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Object.h"

namespace engine {

struct GlyphInfo {
  float advance = 0.0f;
  // The glyph's box relative to the pen on the baseline (y up); empty for blanks.
  Rect rect;
  const Texture2D* texture = nullptr;  // null: drawn as a plain box
  Rect uv;                             // normalised, v up
};

class Font : public Object {
 public:
  std::vector<Ref<Font>> fallbacks;

  virtual bool HasCharacter(char32_t cp) const = 0;
  // Metrics (and image) of a code point at a pixel size; may rasterise. False when the font lacks it.
  virtual bool GetGlyph(char32_t cp, int32_t size, GlyphInfo& out) = 0;
  virtual float LineHeight(int32_t size) const = 0;
  virtual float Ascent(int32_t size) const = 0;

  // This font or the first fallback that has the code point; this font when none has it.
  Font* FontFor(char32_t cp);

  // The font texts use when they name none (a fixed-advance font unless the backend sets another).
  static Font* GetDefault();
  static void SetDefault(Font* font);

  // Font files ("*.ttf", "*.otf") become fonts through the factory; the headless one makes
  // fixed-advance fonts named after the file.
  using FileFactory = std::function<std::unique_ptr<Font>(const std::string& file)>;
  static void SetFileFactory(FileFactory factory);
  static std::unique_ptr<Font> LoadFile(const std::string& file, const std::string& source);
};

// Every code point advances `advanceEm` x size; lines are `lineHeightEm` x size apart. Visible glyphs
// are boxes without a texture.
class FixedAdvanceFont : public Font {
 public:
  float advanceEm = 0.5f;
  float lineHeightEm = 1.0f;
  float ascentEm = 0.8f;

  bool HasCharacter(char32_t) const override { return true; }
  bool GetGlyph(char32_t cp, int32_t size, GlyphInfo& out) override;
  float LineHeight(int32_t size) const override { return lineHeightEm * static_cast<float>(size); }
  float Ascent(int32_t size) const override { return ascentEm * static_cast<float>(size); }
};

}  // namespace engine
