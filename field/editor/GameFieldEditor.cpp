// The level editor's card operations: create, delete, select, drag, copy, mirror, rotate, centre,
// and the depth rules that keep overlapping visible field cards on distinct, settled depths.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "field/GameFieldInfo.h"
#include "framework/log/CDebug.h"

using engine::Vector2;
using Velk::Utilites::CDebug;

namespace {

// Grows a box from points and from the four corners of cards. The empty flag makes the first point
// set all four limits; without it the zero defaults would pull the origin into the box. A single
// point (300, 200) therefore gives the centre (300, 200).
struct Bounds {
  float min_x = 0.0f, max_x = 0.0f, min_y = 0.0f, max_y = 0.0f;
  bool empty = true;
  void Add(Vector2 p) {
    if (empty) {
      min_x = max_x = p.x;
      min_y = max_y = p.y;
      empty = false;
      return;
    }
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  void Add(const Cell* c) {
    Add(c->up_left);
    Add(c->up_right);
    Add(c->low_left);
    Add(c->low_right);
  }
  Vector2 Center() const { return {(min_x + max_x) * 0.5f, (min_y + max_y) * 0.5f}; }
};

}  // namespace

// Fills the caller's record and returns that same reference, so nothing is allocated here.
GameFieldInfo::EditActionInfo& GameFieldInfo::CardToEditAction(const Cell* card, EditActionInfo& info) {
  info.card_id = card->card_id;
  info.x = card->x;
  info.y = card->y;
  info.angle = card->angle;
  info.depth = card->depth;
  return info;
}

// Brings an angle into the range above -180 up to and including 180. fmod keeps the sign of its
// input, so both ends need a correction: 270 becomes -90, -270 becomes 90, and -180 becomes 180.
float GameFieldInfo::ReduceAngle(float angle) {
  float a = std::fmod(angle, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

// Brings an angle into -90..90 by adding or taking off half a turn, which leaves the outline of a
// rectangle the same. 120 goes to 300 and reduces to -60; -120 goes to -300 and reduces to 60.
// Exactly 90 and -90 stay as they are.
float GameFieldInfo::FoldAngle(float angle) {
  float a = ReduceAngle(angle);
  if (a > 90.0f)
    a += 180.0f;
  else if (a < -90.0f)
    a -= 180.0f;
  return ReduceAngle(a);
}

// Drops a card from the side lists, which hold plain pointers to cards owned by cardarr. Call it
// before cardarr.RemoveItem, or those lists would keep a pointer to a removed card. A new list of
// card pointers needs its own line here.
void GameFieldInfo::ForgetCard(const Cell* card) {
  auto drop = [card](cPoolInfo<Cell>& list) {
    // Walks from the end so that a removal does not shift the entries still to be checked.
    for (int32_t i = list.Count() - 1; i >= 0; --i)
      if (list.arr[i] == card) list.RemoveItem(i);
  };
  drop(select_card_arr);
  drop(select_movetop_card_arr);
  drop(disabled_depth_card_arr);
  drop(hand_card_arr);
  ++hand_card_arr.version;  // dropped through the base list
  drop(disabled_hand_card_arr);
  drop(change_updown_card_arr);
  drop(use_deck_cardarr);
  drop(use_field_cardarr);
  drop(chain_break_cardarr);
  tmp_card_arr.Clear();
}

// The cheap half of the overlap test: another id, a field card, not hidden by the layer filter. It
// does no geometry and no depth comparison, so callers add Intersects and their own depth rule.
bool GameFieldInfo::IsEditOverlapCandidate(const Cell* card, const Cell* other) const {
  return other != card && other->card_id != card->card_id && IsFieldCard(other) && !IsInLayerFilter(other);
}

// ---- Cards ----

Cell* GameFieldInfo::AddCard(int32_t card_id, float x, float y, float angle) {
  // Makes a card with place set to field and leaves the depth to the caller. Position and angle
  // are set before InitCornerPoints, because the corners have to match them. CreateDeck and
  // CopySelected overwrite the place afterwards.
  Cell* c = cardarr.AddItem();
  c->OnInit();
  c->card_id = card_id;
  c->place = StartCardPlace::field;
  c->x = x;
  c->y = y;
  c->angle = angle;
  c->InitCornerPoints(card_width_half, card_heigth_half);
  cardarr.SetChanged(true);
  return c;
}

// Puts the new card at the bottom of whatever it lands on: it starts at depth 0, and
// CheckCardDepthRecursive lifts the cards that share that depth. PrepareViews comes after the
// depth passes so that the views are built from the settled depth.
Cell* GameFieldInfo::CreateCard() {
  const Vector2 pos = GetNewCardPos();
  last_card_id += 1;
  Cell* c = AddCard(last_card_id, pos.x, pos.y, 0.0f);
  c->depth = 0;
  CheckAllCardsUp();
  // The position is the one AddCard already used; the call still matters because it raises
  // field_changed.
  SetNewCardPos(c, pos.x, pos.y);
  SetNewCardDeltaAngle(c, 0.0f);
  CheckCardDepthRecursive(c);
  CheckAllCardDepth();
  ChackAllCardsUpView();
  PrepareViews(c);
  CreateEditorUpdateInfoView();
  return c;
}

// Removes each card with this id, walking backwards because entries are removed on the way. Views
// and field_changed are left alone here; RemoveSelectedCards looks after both.
void GameFieldInfo::RemoveCard(int32_t card_id) {
  for (int32_t i = cardarr.Count() - 1; i >= 0; --i) {
    Cell* c = cardarr.arr[i].get();
    if (c->card_id != card_id) continue;
    ForgetCard(c);
    cardarr.RemoveItem(i);
  }
  cardarr.SetChanged(true);
}

void GameFieldInfo::RemoveSelectedCards() {
  // The ids are copied first because ClearCardSelected empties select_card_arr, the only record of
  // what has to go.
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < select_card_arr.Count(); ++i) ids.push_back(select_card_arr.arr[i]->card_id);
  ClearCardSelected();
  for (int32_t id : ids) {
    ClearViews(id);
    RemoveCard(id);
  }
  if (!ids.empty()) field_changed = true;
  CreateEditorUpdateInfoView();
}

namespace {
// Shared path of the single-card setters. It applies the change, then drops and rebuilds the
// card's views so that they show the new value, and puts the selection view back because
// ClearViews came before it. An unknown id does nothing.
template <class Apply>
void EditOneCard(GameFieldInfo& f, int32_t id, Apply apply) {
  Cell* c = f.GetCard(id);
  if (!c) return;
  apply(c);
  f.ClearViews(id);
  f.PrepareViews(c);
  f.AddSingleSelectCardView(id);
  f.PrepareEditModSuitColor(c);
  // Has to come before AddEditorUndo, which returns at once while field_changed is false. The
  // snapshot is taken after the edit, so it holds the new value.
  f.field_changed = true;
  f.AddEditorUndo();
}
}  // namespace

void GameFieldInfo::SetEditCardSuit(int32_t id, SuitType suit) {
  EditOneCard(*this, id, [suit](Cell* c) { c->suit = suit; });
}
void GameFieldInfo::SetEditCardType(int32_t id, CardType card) {
  EditOneCard(*this, id, [card](Cell* c) { c->card = card; });
}
void GameFieldInfo::SetEditCardMod(int32_t id, CardModifier mod) {
  EditOneCard(*this, id, [mod](Cell* c) { c->modifier = mod; });
  // Code that writes a modifier also clears this flag; CopySelected does the same for its copies.
  ticking_known_ = false;
}

// The given depth is a request, not a guarantee. The card first keeps it while overlapping cards
// of equal depth are pushed up, then CheckAllCardDepth closes gaps: a visible field card placed at
// 7 over one at 2 ends at 3, and one that overlaps nothing ends at 0.
void GameFieldInfo::SetEditCardPos(int32_t id, float x, float y, float angle, int32_t depth) {
  Cell* c = GetCard(id);
  if (!c) return;
  c->x = x;
  c->y = y;
  c->angle = angle;
  c->depth = depth;
  c->InitCornerPoints(card_width_half, card_heigth_half);
  CheckCardDepthRecursive(c);
  ViewCardPos(c);
  AddSelectCardPosView(c);
  ChackAllCardsUpView();
  CheckAllCardDepth();
  field_changed = true;
}

void GameFieldInfo::SetNewCardPos(int32_t card_id, float x, float y) {
  if (Cell* c = GetCard(card_id)) SetNewCardPos(c, x, y);
}

// Keeps the corners in step with the position, since the overlap tests work on the card's outline.
// Depths and views are not updated here, so callers settle and show the card themselves.
void GameFieldInfo::SetNewCardPos(Cell* card, float x, float y) {
  card->x = x;
  card->y = y;
  card->InitCornerPoints(card_width_half, card_heigth_half);
  field_changed = true;
}

void GameFieldInfo::SetNewCardDeltaAngle(int32_t card_id, float delta) {
  if (Cell* c = GetCard(card_id)) SetNewCardDeltaAngle(c, delta);
}

// Adds to the angle without wrapping it, so repeated turns can leave the -180..180 range. Code
// that judges an angle has to pass it through ReduceAngle first, as GetAngleErro does.
void GameFieldInfo::SetNewCardDeltaAngle(Cell* card, float delta) {
  card->angle += delta;
  card->InitCornerPoints(card_width_half, card_heigth_half);
  field_changed = true;
}

void GameFieldInfo::SetNewCardAngle(Cell* card, float angle) {
  card->angle = angle;
  card->InitCornerPoints(card_width_half, card_heigth_half);
}

// An unknown id gives (0, 0), which a caller cannot tell from a card that really lies at the
// origin.
Vector2 GameFieldInfo::GetCardPos(int32_t card_id) const {
  const Cell* c = GetCard(card_id);
  return c ? Vector2(c->x, c->y) : Vector2(0.0f, 0.0f);
}

float GameFieldInfo::GetCardAngle(int32_t card_id) const {
  const Cell* c = GetCard(card_id);
  return c ? c->angle : 0.0f;
}

// Place alone is not enough, because a card with place add_deck can also be in the hand, and such
// a card no longer counts as a deck card.
bool GameFieldInfo::IsDeckCard(const Cell* card) const {
  return card->place == StartCardPlace::add_deck && !IsHandCard(card);
}

bool GameFieldInfo::IsTopDeck(const Cell* card) const {
  const Cell* top = GetTopDeckCard();
  return top && top->card_id == card->card_id;
}

// Counts by place alone, so unlike IsDeckCard it includes hand cards whose place is add_deck.
int32_t GameFieldInfo::GetDeckCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < cardarr.Count(); ++i)
    if (cardarr.arr[i]->place == StartCardPlace::add_deck) ++n;
  return n;
}

