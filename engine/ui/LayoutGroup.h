#pragma once
// Layout of interface children: horizontal, vertical and grid groups place the active children of
// their object (skipping those whose LayoutElement ignores layout); a ContentSizeFitter sizes its own
// rectangle to what its content prefers. The canvas update lays out every frame, before event handling
// and before drawing: fitters first (deepest first), then groups (outermost first).
//
// Children are anchored to their parent's top-left corner and placed from the padding inwards; along
// a group's axis a child takes its preferred size (when the group controls sizes, with spare room
// shared by flexibility; force-expand gives every child a flexibility of at least 1) or keeps its own.
// Sizes a child prefers come from its LayoutElement, a layout group on it, or its graphic (sprite or
// text size).
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/TextAnchor.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"

namespace engine {

class GameObject;

struct RectOffset {
  int32_t left = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t horizontal() const { return left + right; }
  int32_t vertical() const { return top + bottom; }
};
FIELDS(RectOffset, F(left), F(right), F(top), F(bottom));

class LayoutElement : public Behaviour {
 public:
  bool ignoreLayout = false;
  float minWidth = -1.0f;
  float minHeight = -1.0f;
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
  float flexibleWidth = -1.0f;
  float flexibleHeight = -1.0f;
};
FIELDS(LayoutElement, F(ignoreLayout), F(minWidth), F(minHeight), F(preferredWidth), F(preferredHeight),
       F(flexibleWidth), F(flexibleHeight));

class LayoutGroup : public Behaviour {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Places the children now.
  virtual void SetLayout() = 0;
  // Sizes this group wants along an axis (0 = width, 1 = height).
  virtual float GetMinSize(int axis) const = 0;
  virtual float GetPreferredSize(int axis) const = 0;

  // The children it places, in sibling order.
  std::vector<RectTransform*> LayoutChildren() const;
  void LayoutChildren(std::vector<RectTransform*>& out) const;

 protected:
  RectTransform* rect() const;
  // Puts `child` at `pos` from the parent's left (axis 0) or top (axis 1) edge with `size`.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
};
FIELDS(LayoutGroup, F(padding), F(childAlignment));

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool reverseArrangement = false;

  void SetLayout() override;
  float GetMinSize(int axis) const override;
  float GetPreferredSize(int axis) const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : mainAxis_(mainAxis) {}

 private:
  float Total(int axis, bool preferred) const;
  int mainAxis_;
  // SetLayout's lists, kept between frames.
  struct Scratch {
    std::vector<RectTransform*> kids;
    std::vector<float> mn, pref, flex, own, slot;
  };
  Scratch scratch_;
};
FIELDS(HorizontalOrVerticalLayoutGroup, FBASE(LayoutGroup), F(spacing), F(childForceExpandWidth),
       F(childForceExpandHeight), F(childControlWidth), F(childControlHeight), F(reverseArrangement));

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};
FIELDS(HorizontalLayoutGroup, FBASE(HorizontalOrVerticalLayoutGroup));

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};
FIELDS(VerticalLayoutGroup, FBASE(HorizontalOrVerticalLayoutGroup));

#define ENGINE_GRID_CORNER(X) X(UpperLeft, 0) X(UpperRight, 1) X(LowerLeft, 2) X(LowerRight, 3)
#define ENGINE_GRID_AXIS(X) X(Horizontal, 0) X(Vertical, 1)
#define ENGINE_GRID_CONSTRAINT(X) X(Flexible, 0) X(FixedColumnCount, 1) X(FixedRowCount, 2)

class GridLayoutGroup : public LayoutGroup {
 public:
  ENGINE_ENUM_MEMBER(Corner, int32_t, ENGINE_GRID_CORNER);
  ENGINE_ENUM_MEMBER(Axis, int32_t, ENGINE_GRID_AXIS);
  ENGINE_ENUM_MEMBER(Constraint, int32_t, ENGINE_GRID_CONSTRAINT);

  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing;
  Constraint constraint = Constraint::Flexible;
  int32_t constraintCount = 2;

  void SetLayout() override;
  float GetMinSize(int axis) const override;
  float GetPreferredSize(int axis) const override;

  // Columns and rows the children take with the current rectangle.
  void CellCounts(int32_t childCount, int32_t& columns, int32_t& rows, int32_t& perMainAxis) const;

 private:
  std::vector<RectTransform*> kids_;  // SetLayout's list, kept between frames
};
FIELDS(GridLayoutGroup, FBASE(LayoutGroup), F(startCorner), F(startAxis), F(cellSize), F(spacing), F(constraint),
       F(constraintCount));

#define ENGINE_FIT_MODE(X) X(Unconstrained, 0) X(MinSize, 1) X(PreferredSize, 2)

class ContentSizeFitter : public Behaviour {
 public:
  ENGINE_ENUM_MEMBER(FitMode, int32_t, ENGINE_FIT_MODE);
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout();
};
FIELDS(ContentSizeFitter, F(horizontalFit), F(verticalFit));

namespace LayoutUtility {
float GetMinSize(const RectTransform& rt, int axis);
float GetPreferredSize(const RectTransform& rt, int axis);
float GetFlexibleSize(const RectTransform& rt, int axis);
}  // namespace LayoutUtility

namespace LayoutRebuilder {
// Lays out every fitter and group at or below `root` (active objects only).
void RebuildTree(GameObject& root);
void ForceRebuildLayoutImmediate(RectTransform& rt);
}  // namespace LayoutRebuilder

}  // namespace engine
