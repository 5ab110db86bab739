#pragma once
// Settings assets (*.asset.json): an object of a registered class with the fields of its table.
//
//   { "format": "settings/1", "class": "BackendSettings", "fields": { "_version": "1.0.7", ... } }
//
//   class BackendSettings : public ScriptableObject { ... };  FIELDS(BackendSettings, F(_version), ...);
//   ClassRegistry<ScriptableObject>::Register<BackendSettings>("BackendSettings");
//   auto* s = Resources::Load<BackendSettings>("BackendSettings");   // nullptr: missing or another class
#include <string>

#include "engine/res/Resources.h"
#include "engine/scene/Object.h"

namespace engine {

class ScriptableObject : public Object {};

LoadedAsset LoadSettingsFile(const std::string& file, const std::string& source);

}  // namespace engine
