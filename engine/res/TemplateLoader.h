#pragma once
// Templates ("prefabs", *.prefab.json) and scenes (*.scene.json) from content JSON.
//
//   { "format": "prefab/1", "root": <node> }        { "format": "scene/1", "roots": [<node>, ...] }
//   node: { "name", "active", "layer", "rect" | "transform", "components": [...], "children": [...] }
//   rect: anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, offsetMin, offsetMax, z, euler, scale
//   transform: position, euler, scale (local values)
//   component: { "type": "<registered class>", "enabled": bool, <fields of its field table> }
// Every key must be known: unknown keys, component types and fields are load errors, logged with the
// file and the place; a template with errors does not load.
#include <memory>
#include <string>
#include <vector>

#include "engine/res/Resources.h"
#include "engine/scene/ContentFields.h"
#include "engine/scene/GameObject.h"

namespace engine {

// The owner of a loaded template's object tree (Resources::Load gives the root GameObject).
class TemplateAsset : public Object {
 public:
  explicit TemplateAsset(GameObject* root) : root_(root) {}
  ~TemplateAsset() override;
  GameObject* root() const { return root_.get(); }
  // Handles on the tree's objects from outside it (its own cross references do not count).
  long AssetHandleCount() const override;

 private:
  Ref<GameObject> root_;
};

// A scene's content: template trees of its roots, copied into a new scene on load.
class SceneAsset : public Object {
 public:
  ~SceneAsset() override;
  std::vector<GameObject*> roots() const;
  void AddRoot(GameObject* root) { roots_.emplace_back(root); }

 private:
  std::vector<Ref<GameObject>> roots_;
};

namespace TemplateLoader {
// Objects nested deeper than this are refused (the build recurses once per level).
inline constexpr int kMaxDepth = 100;
// Builds the template tree of one node (and its children); nullptr when the node has errors.
GameObject* BuildNode(const Json& node, ContentReader& reader);
// A whole template document; nullptr (errors logged) when broken.
GameObject* ParsePrefab(const Json& doc, const std::string& source);
std::unique_ptr<SceneAsset> ParseScene(const Json& doc, const std::string& source);
}  // namespace TemplateLoader

LoadedAsset LoadPrefabFile(const std::string& file, const std::string& source);
LoadedAsset LoadSceneFile(const std::string& file, const std::string& source);

// The size limit of a JSON content file of one format ("prefab/1", "atlas/1", ...).
uint64_t ContentJsonLimit(std::string_view format);
// Reads and parses a JSON content file, checking its "format" tag; false (logged) when broken, larger
// than its format's limit or nested deeper than the JSON parser takes.
bool ReadContentJson(const std::string& file, const std::string& source, std::string_view format, Json& out);
// Logs every error of a reader, one line each.
void LogContentErrors(const ContentReader& reader);

}  // namespace engine
