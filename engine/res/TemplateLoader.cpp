/*
 * Builds object trees from prefab and scene JSON and wraps them in owner assets. A document is
 * read and its format tag checked, then the nodes are built recursively, and only after that are
 * references resolved, since a path may name an object built later. Building and resolving report
 * to one ContentReader: work goes on after most errors, but a single one rejects the whole
 * document. The owners free their trees through SceneSystem when they are destroyed.
 */
#include "engine/res/TemplateLoader.h"

#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/res/TextAsset.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneSystem.h"
#include "engine/util/Json.h"

namespace engine {

TemplateAsset::~TemplateAsset() { SceneSystem::FreeTemplate(root_.get()); }

// Adds up the handles on the owner and on every object and component of the tree, then takes off
// those the tree holds on itself. With one outside handle on the root and one field pointing at a
// child, the sum is -1 + 2 + 1 = 2, and the second pass brings it down to 1.
long TemplateAsset::AssetHandleCount() const {
  GameObject* root = root_.get();
  if (root == nullptr) return 0;
  std::vector<GameObject*> objects{root};
  // The list grows while it is walked, which visits the whole tree level by level without
  // recursion. An index is used because growth can invalidate iterators.
  for (size_t i = 0; i < objects.size(); ++i)
    for (Transform* c : objects[i]->transform().children()) objects.push_back(&c->gameObject());
  std::unordered_set<const Object*> members;
  long handles = HandleCount() - 1;  // this owner holds one on the root
  for (GameObject* g : objects) {
    members.insert(g);
    handles += g->HandleCount();
    for (auto& c : g->components()) {
      members.insert(c.get());
      handles += c->HandleCount();
    }
  }
  // This needs a pass of its own: a field may point to an object that comes later in the list, so
  // the member set must be complete first.
  for (GameObject* g : objects) {
    for (auto& c : g->components()) {
      const auto* entry = ClassRegistry<Component>::Find(std::type_index(typeid(*c)));
      if (entry == nullptr || !entry->visitRefs) continue;
      entry->visitRefs(*c, [&](const Object* target) {
        // Targets outside the tree were never added to the sum, so they must not lower it.
        if (members.count(target)) --handles;
      });
    }
  }
  return handles;
}

SceneAsset::~SceneAsset() {
  for (auto& r : roots_) SceneSystem::FreeTemplate(r.get());
}

// A root that has been destroyed leaves a null handle and is skipped, so the result can be shorter
// than the stored list.
std::vector<GameObject*> SceneAsset::roots() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_)
    if (GameObject* g = r.get()) out.push_back(g);
  return out;
}

// An unlisted format gets the smallest limit. A prefab may take 8 * 1048576 = 8388608 bytes.
uint64_t ContentJsonLimit(std::string_view format) {
  constexpr uint64_t MB = 1u << 20;
  if (format == "prefab/1" || format == "scene/1") return 8 * MB;
  if (format == "nodegraph/1" || format == "animator/1" || format == "clip/1") return 4 * MB;
  return 1 * MB;  // atlases, materials, settings assets, bundle indexes
}

// The size limit applies before parsing. When the tag check fails, `out` already holds the parsed
// document, so callers must go by the return value.
bool ReadContentJson(const std::string& file, const std::string& source, std::string_view format, Json& out) {
  std::string text;
  bool tooLarge = false;
  const uint64_t limit = ContentJsonLimit(format);
  if (!ReadFileBytes(file, text, limit, &tooLarge)) {
    Log::Error("can't read the resource \"" + source + "\" (" + file + ")" +
               (tooLarge ? ": larger than " + std::to_string(limit) + " bytes" : std::string()));
    return false;
  }
  json::Result r = json::Parse(text, out);
  if (!r) {
    Log::Error(source + ": invalid JSON: " + r.error);
    return false;
  }
  // The tests go from object to key to type, so the tag is read as a string only once it is known
  // to be one.
  if (!out.is_object() || !out.contains("format") || !out["format"].is_string()) {
    Log::Error(source + ": missing \"format\" tag (expected \"" + std::string(format) + "\")");
    return false;
  }
  if (out["format"].get<std::string>() != format) {
    Log::Error(source + ": format \"" + out["format"].get<std::string>() + "\", expected \"" + std::string(format) + "\"");
    return false;
  }
  return true;
}

void LogContentErrors(const ContentReader& reader) {
  for (const std::string& e : reader.errors()) Log::Error(e);
}