// Matches by id rather than by pointer, so a different object with the same id counts. Null
// entries are skipped here, whereas IsPoolCardExists expects its list to have none.
bool GameFieldInfo::IsCardExists(const Cell* card, const std::vector<Cell*>& arr) {
  for (const Cell* c : arr)
    if (c && c->card_id == card->card_id) return true;
  return false;
}

bool GameFieldInfo::IsPoolCardExists(const Cell* card, const cPoolInfo<Cell>& list) {
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.arr[i]->card_id == card->card_id) return true;
  return false;
}

// ---- Selection ----

void GameFieldInfo::SetSingleSelectCard(int32_t card_id) {
  // The old selection goes even if the id is unknown, which then leaves nothing selected. Views
  // are handled separately by SetSingleSelectCardView.
  select_card_arr.Clear();
  if (Cell* c = GetCard(card_id)) select_card_arr.AddItem(c);
}

void GameFieldInfo::AddSingleSelectCard(int32_t card_id) {
  Cell* c = GetCard(card_id);
  // The check keeps a card from being listed twice; group moves and turns walk this list and would
  // otherwise apply their delta to it twice.
  if (c && !IsSelectedCard(c)) select_card_arr.AddItem(c);
}

void GameFieldInfo::RemoveSingleSelectCard(int32_t card_id) {
  for (int32_t i = select_card_arr.Count() - 1; i >= 0; --i)
    if (select_card_arr.arr[i]->card_id == card_id) select_card_arr.RemoveItem(i);
}

