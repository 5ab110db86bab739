#pragma once
// A moving shine across a sprite: the behaviour puts the shine material on the sprite's renderer
// (unless it already has a custom one) and writes the extra vertex channels the shine reads: the
// vertex's place in the sprite (1), band width and power (2), band location (3), a per-sprite offset
// (4). Its effect player moves the band with its progress.
#include <memory>

#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/util/Fields.h"
#include "framework/fx/FXEffectPlayer.h"

class FXSpriteShiny : public engine::Behaviour {
 public:
  static constexpr const char* kMaterialPath = "Field/Card/FXShinyMaterial";

  engine::Ref<engine::Sprite> sprite;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::Material> material;
  engine::Vector2 min;
  engine::Vector2 max;
  float x = -1.0f;
  float y = -1.0f;
  float shineLocation = 0.5f;
  float shineWidth = 0.2f;
  float shinePower = 0.5f;
  std::unique_ptr<FXEffectPlayer> m_Player;

  // Clamped (offsets to -1..1, the rest to 0..1); a value about equal to the old one changes nothing.
  float X() const { return x; }
  void SetX(float v);
  float Y() const { return y; }
  void SetY(float v);
  float ShineLocation() const { return shineLocation; }
  void SetShineLocation(float v);
  float ShineWidth() const { return shineWidth; }
  void SetShineWidth(float v);
  float ShinePower() const { return shinePower; }
  void SetShinePower(float v);

  FXEffectPlayer& effectPlayer();
  void Play(bool reset);
  void Stop(bool reset);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Finds the renderer and sprite, sets the material and rewrites every channel.
  void Refresh();

 private:
  void WriteBounds();
  void WriteWidthPower();
  void WriteLocation();
  void WriteOffset();
  size_t VertexCount() const;
};

FIELDS(FXSpriteShiny, F(sprite), F(spriteRenderer), F(material), F(x), F(y), F(shineLocation), F(shineWidth),
       F(shinePower));
