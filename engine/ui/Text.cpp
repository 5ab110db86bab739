/*
 * Lays out a string into glyphs and emits one quad per visible glyph. There is no dirty flag:
 * layout() and the preferred sizes compare the current text and settings with those of their last
 * result, so the public fields can be changed freely. MeshBounds and PopulateMesh both go through
 * layout() and so share one result. An enabled TextReveal on the same object fades the characters
 * in order.
 */
#include "engine/ui/Text.h"

#include "engine/scene/ComponentCast.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Must compare every field that GetGenerationSettings fills; one left out would let the caches
// return stale results after it changes.
bool SameSettings(const TextGenerationSettings& a, const TextGenerationSettings& b) {
  return a.font == b.font && a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing &&
         a.alignment == b.alignment && a.wrap == b.wrap && a.truncate == b.truncate &&
         Vector2::Exact(a.extents, b.extents) && Vector2::Exact(a.pivot, b.pivot);
}
}  // namespace

Font* Text::fontOrDefault() const {
  Font* f = font.get();
  return f != nullptr ? f : Font::GetDefault();
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
  TextGenerationSettings s;
  s.font = fontOrDefault();
  s.fontSize = fontSize;
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  s.wrap = wrap;
  s.truncate = truncate;
  s.extents = extents;
  RectTransform* rt = rectTransform();
  s.pivot = rt ? rt->pivot : Vector2(0.5f, 0.5f);
  return s;
}

// Uses its own generator, so asking about another width leaves the cached layout alone. Truncation
// is off because the height passed is zero.
int32_t Text::LineCount(float width) const {
  TextGenerator gen;
  TextGenerationSettings s = GetGenerationSettings({width, 0.0f});
  s.truncate = false;
  gen.Populate(text, s);
  return gen.lineCount();
}

Vector2 Text::PreferredSize(float width) const {
  TextGenerator gen;
  TextGenerationSettings s = GetGenerationSettings({width, 0.0f});
  s.truncate = false;
  gen.Populate(text, s);
  return gen.layout().size;
}

// Width and height each have their own cache entry, so asking for them in turn does not force a
// new measurement each time.
float Text::Measured(Measure& m, bool width) const {
  TextGenerationSettings s = GetGenerationSettings(LocalRect().size());
  if (!m.valid || m.text != text || !SameSettings(s, m.settings)) {
    m.value = width ? measurer_.GetPreferredWidth(text, s) : measurer_.GetPreferredHeight(text, s);
    m.text = text;
    m.settings = s;
    m.valid = true;
  }
  return m.value;
}

float Text::preferredWidth() const { return Measured(width_, true); }

float Text::preferredHeight() const { return Measured(height_, false); }

// The reference points into generator_, so its contents change when a later call finds new text or
// settings.
const TextLayout& Text::layout() const {
  TextGenerationSettings s = GetGenerationSettings(LocalRect().size());
  if (!cached_ || cachedText_ != text || !SameSettings(s, cachedSettings_)) {
    generator_.Populate(text, s);
    cachedText_ = text;
    cachedSettings_ = s;
    cached_ = true;
    const auto& glyphs = generator_.layout().glyphs;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const Rect& r = glyphs[i].rect;
      // Sorting the edges keeps a glyph rectangle with negative size from shrinking the bounds.
      const float gx0 = Mathf::Min(r.xMin(), r.xMax()), gx1 = Mathf::Max(r.xMin(), r.xMax());
      const float gy0 = Mathf::Min(r.yMin(), r.yMax()), gy1 = Mathf::Max(r.yMin(), r.yMax());
      // The first glyph seeds the box; starting from zero would always pull the origin into it.
      x0 = i == 0 ? gx0 : Mathf::Min(x0, gx0);
      y0 = i == 0 ? gy0 : Mathf::Min(y0, gy0);
      x1 = i == 0 ? gx1 : Mathf::Max(x1, gx1);
      y1 = i == 0 ? gy1 : Mathf::Max(y1, gy1);
    }
    glyphBounds_ = Rect::MinMaxRect(x0, y0, x1, y1);
  }
  return generator_.layout();
}

bool Text::MeshBounds(Rect& local) const {
  // The call to layout() also brings glyphBounds_ up to date, so it has to come before the read.
  // Without glyphs, `local` is left untouched.
  if (layout().glyphs.empty()) return false;
  local = glyphBounds_;
  return true;
}

void Text::PopulateMesh(UiMesh& mesh) const {
  const TextLayout& l = layout();
  const TextReveal* reveal = nullptr;
  // If several reveals are enabled, the last one in component order wins.
  for (auto& c : gameObject().components())
    if (auto* r = ComponentCast<TextReveal>(c.get()); r && r->isActiveAndEnabled()) reveal = r;
  for (const TextLayout::Glyph& g : l.glyphs) {
    Color c = color;
    if (reveal != nullptr) {
      c.a *= reveal->CharacterAlpha(g.charIndex, l.characterCount);
      if (c.a <= 0.0f) continue;
    }
    // Set for each glyph, since the texture is stored per glyph and may differ within one text.
    mesh.SetTexture(g.texture);
    mesh.AddQuad(g.rect.min(), g.rect.max(), g.uv.min(), g.uv.max(), c);
  }
}

// Progress is spread over the characters, each fading in after the one before. At 0.5 with 5
// characters the front is at 2.5: indices 0 and 1 are opaque, 2 is at half alpha, 3 and 4 are
// hidden.
float TextReveal::CharacterAlpha(int32_t index, int32_t count) const {
  if (count <= 0) return 1.0f;
  return Mathf::Clamp01(Mathf::Clamp01(progress) * static_cast<float>(count) - static_cast<float>(index));
}

}  // namespace engine
