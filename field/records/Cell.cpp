/*
 * Resets and copies card state, and turns a card's centre, half sizes and angle into four corner
 * points. OnInit and Copy leave the stored corners alone, so they must be recomputed after either
 * one changes x, y or angle. InitCornerPoints in the header hands turned cards to
 * InitTurnedCornerPoints; the static functions do the same sum for one corner and touch no card.
 */
#include "field/records/Cell.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace {

// Degrees to radians as the original computes it, in single precision.
constexpr float kDegToRad = 0.017453292f;

}  // namespace

void Cell::OnInit() {
  card_id = 0;
  suit = SuitType::none;
  card = CardType::none;
  modifier = CardModifier::none;
  x = 0.0f;
  y = 0.0f;
  angle = 0.0f;
  depth = 0;
  is_up = false;
  mod_count = 0;
  wait_act = false;
}

// The target keeps its own modifier, is_up, mod_count and wait_act; place, which OnInit skips, is
// taken over here.
void Cell::Copy(const Cell& orig) {
  card_id = orig.card_id;
  suit = orig.suit;
  card = orig.card;
  place = orig.place;
  x = orig.x;
  y = orig.y;
  angle = orig.angle;
  depth = orig.depth;
}

void Cell::InitTurnedCornerPoints(float card_width_half, float card_heigth_half) {
  // One sine and cosine for the four corners; the same terms as the single-corner functions.
  const float w = card_width_half, h = card_heigth_half;
  const float t = angle * kDegToRad;
  const float c = engine::Mathf::Cos(t), s = engine::Mathf::Sin(t);
  // At angle 0 the up corners have the larger y. With w 2, h 3, the centre at (0, 0) and angle 90,
  // c is about 0 and s about 1, so up_left lands near (-3, -2).
  up_left = {x - w * c - h * s, y - w * s + h * c};
  up_right = {x + w * c - h * s, y + w * s + h * c};
  low_left = {x - w * c + h * s, y - w * s - h * c};
  low_right = {x + w * c + h * s, y + w * s - h * c};
}

engine::Vector2 Cell::UpperLeftCorner(float w, float h, float x, float y, float angle) {
  float t = angle * kDegToRad;
  float c = engine::Mathf::Cos(t), s = engine::Mathf::Sin(t);
  return {x - w * c - h * s, y - w * s + h * c};
}

engine::Vector2 Cell::UpperRightCorner(float w, float h, float x, float y, float angle) {
  float t = angle * kDegToRad;
  float c = engine::Mathf::Cos(t), s = engine::Mathf::Sin(t);
  return {x + w * c - h * s, y + w * s + h * c};
}

engine::Vector2 Cell::LowerLeftCorner(float w, float h, float x, float y, float angle) {
  float t = angle * kDegToRad;
  float c = engine::Mathf::Cos(t), s = engine::Mathf::Sin(t);
  return {x - w * c + h * s, y - w * s - h * c};
}

engine::Vector2 Cell::LowerRightCorner(float w, float h, float x, float y, float angle) {
  float t = angle * kDegToRad;
  float c = engine::Mathf::Cos(t), s = engine::Mathf::Sin(t);
  return {x + w * c + h * s, y + w * s - h * c};
}
