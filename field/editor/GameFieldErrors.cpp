// What is wrong with the level on the field: the designer's three checks, before a save and in the
// level checker.
#include <algorithm>
#include <string>

#include "field/GameFieldInfo.h"

using engine::Vector2;

namespace {

// Keeps ids in the order they were first found and without repeats. The linear search is enough
// for the short lists built here.
void AddOnce(std::vector<int32_t>& ids, int32_t id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

std::string Join(const std::vector<int32_t>& ids) {
  std::string s;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(ids[i]);
  }
  return s;
}

}  // namespace

// An empty result means all three checks passed. Each failed check adds one message that lists the
// ids concerned.
std::vector<std::string> GameFieldInfo::GetFieldErrors() {
  std::vector<std::string> out;
  if (auto ids = GetDepthError(); !ids.empty())
    out.push_back("есть перекрывающие карты одной глубины [" + Join(ids) + "]");
  if (auto ids = GetOutFieldError(); !ids.empty()) out.push_back("карты за пределами поля [" + Join(ids) + "]");
  if (auto ids = GetAngleErro(); !ids.empty()) out.push_back("перевернутые карты: [" + Join(ids) + "]");
  return out;
}

std::vector<int32_t> GameFieldInfo::GetDepthError() {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* a = cardarr.arr[i].get();
    // Scans all cards again instead of starting after i, because only b is recorded: each card of
    // a pair is reported when the other takes its turn as a. AddOnce removes the repeats when a
    // card overlaps several others.
    for (int32_t k = 0; k < cardarr.Count(); ++k) {
      const Cell* b = cardarr.arr[k].get();
      if (k == i || b->depth != a->depth || !Intersects(b, a)) continue;
      AddOnce(ids, b->card_id);
    }
  }
  return ids;
}

// Splits the rectangle along the diagonal from upper left to lower right and accepts a corner that
// lies in either triangle. Since the rectangle is convex, four corners inside mean the whole card
// is inside.
bool GameFieldInfo::IsCardInRectangle(const Cell* card, Vector2 up_left, Vector2 low_left, Vector2 up_right,
                                      Vector2 low_right) {
  const Vector2 corners[4] = {card->up_left, card->up_right, card->low_left, card->low_right};
  for (const Vector2& p : corners)
    if (!PointInTriangle(up_left, up_right, low_right, p) && !PointInTriangle(low_left, low_right, up_left, p))
      return false;
  return true;
}

// Measures against the full extents, without the top and bottom limits that GetFieldCenter
// subtracts. One corner outside is enough to report the card.
std::vector<int32_t> GameFieldInfo::GetOutFieldError() {
  std::vector<int32_t> ids;
  const float v = vertExtent, h = horzExtent;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    if (c->place != StartCardPlace::field) continue;
    if (!IsCardInRectangle(c, Vector2(-h, v), Vector2(-h, -v), Vector2(h, v), Vector2(h, -v))) AddOnce(ids, c->card_id);
  }
  return ids;
}

std::vector<int32_t> GameFieldInfo::GetAngleErro() {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    if (c->place != StartCardPlace::field) continue;
    // Reduced first so that full turns do not matter: 350 counts as -10 and passes, 100 is
    // reported, and exactly 90 or -90 passes.
    const float a = ReduceAngle(c->angle);
    if (a > 90.0f || a < -90.0f) AddOnce(ids, c->card_id);
  }
  return ids;
}

std::vector<int32_t> GameFieldInfo::GetDistError() { return {}; }

// Lists each id once, in the current order of cardarr, which depth sorting can change.
std::vector<int32_t> GameFieldInfo::GetFieldCards() const {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    if (IsFieldCard(c)) AddOnce(ids, c->card_id);
  }
  return ids;
}
