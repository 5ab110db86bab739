#include "match/game/FieldShift.h"

#include "engine/render/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/records/MatchRecords.h"

float FieldShiftUI(Velk::Utilites::MatchMgr& match, Velk::Utilites::WindowMgr& windows) {
  GameComponent* game = match.GetGameStart();
  engine::Transform* field = game ? game->fieldtr.get() : nullptr;
  if (!field) return 0.0f;
  const engine::Transform* holder = field->parent();
  const engine::Vector3 place = Velk::Utilites::MatchMgr::GetFieldPos();
  const engine::Vector3 home = holder ? holder->TransformPoint(place) : place;
  // Through the field's own camera: the interface's camera may show another scale.
  CameraComponent* cam = windows.GetCameraCmp();
  const engine::Camera* fieldCam = cam ? cam->camera2d.get() : nullptr;
  if (!fieldCam) return 0.0f;
  auto ui = [&](engine::Vector3 world) {
    return windows.ScreenToUISpace(engine::RectTransformUtility::WorldToScreenPoint(fieldCam, world)).x;
  };
  return ui(field->position()) - ui(home);
}
