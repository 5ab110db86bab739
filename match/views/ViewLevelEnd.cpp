// What a won level shows on the field's interface: the level-complete tooltip, the deck cards left
// turning into coin chips that fly to the console's chest, and the hand dropping out of the screen.
// The level end sequence decides when; these only draw.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/tween/Easing.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/WindowMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "match/MatchMgr.h"
#include "match/console/GameConsole.h"
#include "match/records/MatchRecords.h"
#include "match/views/ViewChildProcessing.h"
#include "match/views/ViewEffects.h"

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kTooltipTime = 3.5f;
constexpr float kHandDrop = 500.0f;
constexpr float kHandDropTime = 0.3f;
constexpr float kChipPop = 0.2f;        // share of the chip's life spent popping up off its card
constexpr float kChipLift = 50.0f;      // how far it pops up, in interface units
constexpr float kBalloonGap = 16.0f;    // between a balloon and the hand row it was moved off
constexpr float kBalloonCardGap = 8.0f; // between a balloon and a field card or console button beside it

engine::Camera* FieldCamera() {
  engine::GameObject* go = engine::GameObject::Find("Camera2d");
  return go ? go->GetComponent<engine::Camera>() : nullptr;
}

engine::Canvas* RootCanvasOf(Transform* tr) {
  engine::Canvas* root = nullptr;
  for (Transform* t = tr; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<engine::Canvas>()) root = c;
  return root;
}

void DestroyNow(engine::GameObject* go) {
  if (go == nullptr) return;
  engine::Object::Destroy(go);
  go->SetActive(false);  // gone from the screen this frame, freed in the destroy phase
}
}  // namespace

// The interface root's mapping would take a field point for a screen point when the root is an
// overlay: go through the card-field camera to the screen first.
Vector2 ViewChildProcessing::FieldToCanvas(Vector2 p) {
  Vector3 world = fieldtr ? fieldtr->TransformPoint(Vector3(p.x, p.y, 0.0f)) : Vector3(p.x, p.y, 0.0f);
  engine::RectTransform* rect = engine::AsRect(canvastr);
  engine::Camera* cam = FieldCamera();
  if (rect != nullptr && cam != nullptr) {
    engine::Canvas* root = RootCanvasOf(canvastr);
    const engine::Camera* ui = root ? root->renderCamera() : nullptr;
    const Vector3 screen = cam->WorldToScreenPoint(world);
    Vector2 local;
    if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, Vector2(screen.x, screen.y), ui, local))
      return local;
  }
  if (canvastr != nullptr) world = canvastr->InverseTransformPoint(world);
  return {world.x, world.y};
}

void ViewChildProcessing::ShowLevelCompleteTooltip(bool show, int32_t level) {
  DestroyNow(tooltip.get());
  tooltip.reset();
  tooltip_left = 0.0f;
  if (!show) return;
  Transform* tr = CreateCanvasGO(res.levelcomplete_tipobj);
  if (tr == nullptr) {
    engine::Log::Error("level end: the level-complete tooltip template is missing");
    return;
  }
  tr->SetAsLastSibling();
  if (Transform* t = tr->Find("Panel/Text"))
    if (auto* text = t->gameObject().GetComponent<engine::Text>())
      text->text = Velk::Utilites::LocalizationUtility::GetFormatKey("level_complete", level);
  tooltip = &tr->gameObject();
  tooltip_left = kTooltipTime;
}

void ViewChildProcessing::RunTooltipTime() {
  engine::GameObject* go = tooltip.get();
  if (go == nullptr || tooltip_left <= 0.0f) return;
  tooltip_left -= dtTime;
  if (tooltip_left <= 0.0f) go->SetActive(false);
}

