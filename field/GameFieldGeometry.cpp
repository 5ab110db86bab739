// Which card lies under a touch point, whether two cards overlap, and whether a card is open.
#include <algorithm>
#include <cstring>

#include "engine/math/Vector2.h"
#include "field/GameFieldInfo.h"
#include "field/PileChanges.h"

using engine::Vector2;

namespace {

struct Box {
  float min_x, max_x, min_y, max_y;
};

Box CornerBox(const Cell* c) {
  using engine::Mathf::Max;
  using engine::Mathf::Min;
  return {Min(Min(c->up_left.x, c->up_right.x), Min(c->low_left.x, c->low_right.x)),
          Max(Max(c->up_left.x, c->up_right.x), Max(c->low_left.x, c->low_right.x)),
          Min(Min(c->up_left.y, c->up_right.y), Min(c->low_left.y, c->low_right.y)),
          Max(Max(c->up_left.y, c->up_right.y), Max(c->low_left.y, c->low_right.y))};
}

// Cards whose corner boxes lie more than a unit apart cannot overlap; the full test decides the rest.
// The margin stays far above rounding, so no pair the full test would call touching is skipped.
bool BoxesApart(const Box& a, const Box& b) {
  constexpr float kMargin = 1.0f;
  return a.max_x + kMargin < b.min_x || b.max_x + kMargin < a.min_x || a.max_y + kMargin < b.min_y ||
         b.max_y + kMargin < a.min_y;
}

}  // namespace

Vector2 GameFieldInfo::UpperLeftCorner(float x, float y, float angle) const {
  return Cell::UpperLeftCorner(card_width_half, card_heigth_half, x, y, angle);
}
Vector2 GameFieldInfo::UpperRightCorner(float x, float y, float angle) const {
  return Cell::UpperRightCorner(card_width_half, card_heigth_half, x, y, angle);
}
Vector2 GameFieldInfo::LowerLeftCorner(float x, float y, float angle) const {
  return Cell::LowerLeftCorner(card_width_half, card_heigth_half, x, y, angle);
}
Vector2 GameFieldInfo::LowerRightCorner(float x, float y, float angle) const {
  return Cell::LowerRightCorner(card_width_half, card_heigth_half, x, y, angle);
}

bool GameFieldInfo::Intersects(const Cell* act_card, const Cell* check_card) {
  return Intersects(act_card, check_card->up_left, check_card->up_right, check_card->low_left,
                    check_card->low_right);
}

// Separating axes: two edges of each rectangle.
bool GameFieldInfo::Intersects(const Cell* act_card, const Vector2& up_left, const Vector2& up_right,
                               const Vector2& low_left, const Vector2& low_right) {
  const Vector2 axes[4] = {act_card->up_right - act_card->up_left, act_card->up_right - act_card->low_right,
                           up_left - low_left, up_left - up_right};
  for (const Vector2& axis : axes)
    if (!IsAxisCollision(act_card, up_left, up_right, low_left, low_right, axis)) return false;
  return true;
}

bool GameFieldInfo::IsAxisCollision(const Cell* act_card, const Vector2& up_left, const Vector2& up_right,
                                    const Vector2& low_left, const Vector2& low_right, const Vector2& axis) {
  float b[4] = {GenerateScalar(up_left, axis), GenerateScalar(up_right, axis), GenerateScalar(low_left, axis),
                GenerateScalar(low_right, axis)};
  float a[4] = {GenerateScalar(act_card->up_left, axis), GenerateScalar(act_card->up_right, axis),
                GenerateScalar(act_card->low_left, axis), GenerateScalar(act_card->low_right, axis)};
  float minB = b[0], maxB = b[0], minA = a[0], maxA = a[0];
  for (int i = 1; i < 4; ++i) {
    minB = engine::Mathf::Min(minB, b[i]);
    maxB = engine::Mathf::Max(maxB, b[i]);
    minA = engine::Mathf::Min(minA, a[i]);
    maxA = engine::Mathf::Max(maxA, a[i]);
  }
  // Touching counts as overlap.
  return maxB >= minA && minB <= maxA;
}

