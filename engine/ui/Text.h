#pragma once
// Text: a text drawn in its rectangle with a font (the default font when none is set): aligned, wrapped
// at the rectangle's width when `wrap`, and cut to the lines that fit its height when `truncate`.
// LineCount and PreferredSize measure the text for a given width without drawing it.
// TextReveal on the same object shows the text letter by letter: at progress p of n characters the
// first floor(p x n) are shown and the next one fades in.
#include <cstdint>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

class Text : public Graphic {
 public:
  std::string text;
  Ref<Font> font;
  int32_t fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  bool wrap = true;
  bool truncate = false;

  Font* fontOrDefault() const;
  // Settings for laying the text out in a rectangle of `extents` (with this rect's pivot).
  TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
  int32_t LineCount(float width) const;
  // Width of its widest line and height of all lines when wrapped at `width`.
  Vector2 PreferredSize(float width) const;
  float preferredWidth() const;   // unwrapped
  float preferredHeight() const;  // wrapped at its rect's width
  Vector2 preferredSize() const override { return {preferredWidth(), preferredHeight()}; }

  // The layout in its own rectangle (cached until something it depends on changes).
  const TextLayout& layout() const;
  void PopulateMesh(UiMesh& mesh) const override;
  // The glyphs' box (text may overflow its rectangle).
  bool MeshBounds(Rect& local) const override;

 private:
  // One measurement (preferred width or height) kept until the text or its settings change: layout
  // groups ask for them every frame.
  struct Measure {
    std::string text;
    TextGenerationSettings settings;
    float value = 0.0f;
    bool valid = false;
  };
  float Measured(Measure& m, bool width) const;

  mutable TextGenerator generator_;
  mutable std::string cachedText_;
  mutable TextGenerationSettings cachedSettings_;
  mutable bool cached_ = false;
  mutable Rect glyphBounds_;  // of the cached layout
  mutable TextGenerator measurer_;
  mutable Measure width_, height_;
};

FIELDS(Text, FBASE(Graphic), F(text), F(font), F(fontSize), F(alignment), F(lineSpacing), F(wrap), F(truncate));

class TextReveal : public Behaviour {
 public:
  float progress = 1.0f;
  // Alpha of character `index` of `count` at the current progress.
  float CharacterAlpha(int32_t index, int32_t count) const;
};

FIELDS(TextReveal, F(progress));

}  // namespace engine