void ViewChildProcessing::ShowSavedCard(const MoveToScoreView& rec) {
  Transform* tr = CreateCanvasGO(res.saved_cardobj);
  if (tr == nullptr) {
    engine::Log::Error("level end: the saved card template is missing");
    return;
  }
  Bind& b = BindRec(&rec, &tr->gameObject(), true);
  b.v[0] = FieldToCanvas({rec.x, rec.y});
  if (IEffectConsole* c = EffectConsole()) {
    b.v[1] = ToCanvas(c->ChestWorldPos());
  } else {
    // Without a console the chip rises to the top of the screen.
    const engine::RectTransform* root = engine::AsRect(canvastr);
    b.v[1] = {b.v[0].x, root ? root->rect().yMax() : b.v[0].y};
  }
  SetCanvasPos(tr, b.v[0]);
  if (Transform* t = tr->Find("Card/Text"))
    if (auto* text = t->gameObject().GetComponent<engine::Text>()) text->text = std::to_string(rec.coins_count);
  if (rec.card == CardType::wild)
    if (Transform* t = tr->Find("Card"))
      if (auto* img = t->gameObject().GetComponent<engine::Image>()) img->sprite = sprite_cache ? sprite_cache("CardWild") : nullptr;
}

// The chip pops up off its card, then flies to the chest shrinking; its record's move time is its
// life, and its removal takes the chip away.
void ViewChildProcessing::RunSavedCardFlights() {
  auto& table = fieldinfo->GetViewTable<MoveToScoreView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    MoveToScoreView* rec = table.arr[i].get();
    Bind* b = rec->init ? FindBind(rec) : nullptr;
    Transform* tr = b ? GetTr(rec) : nullptr;
    if (tr == nullptr) continue;
    const float t = rec->tmmove > 0.0f ? std::clamp(rec->curtmmove / rec->tmmove, 0.0f, 1.0f) : 1.0f;
    const Vector2 lifted = b->v[0] + Vector2(0.0f, kChipLift);
    Vector2 p;
    float s;
    if (t < kChipPop) {
      const float u = t / kChipPop;
      p = b->v[0] + Vector2(0.0f, kChipLift * Easing::EaseOutQuad(u));
      s = 1.0f + 0.15f * u;
    } else {
      const float u = (t - kChipPop) / (1.0f - kChipPop);
      p = {lifted.x + (b->v[1].x - lifted.x) * Easing::EaseInOutQuad(u),
           lifted.y + (b->v[1].y - lifted.y) * Easing::EaseInQuad(u)};
      s = 1.15f - 0.75f * u;
    }
    SetCanvasPos(tr, p);
    SetScale(tr, s, s);
  }
}

void ViewChildProcessing::MoveHandCardDown() {
  if (fieldinfo == nullptr) return;
  auto& hand = fieldinfo->GetHandArr();
  for (int32_t i = 0; i < hand.Count(); ++i) {
    const int32_t id = hand[i]->card_id;
    MoveHandView* pending = fieldinfo->GetView<MoveHandView>(id);
    for (MoveView* v : {static_cast<MoveView*>(fieldinfo->GetView<CardView>(id)),
                        static_cast<MoveView*>(fieldinfo->GetView<WildCardView>(id))}) {
      Transform* tr = GetTr(v);
      if (tr == nullptr) continue;
      Vector3 from = tr->localPosition();
      if (pending != nullptr) from = Vector3(pending->field_to_pos.x, pending->field_to_pos.y, from.z);
      const Vector3 to = from - Vector3(0.0f, kHandDrop, 0.0f);
      if (tweenMgr != nullptr) {
        auto* tw = tweenMgr->Move(tr, from, to, kHandDropTime);
        Velk::Utilites::TweenMgrExtension::SetEase(tw, Easing::Ease::EaseInOut);
      } else {
        tr->SetLocalPosition(to);
      }
    }
    // The flight to the hand ends where the drop starts.
    if (pending != nullptr) Remove(pending);
  }
}

