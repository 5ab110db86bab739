/*
 * Measures and places interface children. RebuildTree gathers the active objects under a root,
 * lets the fitters set their own sizes, then runs the groups from the outside in. Sizes are asked
 * for through LayoutUtility, which calls a nested group's GetMinSize or GetPreferredSize and so
 * can descend through several levels. Placement goes the other way: SetLayout reads the group's
 * current rectangle and writes its children's, which nested groups then read in their turn.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "engine/scene/ComponentCast.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// The first enabled component of type T (no list: layout asks this for every child every frame).
template <class T>
T* FirstEnabled(const GameObject& g) {
  for (auto& c : g.components())
    if (auto* t = ComponentCast<T>(c.get()); t && t->enabled()) return t;
  return nullptr;
}

LayoutElement* ElementOf(const GameObject& g) { return FirstEnabled<LayoutElement>(g); }
LayoutGroup* GroupOf(const GameObject& g) { return FirstEnabled<LayoutGroup>(g); }
Graphic* GraphicOf(const GameObject& g) { return FirstEnabled<Graphic>(g); }

// Calls fn(child) for each child a group places, in sibling order.
template <class F>
void ForEachLayoutChild(const Transform& t, F&& fn) {
  for (Transform* c : t.children()) {
    RectTransform* rt = AsRect(c);
    if (rt == nullptr || !rt->gameObject().activeSelf()) continue;
    // ElementOf returns enabled components, so a disabled LayoutElement cannot take its object out
    // of the layout.
    if (LayoutElement* e = ElementOf(rt->gameObject()); e && e->ignoreLayout) continue;
    fn(rt);
  }
}

// kind is 0 for minimum, 1 for preferred and otherwise flexible. A negative result means "not
// set", as in the fields' default of -1, and callers then fall back to another source; 0 is a real
// value.
float ElementValue(const LayoutElement* e, int axis, int kind) {
  if (e == nullptr) return -1.0f;
  switch (kind) {
    case 0: return axis == 0 ? e->minWidth : e->minHeight;
    case 1: return axis == 0 ? e->preferredWidth : e->preferredHeight;
    default: return axis == 0 ? e->flexibleWidth : e->flexibleHeight;
  }
}

}  // namespace

namespace LayoutUtility {

// An enabled LayoutElement with a value wins over a group on the same object. A graphic
// contributes no minimum, so a plain image can shrink to 0.
float GetMinSize(const RectTransform& rt, int axis) {
  const GameObject& g = rt.gameObject();
  float v = ElementValue(ElementOf(g), axis, 0);
  if (v >= 0.0f) return v;
  if (LayoutGroup* l = GroupOf(g)) return l->GetMinSize(axis);
  return 0.0f;
}

// The source is the element, then a group, then a graphic, and the result is raised to the
// minimum: preferred 50 with minimum 80 gives 80.
float GetPreferredSize(const RectTransform& rt, int axis) {
  const GameObject& g = rt.gameObject();
  float minSize = GetMinSize(rt, axis);
  float v = ElementValue(ElementOf(g), axis, 1);
  if (v < 0.0f) {
    if (LayoutGroup* l = GroupOf(g)) v = l->GetPreferredSize(axis);
    else if (Graphic* gr = GraphicOf(g)) v = gr->preferredSize()[axis];
    else v = 0.0f;
  }
  return Mathf::Max(minSize, v);
}

// Flexibility is read from the LayoutElement alone; nested groups do not pass theirs up.
float GetFlexibleSize(const RectTransform& rt, int axis) {
  float v = ElementValue(ElementOf(rt.gameObject()), axis, 2);
  return v >= 0.0f ? v : 0.0f;
}

}  // namespace LayoutUtility

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  LayoutChildren(out);
  return out;
}

void LayoutGroup::LayoutChildren(std::vector<RectTransform*>& out) const {
  out.clear();
  ForEachLayoutChild(transform(), [&](RectTransform* rt) { out.push_back(rt); });
}

RectTransform* LayoutGroup::rect() const { return AsRect(&transform()); }

// Axis 1 is measured from the top edge, so a larger pos moves the child down.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

// ---- horizontal / vertical ----

float HorizontalOrVerticalLayoutGroup::Total(int axis, bool preferred) const {
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  float sum = 0.0f, biggest = 0.0f;
  size_t count = 0;
  ForEachLayoutChild(transform(), [&](RectTransform* c) {
    // A child whose size is not controlled counts with its current size, for both the minimum and
    // the preferred total.
    float s = control ? (preferred ? LayoutUtility::GetPreferredSize(*c, axis) : LayoutUtility::GetMinSize(*c, axis))
                      : c->rect().size()[axis];
    sum += s;
    biggest = Mathf::Max(biggest, s);
    ++count;
  });
  if (axis == mainAxis_) {
    // count is unsigned, so count - 1 would wrap to a huge number for an empty group.
    if (count > 0) sum += spacing * static_cast<float>(count - 1);
    return pad + sum;
  }
  return pad + biggest;
}

float HorizontalOrVerticalLayoutGroup::GetMinSize(int axis) const { return Total(axis, false); }
float HorizontalOrVerticalLayoutGroup::GetPreferredSize(int axis) const { return Total(axis, true); }

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  RectTransform* self = rect();
  if (self == nullptr) return;
  std::vector<RectTransform*>& kids = scratch_.kids;
  LayoutChildren(kids);
  // Swaps the order of placement in the local list; the sibling order stays as it is.
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  Rect r = self->rect();
  for (int axis = 0; axis < 2; ++axis) {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float start = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float inner = r.size()[axis] - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    float align = axis == 0 ? AnchorX(childAlignment) : AnchorFromTop(childAlignment);
    if (axis != mainAxis_) {
      for (RectTransform* c : kids) {
        float size = c->rect().size()[axis];
        if (control) {
          float mn = LayoutUtility::GetMinSize(*c, axis);
          float pref = LayoutUtility::GetPreferredSize(*c, axis);
          bool fill = expand || LayoutUtility::GetFlexibleSize(*c, axis) > 0.0f;
          // A filling child takes the whole inner size; others take their preferred size capped to
          // it. The minimum wins over both: with inner 100 and minimum 120 the child is 120 and
          // sticks out, shared between the sides by align.
          size = fill ? Mathf::Max(inner, mn) : Mathf::Max(mn, Mathf::Min(pref, inner));
        }
        SetChildAlongAxis(*c, axis, start + (inner - size) * align, size);
      }
      continue;
    }
    size_t n = kids.size();
    Scratch& sc = scratch_;
    // Resets each list to n zeros while reusing its storage.
    for (std::vector<float>* v : {&sc.mn, &sc.pref, &sc.flex, &sc.own, &sc.slot}) v->assign(n, 0.0f);
    std::vector<float>& mn = sc.mn;
    std::vector<float>& pref = sc.pref;
    std::vector<float>& flex = sc.flex;
    std::vector<float>& own = sc.own;
    std::vector<float>& slot = sc.slot;
    float totalMin = 0.0f, totalPref = 0.0f, totalFlex = 0.0f;
    for (size_t i = 0; i < n; ++i) {
      own[i] = kids[i]->rect().size()[axis];
      mn[i] = control ? LayoutUtility::GetMinSize(*kids[i], axis) : own[i];
      pref[i] = control ? LayoutUtility::GetPreferredSize(*kids[i], axis) : own[i];
      flex[i] = control ? LayoutUtility::GetFlexibleSize(*kids[i], axis) : 0.0f;
      // Applies to uncontrolled children too: their slot grows while they keep their own size
      // inside it.
      if (expand) flex[i] = Mathf::Max(flex[i], 1.0f);
      totalMin += mn[i];
      totalPref += pref[i];
      totalFlex += flex[i];
    }
    float gaps = n > 1 ? spacing * static_cast<float>(n - 1) : 0.0f;
    float used = gaps;
    for (size_t i = 0; i < n; ++i) {
      // Three cases by room. Preferred sizes 100 and 50 with gaps 10 in 300 leave 140 spare, so
      // equal flexibility gives slots of 170 and 120. In 130, with minimums 40 and 20, both go two
      // thirds of the way from minimum to preferred: 80 and 40. With less room than the minimums
      // need, they keep those and overflow.
      if (inner >= totalPref + gaps) {
        slot[i] = pref[i] + (totalFlex > 0.0f ? (inner - totalPref - gaps) * flex[i] / totalFlex : 0.0f);
      } else if (inner > totalMin + gaps && totalPref > totalMin) {
        slot[i] = Mathf::LerpUnclamped(mn[i], pref[i], (inner - totalMin - gaps) / (totalPref - totalMin));
      } else {
        slot[i] = mn[i];
      }
      used += slot[i];
    }
    // Alignment moves the row only when room is left over. Slots that grew by flexibility use it
    // all up, and an overflowing row starts at the padding.
    float pos = start + (used < inner ? (inner - used) * align : 0.0f);
    for (size_t i = 0; i < n; ++i) {
      float size = control ? slot[i] : own[i];
      // Aligns an uncontrolled child inside its slot: size 60 in a slot of 100 with align 0.5 is
      // moved by 20. A controlled child fills its slot, so the offset is 0.
      SetChildAlongAxis(*kids[i], axis, pos + (slot[i] - size) * align, size);
      pos += slot[i] + spacing;
    }
  }
}

// ---- grid ----

void GridLayoutGroup::CellCounts(int32_t n, int32_t& columns, int32_t& rows, int32_t& perMainAxis) const {
  RectTransform* self = rect();
  Vector2 size = self ? self->rect().size() : Vector2::zero;
  int32_t cx = 1, cy = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cx = std::max(1, constraintCount);
    // Division rounded up: 7 children in 3 columns need 3 rows.
    cy = (n + cx - 1) / cx;
  } else if (constraint == Constraint::FixedRowCount) {
    cy = std::max(1, constraintCount);
    cx = (n + cy - 1) / cy;
  } else {
    // One spacing is added because a line of cells has one gap fewer than cells: width 320 with
    // cells of 100 and spacing 10 gives 330 / 110 = 3. The small extra keeps rounding errors from
    // losing a cell that fits exactly.
    float w = size.x - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f;
    float h = size.y - static_cast<float>(padding.vertical()) + spacing.y + 0.001f;
    cx = cellSize.x + spacing.x > 0.0f ? std::max(1, Mathf::FloorToInt(w / (cellSize.x + spacing.x))) : 1;
    cy = cellSize.y + spacing.y > 0.0f ? std::max(1, Mathf::FloorToInt(h / (cellSize.y + spacing.y))) : 1;
  }
  // At least 1, since std::clamp needs an upper bound no lower than its lower bound.
  int32_t total = std::max(1, n);
  if (startAxis == Axis::Horizontal) {
    perMainAxis = cx;
    columns = std::clamp(cx, 1, total);
    rows = std::clamp((n + cx - 1) / cx, 1, total);
  } else {
    perMainAxis = cy;
    rows = std::clamp(cy, 1, total);
    columns = std::clamp((n + cy - 1) / cy, 1, total);
  }
}

// Cells have a fixed size, so the grid cannot go below what it prefers.
float GridLayoutGroup::GetMinSize(int axis) const { return GetPreferredSize(axis); }

float GridLayoutGroup::GetPreferredSize(int axis) const {
  int32_t n = 0;
  ForEachLayoutChild(transform(), [&](RectTransform*) { ++n; });
  int32_t count = 0;
  if (axis == 0) {
    if (constraint == Constraint::FixedColumnCount) count = std::max(1, constraintCount);
    else if (constraint == Constraint::FixedRowCount) count = (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount);
    else count = Mathf::CeilToInt(Mathf::Sqrt(static_cast<float>(n)));
    return static_cast<float>(padding.horizontal()) + count * cellSize.x + std::max(0, count - 1) * spacing.x;
  }
  int32_t cols = 1, rows = 1, per = 1;
  // For a flexible grid the row count depends on the current width, so the width must be settled
  // before the height is asked for.
  CellCounts(n, cols, rows, per);
  if (constraint == Constraint::FixedRowCount) rows = std::max(1, constraintCount);
  // CellCounts reports at least one row; an empty grid should be just its padding.
  count = n == 0 ? 0 : rows;
  return static_cast<float>(padding.vertical()) + count * cellSize.y + std::max(0, count - 1) * spacing.y;
}

void GridLayoutGroup::SetLayout() {
  RectTransform* self = rect();
  if (self == nullptr) return;
  std::vector<RectTransform*>& kids = kids_;
  LayoutChildren(kids);
  int32_t n = static_cast<int32_t>(kids.size());
  if (n == 0) return;
  int32_t cols = 1, rows = 1, per = 1;
  CellCounts(n, cols, rows, per);
  Rect r = self->rect();
  // Size of the occupied block including its inner gaps; the start positions align this block as a
  // whole.
  Vector2 required(cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y);
  float startX = padding.left + (r.width - padding.horizontal() - required.x) * AnchorX(childAlignment);
  float startY = padding.top + (r.height - padding.vertical() - required.y) * AnchorFromTop(childAlignment);
  bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
  for (int32_t i = 0; i < n; ++i) {
    // Index to cell: with 3 per line along the horizontal axis, child 4 lands in column 1, row 1.
    int32_t px = startAxis == Axis::Horizontal ? i % per : i / per;
    int32_t py = startAxis == Axis::Horizontal ? i / per : i % per;
    // Starting from the right or the bottom mirrors the cell inside the occupied block, so child 0
    // takes the last column or row.
    if (right) px = cols - 1 - px;
    if (lower) py = rows - 1 - py;
    SetChildAlongAxis(*kids[i], 0, startX + (cellSize.x + spacing.x) * px, cellSize.x);
    SetChildAlongAxis(*kids[i], 1, startY + (cellSize.y + spacing.y) * py, cellSize.y);
  }
}

// ---- fitter ----

void ContentSizeFitter::SetLayout() {
  auto* rt = AsRect(&transform());
  if (rt == nullptr) return;
  FitMode modes[2] = {horizontalFit, verticalFit};
  // Width is set before height, so a flexible grid on the same object counts its rows with the new
  // width.
  for (int axis = 0; axis < 2; ++axis) {
    if (modes[axis] == FitMode::Unconstrained) continue;
    float size = modes[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                 : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
  }
}

// ---- rebuild ----

namespace LayoutRebuilder {

namespace {
// Parents are listed before their children, an order RebuildTree relies on in both directions. An
// inactive object cuts off its whole subtree.
void Collect(GameObject& g, std::vector<GameObject*>& out) {
  if (!g.activeSelf()) return;
  out.push_back(&g);
  for (Transform* c : g.transform().children()) Collect(c->gameObject(), out);
}
}  // namespace

namespace {
// Which of the two layout kinds a component is, decided once per dynamic type (the casts compare
// type names): 1 a size fitter, 2 a layout group.
uint8_t LayoutKind(Component* c) {
  static std::unordered_map<const std::type_info*, uint8_t> kinds;
  const std::type_info* t = &typeid(*c);
  if (auto it = kinds.find(t); it != kinds.end()) return it->second;
  const uint8_t k = (dynamic_cast<ContentSizeFitter*>(c) ? 1 : 0) | (dynamic_cast<LayoutGroup*>(c) ? 2 : 0);
  kinds.emplace(t, k);
  return k;
}

struct RebuildScratch {
  std::vector<GameObject*> nodes;
  std::vector<ContentSizeFitter*> fitters;
  std::vector<LayoutGroup*> groups;
};
}  // namespace

void RebuildTree(GameObject& root) {
  // The lists are kept between frames; a rebuild started from inside a layout gets lists of its own.
  static RebuildScratch shared;
  static int depth = 0;
  RebuildScratch local;
  // A nested call that cleared the shared lists would break the loops of the outer rebuild still
  // running over them.
  RebuildScratch& s = depth == 0 ? shared : local;
  ++depth;
  s.nodes.clear();
  s.fitters.clear();
  s.groups.clear();
  Collect(root, s.nodes);
  for (GameObject* g : s.nodes) {
    for (auto& c : g->components()) {
      const uint8_t kind = LayoutKind(c.get());
      if (kind & 1) {
        // No second dynamic_cast is needed: the kind bit already proves the type.
        auto* f = static_cast<ContentSizeFitter*>(c.get());
        if (f->enabled()) s.fitters.push_back(f);
      }
      if (kind & 2) {
        auto* l = static_cast<LayoutGroup*>(c.get());
        if (l->enabled()) s.groups.push_back(l);
      }
    }
  }
  // Deepest first: a parent's size depends on its children's.
  for (auto it = s.fitters.rbegin(); it != s.fitters.rend(); ++it) (*it)->SetLayout();
  // Outermost first, because a nested group divides up the rectangle its parent group has just
  // given it.
  for (LayoutGroup* l : s.groups) l->SetLayout();
  --depth;
}

// Starts at rt itself, so a group or fitter higher up is not run again.
void ForceRebuildLayoutImmediate(RectTransform& rt) { RebuildTree(rt.gameObject()); }

}  // namespace LayoutRebuilder

}  // namespace engine