// Projection first, then its scalar: equal to corner·axis up to rounding, and the rounding decides
// touching edges, so the steps are kept.
float GameFieldInfo::GenerateScalar(const Vector2& corner, const Vector2& axis) {
  float s = (corner.x * axis.x + corner.y * axis.y) / (axis.x * axis.x + axis.y * axis.y);
  Vector2 p(axis.x * s, axis.y * s);
  return axis.x * p.x + axis.y * p.y;
}

// The card's two triangles (upper left, upper right, lower right) and (lower left, lower right, upper
// left) together are the points whose place along the card's width lies in [0, 1) and along its height
// in [0, 1]: the upper, left and lower edges on the card, the right one off. Tested as two triangles,
// the diagonal they share belongs to neither once rounding moves a point by a hair (a click at a card's
// centre missed it and took the card below), so the place is measured along the two edges at once.
bool GameFieldInfo::PointInRectangle(const Cell* card, float pos_x, float pos_y) const {
  const Vector2 ul = UpperLeftCorner(card->x, card->y, card->angle);
  const Vector2 across = UpperRightCorner(card->x, card->y, card->angle) - ul;
  const Vector2 down = LowerLeftCorner(card->x, card->y, card->angle) - ul;
  const Vector2 q = Vector2(pos_x, pos_y) - ul;
  const float a = Vector2::Dot(q, across) / Vector2::Dot(across, across);
  const float b = Vector2::Dot(q, down) / Vector2::Dot(down, down);
  return a >= 0.0f && a < 1.0f && b >= 0.0f && b <= 1.0f;
}

bool GameFieldInfo::PointInTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p) {
  Vector2 s = c - a, t = b - a, q = p - a;
  float ss = Vector2::Dot(s, s), st = Vector2::Dot(s, t), sq = Vector2::Dot(s, q);
  float tt = Vector2::Dot(t, t), tq = Vector2::Dot(t, q);
  float k = 1.0f / (ss * tt - st * st);
  float u = (tt * sq - st * tq) * k;
  float w = (ss * tq - st * sq) * k;
  return u >= 0.0f && w >= 0.0f && u + w < 1.0f;
}

Cell* GameFieldInfo::GetTopCard(float x, float y) const {
  Cell* top = nullptr;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (IsInLayerFilter(c) || !PointInRectangle(c, x, y)) continue;
    if (!top || c->depth > top->depth) top = c;
  }
  return top;
}

Cell* GameFieldInfo::GetCard(float x, float y) const {
  Cell* top = nullptr;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (!PointInRectangle(c, x, y)) continue;
    if (!top || c->depth > top->depth) top = c;
  }
  return top;
}

std::vector<Cell*> GameFieldInfo::GetCards(float x, float y) const {
  std::vector<Cell*> out;
  for (int32_t i = 0; i < cardarr.Count(); ++i)
    if (PointInRectangle(cardarr.arr[i].get(), x, y)) out.push_back(cardarr.arr[i].get());
  return out;
}

Cell* GameFieldInfo::GetTopIntersectCard(const Cell* check_card) {
  Cell* top = nullptr;
  const Box check_box = CornerBox(check_card);
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (c->card_id == check_card->card_id || BoxesApart(CornerBox(c), check_box)) continue;
    if (!IsFieldCard(c) || IsInLayerFilter(c)) continue;
    if (!Intersects(c, check_card)) continue;
    if (!top || c->depth > top->depth) top = c;
  }
  return top;
}

bool GameFieldInfo::IsCardDepthTop(const Cell* check_card) {
  switch (check_card->place) {
    case StartCardPlace::field: {
      // A card of equal depth covers it.
      const Cell* top = GetTopIntersectCard(check_card);
      return !top || top->depth < check_card->depth;
    }
    case StartCardPlace::hand:
      return true;
    case StartCardPlace::add_deck:
      return IsHandCard(check_card);
    default:
      return false;
  }
}

