/*
 * Turns state changes into calls on a location's overrides. SetParam comes first and wires the
 * managers; after that SetStatus runs Init or OnUnload on a change of state, and OnUpdate when
 * show is repeated. SetInteractive works the same way for input, but ignores repeats.
 */
#include "meta/location/BaseLocation.h"

#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/load/LoadMgr.h"
#include "meta/location/LocationMgr.h"

using namespace Velk::Utilites;

void BaseLocation::SetParam(uint32_t id, engine::ecs::World* world) {
  _world = world;
  locId = id;
  interactiveState = InteractiveState::none;
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  loadMgr = WorldModelLocator::GetModelInstance<LoadMgr>();
  // Must stay last: overrides already use _world, locId and the managers set above.
  SetSettings();
}

void BaseLocation::AddResInfo(LoadType loadtype, const std::string& path, ObjectType objType, const std::string& stype) {
  if (locMgr) locMgr->AddResInfo(locId, loadtype, path, objType, stype);
}

void BaseLocation::SetStatus(LocActType newacttype) {
  if (newacttype != acttype) {
    // Stored before CheckStatus, which switches on acttype.
    acttype = newacttype;
    CheckStatus();
  } else if (acttype == LocActType::show) {
    // The first show runs Init; each further show is one update.
    OnUpdate();
  }
}

void BaseLocation::CheckStatus() {
  switch (acttype) {
    case LocActType::show:
      Init();
      FistStart();
      BeforeStart();
      if (eventMgr)
        eventMgr->AddReceiver(&gameObject(), EventMsgType::ChangeScreenOrientation,
                              [this](engine::GameObject* sender, const std::any& data) { OnChangeOrientation(sender, data); });
      break;
    case LocActType::unload_to_next:
    case LocActType::unload_to_challenge:
      // Removed before OnUnload so that no orientation change reaches a location whose objects are
      // being destroyed.
      if (eventMgr) eventMgr->RemoveReceiver(&gameObject());
      OnUnload();
      break;
    default:
      break;
  }
}

void BaseLocation::SetInteractive(InteractiveState state) {
  if (state == interactiveState) return;
  interactiveState = state;
  CheckInteractive();
}

void BaseLocation::CheckInteractive() {
  if (interactiveState == InteractiveState::end)
    OnEndInteractive();
  else if (interactiveState == InteractiveState::start)
    OnStartInteractive();
}