namespace {

// Holds the values of a "rect" until all are read, so that they are applied in the fixed order
// below, whatever the order of the keys in the content.
struct RectFields {
  Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, anchoredPosition, sizeDelta{100.0f, 100.0f};
  Vector2 offsetMin, offsetMax;
  float z = 0.0f;
  Vector3 euler;
  Vector3 scale{1.0f, 1.0f, 1.0f};
};
FIELDS(RectFields, F(anchorMin), F(anchorMax), F(pivot), F(anchoredPosition), F(sizeDelta), F(offsetMin),
       F(offsetMax), F(z), F(euler), F(scale));

struct TransformFields {
  Vector3 position;
  Vector3 euler;
  Vector3 scale{1.0f, 1.0f, 1.0f};
};
FIELDS(TransformFields, F(position), F(euler), F(scale));

// A component with a bad or unknown type is not attached. One with a bad field still is, because
// the error stays in the reader and makes the document parsers discard the whole tree.
void ReadComponent(GameObject& g, const Json& c, ContentReader& r) {
  if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
    r.Error("a component needs a \"type\"");
    return;
  }
  std::string type = c["type"].get<std::string>();
  ContentReader::Scope scope(r, type);
  // Each object gets its transform when it is created, so it can't be added again as a component.
  if (type == "Transform" || type == "RectTransform") {
    r.Error("write the transform as \"transform\" or \"rect\" of the object");
    return;
  }
  const auto* entry = ClassRegistry<Component>::Find(type);
  if (entry == nullptr || !entry->create) {
    r.Error("unknown component type \"" + type + "\"");
    return;
  }
  std::unique_ptr<Component> comp = entry->create();
  // The keys handled here are removed from a copy, because the entry's read accepts only keys of
  // the field table.
  Json fields = c;
  fields.erase("type");
  if (fields.contains("enabled")) {
    auto* b = dynamic_cast<Behaviour*>(comp.get());
    if (b == nullptr || !fields["enabled"].is_boolean()) {
      r.Error(b ? "\"enabled\" must be true or false" : "\"enabled\" is for behaviours only");
    } else {
      b->SetEnabled(fields["enabled"].get<bool>());
    }
    fields.erase("enabled");
  }
  entry->read(*comp, fields, r);
  SceneSystem::AttachComponent(g, std::move(comp));
}

// Returns null only when the node is too deep or not a JSON object. Other errors still give an
// object, so that one load can report many of them; a caller must therefore check the reader as
// well as the pointer.
GameObject* BuildNodeImpl(const Json& node, ContentReader& r, int depth) {
  // A root has depth 1, so 100 levels pass and the 101st is refused.
  if (depth > TemplateLoader::kMaxDepth) {
    r.Error("objects nested deeper than " + std::to_string(TemplateLoader::kMaxDepth));
    return nullptr;
  }
  if (!node.is_object()) {
    r.Error("an object must be a JSON object");
    return nullptr;
  }
  std::string name = "GameObject";
  if (node.contains("name")) {
    if (node["name"].is_string()) name = node["name"].get<std::string>();
    else r.Error("\"name\" must be a text");
  }
  ContentReader::Scope scope(r, name);
  r.CheckKeys(node, {"name", "active", "layer", "rect", "transform", "components", "children"});
  bool rect = node.contains("rect");
  if (rect && node.contains("transform")) r.Error("an object has either \"rect\" or \"transform\"");
  GameObject* g = SceneSystem::NewTemplateObject(name, rect);
  if (rect) {
    ContentReader::Scope s2(r, "rect");
    RectFields f;
    ReadContentFields(f, node["rect"], r);
    // The cast relies on NewTemplateObject making a RectTransform when its second argument is
    // true.
    auto& rt = static_cast<RectTransform&>(g->transform());
    rt.anchorMin = f.anchorMin;
    rt.anchorMax = f.anchorMax;
    rt.pivot = f.pivot;
    rt.anchoredPosition = f.anchoredPosition;
    rt.sizeDelta = f.sizeDelta;
    // Offsets, when given, are applied over the anchored position and size.
    if (node["rect"].contains("offsetMin")) rt.SetOffsetMin(f.offsetMin);
    if (node["rect"].contains("offsetMax")) rt.SetOffsetMax(f.offsetMax);
    // Only z is new here. x and y are read back after the offsets, which may have changed them.
    rt.SetAnchoredPosition3D(Vector3(rt.anchoredPosition.x, rt.anchoredPosition.y, f.z));
    rt.SetLocalEulerAngles(f.euler);
    rt.SetLocalScale(f.scale);
  } else if (node.contains("transform")) {
    ContentReader::Scope s2(r, "transform");
    TransformFields f;
    ReadContentFields(f, node["transform"], r);
    g->transform().SetLocalPosition(f.position);
    g->transform().SetLocalEulerAngles(f.euler);
    g->transform().SetLocalScale(f.scale);
  }
  if (node.contains("active")) {
    bool active = true;
    ContentReader::Scope s2(r, "active");
    if (ReadContentValue(active, node["active"], r)) g->SetActive(active);
  }
  if (node.contains("layer")) {
    ContentReader::Scope s2(r, "layer");
    ReadContentValue(g->layer, node["layer"], r);
  }
  if (node.contains("components")) {
    const Json& list = node["components"];
    if (!list.is_array()) r.Error("\"components\" must be a list");
    else
      for (const Json& c : list) ReadComponent(*g, c, r);
  }
  if (node.contains("children")) {
    const Json& list = node["children"];
    if (!list.is_array()) {
      r.Error("\"children\" must be a list");
    } else {
      for (const Json& c : list) {
        GameObject* child = BuildNodeImpl(c, r, depth + 1);
        // The child arrives with its own subtree already linked. A null child is skipped, as its
        // error is in the reader.
        if (child != nullptr) SceneSystem::Relink(child->transform(), &g->transform());
      }
    }
  }
  return g;
}

}  // namespace