// Everything below is kept by card id, so a card leaving or joining the list moves no other row.
bool GameFieldInfo::CoverKeyMatches(const CoverKey& k, const Cell* c) const {
  if (k.card_id != c->card_id || k.place != c->place || k.depth != c->depth) return false;
  const engine::Vector2 now[4] = {c->up_left, c->up_right, c->low_left, c->low_right};
  // Bit equality: the edges hold for exactly the corners they were computed from.
  return std::memcmp(now, k.corners, sizeof now) == 0;
}

// The same pairs GetTopIntersectCard would find, without the live-card filter, which changes per move.
// Called with live_ sized to the ids of cardarr, each id once.
void GameFieldInfo::BuildCoverGraph() {
  const int32_t n = cardarr.Count();
  const size_t ids = live_.size();
  std::vector<const Cell*> by_id(ids, nullptr);
  for (int32_t i = 0; i < n; ++i) by_id[static_cast<size_t>(cardarr.arr[i]->card_id)] = cardarr.arr[i].get();
  CoverKey absent;
  absent.card_id = -1;
  cover_key_.assign(ids, absent);
  cover_begin_.assign(ids + 1, 0);
  cover_list_.clear();
  // The field cards with their boxes, in list order, so each pair reads two boxes made once.
  struct FieldBox {
    const Cell* c;
    Box box;
  };
  std::vector<FieldBox> fields;
  fields.reserve(static_cast<size_t>(n));
  for (int32_t j = 0; j < n; ++j) {
    const Cell* o = cardarr.arr[j].get();
    if (o->place == StartCardPlace::field) fields.push_back({o, CornerBox(o)});
  }
  for (size_t id = 0; id < ids; ++id) {
    cover_begin_[id] = static_cast<int32_t>(cover_list_.size());
    const Cell* c = by_id[id];
    if (!c) continue;
    cover_key_[id] = {c, c->card_id, c->place, c->depth, {c->up_left, c->up_right, c->low_left, c->low_right}};
    if (c->place != StartCardPlace::field) continue;
    const Box box = CornerBox(c);
    for (const FieldBox& f : fields) {
      const Cell* o = f.c;
      if (o->card_id == c->card_id || o->depth < c->depth) continue;
      if (BoxesApart(f.box, box) || !Intersects(o, c)) continue;
      cover_list_.push_back(o->card_id);
    }
  }
  cover_begin_[ids] = static_cast<int32_t>(cover_list_.size());
  BuildUnderLists();
}

// The cover lists turned round: a card leaving the field can open only the cards listed under it.
void GameFieldInfo::BuildUnderLists() {
  const size_t ids = cover_key_.size();
  under_begin_.assign(ids + 1, 0);
  for (const int32_t o : cover_list_) ++under_begin_[static_cast<size_t>(o) + 1];
  for (size_t i = 0; i < ids; ++i) under_begin_[i + 1] += under_begin_[i];
  under_list_.resize(cover_list_.size());
  std::vector<int32_t> next(under_begin_.begin(), under_begin_.end() - 1);
  for (size_t id = 0; id < ids; ++id)
    for (int32_t k = cover_begin_[id]; k < cover_begin_[id + 1]; ++k)
      under_list_[static_cast<size_t>(next[static_cast<size_t>(cover_list_[static_cast<size_t>(k)])]++)] =
          static_cast<int32_t>(id);
}

