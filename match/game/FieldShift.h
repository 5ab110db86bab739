#pragma once
// How far (interface units, along x) the running match's field root stands from its place: the level
// editor moves it aside, and what is laid out over the field in interface space follows it by this
// much. 0 without a match or its field root.
namespace engine {
class Camera;
class Transform;
}  // namespace engine
namespace Velk::Utilites {
class MatchMgr;
class WindowMgr;
}  // namespace Velk::Utilites

float FieldShiftUI(Velk::Utilites::MatchMgr& match, Velk::Utilites::WindowMgr& windows);

// The camera that shows the field: the one on the field root's holder, else the shared field camera.
const engine::Camera* FieldCamera(const engine::Transform& field, Velk::Utilites::WindowMgr& windows);
