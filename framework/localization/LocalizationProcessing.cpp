/*
 * Moves each language request through its load over several runs: one run attaches a
 * LoadActComponent to the request's entity, later runs wait for its ready flag, and the last
 * builds the table and selects the language. Request and load share the entity, so no separate
 * progress state is kept.
 */
#include "framework/localization/LocalizationProcessing.h"

#include "engine/core/Log.h"
#include "engine/res/TextAsset.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/localization/LocalizationUtility.h"

namespace Velk::Utilites {

using engine::ecs::Entity;

void LocalizationProcessing::Init(engine::ecs::World& world) {
  _world = &world;
  loadMgr = WorldModelLocator::GetModelInstance<LoadMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  localizationMgr = WorldModelLocator::GetModelInstance<LocalizationMgr>();
  _acts = &world.GetFilter<LocalizationActComponent>();
}

void LocalizationProcessing::Run() {
  if (!loadMgr) return;
  // Walked backward because the body deletes entities and removes the filtered component during
  // the walk.
  for (auto c = _acts->Backward(); c.Next();) {
    const Entity e = c.GetEntity();
    LocalizationActComponent* act = _world->TryGet<LocalizationActComponent>(e);
    if (!act) continue;
    // Tested again on each run: of two requests for "DE", once one has selected it the other is
    // deleted here, even if its load had begun.
    if (act->selLang.empty() ||
        (act->selLang == LocalizationUtility::GetSelectedLang() && LocalizationUtility::IsLocalizationReady())) {
      act->selLang.clear();
      _world->DelEntity(e);
      continue;
    }
    LoadActComponent* load = _world->TryGet<LoadActComponent>(e);
    if (!load) {
      loadMgr->PrepareDefLoadActComponent(LocalizationUtility::loadType, LocalizationUtility::path, ObjectType::Default, e);
      continue;
    }
    if (!load->ready) continue;
    // The cast gives null for a missing object as well as for one of another type, so both end in
    // the error below.
    const auto* asset = dynamic_cast<const engine::TextAsset*>(load->obj.get());
    if (!asset || asset->text.empty()) {
      engine::Log::Error(engine::Format("can't load lang dic from path=[{0}] loadtype={1} objtype={2}",
                                        LocalizationUtility::path, LocalizationUtility::loadType, load->objtype));
    } else {
      LocalizationMgr::PrepareLanguageDic(asset->text, act->selLang);
    }
    act->selLang.clear();
    // Has to come after the table is built, since asset points to the object this load holds. The
    // entity itself is not deleted here, as it still carries the load component.
    loadMgr->UnloadActComponent(*load);
    _world->Del<LocalizationActComponent>(e);
    if (eventMgr) eventMgr->AddSender(nullptr, EventMsgType::NewLocalizationReady);
  }
}

}  // namespace Velk::Utilites
