/*
 * Fades a blur over the match's 2D camera in and out, driven by GameBlurShow and GameBlurHide
 * records in the field's view tables. Initialize finds the camera and the prefab, and InitField
 * binds the current field, without which Run does nothing. Showing spawns a second camera with the
 * blur effect and limits the main one to the UI layer. Hiding fades the blur out, then restores
 * the mask and destroys the spawned camera. OnMatchCleared undoes a blur still in place and
 * unbinds the field.
 */
#include "match/blur/BlurLevelChildProcessing.h"

#include "engine/math/Mathf.h"
#include "engine/render/BlurEffect.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "field/GameFieldInfo.h"
#include "field/views/ConsoleViews.h"
#include "framework/core/WorldModelLocator.h"
#include "match/MatchMgr.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/WindowMgr.h"
#include "data/manager/DataMgr.h"
#include "data/tables/LocationTables.h"
#include "match/flow/ILocationMgr.h"
#include "match/records/MatchRecords.h"

namespace Velk::Utilites {

void BlurLevelChildProcessing::Initialize(engine::ecs::World& world) {
  _world = &world;
  _startFilter = &_world->GetFilter<GameComponent>();
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  if (wndMgr)
    if (CameraComponent* cam = wndMgr->GetCameraCmp()) camera2d = cam->camera2d;
  // Remembered here, before a fade narrows the mask, because DropBlurCamera restores the camera
  // from this value.
  if (camera2d) oldMask = camera2d->cullingMask;
  if (LoadMgr* load = WorldModelLocator::GetModelInstance<LoadMgr>())
    cameraPrefab = dynamic_cast<engine::GameObject*>(load->GetResourse("FX/Prefabs/Camera2dRT"));
}

void BlurLevelChildProcessing::InitField() {
  gs = _startFilter->IsEmpty() ? nullptr : &_startFilter->Get<GameComponent>(0);
  fieldinfo = gs ? gs->fieldinfo.get() : nullptr;
}

void BlurLevelChildProcessing::Run(float dt) {
  dtTime = dt;
  if (!fieldinfo) return;
  RunShow();
  RunHide();
}

float BlurLevelChildProcessing::BlurStrength() const { return blurEffect ? blurEffect->interpolation : 0.0f; }

void BlurLevelChildProcessing::RunShow() {
  auto& table = fieldinfo->GetViewTable<GameBlurShow>();
  if (table.Count() == 0 || !camera2d || !cameraPrefab) return;
  GameBlurShow* rec = table.arr[0].get();
  rec->curtmmove += dtTime;
  if (!rec->init) {
    engine::GameObject* go = engine::Instantiate(*cameraPrefab, &camera2d->transform());
    camera2dRT = go->GetComponent<engine::Camera>();
    if (camera2dRT) camera2dRT->orthographicSize = camera2d->orthographicSize;
    blurEffect = go->GetComponent<engine::BlurEffect>();
    camera2d->cullingMask = 1 << engine::LayerMask::NameToLayer("UI");
    rec->init = true;
  }
  // This test comes first so that a duration of 0 ends at once and does not reach the division
  // below. With 0.1 s of 0.4 s elapsed the strength is 0.25.
  if (rec->curtmmove >= rec->tmcountmove) {
    if (blurEffect) blurEffect->interpolation = 1.0f;
    fieldinfo->RemoveView(rec);
  } else if (blurEffect) {
    blurEffect->interpolation = engine::Mathf::Lerp(0.0f, 1.0f, rec->curtmmove / rec->tmcountmove);
  }
}

void BlurLevelChildProcessing::RunHide() {
  auto& table = fieldinfo->GetViewTable<GameBlurHide>();
  if (table.Count() == 0 || !camera2dRT) return;
  GameBlurHide* rec = table.arr[0].get();
  rec->curtmmove += dtTime;
  if (!rec->init) {
    // Starts from the strength reached so far, so a fade-in cut short fades out without a jump:
    // from 0.6, halfway gives 0.3.
    rec->start_val = BlurStrength();
    rec->oldMask = oldMask;
    rec->init = true;
  }
  if (rec->curtmmove < rec->tmcountmove) {
    if (blurEffect) blurEffect->interpolation = engine::Mathf::Lerp(rec->start_val, 0.0f, rec->curtmmove / rec->tmcountmove);
    return;
  }
  if (blurEffect) blurEffect->interpolation = 0.0f;
  DropBlurCamera();
  fieldinfo->RemoveView(rec);
}

void BlurLevelChildProcessing::DropBlurCamera() {
  if (camera2d) camera2d->cullingMask = oldMask;
  if (camera2dRT) engine::Object::Destroy(&camera2dRT->gameObject());
  camera2dRT.reset();
  blurEffect.reset();
}

void BlurLevelChildProcessing::OnMatchCleared() {
  // The mask is tested as well, because it can be narrowed even when the spawned object had no
  // camera to keep.
  if (camera2dRT || (camera2d && camera2d->cullingMask != oldMask)) DropBlurCamera();
  gs = nullptr;
  fieldinfo = nullptr;
}

}  // namespace Velk::Utilites
