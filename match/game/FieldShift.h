#pragma once
// How far (interface units, along x) the running match's field root stands from its place: the level
// editor moves it aside, and what is laid out over the field in interface space follows it by this
// much. 0 without a match or its field root.
namespace Velk::Utilites {
class MatchMgr;
class WindowMgr;
}  // namespace Velk::Utilites

float FieldShiftUI(Velk::Utilites::MatchMgr& match, Velk::Utilites::WindowMgr& windows);
