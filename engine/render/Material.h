#pragma once
// Material: how a renderer's pixels are blended, with a main colour that multiplies its vertices.
// Renderers share a material unless they ask for their own copy: changing a shared material's colour
// fades every object that uses it. Without custom shaders only the blend mode follows from the shader
// name ("Sprites/Default" blends by alpha; a name containing "Additive" adds); a sprite renderer with
// the shine shader "FX/Shine" draws a bright band from its extra texture-coordinate channels.
//   *.mat.json: { "format": "material/1", "shader": "Sprites/Default", "color": "#FFFFFFFF",
//                 "blend": "alpha" | "additive" (optional, overrides the shader's) }
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Object.h"
#include "engine/util/Enum.h"

namespace engine {

#define ENGINE_BLEND_MODE(X) X(Alpha, 0) X(Additive, 1)
ENGINE_ENUM(BlendMode, int32_t, ENGINE_BLEND_MODE);

class Material : public Object {
 public:
  static constexpr const char* kDefaultShader = "Sprites/Default";
  static constexpr const char* kDefaultName = "Sprites-Default";
  static constexpr const char* kShineShader = "FX/Shine";

  Material();
  explicit Material(std::string shader);

  std::string shaderName = kDefaultShader;
  Color color = Color::white;
  Ref<Texture2D> mainTexture;
  std::optional<BlendMode> blendOverride;

  BlendMode blendMode() const;
  // What drawing needs of the shader name. Inside a read-only scope (Transform::ReadOnlyScope, in
  // which drawing changes no material) it is read once per scope; outside one, on every call.
  struct Traits {
    BlendMode blend = BlendMode::Alpha;
    bool shine = false;  // the shine shader
  };
  Traits traits() const;
  // A new material with the same values (named "<name> (Instance)").
  std::unique_ptr<Material> Clone() const;

  // The engine's shared sprite material "Sprites-Default"; renderers without a material use it.
  static Material* defaultSprite();

  static std::unique_ptr<Material> LoadFile(const std::string& file, const std::string& source);

 private:
  mutable uint64_t traitsScope_ = 0;
  mutable Traits traits_;
};

}  // namespace engine