void GameFieldInfo::RemoveSelectedCard(const Cell* card) { RemoveSingleSelectCard(card->card_id); }

// Empties the selection, the move-top list and both kinds of selection view together, so no marker
// outlives its card. Callers that still need the selected cards must copy them first.
void GameFieldInfo::ClearCardSelected() {
  select_card_arr.Clear();
  select_movetop_card_arr.Clear();
  ClearViewTable<CardSelectView>();
  ClearViewTable<CardSelectPosView>();
}

bool GameFieldInfo::IsSelectedCard(const Cell* card) const { return IsPoolCardExists(card, select_card_arr); }

bool GameFieldInfo::IsSelectedCard(int32_t card_id) const {
  for (int32_t i = 0; i < select_card_arr.Count(); ++i)
    if (select_card_arr.arr[i]->card_id == card_id) return true;
  return false;
}

bool GameFieldInfo::IsSelectedMoveTopCard(const Cell* card) const {
  return IsPoolCardExists(card, select_movetop_card_arr);
}

// Tells whether two or more selected cards share one y, and returns it. Each card is compared with
// the first rather than with its neighbour, so small differences cannot add up along the row. On
// failure y is 0.
bool GameFieldInfo::GetSelecetdVertCoord(float& y) const {
  y = 0.0f;
  if (select_card_arr.Count() < 2) return false;
  const float first = select_card_arr.arr[0]->y;
  for (int32_t i = 1; i < select_card_arr.Count(); ++i)
    if (!engine::Mathf::Approximately(select_card_arr.arr[i]->y, first)) return false;
  y = first;
  return true;
}

// The same test for x, again needing at least two cards.
bool GameFieldInfo::GetSelecetdHorCoord(float& x) const {
  x = 0.0f;
  if (select_card_arr.Count() < 2) return false;
  const float first = select_card_arr.arr[0]->x;
  for (int32_t i = 1; i < select_card_arr.Count(); ++i)
    if (!engine::Mathf::Approximately(select_card_arr.arr[i]->x, first)) return false;
  x = first;
  return true;
}

