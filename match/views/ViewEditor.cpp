// The level editor's outlines, rubber band, field bounds, layer filter and suit colours.
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "match/views/ViewChildProcessing.h"

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {
// Coincident points give the zero vector instead of a division by zero, so SetInsetCorners leaves
// such a corner where it is.
Vector2 Unit(Vector2 from, Vector2 to) {
  float dx = to.x - from.x, dy = to.y - from.y;
  float d = std::hypot(dx, dy);
  return d > 0 ? Vector2{dx / d, dy / d} : Vector2{0, 0};
}
// Corners pulled inwards along the diagonals by w, so the outline sits inside its card.
void SetInsetCorners(engine::LineRenderer* ln, Vector2 ul, Vector2 ur, Vector2 dr, Vector2 dl, float w) {
  // Each unit vector points from the opposite corner out to its own corner, so subtracting w times
  // it moves the corner inwards. With the upper left at (-30, 40), the lower right at (30, -40)
  // and w = 7, u0 is (-0.6, 0.8) and the corner lands on (-25.8, 34.4).
  Vector2 u0 = Unit(dr, ul), u1 = Unit(dl, ur), u2 = Unit(ul, dr), u3 = Unit(ur, dl);
  ln->SetPositionCount(4);
  ln->SetPosition(0, Vector3(ul.x - w * u0.x, ul.y - w * u0.y, 0));
  ln->SetPosition(1, Vector3(ur.x - w * u1.x, ur.y - w * u1.y, 0));
  ln->SetPosition(2, Vector3(dr.x - w * u2.x, dr.y - w * u2.y, 0));
  ln->SetPosition(3, Vector3(dl.x - w * u3.x, dl.y - w * u3.y, 0));
}
// The points go round the edge in turn. The box line is a loop that joins the last point to the
// first, so another order would draw crossing diagonals.
void SetCorners(engine::LineRenderer* ln, Vector2 ul, Vector2 ur, Vector2 dr, Vector2 dl) {
  ln->SetPositionCount(4);
  ln->SetPosition(0, Vector3(ul.x, ul.y, 0));
  ln->SetPosition(1, Vector3(ur.x, ur.y, 0));
  ln->SetPosition(2, Vector3(dr.x, dr.y, 0));
  ln->SetPosition(3, Vector3(dl.x, dl.y, 0));
}
}  // namespace

// Makes the line object for an editor record and binds it as owned, so the object is destroyed
// once its record is gone. The caller sets the points, colour and sorting order, and skips the
// record when null comes back.
engine::LineRenderer* ViewChildProcessing::CreateLine(const BaseView* rec) {
  Transform* tr = CreateFieldGO(res.editor_lineobj);
  if (tr == nullptr) {
    engine::Log::Error("view: editor line template missing");
    return nullptr;
  }
  engine::LineRenderer* ln = tr->gameObject().GetComponentInChildren<engine::LineRenderer>(true);
  if (ln == nullptr) ln = tr->gameObject().AddComponent<engine::LineRenderer>();
  BindRec(rec, &tr->gameObject(), true);
  tr->SetLocalPosition(Vector3(0, 0, 0));
  // The corners are given relative to the line's own object, which sits at its parent's origin, so
  // the outline follows when the field is moved.
  ln->useWorldSpace = false;
  return ln;
}

// Finds the line again through the record's binding, which lets the position runners redraw an
// outline without keeping a pointer to it. Null means the record has no object at present.
engine::LineRenderer* ViewChildProcessing::GetLine(const BaseView* rec) const {
  Transform* tr = GetTr(rec);
  return tr ? tr->gameObject().GetComponentInChildren<engine::LineRenderer>(true) : nullptr;
}

void ViewChildProcessing::RunCardSelect() {
  auto& table = fieldinfo->GetViewTable<CardSelectView>();
  if (!table.Changed()) return;
  for (int32_t i = 0; i < table.Count(); ++i) {
    CardSelectView* rec = table.arr[i].get();
    // The init flag marks a record that already has its line; without this test every change of
    // the table would build a second one.
    if (!rec->active || rec->init) continue;
    engine::LineRenderer* ln = CreateLine(rec);
    if (ln == nullptr) continue;
    ln->startWidth = ln->endWidth = select_line_width;
    ln->loop = true;
    ln->startColor = ln->endColor = engine::Color(0.86f, 0.14f, 0.14f, 1.0f);
    SetInsetCorners(ln, rec->up_left_corner, rec->up_right_corner, rec->down_right_corner, rec->down_left_corner,
                    select_line_width + 1);
    // Five orders per depth level: depth 3 gives 16 and depth 4 gives 21, so the outline of a
    // higher card covers that of a lower one. RunCardSelectPosition must use the same formula, or
    // an outline would change layers on its first move.
    ln->sortingOrder = rec->depth * 5 + 1;
    rec->init = true;
  }
  table.SetChanged(false);
}

void ViewChildProcessing::RunBoxSelect() {
  auto& table = fieldinfo->GetViewTable<BoxSelectView>();
  if (!table.Changed()) return;
  for (int32_t i = 0; i < table.Count(); ++i) {
    BoxSelectView* rec = table.arr[i].get();
    if (!rec->active || rec->init) continue;
    engine::LineRenderer* ln = CreateLine(rec);
    if (ln == nullptr) continue;
    ln->startWidth = ln->endWidth = 1.0f;
    ln->widthMultiplier = 4.0f;
    ln->loop = true;
    ln->startColor = ln->endColor = engine::Color(0.2f, 0.4f, 0.87f, 1.0f);
    SetCorners(ln, rec->up_left_corner, rec->up_right_corner, rec->down_rigth_corner, rec->down_left_corner);
    // Card outlines sort at depth * 5 + 1, so the band lies above them up to depth 33, which gives
    // 166; depth 34 would give 171.
    ln->sortingOrder = 170;
    rec->init = true;
  }
  table.SetChanged(false);
}

