/*
 * Declares the hooks a location may override and the non-virtual methods that decide when they
 * run. The hooks do nothing by default, so a location overrides just the ones it needs. The
 * manager pointers are filled by SetParam and are null before it.
 */
#pragma once
// Base of every location script: one scene object per live location, driven by the location system
// through its states (created, loading, shown, unloaded).
#include <any>
#include <cstdint>
#include <string>

#include "engine/ecs/Ecs.h"
#include "engine/scene/Behaviour.h"
#include "framework/load/LoadTypes.h"
#include "framework/windows/WindowMgr.h"
#include "meta/location/LocationComponents.h"

namespace engine {
class SpriteRenderer;
class GameObject;
}  // namespace engine

namespace Velk::Utilites {
class LocationMgr;
class EventMgr;
class LoadMgr;
}  // namespace Velk::Utilites

class BaseLocation : public engine::Behaviour {
 public:
  uint32_t locId = 0;
  engine::ecs::World* _world = nullptr;
  Velk::Utilites::LocActType acttype = Velk::Utilites::LocActType::none;
  // Starting at none means that both start and end count as a change on the first SetInteractive.
  Velk::Utilites::InteractiveState interactiveState = Velk::Utilites::InteractiveState::none;
  // Borrowed pointers: SetParam takes them from the model locator and nothing here frees them.
  // Users test them for null.
  Velk::Utilites::WindowMgr* wndMgr = nullptr;
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  Velk::Utilites::LoadMgr* loadMgr = nullptr;

  virtual void SetParam(uint32_t id, engine::ecs::World* world);
  virtual void SetSettings() {}
  virtual void Init() {}
  virtual void OnUpdate() {}
  virtual void FistStart() {}
  virtual void BeforeStart() {}
  virtual void OnStartInteractive() {}
  virtual void OnEndInteractive() {}
  virtual void OnUnload() {}
  virtual void OnChangeOrientation(engine::GameObject* /*sender*/, const std::any& /*data*/) {}
  virtual void ShowPanel() {}
  // Null is a valid answer, so callers must check it.
  virtual engine::SpriteRenderer* GetGameFrontSR() { return nullptr; }

  void AddResInfo(Velk::Utilites::LoadType loadtype, const std::string& path, Velk::Utilites::ObjectType objType,
                  const std::string& stype);
  // Calls the hook directly: acttype stays as it was and the orientation receiver is not removed,
  // unlike an unload through SetStatus.
  void UnloadLocation() { OnUnload(); }
  void SetStatus(Velk::Utilites::LocActType newacttype);
  void CheckStatus();
  void SetInteractive(Velk::Utilites::InteractiveState state);
  void CheckInteractive();
  template <class T>
  void PrepareConsole(bool hide) {
    if (!wndMgr) return;
    if (hide)
      wndMgr->CreateHideWindow<T>(Velk::Utilites::WndType::console);
    else
      wndMgr->CreateWindow<T>(Velk::Utilites::WndType::console);
  }
};