void GameFieldInfo::SetSingleSelectCardView(int32_t card_id) {
  ClearViewTable<CardSelectView>();
  if (const Cell* c = GetCard(card_id)) AddSelectCardView(c, SelectType::single);
}

void GameFieldInfo::AddSingleSelectCardView(int32_t card_id) {
  if (const Cell* c = GetCard(card_id)) AddSelectCardView(c, SelectType::single);
}

// Copies the card's corners, depth and angle as they are now. Call it after InitCornerPoints, or
// the marker is drawn at the old place.
CardSelectView* GameFieldInfo::AddSelectCardView(const Cell* card, SelectType type) {
  CardSelectView* v = AddView<CardSelectView>(card->card_id);
  v->select_type = type;
  v->up_left_corner = card->up_left;
  v->up_right_corner = card->up_right;
  v->down_right_corner = card->low_right;
  v->down_left_corner = card->low_left;
  v->x = card->x;
  v->y = card->y;
  v->angle = card->angle;
  v->depth = card->depth;
  v->is_up = card->is_up;
  return v;
}

CardSelectPosView* GameFieldInfo::AddSelectCardPosView(const Cell* card) {
  CardSelectPosView* v = AddView<CardSelectPosView>(card->card_id);
  v->x = card->x;
  v->y = card->y;
  v->angle = card->angle;
  v->depth = card->depth;
  v->up_left_corner = card->up_left;
  v->up_right_corner = card->up_right;
  v->down_right_corner = card->low_right;
  v->down_left_corner = card->low_left;
  return v;
}

// Starts a box selection by dropping the old selection and the old box. The corners are taken in
// the order given. The id -1 marks a view that belongs to no card.
void GameFieldInfo::AddSelectBoxView(float up_left_x, float up_left_y, float low_right_x, float low_right_y) {
  ClearCardSelected();
  ClearBoxSelectView();
  BoxSelectView* v = AddView<BoxSelectView>(-1);
  v->up_left_corner = Vector2(up_left_x, up_left_y);
  v->down_rigth_corner = Vector2(low_right_x, low_right_y);
  v->up_right_corner = Vector2(low_right_x, up_left_y);
  v->down_left_corner = Vector2(up_left_x, low_right_y);
}

// Updates the selection to match the dragged box. Only cards whose state differs from the box are
// touched: those newly inside are added, those now outside are removed, and the rest keep their
// views.
void GameFieldInfo::AddSelectBoxPosView(float first_x, float first_y, float last_x, float last_y,
                                        int32_t /*top_depth*/) {
  Vector2 ul(first_x, first_y), lr(last_x, last_y);
  // Lets the drag run in any direction. With y growing upwards, a drag from (100, 50) to (20, 200)
  // gives the upper left (20, 200) and the lower right (100, 50). A box without width or height
  // keeps its corners as given.
  if (first_x != last_x && first_y != last_y) {
    ul = Vector2(std::min(first_x, last_x), std::max(first_y, last_y));
    lr = Vector2(std::max(first_x, last_x), std::min(first_y, last_y));
  }
  const Vector2 ur(lr.x, ul.y), ll(ul.x, lr.y);
  BoxSelectPosView* v = AddView<BoxSelectPosView>(-1);
  v->up_left_corner = ul;
  v->up_right_corner = ur;
  v->down_rigth_corner = lr;
  v->down_left_corner = ll;

  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    // Cards hidden by the layer filter are neither picked up nor dropped by the box.
    if (!IsFieldCard(c) || IsInLayerFilter(c)) continue;
    const bool inside = Intersects(c, ul, ur, ll, lr);
    const bool selected = IsSelectedCard(c);
    if (inside && !selected) {
      select_card_arr.AddItem(c);
      if (!IsViewExists<CardSelectView>(c->card_id)) AddSelectCardView(c, SelectType::multiply);
      ViewCardPos(c);
    } else if (!inside && selected) {
      RemoveSelectedCard(c);
      RemoveView<CardSelectView>(c->card_id);
      // A card leaving the selection is settled onto what lies below it before its position is
      // shown.
      CheckCardDepth(c);
      ViewCardPos(c);
    }
  }
  select_card_arr.Sort(SortCardDepthUp);
}

void GameFieldInfo::ClearBoxSelectView() {
  ClearViewTable<BoxSelectView>();
  ClearViewTable<BoxSelectPosView>();
}

// ---- Group operations ----

