#pragma once
// Text layout: breaks a text into lines inside a rectangle and places its glyphs.
// Lines break at '\n'; with wrapping also where the next character would pass the width: after the
// last space of the line (spaces hang past the edge and do not count), before or after a CJK ideograph
// or kana/hangul (those scripts have no spaces), or else before the character that does not fit. A line
// never stays empty because of one wide word. Lines are LineHeight x lineSpacing apart; truncation
// drops the lines that do not fit the rectangle's height. An empty text has no line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Font;

struct TextGenerationSettings {
  Font* font = nullptr;  // the default font when null
  int32_t fontSize = 14;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool truncate = false;
  Vector2 extents;                // the rectangle's size
  Vector2 pivot{0.5f, 0.5f};      // where the local origin lies in it
};

struct TextLayout {
  struct Glyph {
    int32_t charIndex = 0;  // code point index in the text
    Rect rect;              // local coordinates, y up
    const Texture2D* texture = nullptr;
    Rect uv;
  };
  struct Line {
    int32_t firstChar = 0;
    int32_t charCount = 0;
    float width = 0.0f;
    float top = 0.0f;
  };
  std::vector<Glyph> glyphs;
  std::vector<Line> lines;
  int32_t characterCount = 0;  // code points of the text
  Vector2 size;                // widest line, height of all lines
  int32_t lineCount() const { return static_cast<int32_t>(lines.size()); }
};

class TextGenerator {
 public:
  void Populate(std::string_view text, const TextGenerationSettings& settings);
  const TextLayout& layout() const { return layout_; }
  int32_t lineCount() const { return layout_.lineCount(); }
  int32_t characterCountVisible() const { return static_cast<int32_t>(layout_.glyphs.size()); }

  float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
  float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

 private:
  TextLayout layout_;
};

// CJK ideographs, kana, hangul and full-width forms: a line may break before or after them.
bool IsCjkBreakable(char32_t cp);

}  // namespace engine
