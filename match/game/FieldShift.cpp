/*
 * Measures how far the field root stands from its home along x by projecting both points through
 * one camera to the screen and from there to interface space. Using the same camera for both makes
 * the result a plain difference.
 */
#include "match/game/FieldShift.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/records/MatchRecords.h"

const engine::Camera* FieldCamera(const engine::Transform& field, Velk::Utilites::WindowMgr& windows) {
  if (const engine::Transform* holder = field.parent())
    if (const auto* c = holder->gameObject().GetComponent<engine::Camera>()) return c;
  CameraComponent* cam = windows.GetCameraCmp();
  return cam ? cam->camera2d.get() : nullptr;
}

float FieldShiftUI(Velk::Utilites::MatchMgr& match, Velk::Utilites::WindowMgr& windows) {
  GameComponent* game = match.GetGameStart();
  engine::Transform* field = game ? game->fieldtr.get() : nullptr;
  if (!field) return 0.0f;
  const engine::Transform* holder = field->parent();
  const engine::Vector3 place = Velk::Utilites::MatchMgr::GetFieldPos();
  // The home position is local to the holder, so the holder's transform turns it into a world
  // point; without a holder it already is one.
  const engine::Vector3 home = holder ? holder->TransformPoint(place) : place;
  // Through the field's own camera (the field root's holder): the interface's camera may show another
  // scale.
  const engine::Camera* fieldCam = FieldCamera(*field, windows);
  if (!fieldCam) return 0.0f;
  auto ui = [&](engine::Vector3 world) {
    return windows.ScreenToUISpace(engine::RectTransformUtility::WorldToScreenPoint(fieldCam, world)).x;
  };
  // A field drawn at 130 whose home is at 100 gives 30.
  return ui(field->position()) - ui(home);
}