void GameFieldInfo::CopySelected() {
  const Vector2 pos = GetNewCardPos();
  CopySelected(pos.x, pos.y);
  // The move-top list has to be rebuilt for the copies before the next call, which reads it to
  // choose a depth rule for each card.
  CheckSelectedMoveTop();
  // A move by zero shifts nothing; it is used to settle depths and refresh the views of the
  // copies.
  SetNewCardDeltaPosHover(0.0f, 0.0f);
}

// Duplicates the selection at an offset and makes the copies the new selection. The first
// AddEditorUndo stores any pending edit, so that undoing the copy does not take that edit with it.
void GameFieldInfo::CopySelected(float dx, float dy) {
  AddEditorUndo();
  std::vector<Cell*> sources;
  for (int32_t i = 0; i < select_card_arr.Count(); ++i) sources.push_back(select_card_arr.arr[i]);
  std::vector<Cell*> copies;
  for (const Cell* src : sources) {
    last_card_id += 1;
    Cell* c = AddCard(last_card_id, src->x + dx, src->y + dy, src->angle);
    c->place = src->place;
    c->card = src->card;
    c->suit = src->suit;
    c->modifier = src->modifier;
    ticking_known_ = false;
    // Copies keep the depth of their source, so with a small offset they share both place and
    // depth with it. Callers have to settle depths afterwards.
    c->depth = src->depth;
    c->is_up = false;
    PrepareViews(c);
    copies.push_back(c);
  }
  // From here on the selection means the copies, not the originals; CopySelectedLocal and
  // MirrorSelection rely on this when they go on to change the selected cards.
  ClearCardSelected();
  const SelectType type = copies.size() > 1 ? SelectType::multiply : SelectType::single;
  for (Cell* c : copies) {
    select_card_arr.AddItem(c);
    AddSelectCardView(c, type);
  }
  if (!copies.empty()) field_changed = true;
  AddEditorUndo();
  CreateEditorUpdateInfoView();
}

// Places the copies 100 units left and down, lifts them over what they touch, then settles them.
// The last AddEditorUndo has something to store because the zero move sets field_changed through
// SetNewCardPos.
void GameFieldInfo::CopySelectedLocal() {
  AddEditorUndo();
  CopySelected(-100.0f, -100.0f);
  AppSelectedCards();
  CheckSelectedMoveTop();
  SetNewCardDeltaPosHover(0.0f, 0.0f);
  AddEditorUndo();
}

// Lifts the whole selection above the highest unselected visible field card that any of its cards
// touches. All get the same raise, which keeps their order: with top 4, copies at 0 and 2 become 5
// and 7. If nothing is touched, top stays -1 and the raise is 0.
void GameFieldInfo::AppSelectedCards() {
  int32_t top = -1;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    if (!IsFieldCard(c) || IsInLayerFilter(c) || IsSelectedCard(c)) continue;
    // The depth comparison comes first, so the geometry test runs only for cards that could raise
    // top.
    for (int32_t k = 0; k < select_card_arr.Count(); ++k)
      if (c->depth > top && Intersects(select_card_arr.arr[k], c)) top = c->depth;
  }
  CDebug::LogFormat("copy card problem: top_depth = {0}", top);
  for (int32_t i = 0; i < select_card_arr.Count(); ++i) {
    Cell* c = select_card_arr.arr[i];
    c->depth += top + 1;
    CDebug::LogFormat("copy card problem: id:{0} new depth = {1}", c->card_id, c->depth);
  }
  select_card_arr.Sort(SortCardDepthDown);
  for (int32_t i = 0; i < select_card_arr.Count(); ++i) CheckCardDepthRecursive(select_card_arr.arr[i]);
}

namespace {
enum class Mirror { horizontal, vertical };
}

// Adds a mirrored twin of the selection: copies are made exactly on the originals, and only the
// copies are then reflected through the zero axis. A card at (120, 40) with angle 30 gets a
// horizontal twin at (-120, 40) with angle -30.
static void MirrorSelection(GameFieldInfo& f, Mirror axis) {
  if (!f.IsSelectedCard()) return;
  f.CopySelected(0.0f, 0.0f);
  f.AddEditorUndo();
  // CopySelected has just made selection views at the unmirrored places, so they are cleared and
  // made again in the loop.
  f.ClearViewTable<CardSelectView>();
  f.ClearViewTable<CardSelectPosView>();
  auto& sel = f.GetSelectedCards();
  const SelectType type = sel.Count() > 1 ? SelectType::multiply : SelectType::single;
  for (int32_t i = 0; i < sel.Count(); ++i) {
    Cell* c = sel.arr[i];
    if (axis == Mirror::horizontal)
      c->x = -c->x;
    else
      c->y = -c->y;
    // Both axes negate the angle. A left-right mirror would strictly give 180 minus the angle, but
    // half a turn does not change a rectangle's outline.
    c->angle = -c->angle;
    c->InitCornerPoints(f.card_width_half, f.card_heigth_half);
    f.ViewCardPos(c);
    f.AddSelectCardView(c, type);
    if (c->modifier != CardModifier::none) f.PrepareEditModSuitColor(c);
  }
  f.field_changed = true;
  f.CheckSelectedMoveTop();
  f.SetNewCardDeltaPosHover(0.0f, 0.0f);
  f.AddEditorUndo();
}

