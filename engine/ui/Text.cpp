#include "engine/ui/Text.h"

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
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

float Text::preferredWidth() const {
  TextGenerator gen;
  return gen.GetPreferredWidth(text, GetGenerationSettings(LocalRect().size()));
}

float Text::preferredHeight() const {
  TextGenerator gen;
  return gen.GetPreferredHeight(text, GetGenerationSettings(LocalRect().size()));
}

const TextLayout& Text::layout() const {
  TextGenerationSettings s = GetGenerationSettings(LocalRect().size());
  if (!cached_ || cachedText_ != text || !SameSettings(s, cachedSettings_)) {
    generator_.Populate(text, s);
    cachedText_ = text;
    cachedSettings_ = s;
    cached_ = true;
  }
  return generator_.layout();
}

void Text::PopulateMesh(UiMesh& mesh) const {
  const TextLayout& l = layout();
  const TextReveal* reveal = nullptr;
  for (TextReveal* r : gameObject().GetComponents<TextReveal>())
    if (r->isActiveAndEnabled()) reveal = r;
  for (const TextLayout::Glyph& g : l.glyphs) {
    Color c = color;
    if (reveal != nullptr) {
      c.a *= reveal->CharacterAlpha(g.charIndex, l.characterCount);
      if (c.a <= 0.0f) continue;
    }
    mesh.SetTexture(g.texture);
    mesh.AddQuad(g.rect.min(), g.rect.max(), g.uv.min(), g.uv.max(), c);
  }
}

float TextReveal::CharacterAlpha(int32_t index, int32_t count) const {
  if (count <= 0) return 1.0f;
  return Mathf::Clamp01(Mathf::Clamp01(progress) * static_cast<float>(count) - static_cast<float>(index));
}

}  // namespace engine