// Where a rectangle of another canvas lies in the interface root's space (by its screen corners).
bool ViewChildProcessing::CanvasBox(engine::RectTransform& rt, float& left, float& right, float& lo, float& hi) {
  engine::RectTransform* rect = engine::AsRect(canvastr);
  if (rect == nullptr) return false;
  engine::Canvas* own = RootCanvasOf(&rt);
  engine::Canvas* root = RootCanvasOf(canvastr);
  const engine::Camera* from = own ? own->renderCamera() : nullptr;
  const engine::Camera* to = root ? root->renderCamera() : nullptr;
  Vector3 c[4];
  rt.GetWorldCorners(c);
  left = lo = 1e9f, right = hi = -1e9f;
  for (const Vector3& w : c) {
    Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *rect, engine::RectTransformUtility::WorldToScreenPoint(from, w), to, local))
      return false;
    left = std::min(left, local.x), right = std::max(right, local.x);
    lo = std::min(lo, local.y), hi = std::max(hi, local.y);
  }
  return true;
}

// A balloon never hides the cards and keeps off the console's buttons: placed by the level at `level_y`
// over the hand row (the open card and the deck), a field card or a shown console button (with its price
// badge and outline), it moves up or down by the least that clears them all, staying on the screen.
// Where no place clears the buttons too, the cards win; the balloon is drawn above the console anyway
// (RaiseBalloon).
void ViewChildProcessing::KeepBalloonClear(Transform* root, float level_y) {
  if (root == nullptr || fieldinfo == nullptr || canvastr == nullptr) return;
  // A step previewed in the editor stands where the level puts it, and the designer drags it from there.
  if (auto* match = WorldModelLocator::GetModelInstance<Velk::Utilites::MatchMgr>();
      match && match->IsEditor() && match->GetEditorState() == Velk::Utilites::GameEditorState::edit)
    return;
  engine::RectTransform* body = engine::AsRect(root->Find("body"));
  if (body == nullptr) return;
  body->anchoredPosition.y = level_y;
  struct Box {
    float left, right, lo, hi;
    float gap = kBalloonGap;
    bool Overlaps(const Box& o, float shift) const {
      return right > o.left && left < o.right && lo + shift < o.hi + o.gap && hi + shift > o.lo - o.gap;
    }
  };
  Box b{};
  if (!CanvasBox(*body, b.left, b.right, b.lo, b.hi)) return;
  std::vector<Box> keep_off;  // the cards (hand row first), then the console's buttons
  if (fieldinfo->GetHandArr().Count() > 0) {
    // The whole row's height, across the screen.
    const Vector2 hand = fieldinfo->GetHandCardPos();
    keep_off.push_back({-1e9f, 1e9f, FieldToCanvas(fieldinfo->LowerLeftCorner(hand.x, hand.y, 0.0f)).y,
                        FieldToCanvas(fieldinfo->UpperLeftCorner(hand.x, hand.y, 0.0f)).y});
  }
  auto* console = wndMgr ? dynamic_cast<::GameConsole*>(wndMgr->GetWindowObj(std::string("GameConsole"))) : nullptr;
  const bool crowded = console && console->gameObject().activeInHierarchy();
  // Beside the console, field cards the level laid the balloon over stay its choice; it is never moved
  // onto others.
  for (int32_t i = 0; crowded && i < fieldinfo->cardarr.Count(); ++i) {
    const Cell* c = fieldinfo->cardarr.arr[i].get();
    if (c->place != StartCardPlace::field || fieldinfo->IsHandCard(c)) continue;
    Box o{1e9f, -1e9f, 1e9f, -1e9f, kBalloonCardGap};
    for (const Vector2& corner : {c->up_left, c->up_right, c->low_left, c->low_right}) {
      const Vector2 p = FieldToCanvas(corner);
      o.left = std::min(o.left, p.x), o.right = std::max(o.right, p.x), o.lo = std::min(o.lo, p.y), o.hi = std::max(o.hi, p.y);
    }
    if (!b.Overlaps(o, 0.0f)) keep_off.push_back(o);
  }
  const size_t must = keep_off.size();
  if (crowded) {
    std::vector<engine::Selectable*> buttons;
    console->gameObject().GetComponentsInChildren(buttons);
    // A button faded out (its group's alpha) is not shown.
    auto faded = [&](Transform* t) {
      for (; t && t != &console->transform(); t = t->parent())
        if (auto* cg = t->gameObject().GetComponent<engine::CanvasGroup>(); cg && cg->alpha < 0.05f) return true;
      return false;
    };
    for (engine::Selectable* button : buttons) {
      if (faded(&button->transform())) continue;
      Box o{1e9f, -1e9f, 1e9f, -1e9f, kBalloonCardGap};
      for (engine::Graphic* g : button->gameObject().GetComponentsInChildren<engine::Graphic>()) {
        Box gb{};
        if (!g->enabled() || !CanvasBox(*g->rectTransform(), gb.left, gb.right, gb.lo, gb.hi)) continue;
        o.left = std::min(o.left, gb.left), o.right = std::max(o.right, gb.right);
        o.lo = std::min(o.lo, gb.lo), o.hi = std::max(o.hi, gb.hi);
      }
      if (o.left <= o.right) keep_off.push_back(o);
    }
  }
  // The balloon stays on the screen.
  float screen_lo = -1e9f, screen_hi = 1e9f;
  if (engine::RectTransform* rect = crowded ? engine::AsRect(canvastr) : nullptr) {
    engine::Canvas* root_canvas = RootCanvasOf(canvastr);
    const engine::Camera* cam = root_canvas ? root_canvas->renderCamera() : nullptr;
    Vector2 lo, hi;
    if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, Vector2(0.0f, 0.0f), cam, lo) &&
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *rect, Vector2(0.0f, static_cast<float>(engine::Screen::height())), cam, hi))
      screen_lo = std::min(lo.y, hi.y), screen_hi = std::max(lo.y, hi.y);
  }
  // The least shift that clears the first `count` boxes, if any.
  auto place = [&](size_t count, float& out) {
    auto clear = [&](float shift) {
      if (shift != 0.0f && (b.lo + shift < screen_lo || b.hi + shift > screen_hi)) return false;
      for (size_t i = 0; i < count; ++i)
        if (b.Overlaps(keep_off[i], shift)) return false;
      return true;
    };
    std::vector<float> shifts{0.0f};
    for (size_t i = 0; i < count; ++i) {
      const Box& o = keep_off[i];
      if (b.right <= o.left || b.left >= o.right) continue;
      shifts.push_back(o.hi + o.gap - b.lo);  // just above it
      shifts.push_back(o.lo - o.gap - b.hi);  // just below it
    }
    std::stable_sort(shifts.begin(), shifts.end(), [](float x, float y) { return std::abs(x) < std::abs(y); });
    for (float shift : shifts)
      if (clear(shift)) {
        out = shift;
        return true;
      }
    return false;
  };
  float shift = 0.0f;
  if (place(keep_off.size(), shift) || place(must, shift)) body->anchoredPosition.y = level_y + shift;
}