void GameFieldInfo::RotateByHorizont() { MirrorSelection(*this, Mirror::horizontal); }
void GameFieldInfo::RotateByVertical() { MirrorSelection(*this, Mirror::vertical); }

// Notes the selected cards for which GetTopIntersectCard finds nothing. SetNewCardDeltaPosHover
// reads this list during a move, so it has to be built before the cards are shifted.
void GameFieldInfo::CheckSelectedMoveTop() {
  select_movetop_card_arr.Clear();
  for (int32_t i = 0; i < select_card_arr.Count(); ++i) {
    Cell* c = select_card_arr.arr[i];
    if (!GetTopIntersectCard(c)) select_movetop_card_arr.AddItem(c);
  }
}

// Moves one card and chooses its depth. A card in the move-top list goes just above the highest
// card it now touches, so over a card at 3 it takes 4, and it keeps its depth when it touches
// none. Other cards keep their own depth and push equal ones up.
void GameFieldInfo::SetNewCardDeltaPosHover(Cell* card, float dx, float dy) {
  SetNewCardPos(card, card->x + dx, card->y + dy);
  ViewCardPos(card);
  if (IsSelectedMoveTopCard(card)) {
    if (const Cell* top = GetTopIntersectCard(card)) card->depth = top->depth + 1;
  } else {
    CheckCardDepthRecursive(card);
  }
  AddSelectCardPosView(card);
}

void GameFieldInfo::SetNewCardDeltaPosHover(float dx, float dy) {
  for (int32_t i = 0; i < select_card_arr.Count(); ++i) SetNewCardDeltaPosHover(select_card_arr.arr[i], dx, dy);
  ChackAllCardsUpView();
}

// Turns the selection as one rigid group about the centre of the box around all its corners. The
// pivot is worked out before the loop, since moving cards would shift it partway through.
void GameFieldInfo::SetSelectedCardDeltaAngle(float delta) {
  if (!IsSelectedCard()) return;
  Bounds box;
  for (int32_t i = 0; i < select_card_arr.Count(); ++i) box.Add(select_card_arr.arr[i]);
  const Vector2 pivot = box.Center();
  const float rad = delta * engine::Mathf::Deg2Rad;
  const float cs = engine::Mathf::Cos(rad), sn = engine::Mathf::Sin(rad);
  for (int32_t i = 0; i < select_card_arr.Count(); ++i) {
    Cell* c = select_card_arr.arr[i];
    const float rx = c->x - pivot.x, ry = c->y - pivot.y;
    // Standard plane rotation: with delta 90, a card 100 to the right of the pivot ends up 100
    // above it.
    SetNewCardPos(c, pivot.x + rx * cs - ry * sn, pivot.y + rx * sn + ry * cs);
    // Folding keeps the result within the range GetAngleErro accepts: 80 turned by 30 is 110,
    // stored as -70.
    SetNewCardAngle(c, FoldAngle(c->angle + delta));
    AddSelectCardPosView(c);
    CheckCardDepthRecursive(c);
  }
  ChackAllCardsUpView();
}

// Turns each card about its own centre, so positions stay put, unlike the group turn in
// SetSelectedCardDeltaAngle. The angle is added without folding.
void GameFieldInfo::SetSelectedSingleCardDeltaAngle(float delta) {
  for (int32_t i = 0; i < select_card_arr.Count(); ++i) {
    Cell* c = select_card_arr.arr[i];
    SetNewCardDeltaAngle(c, delta);
    AddSelectCardPosView(c);
    CheckCardDepthRecursive(c);
  }
}

void GameFieldInfo::SetSelectedCardAngle(float angle) {
  for (int32_t i = 0; i < select_card_arr.Count(); ++i) {
    Cell* c = select_card_arr.arr[i];
    SetNewCardAngle(c, angle);
    AddSelectCardPosView(c);
    CheckCardDepthRecursive(c);
  }
}

// Lowers each selected card by one and lets CheckCardDepthRecursive lift whatever it now ties
// with, so two stacked cards swap: with A at 1 and B at 2, lowering B gives B 1 and A 2. Cards at
// 0 are already at the bottom and are skipped.
void GameFieldInfo::SetCardDepthDown() {
  for (int32_t i = 0; i < select_card_arr.Count(); ++i) {
    Cell* c = select_card_arr.arr[i];
    if (c->depth <= 0) continue;
    c->depth -= 1;
    CheckCardDepthRecursive(c);
    AddSelectCardPosView(c);
  }
  CheckAllCardDepth();
  ChackAllCardsUpView();
  field_changed = true;
}