namespace TemplateLoader {

GameObject* BuildNode(const Json& node, ContentReader& reader) { return BuildNodeImpl(node, reader, 1); }

GameObject* ParsePrefab(const Json& doc, const std::string& source) {
  ContentReader r(source);
  r.CheckKeys(doc, {"format", "root"});
  GameObject* root = nullptr;
  if (!doc.contains("root")) r.Error("missing \"root\"");
  else root = BuildNodeImpl(doc["root"], r, 1);
  if (root != nullptr) {
    // Paths start below the root: "" is the root itself.
    r.ResolveReferences([root](std::string_view path) -> GameObject* {
      Transform* t = root->transform().Find(path);
      return t ? &t->gameObject() : nullptr;
    });
  }
  if (!r.ok()) {
    LogContentErrors(r);
    // No TemplateAsset owns the tree yet, so it has to be freed here.
    SceneSystem::FreeTemplate(root);
    return nullptr;
  }
  return root;
}

std::unique_ptr<SceneAsset> ParseScene(const Json& doc, const std::string& source) {
  ContentReader r(source);
  r.CheckKeys(doc, {"format", "roots"});
  auto scene = std::make_unique<SceneAsset>();
  std::vector<GameObject*> roots;
  if (!doc.contains("roots") || !doc["roots"].is_array()) {
    r.Error("missing the list \"roots\"");
  } else {
    for (const Json& node : doc["roots"])
      if (GameObject* g = BuildNodeImpl(node, r, 1)) roots.push_back(g);
  }
  // The scene takes the roots before references are resolved, so its destructor covers the failure
  // path; the local list stays for the lookup below.
  for (GameObject* g : roots) scene->AddRoot(g);
  // Paths start with a root's name: "Canvas/LoadingImage".
  r.ResolveReferences([&roots](std::string_view path) -> GameObject* {
    // "Canvas/LoadingImage" splits into "Canvas" and "LoadingImage". A plain "Canvas" has no
    // slash, so it is the whole first part and the rest is empty, which means the root itself.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (GameObject* g : roots) {
      if (g->name != first) continue;
      // Roots may share a name: when this one lacks the rest of the path, the search goes on to
      // the next.
      Transform* t = g->transform().Find(rest);
      if (t != nullptr) return &t->gameObject();
    }
    return nullptr;
  });
  if (!r.ok()) {
    LogContentErrors(r);
    return nullptr;  // frees the roots
  }
  return scene;
}

}  // namespace TemplateLoader

LoadedAsset LoadPrefabFile(const std::string& file, const std::string& source) {
  Json doc;
  if (!ReadContentJson(file, source, "prefab/1", doc)) return {};
  GameObject* root = TemplateLoader::ParsePrefab(doc, source);
  if (root == nullptr) return {};
  LoadedAsset a;
  a.main = root;
  // The asset users see is the root object, while the owner is a separate wrapper whose destructor
  // frees the tree.
  a.owner = std::make_unique<TemplateAsset>(root);
  return a;
}

LoadedAsset LoadSceneFile(const std::string& file, const std::string& source) {
  Json doc;
  if (!ReadContentJson(file, source, "scene/1", doc)) return {};
  std::unique_ptr<SceneAsset> scene = TemplateLoader::ParseScene(doc, source);
  if (!scene) return {};
  LoadedAsset a;
  // Taken before the move below, which leaves `scene` null.
  a.main = scene.get();
  a.owner = std::move(scene);
  return a;
}

}  // namespace engine