void ViewChildProcessing::KeepBalloonsClear() {
  auto& table = fieldinfo->GetViewTable<BaloonTipsView>();
  for (int32_t i = 0; i < table.Count(); ++i)
    if (Bind* b = FindBind(table.arr[i].get()); b != nullptr && b->b) KeepBalloonClear(GetTr(table.arr[i].get()), b->f[0]);
}

void ViewChildProcessing::NoteBalloonPlace(const BaseView* rec, Transform* root) {
  Bind* b = FindBind(rec);
  engine::RectTransform* body = root ? engine::AsRect(root->Find("body")) : nullptr;
  if (b == nullptr || body == nullptr) return;
  b->f[0] = body->anchoredPosition.y;  // where the level put it
  b->b = true;
  KeepBalloonClear(root, b->f[0]);
}

// Above the console's buttons, also those a step raises over the dark back, and the raised options.
void ViewChildProcessing::RaiseBalloon(Transform* root) {
  if (root == nullptr) return;
  engine::GameObject& go = root->gameObject();
  auto* cv = go.GetComponent<engine::Canvas>();
  if (cv == nullptr) {
    cv = go.AddComponent<engine::Canvas>();
    if (!go.GetComponent<engine::GraphicRaycaster>()) go.AddComponent<engine::GraphicRaycaster>();
  }
  cv->overrideSorting = true;
  cv->sortingOrder = Velk::Utilites::WindowMgr::GetTipsSortOrder() + 2;
}