// Moves each selected card just over the nearest higher card it overlaps: from 1 with a card at 3
// above, it goes to 4. A card with nothing above it is left alone. The final CheckAllCardDepth
// closes the gap left behind.
void GameFieldInfo::SetCardDepthUp() {
  CDebug::Log("depth problem: SetCardDepthUp");
  for (int32_t i = 0; i < select_card_arr.Count(); ++i) {
    Cell* c = select_card_arr.arr[i];
    const int32_t up = GetIntersectCardsUpDepth(c);
    if (up < 0) continue;
    c->depth = up + 1;
    CheckCardDepthRecursive(c);
    ViewCardPos(c);
    AddSelectCardPosView(c);
  }
  CheckAllCardDepth();
  ChackAllCardsUpView();
  ViewAllCardPos();
  field_changed = true;
}

// Centre of the area left between the top and bottom limits. The extents cancel out, so x is 0 and
// y is half of bottom_limit minus top_limit: limits of 200 and 100 give 50.
Vector2 GameFieldInfo::GetFieldCenter() const {
  const Vector2 a(-horzExtent, bottom_limit - vertExtent), b(horzExtent, vertExtent - top_limit);
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

// Shifts all cards with place field by one common offset, so the layout keeps its shape. The test
// is on place alone, so cards hidden by the layer filter move along with the visible ones.
void GameFieldInfo::SetAllCardCenter() {
  Bounds box;
  for (int32_t i = 0; i < cardarr.Count(); ++i)
    if (cardarr.arr[i]->place == StartCardPlace::field) box.Add(cardarr.arr[i].get());
  if (box.empty) return;
  const Vector2 center = box.Center(), target = GetFieldCenter();
  const float dx = center.x - target.x, dy = center.y - target.y;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (c->place != StartCardPlace::field) continue;
    SetNewCardPos(c, c->x - dx, c->y - dy);
    // The selection view holds the corners from before the shift, so it is removed.
    RemoveView<CardSelectView>(c->card_id);
    CheckCardDepthRecursive(c);
    ViewCardPos(c);
  }
  ChackAllCardsUpView();
}

// ---- Depth rules ----

// Every overlapping visible field card of the same depth rises by one and is pushed up in turn.
// Walked with an explicit stack of (card, next index) frames, so it visits the cards in the order a
// recursive walk would without growing the call stack on tall piles.
void GameFieldInfo::CheckCardDepthRecursive(Cell* card) {
  // The starting card keeps its depth: only cards equal to the current one are raised, and a
  // raised card is already above the start. A new card at 0 dropped on a pile of 0, 1, 2 turns the
  // pile into 1, 2, 3.
  if (!card || card->place != StartCardPlace::field) return;
  struct Frame {
    Cell* card;
    int32_t next;
  };
  std::vector<Frame> stack{{card, 0}};
  // Each raise lifts a card strictly; a pile of n cards at one spot takes about n^3 steps, so far
  // more than that means a fault.
  const int64_t n = cardarr.Count() + 1;
  // With 9 cards n is 10 and the limit is 9024. n is 64-bit so that the cube is not computed in 32
  // bits.
  const int64_t limit = 8 * n * n * n + 1024;
  int64_t steps = 0;
  while (!stack.empty()) {
    // Stopping here leaves the raises made so far in place, so some equal depths may remain.
    if (++steps > limit) {
      engine::Log::Error("depth problem: push-up stopped after " + std::to_string(limit) + " steps");
      return;
    }
    Frame& top = stack.back();
    if (top.next >= cardarr.Count()) {
      stack.pop_back();
      continue;
    }
    Cell* other = cardarr.arr[top.next++].get();
    // Taken out of the frame because push_back below may move the stack's storage, after which the
    // reference top must not be used. The frame's index has already been advanced, so the scan
    // resumes at the next card.
    Cell* cur = top.card;
    if (!IsEditOverlapCandidate(cur, other) || other->depth != cur->depth) continue;
    if (!Intersects(other, cur)) continue;
    other->depth += 1;
    ViewCardPos(other);
    if (other->place == StartCardPlace::field) stack.push_back({other, 0});
  }
}

// Finds the highest overlapping card strictly below this one, or null. Equal depths should have
// been resolved beforehand; one that is met is logged and not counted as below.
Cell* GameFieldInfo::GetPrewIntersectCard(const Cell* card) {
  Cell* best = nullptr;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (!IsEditOverlapCandidate(card, c) || !Intersects(c, card)) continue;
    if (c->depth == card->depth) {
      engine::Log::Error("intersect card depth ident check_card=" + std::to_string(card->card_id) +
                         ", card=" + std::to_string(c->card_id));
      continue;
    }
    if (c->depth < card->depth && (!best || c->depth > best->depth)) best = c;
  }
  return best;
}