void ViewChildProcessing::RunFieldBounds() {
  auto& table = fieldinfo->GetViewTable<FieldBoundsView>();
  if (!table.Changed()) return;
  for (int32_t i = 0; i < table.Count(); ++i) {
    FieldBoundsView* rec = table.arr[i].get();
    if (rec->init) continue;
    engine::LineRenderer* ln = CreateLine(rec);
    if (ln == nullptr) continue;
    // The renderer may sit on a child of the template, so both its object and the bound root get
    // the name.
    ln->gameObject().name = "FieldBorder_" + std::to_string(i);
    GetTr(rec)->gameObject().name = "FieldBorder_" + std::to_string(i);
    ln->SetPositionCount(2);
    ln->startWidth = ln->endWidth = 6.0f;
    ln->loop = false;
    ln->startColor = ln->endColor = engine::Color(0.178f, 0.59f, 0.058f, 1.0f);
    ln->SetPosition(0, Vector3(rec->start.x, rec->start.y, 0));
    ln->SetPosition(1, Vector3(rec->end.x, rec->end.y, 0));
    // Below the card outlines, whose lowest order is 1 at depth 0.
    ln->sortingOrder = -1;
    rec->init = true;
  }
  table.SetChanged(false);
}

void ViewChildProcessing::RunCardSelectPosition() {
  auto& table = fieldinfo->GetViewTable<CardSelectPosView>();
  if (table.Count() == 0) return;
  for (int32_t i = 0; i < table.Count(); ++i) {
    CardSelectPosView* r = table.arr[i].get();
    // A position record only redraws an outline that RunCardSelect has already made. Without one
    // it has no effect, yet it is still removed below, so an old position can't reach a later
    // selection.
    CardSelectView* sel = fieldinfo->GetView<CardSelectView>(r->card_id);
    engine::LineRenderer* ln = sel ? GetLine(sel) : nullptr;
    if (ln == nullptr) continue;
    SetInsetCorners(ln, r->up_left_corner, r->up_right_corner, r->down_right_corner, r->down_left_corner,
                    select_line_width + 1);
    ln->sortingOrder = r->depth * 5 + 1;
  }
  // Removal is a separate pass from the end, so the indexes still to be visited stay valid if the
  // table shrinks.
  for (int32_t i = table.Count() - 1; i >= 0; --i) Remove(table.arr[i].get());
}

void ViewChildProcessing::RunBoxSelectPosition() {
  auto& table = fieldinfo->GetViewTable<BoxSelectPosView>();
  if (table.Count() == 0) return;
  for (int32_t i = 0; i < table.Count(); ++i) {
    BoxSelectPosView* r = table.arr[i].get();
    // The rubber band is looked up under the fixed key -1 instead of a card id, so every position
    // record drives the same box and the last one in the table decides its shape.
    BoxSelectView* box = fieldinfo->GetView<BoxSelectView>(-1);
    engine::LineRenderer* ln = box ? GetLine(box) : nullptr;
    if (ln == nullptr) continue;
    SetCorners(ln, r->up_left_corner, r->up_right_corner, r->down_rigth_corner, r->down_left_corner);
    ln->sortingOrder = 170;
  }
  for (int32_t i = table.Count() - 1; i >= 0; --i) Remove(table.arr[i].get());
}

void ViewChildProcessing::RunDisabledCardDepth() {
  auto& table = fieldinfo->GetViewTable<CardDisabledDepthView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    CardDisabledDepthView* r = table.arr[i].get();
    // Hiding switches the whole card object off and keeps its binding, so a later record with the
    // flag cleared can show the same object again.
    if (Transform* tr = GetTr(fieldinfo->GetView<CardView>(r->card_id))) tr->gameObject().SetActive(!r->is_desabled);
    Remove(r);
  }
}

// Played each frame, so the editor's colour records never pile up in their table.
void ViewChildProcessing::CheckSuitColor() {
  auto& table = fieldinfo->GetViewTable<EditorModSuitColor>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    EditorModSuitColor* r = table.arr[i].get();
    if (Transform* tr = GetTr(GetCardView(r->card_type, r->card_id))) {
      // The card type is tested before the modifier, so a rabbit or carrot card keeps its own tint
      // even when it carries one. White is the fallback and takes an earlier tint off again.
      engine::Color c = r->card_type == CardType::rabbit   ? engine::Color(0.45f, 1.0f, 0.68f, 1.0f)
                        : r->card_type == CardType::carrot ? engine::Color(1.0f, 0.54f, 0.8f, 1.0f)
                        : r->mod_type != CardModifier::none ? engine::Color(0.9150943f, 0.903597f, 0.06f, 1.0f)
                                                            : engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
      tr->gameObject().GetComponentsInChildren(sprite_scratch, true);
      // The whole colour is replaced, alpha included, so a partly faded sprite becomes opaque
      // here.
      for (auto* sr : sprite_scratch) sr->color = c;
    }
    Remove(r);
  }
}
