/*
 * Turns a settings JSON document into an object of the registered class it names. Problems found
 * once the document is parsed gather in one reader, so a load reports them together. The object is
 * handed over only when the reader ends without errors; otherwise it is destroyed on return.
 */
#include "engine/res/ScriptableObject.h"

#include "engine/core/Log.h"
#include "engine/res/TemplateLoader.h"
#include "engine/scene/ClassRegistry.h"

namespace engine {

LoadedAsset LoadSettingsFile(const std::string& file, const std::string& source) {
  Json doc;
  if (!ReadContentJson(file, source, "settings/1", doc)) return {};
  ContentReader r(source);
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "format" && it.key() != "class" && it.key() != "fields") r.Error("unknown key \"" + it.key() + "\"");
  const auto* entry = doc.contains("class") && doc["class"].is_string()
                          ? ClassRegistry<ScriptableObject>::Find(doc["class"].get<std::string>())
                          : nullptr;
  std::unique_ptr<ScriptableObject> obj;
  if (entry == nullptr || !entry->create) {
    r.Error(doc.contains("class") ? "unknown settings class " + doc["class"].dump() : "missing \"class\"");
  } else {
    obj = entry->create();
    if (doc.contains("fields")) entry->read(*obj, doc["fields"], r);
  }
  // A settings asset has no object tree, so the lookup answers null for every path.
  r.ResolveReferences([](std::string_view) -> GameObject* { return nullptr; });
  if (!r.ok()) {
    LogContentErrors(r);
    return {};
  }
  LoadedAsset a;
  a.main = obj.get();
  a.owner = std::move(obj);
  return a;
}

}  // namespace engine
