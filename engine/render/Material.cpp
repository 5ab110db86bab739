/*
 * Derives a material's blend mode from its shader name or an explicit override, and creates
 * materials by cloning, from JSON, or as one shared default. Renderers ask for the derived values
 * while drawing, so traits keeps them for the length of a read-only scope.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/res/TemplateLoader.h"

namespace engine {

Material::Material() = default;

Material::Material(std::string shader) : shaderName(std::move(shader)) {}

BlendMode Material::blendMode() const {
  if (blendOverride) return *blendOverride;
  return shaderName.find("Additive") != std::string::npos ? BlendMode::Additive : BlendMode::Alpha;
}

Material::Traits Material::traits() const {
  const uint64_t scope = Transform::ReadOnlyScope::Current();
  // Scope 0 never uses the kept values, so an edit shows on the next call. Inside a scope, a
  // change to shaderName or blendOverride after the first call goes unseen until the scope number
  // changes.
  if (scope != 0 && traitsScope_ == scope) return traits_;
  traits_ = Traits{blendMode(), shaderName == kShineShader};
  traitsScope_ = scope;
  return traits_;
}

std::unique_ptr<Material> Material::Clone() const {
  // The traits cache is not carried over, so the copy works out its own on first use.
  auto m = std::make_unique<Material>(shaderName);
  m->name = name + " (Instance)";
  m->color = color;
  m->mainTexture = mainTexture;
  m->blendOverride = blendOverride;
  return m;
}

Material* Material::defaultSprite() {
  static Material* shared = [] {
    auto* m = new Material(kDefaultShader);  // lives for the program: renderers may point to it at exit
    m->name = kDefaultName;
    return m;
  }();
  return shared;
}

std::unique_ptr<Material> Material::LoadFile(const std::string& file, const std::string& source) {
  Json doc;
  if (!ReadContentJson(file, source, "material/1", doc)) return nullptr;
  auto m = std::make_unique<Material>();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    // Skipped here because the last branch would otherwise reject it as unknown.
    if (key == "format") continue;
    if (key == "shader" && it->is_string()) {
      m->shaderName = it->get<std::string>();
    } else if (key == "color" && it->is_string()) {
      if (!ColorUtility::TryParseHtmlString(it->get<std::string>(), m->color)) {
        Log::Error(source + ": \"color\" must be \"#RRGGBBAA\"");
        return nullptr;
      }
    } else if (key == "blend" && it->is_string() && (it->get<std::string>() == "alpha" || it->get<std::string>() == "additive")) {
      m->blendOverride = it->get<std::string>() == "alpha" ? BlendMode::Alpha : BlendMode::Additive;
    } else {
      // A known key with the wrong type also lands here, as does "blend": "Alpha", since the
      // comparison is case-sensitive. One bad key discards the whole material.
      Log::Error(source + ": unknown or malformed key \"" + key + "\"");
      return nullptr;
    }
  }
  return m;
}

}  // namespace engine