// The pairs of the new card are tested on the others' keyed corners and depths, which is what the
// graph holds for them (a live card matches its key); a full build would find the same pairs.
void GameFieldInfo::AddToCoverGraph(const Cell* y) {
  const auto yid = static_cast<size_t>(y->card_id);
  const size_t old_ids = cover_key_.size();
  const size_t ids = std::max(old_ids, yid + 1);
  CoverKey absent;
  absent.card_id = -1;
  cover_key_.resize(ids, absent);
  cover_key_[yid] = {y, y->card_id, y->place, y->depth, {y->up_left, y->up_right, y->low_left, y->low_right}};
  constexpr uint8_t kOver = 1, kUnder = 2;  // the other card covers y / y covers it
  std::vector<uint8_t> pair(ids, 0);
  Cell other;
  const Box y_box = CornerBox(y);
  for (size_t z = 0; z < ids; ++z) {
    const CoverKey& k = cover_key_[z];
    if (z == yid || k.card_id < 0 || k.place != StartCardPlace::field) continue;
    other.up_left = k.corners[0];
    other.up_right = k.corners[1];
    other.low_left = k.corners[2];
    other.low_right = k.corners[3];
    if (BoxesApart(CornerBox(&other), y_box)) continue;
    if (k.depth >= y->depth && Intersects(&other, y)) pair[z] |= kOver;
    if (y->depth >= k.depth && Intersects(y, &other)) pair[z] |= kUnder;
  }
  // The lists again, with y's own list new and y in the lists of the cards it covers.
  std::vector<int32_t> begin(ids + 1, 0), list;
  list.reserve(cover_list_.size() + 8);
  for (size_t id = 0; id < ids; ++id) {
    begin[id] = static_cast<int32_t>(list.size());
    if (id == yid) {
      for (size_t z = 0; z < ids; ++z)
        if (pair[z] & kOver) list.push_back(static_cast<int32_t>(z));
      continue;
    }
    if (id < old_ids)
      for (int32_t k = cover_begin_[id]; k < cover_begin_[id + 1]; ++k)
        if (cover_list_[static_cast<size_t>(k)] != static_cast<int32_t>(yid)) list.push_back(cover_list_[static_cast<size_t>(k)]);
    if (pair[id] & kUnder) list.push_back(static_cast<int32_t>(yid));
  }
  begin[ids] = static_cast<int32_t>(list.size());
  cover_begin_.swap(begin);
  cover_list_.swap(list);
  BuildUnderLists();
}

namespace {
constexpr uint8_t kOnField = 1;  // a field card outside the hand pile: its openness is checked
constexpr uint8_t kCovers = 2;   // ... and not hidden by the layer filter: it covers the cards under it
constexpr uint8_t kListed = 4;   // the id is in cardarr
constexpr int32_t kMaxStampId = 1 << 16;
}  // namespace

