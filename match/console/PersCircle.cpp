/*
 * Drives a character portrait: one of two figures animated by mood events and, unless it serves
 * the console, a circular gauge and a smile drawn from the player's happiness count. Enabling it
 * picks the figure, replays the stored mood and subscribes to the event bus; disabling it kills
 * the running tweens and unsubscribes. Lasting moods and one-shot reactions share a single
 * timestamp, which spaces the one-shots out. Gauge changes turn counts into fill percents and
 * animate two circles in one tween sequence. Most entry points call Init first, so they also work
 * before the first enable.
 */
#include "match/console/PersCircle.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "data/manager/DataMgr.h"
#include "engine/anim/Animator.h"
#include "engine/device/Time.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/WindowMgr.h"

using namespace Velk::Utilites;

void RegisterPersCircle() {
  // The static local runs the lambda on the first call only, so repeated calls register the class
  // once.
  static const bool done = [] {
    engine::ClassRegistry<engine::Component>::Register<PersCircle>("PersCircle");
    return true;
  }();
  (void)done;
}

namespace {
// Yields null when the path does not exist, so callers test the result before drawing.
template <class T>
T* PersChild(engine::Transform& root, const char* path) {
  engine::Transform* t = root.Find(path);
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}
}  // namespace

void PersCircle::Init() {
  // A template shown without the world (previews, content checks) has no managers: it only draws.
  if (!eventMgr) eventMgr = WorldModelLocator::GetInstance<EventMgr>();
  if (!dataMgr) dataMgr = WorldModelLocator::GetInstance<DataMgr>();
  if (!wndMgr) wndMgr = WorldModelLocator::GetInstance<WindowMgr>();
  if (!tweenMgr) tweenMgr = WorldModelLocator::GetInstance<TweenMgr>();
  // The flag guards only the node lookups; managers still null are asked for again on every call.
  // for_gameconsole must therefore be set before the first Init, since the circles and smile
  // skipped here are not looked up later.
  if (init) return;
  fromColor = engine::Color(1.0f, 0.72f, 0.7f, 1.0f);
  toColor = engine::Color(0.99f, 0.24f, 0.17f, 1.0f);
  engine::Transform& tr = transform();
  if (!for_gameconsole) {
    circle = PersChild<engine::CircleFill>(tr, "Circle");
    circleRed = PersChild<engine::CircleFill>(tr, "CircleRed");
    smileImg = PersChild<engine::Image>(tr, "smile");
  }
  if (engine::Transform* m = tr.Find("PersContainer/P_Pers01/Viewport/M")) {
    mango = &m->gameObject();
    mananim = m->gameObject().GetComponent<engine::Animator>();
  }
  if (engine::Transform* w = tr.Find("PersContainer/P_Pers01/Viewport/W")) {
    womango = &w->gameObject();
    womananim = w->gameObject().GetComponent<engine::Animator>();
  }
  init = true;
}

void PersCircle::OnEnable() {
  Init();
  SetSex();
  // Replays the mood kept from before a disable; with the initial none no trigger is set.
  SetSwitchMimic(mimictype);
  if (!eventMgr) return;
  eventMgr->AddReceiver(&gameObject(), EventMsgType::MimicSwitch,
                        [this](engine::GameObject* s, const std::any& d) { OnChangeMimicSwitch(s, d); });
  eventMgr->AddReceiver(&gameObject(), EventMsgType::MimicOnce,
                        [this](engine::GameObject* s, const std::any& d) { OnChangeMimicOnce(s, d); });
}

void PersCircle::OnDisable() {
  if (tweenMgr) {
    if (tweenId) tweenMgr->KillSeq(tweenId);
    if (showTweenId) tweenMgr->Kill(showTweenId);
  }
  tweenId = showTweenId = 0;
  // The handlers capture this, so they must not outlive the enabled state; the removal goes by the
  // game object that both were added under.
  if (eventMgr) eventMgr->RemoveReceiver(&gameObject());
}

void PersCircle::OnChangeMimicSwitch(engine::GameObject*, const std::any& data) {
  Init();
  const auto* t = std::any_cast<MimicSwitchType>(&data);
  // A payload of another type casts to null and is ignored. Repeating the current mood is skipped
  // too, so it neither retriggers the loop nor restarts the one-shot pause.
  if (t && *t != mimictype) SetSwitchMimic(*t);
}

void PersCircle::OnChangeMimicOnce(engine::GameObject*, const std::any& data) {
  Init();
  if (const auto* t = std::any_cast<MimicOnceType>(&data)) SetOnceMimic(*t);
}

engine::Animator* PersCircle::GetSexAnimator() {
  Init();
  // A value of 1 selects the man and anything else the woman, the same test as in SetSex, so
  // triggers go to the visible figure. The result is null if that node was not found.
  return DataMgr::GetSex() == 1 ? mananim.get() : womananim.get();
}

void PersCircle::SetSex() {
  Init();
  const bool man = DataMgr::GetSex() == 1;
  if (engine::GameObject* m = mango.get()) m->SetActive(man);
  if (engine::GameObject* w = womango.get()) w->SetActive(!man);
}

void PersCircle::SetSwitchMimic(MimicSwitchType type) {
  Init();
  engine::Animator* a = GetSexAnimator();
  if (a && (type == MimicSwitchType::sad || type == MimicSwitchType::normal)) {
    // The opposite trigger is cleared first, so that a pending one cannot pull the figure back
    // into the old loop.
    a->ResetTrigger("Joy_Loop");
    a->SetTrigger("Normal_Loop");
  } else if (a && type == MimicSwitchType::joy) {
    a->ResetTrigger("Normal_Loop");
    a->SetTrigger("Joy_Loop");
  }
  mimictype = type;
  lastOnceTm = engine::Time::realtimeSinceStartup();
}

