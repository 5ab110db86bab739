/*
 * Copies a sprite object from the live location under this widget and fades the copy over time.
 * Start picks the path, scale and depth by the player's sex, then collects the copy's renderers in
 * sprarr. ToAlpha merely records a fade and Update applies it, so a fade asked for before Start is
 * not lost.
 */
#include "framework/widgets/ForUIHelper.h"

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/log/CDebug.h"
#include "framework/core/IPlayerData.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/WindowMgr.h"

// Without player data, as before Start runs, this is false and the W values apply.
bool ForUIHelper::IsM() const { return dataMgr && dataMgr->GetPlayerSex() == 1; }
const std::string& ForUIHelper::GetPath() const { return IsM() ? pathM : pathW; }
engine::Vector3 ForUIHelper::GetScale() const { return IsM() ? scaleM : scaleW; }
int32_t ForUIHelper::GetDepth() const { return IsM() ? addDepthM : addDepthW; }

void ForUIHelper::Start() {
  locMgr = WorldModelLocator::GetDeclaredInstance<Velk::Utilites::LocationMgr>();
  dataMgr = WorldModelLocator::GetInterface<Velk::Utilites::IPlayerData>();
  engine::Transform* forUI = locationForUI ? locationForUI() : nullptr;
  if (forUI == nullptr) {
    Velk::Utilites::CDebug::Log("ForUIHelper: no live location");
    return;
  }
  engine::Transform* src = GetPath().empty() ? nullptr : forUI->Find(GetPath());
  if (src == nullptr) {
    engine::Log::Error(engine::Format("ForUIHelper: can't find ForUI object [{0}]", GetPath()));
    return;
  }
  engine::GameObject* copy = engine::Instantiate(src->gameObject(), &transform());
  objecttr = &copy->transform();
  copy->transform().SetLocalScale(GetScale());
  sprarr.clear();
  for (engine::SpriteRenderer* r : copy->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    // Adds to the order copied from the source, so the sprites keep their order among themselves.
    r->sortingOrder += GetDepth();
    sprarr.emplace_back(r);
  }
  // Brings the new copy to the alpha that a ToAlpha call may have set before the renderers
  // existed.
  SetAlpha(curAlpha);
  copy->SetActive(true);
}

void ForUIHelper::SetAlpha(float a) {
  for (auto& ref : sprarr)
    if (engine::SpriteRenderer* r = ref.get()) r->color.a = a;
}

void ForUIHelper::ToAlpha(float fromAlpha, float to, float tm) {
  curAlpha = fromAlpha;
  toAlpha = to;
  tmMove = tm;
  tmCur = 0.0f;
  moveDone = false;
}

void ForUIHelper::Update() {
  if (moveDone) return;
  tmCur += engine::Time::deltaTime();
  // curAlpha stays the starting value throughout: from 1 to 0 over 2 s, 0.5 s in gives t 0.25 and
  // alpha 0.75. A zero time goes straight to the end value.
  const float t = tmMove > 0.0f ? tmCur / tmMove : 1.0f;
  SetAlpha(engine::Mathf::Lerp(curAlpha, toAlpha, t));
  if (tmCur > tmMove) moveDone = true;
}