// Leaves live_ empty when the ids do not allow the graph (out of range or twice in the list): the
// callers then take the pairwise tests.
void GameFieldInfo::MarkLiveFieldCards() {
  const int32_t n = cardarr.Count();
  // Between moves the hand pile grows and now and then a card leaves the list or joins it; field
  // cards do not move while they lie on the field, so only those changes move the marks.
  const bool filtered = disabled_depth_card_arr.Count() > 0;
  marks_incremental_ = false;
  marks_left_.clear();
  marks_pile_left_ = 0;
  marks_joined_.clear();
  if (!filtered && !live_.empty() && marks_key_.ok()) {
    const bool cards_same = CardsUnchanged(marks_key_);
    const bool hand_same = HandUnchanged(marks_key_);
    if (cards_same && hand_same) return;
    int32_t added = hand_same ? 0 : HandAddedSince(marks_key_);
    bool via_log = false;
    if (added < 0) {
      added = pile_changes::AddedOverKeySince(hand_card_arr, marks_key_.hand_version, marks_key_.hand_count,
                                              marks_key_.hand_top, hand_taken_);
      via_log = added >= 0;
    }
    // The pile's top card left the pile and the card list together (a broken ice card's hand card):
    // it covered nothing, so the cards put on since are the only other change.
    const Cell* taken_top = nullptr;
    if (added < 0 && !cards_same) {
      added = pile_changes::TopTakenSince(hand_card_arr, marks_key_.hand_version, marks_key_.hand_count,
                                          marks_key_.hand_top);
      if (added >= 0) taken_top = marks_key_.hand_top;
    }
    if (added >= 0 && (cards_same || ReplayMarks())) {
      bool top_gone = !taken_top;
      for (size_t g = 0; !top_gone && g < log_gone_.size(); ++g) top_gone = log_gone_[g].cell == taken_top;
      if (top_gone) {
        // One pass: an id out of range sends the marks to the full pass, which sets every mark and
        // count anew (as after a failed replay), so the marks changed before it need no undoing.
        const int32_t h = hand_card_arr.Count();
        bool in_range = true;
        for (int32_t i = h - added; i < h; ++i) {
          const int32_t id = hand_card_arr.arr[static_cast<size_t>(i)]->card_id;
          if (static_cast<uint32_t>(id) >= live_.size()) [[unlikely]] {
            in_range = false;
            continue;
          }
          uint8_t& flags = live_[static_cast<size_t>(id)];
          if (flags & kCovers) MoveCovers(id, -1);
          flags &= static_cast<uint8_t>(~(kOnField | kCovers));
        }
        if (in_range && (!via_log || hand_taken_.empty() || UnmarkTakenCards(cards_same))) {
          if (!cards_same) StampCards(marks_key_);
          if (!hand_same) StampHand(marks_key_);
          marks_pile_left_ = added;
          marks_incremental_ = true;
          return;
        }
      }
    }
    marks_left_.clear();
    marks_joined_.clear();
  }
  marks_key_.Drop();
  // The in-hand stamps fail on the same out-of-range ids the graph does.
  if (hand_card_arr.Count() > 0 && !HandStampsHold()) RestampHand();
  bool usable = hand_card_arr.Count() == 0 || HandStampsHold();
  const bool filter = disabled_depth_card_arr.Count() > 0;
  if (usable && filter) {
    if (++stamp_gen_ == 0) {
      std::fill(filter_stamp_.begin(), filter_stamp_.end(), 0u);
      stamp_gen_ = 1;
    }
    for (int32_t i = 0; i < disabled_depth_card_arr.Count(); ++i) {
      const int32_t id = disabled_depth_card_arr.arr[i]->card_id;
      if (id < 0 || id >= kMaxStampId) {
        usable = false;
        break;
      }
      if (static_cast<size_t>(id) >= filter_stamp_.size()) filter_stamp_.resize(static_cast<size_t>(id) + 1, 0u);
      filter_stamp_[static_cast<size_t>(id)] = stamp_gen_;
    }
  }
  if (!usable) {
    live_.clear();
    return;
  }
  // One pass: the flags grow to the largest id met, and end sized to the largest id plus one.
  const HandView hand = GetHandView();
  live_.assign(live_.size(), 0);
  if (mark_index_.size() < live_.size()) mark_index_.resize(live_.size(), -1);
  if (mark_cell_.size() < live_.size()) mark_cell_.resize(live_.size(), nullptr);
  size_t ids = 0;
  bool current = !cover_begin_.empty();
  for (int32_t i = 0; i < n; ++i) {
    const Cell* c = cardarr.arr[i].get();
    if (c->card_id < 0 || c->card_id >= kMaxStampId) {
      live_.clear();
      return;
    }
    const auto id = static_cast<size_t>(c->card_id);
    if (id >= live_.size()) {
      live_.resize(id + 1, 0);
      if (mark_index_.size() < live_.size()) mark_index_.resize(live_.size(), -1);
      if (mark_cell_.size() < live_.size()) mark_cell_.resize(live_.size(), nullptr);
    }
    ids = std::max(ids, id + 1);
    uint8_t& flags = live_[id];
    if (flags & kListed) {
      live_.clear();
      return;
    }
    flags = kListed;
    mark_index_[id] = i;
    mark_cell_[id] = cardarr.arr[i].get();
    if (c->place != StartCardPlace::field || hand.Has(c)) continue;
    const bool hidden = filter && id < filter_stamp_.size() && filter_stamp_[id] == stamp_gen_;
    flags |= hidden ? kOnField : kOnField | kCovers;
    // A live card that moved, turned, changed depth or is new since the graph was built.
    if (current && (id >= cover_key_.size() || !CoverKeyMatches(cover_key_[id], c))) current = false;
  }
  live_.resize(ids);
  mark_next_order_ = n;
  if (!current) BuildCoverGraph();
  RecountCovers();
  if (!filtered && !live_.empty()) {
    StampCards(marks_key_);
    StampHand(marks_key_);
  }
}

