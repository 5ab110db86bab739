#pragma once
// The second system of every frame: the map camera ("Camera3d") and the sizing of both cameras. Once
// the map takes input (StartCameraScroll) it moves the map camera: vertical drag with inertia, clamped
// to the map with a rubber-band overscroll, the fog line's scroll limit, scripted moves and jumps, and
// the back key. It reports the camera's position to the ambient sound areas.
#include <cstdint>

#include "engine/ecs/Ecs.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "meta/location/LocationComponents.h"

namespace engine {
class Transform;
class Camera;
}  // namespace engine

namespace Velk::Utilites {
class WindowMgr;
class EventMgr;
class MatchMgr;
class LocationMgr;
class DataMgr;

class CameraScrollProcessing : public engine::ecs::IInitSystem,
                               public engine::ecs::IRunSystem,
                               public engine::ecs::IDestroySystem {
 public:
  static constexpr float kOverscroll = 300.0f;
  static constexpr float kReturnTime = 0.5f;
  static constexpr float kTapDist = 120.0f;
  static constexpr float kLastStepDist = 10.0f;

  void Init(engine::ecs::World& world) override { Initialize(world); }
  void Initialize(engine::ecs::World& world);
  void Run() override;
  void Destroy() override;

  void OnGetCamera();
  void GetCamera();
  void OnStartScroll();
  void OnEndScroll();
  static float MinTapDist() { return kTapDist; }
  void SetCamera2dSize();
  // The two camera sizes for a screen (card field, map).
  static void CameraSizes(int32_t width, int32_t height, float& camera2d, float& camera3d);
  void SetPos(float x, float y, float z, bool checkpos);
  bool GetCameraBounds(float x, float y, float z, engine::Vector3& v);
  bool IsScrollBackBounds(float x, float y, float z);
  bool TryGetScrollLockY(float& y);
  void OnEscape();
  float GetSoundZoomLerp();

  void OnTapStart(engine::Vector3 p);
  void OnTapHover(engine::Vector3 p, float dt);
  void OnTapEnd();
  void RunScrollBack(float dt);
  void RunInertia(float dt);
  void RunToPoint(float dt);

  engine::Ref<engine::Transform> cameraTr;
  engine::Ref<engine::Camera> cam;
  float velocity = 0.0f;
  engine::Vector3 dir;
  bool startInertia = false;
  bool inputEnabled = false;
  float dzoom = 820.0f, minzoom = 450.0f, zoom_feedback_down = 50.0f, zoom_feedback_up = 80.0f, deltazoom = 30.0f;
  bool startinbounds = false;
  bool init = false;
  int32_t scrWidth = 0, scrHeigth = 0;
  float mapX = 5000.0f, mapY = 5000.0f;
  bool editor_lock_orient = false;
  engine::Vector3 oldcampos;

 private:
  ScrollBackComponent* PendingScrollBack();
  void ClearScrollBacks();
  void ClearTouches();
  engine::ecs::World* _world = nullptr;
  WindowMgr* wndMgr = nullptr;
  EventMgr* eventMgr = nullptr;
  MatchMgr* matchMgr = nullptr;
  LocationMgr* locMgr = nullptr;
  DataMgr* dataMgr = nullptr;
  engine::ecs::Filter *_cameras = nullptr, *_shows = nullptr, *_exits = nullptr, *_games = nullptr, *_touch = nullptr,
                      *_toPoint = nullptr, *_immediate = nullptr, *_groundSize = nullptr, *_areaCheck = nullptr,
                      *_afterPlay = nullptr, *_editor = nullptr, *_backWait = nullptr, *_backRun = nullptr,
                      *_limit = nullptr, *_stop = nullptr, *_locations = nullptr, *_allBacks = nullptr;
  uint32_t getCameraScrollR = 0, startScrollR = 0, endScrollR = 0;
  bool lockMissingLogged_ = false;
};

}  // namespace Velk::Utilites
