// What a won level shows on the field's interface: the level-complete tooltip, the deck cards left
// turning into coin chips that fly to the console's chest, and the hand dropping out of the screen.
// The level end sequence decides when; these only draw.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/tween/Easing.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/WindowMgr.h"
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

// A balloon never hides the hand row (the open card and the deck) that the tutorial talks about:
// placed over it, it moves just past the row on the side of its own centre.
void ViewChildProcessing::KeepBalloonOffHandRow(Transform* root) {
  if (root == nullptr || fieldinfo == nullptr || canvastr == nullptr || fieldinfo->GetHandArr().Count() == 0) return;
  engine::RectTransform* body = engine::AsRect(root->Find("body"));
  if (body == nullptr) return;
  const Vector2 hand = fieldinfo->GetHandCardPos();
  const float top = FieldToCanvas(fieldinfo->UpperLeftCorner(hand.x, hand.y, 0.0f)).y;
  const float bottom = FieldToCanvas(fieldinfo->LowerLeftCorner(hand.x, hand.y, 0.0f)).y;
  Vector3 c[4];
  body->GetWorldCorners(c);
  const float lo = canvastr->InverseTransformPoint(c[0]).y;
  const float hi = canvastr->InverseTransformPoint(c[1]).y;
  if (lo >= top + kBalloonGap || hi <= bottom - kBalloonGap) return;
  if ((lo + hi) * 0.5f >= (top + bottom) * 0.5f)
    body->anchoredPosition.y += top + kBalloonGap - lo;
  else
    body->anchoredPosition.y -= hi - (bottom - kBalloonGap);
}