// The marks never saw a card put on the pile and taken off again since their key. One the card
// list lost or took anew has been marked by the replay; one back on the field is rechecked with the
// cards under it, if it lies where the graph has it (a card that moved needs the full pass).
bool GameFieldInfo::UnmarkTakenCards(bool cards_same) {
  const HandView hand = GetHandView();
  for (const Cell* t : hand_taken_) {
    // Left the list, or its record serves a card new to the list: the replay has marked it.
    bool replayed = false;
    if (!cards_same) {
      for (size_t g = 0; g < log_gone_.size() && !replayed; ++g) replayed = log_gone_[g].cell == t;
      for (size_t a = 0; a < log_added_.size() && !replayed; ++a) replayed = log_added_[a] == t;
    }
    if (replayed) continue;
    // Its id in the pile: among the key's cards (unmarked then) or the cards just put on (unmarked
    // above).
    if (hand.Has(t)) continue;
    const auto id = static_cast<size_t>(static_cast<uint32_t>(t->card_id));
    if (id >= live_.size() || !(live_[id] & kListed)) return false;
    if (!(live_[id] & kOnField)) continue;
    if (id >= cover_key_.size() || !CoverKeyMatches(cover_key_[id], t)) return false;
    marks_joined_.push_back(t->card_id);
  }
  return true;
}

// A card that left stops covering; a card that joined is marked like the full pass marks it, and a
// field card among them may need its pairs in the graph.
bool GameFieldInfo::ReplayMarks() {
  if (!CardChangesSince(marks_key_)) return false;
  for (const GoneCard& g : log_gone_) {
    const auto id = static_cast<size_t>(static_cast<uint32_t>(g.id));
    if (id >= live_.size() || !(live_[id] & kListed)) return false;
    if (live_[id] & kCovers) {
      MoveCovers(g.id, -1);
      marks_left_.push_back(g.id);
    }
    live_[id] = 0;
  }
  if (log_added_.empty()) return true;
  bool graph_changed = false;
  const HandView hand = GetHandView();
  for (Cell* c : log_added_) {
    if (c->card_id < 0 || c->card_id >= kMaxStampId) return false;
    const auto id = static_cast<size_t>(c->card_id);
    if (id >= live_.size()) live_.resize(id + 1, 0);
    if (mark_index_.size() < live_.size()) mark_index_.resize(live_.size(), -1);
    if (mark_cell_.size() < live_.size()) mark_cell_.resize(live_.size(), nullptr);
    if (live_[id] & kListed) return false;  // an id twice: the full pass gives the graph up
    live_[id] = kListed;
    mark_index_[id] = mark_next_order_++;
    mark_cell_[id] = c;
    if (c->place != StartCardPlace::field || hand.Has(c)) continue;
    live_[id] |= kOnField | kCovers;
    if (id >= cover_key_.size() || !CoverKeyMatches(cover_key_[id], c)) {
      AddToCoverGraph(c);
      graph_changed = true;
    } else if (!graph_changed) {
      MoveCovers(c->card_id, 1);
    }
    marks_joined_.push_back(c->card_id);
  }
  // New pairs: the counts anew from the marks as they now stand.
  if (graph_changed) RecountCovers();
  return true;
}

// Per id, how many cards of its cover list cover now: the full pass counts them, and every later
// change of a card's covering mark moves the counts of the cards under it.
void GameFieldInfo::RecountCovers() {
  const size_t ids = cover_key_.size();
  cover_count_.assign(ids, 0);
  const size_t marked = std::min(live_.size(), ids);
  for (size_t o = 0; o < marked; ++o) {
    if (!(live_[o] & kCovers)) continue;
    for (int32_t k = under_begin_[o]; k < under_begin_[o + 1]; ++k) ++cover_count_[static_cast<size_t>(under_list_[static_cast<size_t>(k)])];
  }
}

void GameFieldInfo::MoveCovers(int32_t id, int32_t by) {
  const auto o = static_cast<size_t>(id);
  if (o + 1 >= under_begin_.size()) return;
  for (int32_t k = under_begin_[o]; k < under_begin_[o + 1]; ++k) cover_count_[static_cast<size_t>(under_list_[static_cast<size_t>(k)])] += by;
}

