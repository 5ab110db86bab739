/*
 * Lays out a text as lines and placed glyphs, and measures it the same way. Populate decodes the
 * text into code points, looks up a glyph for each, splits the code points into ranges, one per
 * line, and then positions the glyphs from the rectangle's top edge downwards. The result lives in
 * layout_, which every Populate replaces. The two measuring methods also run through Populate, so
 * they overwrite an earlier layout.
 */
#include "engine/ui/TextGenerator.h"

#include "engine/ui/Font.h"
#include "engine/util/Unicode.h"

namespace engine {

bool IsCjkBreakable(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

void TextGenerator::Populate(std::string_view text, const TextGenerationSettings& st) {
  layout_ = TextLayout{};
  Font* base = st.font != nullptr ? st.font : Font::GetDefault();
  std::u32string cps = unicode::Decode(text);
  int32_t n = static_cast<int32_t>(cps.size());
  layout_.characterCount = n;
  if (n == 0) return;

  std::vector<GlyphInfo> info(n);
  for (int32_t i = 0; i < n; ++i) {
    char32_t cp = cps[i];
    if (cp == U'\n' || cp == U'\r') continue;
    // A glyph that can't be fetched is reset to the default, so nothing half-filled reaches the
    // sums of advances below.
    if (!base->FontFor(cp)->GetGlyph(cp, st.fontSize, info[i])) info[i] = GlyphInfo{};
  }
  auto isSpace = [&](int32_t i) { return cps[i] != U'\n' && unicode::IsWhiteSpace(cps[i]); };

  // Line ranges [first, end).
  struct Range {
    int32_t first, end;
  };
  std::vector<Range> ranges;
  float maxWidth = st.extents.x;
  int32_t lineStart = 0, lastBreak = -1;
  float width = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    char32_t cp = cps[i];
    if (cp == U'\n') {
      ranges.push_back({lineStart, i});
      lineStart = i + 1;
      width = 0.0f;
      lastBreak = -1;
      continue;
    }
    float adv = info[i].advance;
    // Requiring i > lineStart keeps at least one character on every wrapped line, so a character
    // wider than the rectangle can't cause an endless row of empty lines. Spaces never trigger a
    // wrap.
    if (st.wrap && i > lineStart && !isSpace(i) && width + adv > maxWidth + 0.001f) {
      int32_t cut = (IsCjkBreakable(cp) || lastBreak <= lineStart) ? i : lastBreak;
      ranges.push_back({lineStart, cut});
      lineStart = cut;
      width = 0.0f;
      // Characters moved to the new line bring their widths along. With advances of 10 and a width
      // of 45, "ab cd" overflows at 'd': the cut is 3, and the new line starts at 10 for 'c'
      // before 'd' is added.
      for (int32_t k = cut; k < i; ++k) width += info[k].advance;
      lastBreak = -1;
    }
    width += adv;
    if (isSpace(i) || IsCjkBreakable(cp)) lastBreak = i + 1;
  }
  // Runs even when the text ends in '\n', which gives a last empty line.
  ranges.push_back({lineStart, n});

  float lineH = base->LineHeight(st.fontSize) * st.lineSpacing;
  float ascent = base->Ascent(st.fontSize);
  if (st.truncate && lineH > 0.0f) {
    // A height of 50 with lines of 20 keeps 2 lines.
    size_t fit = static_cast<size_t>(Mathf::FloorToInt((st.extents.y + 0.001f) / lineH));
    if (ranges.size() > fit) ranges.resize(fit);
  }
  float totalH = lineH * static_cast<float>(ranges.size());
  Rect box(-st.pivot.x * st.extents.x, -st.pivot.y * st.extents.y, st.extents.x, st.extents.y);
  // The free height is shared out by the anchor: a box of 100 with 40 of text, anchored in the
  // middle, starts 30 below its top edge.
  float top = box.yMax() - (box.height - totalH) * AnchorFromTop(st.alignment);
  float widest = 0.0f;
  for (size_t li = 0; li < ranges.size(); ++li) {
    Range r = ranges[li];
    int32_t visibleEnd = r.end;
    while (visibleEnd > r.first && isSpace(visibleEnd - 1)) --visibleEnd;  // trailing spaces hang
    float w = 0.0f;
    for (int32_t k = r.first; k < visibleEnd; ++k) w += info[k].advance;
    widest = Mathf::Max(widest, w);
    TextLayout::Line line;
    line.firstChar = r.first;
    line.charCount = r.end - r.first;
    line.width = w;
    line.top = top - lineH * static_cast<float>(li);
    layout_.lines.push_back(line);
    float pen = box.xMin() + (box.width - w) * AnchorX(st.alignment);
    float baseline = line.top - ascent;
    for (int32_t k = r.first; k < r.end; ++k) {
      const GlyphInfo& g = info[k];
      if (g.rect.width > 0.0f && g.rect.height > 0.0f) {
        TextLayout::Glyph q;
        q.charIndex = k;
        q.rect = Rect(pen + g.rect.x, baseline + g.rect.y, g.rect.width, g.rect.height);
        q.texture = g.texture;
        q.uv = g.uv;
        layout_.glyphs.push_back(q);
      }
      pen += g.advance;
    }
  }
  layout_.size = Vector2(widest, totalH);
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  s.wrap = false;
  s.truncate = false;
  Populate(text, s);
  return layout_.size.x;
}

// Wrapping stays as set, so the result depends on extents.x.
float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  s.truncate = false;
  Populate(text, s);
  return layout_.size.y;
}

}  // namespace engine