void PersCircle::SetOnceMimic(MimicOnceType type) {
  Init();
  const float now = engine::Time::realtimeSinceStartup();
  // The pause counts from the last mood switch as well as the last accepted one-shot: after a
  // switch at 10.0 s, a joy at 11.0 s is dropped and one at 12.0 s plays.
  if (now - lastOnceTm < constOnceTm) return;
  if (type == MimicOnceType::joy)
    if (engine::Animator* a = GetSexAnimator()) a->SetTrigger("Joy2_Once");
  lastOnceTm = now;
}

// ---- happiness gauge ----------------------------------------------------------------------------

int32_t PersCircle::GetHappy() {
  Init();
  return dataMgr ? dataMgr->GetPlayerItemCount(PlayerItemType::happy) : 0;
}

int32_t PersCircle::PlayerCountToCirclePercent(int32_t count, int32_t max) {
  // An empty scale shows an empty gauge rather than dividing by zero.
  if (max <= 0) return 0;
  // Rounding up keeps any positive count visible: 1 of 100 gives 0.93, shown as 1. For 99 of 100,
  // 92.07 becomes 93 and is then replaced by 91.
  const int32_t p = static_cast<int32_t>(std::ceil(static_cast<double>(count) * 93.0 / static_cast<double>(max)));
  // 93 is the full gauge: shown only once the count reaches the maximum.
  return count < max && p == 93 ? 91 : p;
}

int32_t PersCircle::PlayerCountToCirclePercent(int32_t count) {
  return PlayerCountToCirclePercent(count, DataMgr::GetMaxHappy());
}

void PersCircle::SetHappyCircle() {
  Init();
  if (for_gameconsole) return;
  const int32_t p = PlayerCountToCirclePercent(GetHappy());
  if (engine::CircleFill* c = circle.get()) c->fillPercent = p;
  if (engine::CircleFill* c = circleRed.get()) c->fillPercent = p;
}

void PersCircle::SetHappySmile() {
  Init();
  if (for_gameconsole || !smileImg || !wndMgr) return;
  smileImg->sprite = wndMgr->GetSpriteCashe(WindowMgr::GetSmileSpriteName(GetHappy()));
}

void PersCircle::StartGaugeTweens(int32_t from, int32_t to, float tmDelay, bool callback) {
  if (!tweenMgr) return;
  // The previous sequence is killed first, so that two never write the same circles at once.
  if (tweenId) tweenMgr->KillSeq(tweenId);
  if (showTweenId) tweenMgr->Kill(showTweenId);
  tweenId = showTweenId = 0;
  engine::CircleFill* main = circle.get();
  engine::CircleFill* red = circleRed.get();
  if (red) red->color.a = 1.0f;
  TweenSeqComponent* seq = callback ? tweenMgr->Sequence(&gameObject(), [this] {
    // Redraws from the player's current count, which may differ from the `to` the animation was
    // given.
    CDebug::Log("MoveHappy Sequence Callback");
    SetHappyCircle();
  })
                                    : tweenMgr->Sequence();
  if (!seq) return;
  const int32_t pf = PlayerCountToCirclePercent(from), pt = PlayerCountToCirclePercent(to);
  if (main)
    TweenMgrExtension::JoinTween(seq, TweenMgrExtension::SetDelay(tweenMgr->CircleMove(main, pf, pt, 0.35f), tmDelay));
  if (red) {
    // The red circle trails: it waits 0.35 s, then moves while the last tween below fades it out.
    TweenMgrExtension::JoinTween(seq, TweenMgrExtension::SetDelay(tweenMgr->CircleMove(red, pf, pt, 0.35f), 0.35f));
    engine::Ref<engine::CircleFill> redRef(red);
    TweenMgrExtension::JoinTween(
        seq, TweenMgrExtension::OnUpdate(tweenMgr->ColorMove(fromColor, toColor, 0.35f), &gameObject(),
                                         [redRef](engine::Color c) {
                                           // Only the colour channels are written; alpha is kept
                                           // because the fade tween owns it.
                                           if (engine::CircleFill* r = redRef.get()) r->color = engine::Color(c.r, c.g, c.b, r->color.a);
                                         }));
    TweenMgrExtension::JoinTween(seq, TweenMgrExtension::SetDelay(tweenMgr->UIAlpha(red, 1.0f, 0.0f, 0.35f), 0.35f));
  }
  tweenId = seq->id;
}

void PersCircle::MoveHappy() {
  Init();
  if (for_gameconsole) return;
  SetHappySmile();
  const int32_t now = GetHappy();
  // Sweeps from the count remembered by the previous call, 0 at first, then stores the new one for
  // the next.
  StartGaugeTweens(oldHappy, now, 0.0f, false);
  oldHappy = now;
}

void PersCircle::MoveHappy(int32_t from, int32_t to, float tmDelay) {
  Init();
  if (for_gameconsole) return;
  SetHappySmile();
  const int32_t p = PlayerCountToCirclePercent(from);
  // Both circles are put at the start value at once, so the gauge shows `from` while the delay
  // runs. This overload leaves oldHappy untouched.
  if (engine::CircleFill* c = circle.get()) c->fillPercent = p;
  if (engine::CircleFill* c = circleRed.get()) c->fillPercent = p;
  StartGaugeTweens(from, to, tmDelay, true);
}

void PersCircle::ShowGameEndHappy() {
  Init();
  (void)GetHappy();
}