bool GameFieldInfo::UpdateOpenness(Cell* c, int32_t id) {
  const bool was = c->is_up;
  c->is_up = cover_count_[static_cast<size_t>(id)] == 0;
  return c->is_up != was;
}

GameFieldInfo::CardList GameFieldInfo::GetAllCardsUp() {
  CardList changed = card_pool.Get();
  changed->Clear();
  MarkLiveFieldCards();
  const bool graph = !live_.empty();
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (graph && (live_[static_cast<size_t>(c->card_id)] & kOnField)) {
      if (UpdateOpenness(c, c->card_id)) changed->AddItem(c);
      continue;
    }
    bool was = c->is_up;
    c->is_up = IsCardDepthTop(c);
    if (c->is_up != was) changed->AddItem(c);
  }
  return changed;
}

GameFieldInfo::CardList GameFieldInfo::CheckFieldCardsUp() {
  CardList changed = card_pool.Get();
  changed->Clear();
  MarkLiveFieldCards();
  if (!live_.empty() && marks_incremental_) {
    // Every other live card's openness was settled by the last pass: only cards under the ones that
    // stopped covering can open, and only a card that joined and those under it can change else.
    // The counts are final here, so a card settles at its first visit and a second visit finds it
    // unchanged: no stamps, and only the changed cards are put in list order.
    recheck_.clear();
    auto take = [this](int32_t id) {
      const auto u = static_cast<size_t>(id);
      if (u >= live_.size() || !(live_[u] & kOnField)) return;
      Cell* const c = mark_cell_[u];
      if (UpdateOpenness(c, c->card_id)) recheck_.push_back(c);
    };
    auto take_under = [this, &take](int32_t o) {
      const auto u = static_cast<size_t>(o);
      if (u + 1 >= under_begin_.size()) return;
      for (int32_t k = under_begin_[u]; k < under_begin_[u + 1]; ++k) take(under_list_[static_cast<size_t>(k)]);
    };
    for (const int32_t o : marks_joined_) {
      take(o);
      take_under(o);
    }
    for (const int32_t o : marks_left_) take_under(o);
    const int32_t h = hand_card_arr.Count();
    for (int32_t i = h - marks_pile_left_; i < h; ++i) take_under(hand_card_arr.arr[static_cast<size_t>(i)]->card_id);
    // In list order, as the full pass reports them.
    auto before = [this](const Cell* a, const Cell* b) {
      return mark_index_[static_cast<size_t>(a->card_id)] < mark_index_[static_cast<size_t>(b->card_id)];
    };
    for (size_t i = 1; i < recheck_.size(); ++i)
      for (size_t j = i; j > 0 && before(recheck_[j], recheck_[j - 1]); --j) std::swap(recheck_[j], recheck_[j - 1]);
    for (Cell* c : recheck_) changed->AddItem(c);
    return changed;
  }
  if (!live_.empty()) {
    // The marked cards are the live field list, in the same order.
    SyncLiveLists();
    for (Cell* c : live_field_)
      if ((live_[static_cast<size_t>(c->card_id)] & kOnField) && UpdateOpenness(c, c->card_id)) changed->AddItem(c);
    return changed;
  }
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (!IsFieldCard(c)) continue;
    bool was = c->is_up;
    c->is_up = IsCardDepthTop(c);
    if (c->is_up != was) changed->AddItem(c);
  }
  return changed;
}

void GameFieldInfo::CheckAllCardsUp() { card_pool.Recycle(GetAllCardsUp()); }

Cell* GameFieldInfo::GetCardPair(CardType card_type, float center_pos_x, float center_pos_y) const {
  Cell* best = nullptr;
  float best_dist = 0.0f;
  const Vector2 center(center_pos_x, center_pos_y);
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (c->wait_act || !c->is_up || c->card != card_type) continue;
    float d = Vector2::Distance(Vector2(c->x, c->y), center);
    if (!best || d < best_dist) {
      best = c;
      best_dist = d;
    }
  }
  return best;
}