// Closes the gap under a card: at 6 over a card at 3 it drops to 4, while at 4 it stays. The new
// depth cannot tie with an overlapping visible card, since the one found is the highest below it.
// With nothing below, the card goes to 0.
void GameFieldInfo::CheckCardDepth(Cell* card) {
  if (const Cell* below = GetPrewIntersectCard(card)) {
    if (card->depth - below->depth >= 2) card->depth = below->depth + 1;
  } else {
    card->depth = 0;
  }
}

// Settles all visible field cards from the bottom up, so each one lands on cards that are already
// settled; a pile at 0, 3, 7 becomes 0, 1, 2. In another order a card could settle on one that
// drops later. It reorders cardarr, so indexes held across the call go stale.
void GameFieldInfo::CheckAllCardDepth() {
  cardarr.Sort(SortCardDepthUp);
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (c->depth < 0) engine::Log::Error("card depth <0 id=" + std::to_string(c->card_id));
  }
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (IsFieldCard(c) && c->depth != 0 && !IsInLayerFilter(c)) CheckCardDepth(c);
  }
  ViewAllCardPos();
}

// Returns -1 when no visible field card exists, so that callers can use the result plus one as the
// first free depth.
int32_t GameFieldInfo::GetTotalTopDepth() const {
  int32_t top = -1;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    if (IsFieldCard(c) && !IsInLayerFilter(c)) top = std::max(top, c->depth);
  }
  return top;
}

// Cards in the except list are matched by id. When two candidates share the top depth, the one
// earlier in cardarr wins.
Cell* GameFieldInfo::GetTopIntersectCardExceptPool(const Cell* card, const cPoolInfo<Cell>& except) {
  Cell* top = nullptr;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (!IsEditOverlapCandidate(card, c) || IsPoolCardExists(c, except) || !Intersects(c, card)) continue;
    if (!top || c->depth > top->depth) top = c;
  }
  return top;
}

// Purely geometric: unlike IsEditOverlapCandidate, it also returns cards hidden by the layer
// filter and cards that are not on the field.
std::vector<Cell*> GameFieldInfo::GetIntersectCards(const Cell* card) {
  std::vector<Cell*> out;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (c != card && c->card_id != card->card_id && Intersects(c, card)) out.push_back(c);
  }
  return out;
}

// Finds the smallest depth above the card's own among the cards it overlaps, or -1 if there is
// none. For a card at 3 over others at 2, 5 and 9 it gives 5.
int32_t GameFieldInfo::GetIntersectCardsUpDepth(const Cell* card) {
  int32_t best = -1;
  for (const Cell* c : GetIntersectCards(card))
    if (c->depth > card->depth && (best < 0 || c->depth < best)) best = c->depth;
  return best;
}

// Takes its level from the first overlapping card at or above the given depth, in cardarr order.
// That is the lowest such level only while cardarr is sorted by rising depth, the order
// CheckAllCardDepth leaves it in.
std::vector<Cell*> GameFieldInfo::GetIntersectCardsNextDepth(const Cell* card, int32_t depth) {
  std::vector<Cell*> out;
  int32_t level = 0;
  bool found = false;
  for (Cell* c : GetIntersectCards(card)) {
    if (c->depth < depth) continue;
    if (!found) {
      level = c->depth;
      found = true;
    }
    if (c->depth == level) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Cell* a, const Cell* b) { return a->depth < b->depth; });
  return out;
}

// ---- Views ----

SetCardPosView* GameFieldInfo::ViewCardPos(const Cell* card) {
  // Copies the card's state at this moment, so it has to be called again after a later change of
  // depth or position.
  SetCardPosView* v = AddView<SetCardPosView>(card->card_id);
  v->x = card->x;
  v->y = card->y;
  v->angle = card->angle;
  v->depth = card->depth;
  v->is_up = card->is_up;
  v->init_place = card->place;
  v->card_type = card->card;
  return v;
}

void GameFieldInfo::ViewAllCardPos() {
  for (int32_t i = 0; i < cardarr.Count(); ++i) ViewCardPos(cardarr.arr[i].get());
}

EditorUpdateInfoView* GameFieldInfo::CreateEditorUpdateInfoView() { return AddView<EditorUpdateInfoView>(-1); }

void GameFieldInfo::ChackAllCardsUpView() {
  CardList changed = GetAllCardsUp();
  for (int32_t i = 0; i < changed->Count(); ++i) ViewCardPos(changed->arr[i]);
  // The list is handed back to card_pool here, so it must not be used after this point.
  card_pool.Recycle(changed);
}
