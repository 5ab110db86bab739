/*
 * Keeps the shine settings as plain fields and copies them into extra UV channels of the sprite
 * renderer, one value per vertex. OnEnable rewrites all channels through Refresh and then hooks
 * the effect player; Update steps that player, whose progress comes back through SetShineLocation.
 * After that, a setter rewrites only the channel its field belongs to.
 */
#include "framework/fx/FXSpriteShiny.h"

#include <vector>

#include "engine/math/Mathf.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"

namespace Mathf = engine::Mathf;
using engine::Vector2;

namespace {
// Sets `field` to `v` unless about equal; true when it changed.
bool Change(float& field, float v) {
  // Skipping near-equal values saves rebuilding a whole vertex channel on frames where nothing
  // moved.
  if (Mathf::Approximately(field, v)) return false;
  field = v;
  return true;
}
}  // namespace

void FXSpriteShiny::SetX(float v) {
  if (Change(x, Mathf::Clamp(v, -1.0f, 1.0f))) WriteOffset();
}
void FXSpriteShiny::SetY(float v) {
  if (Change(y, Mathf::Clamp(v, -1.0f, 1.0f))) WriteOffset();
}
void FXSpriteShiny::SetShineLocation(float v) {
  if (Change(shineLocation, Mathf::Clamp01(v))) WriteLocation();
}
void FXSpriteShiny::SetShineWidth(float v) {
  if (Change(shineWidth, Mathf::Clamp01(v))) WriteWidthPower();
}
void FXSpriteShiny::SetShinePower(float v) {
  if (Change(shinePower, Mathf::Clamp01(v))) WriteWidthPower();
}

// Created on first use, so Play and Stop also work before the first OnEnable.
FXEffectPlayer& FXSpriteShiny::effectPlayer() {
  if (!m_Player) {
    m_Player = std::make_unique<FXEffectPlayer>();
    m_Player->duration = 1.0f;
  }
  return *m_Player;
}

void FXSpriteShiny::Play(bool reset) { effectPlayer().Play(reset); }
void FXSpriteShiny::Stop(bool reset) { effectPlayer().Stop(reset); }

void FXSpriteShiny::OnEnable() {
  Refresh();
  // Progress is negative during a delay and can pass 1 on the last step; the setter's clamp holds
  // the band at 0 or 1 then.
  effectPlayer().OnEnable([this](float progress) { SetShineLocation(progress); });
}

void FXSpriteShiny::OnDisable() { effectPlayer().OnDisable(); }

void FXSpriteShiny::Update() { effectPlayer().RunUpdateActions(); }

void FXSpriteShiny::Refresh() {
  if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
  engine::SpriteRenderer* r = spriteRenderer.get();
  if (!r) return;
  // Read from the renderer only while the field is empty, so a sprite swapped on the renderer
  // later does not replace this one.
  if (!sprite) sprite = r->sprite;
  if (!material) material = engine::Resources::Load<engine::Material>(kMaterialPath);
  if (engine::Material* shine = material.get()) {
    // Only the engine's default sprite material gives way; a custom one is kept.
    const engine::Material* current = r->sharedMaterial();
    if (current == engine::Material::defaultSprite() || current->name == engine::Material::kDefaultName ||
        current->shaderName == engine::Material::kDefaultShader) {
      r->SetSharedMaterial(shine);
    }
  }
  // The writers are called directly because the setters would skip fields that still hold their
  // current values, leaving the channels unwritten.
  WriteBounds();
  WriteWidthPower();
  WriteLocation();
  WriteOffset();
}

size_t FXSpriteShiny::VertexCount() const {
  const engine::Sprite* s = sprite.get();
  return s ? s->uv().size() : 0;
}

// Rescales the sprite's UVs to 0..1 within their own bounds, with y flipped. For u from 0.25 to
// 0.75, 0.5 becomes 0.5; for v from 0.2 to 0.6, 0.3 becomes 1 - 0.25 = 0.75. A side of zero length
// gives 0 instead of a division by zero.
void FXSpriteShiny::WriteBounds() {
  engine::SpriteRenderer* r = spriteRenderer.get();
  const engine::Sprite* s = sprite.get();
  if (!r || !s || s->uv().empty()) return;
  const std::vector<Vector2>& uv = s->uv();
  min = max = uv.front();
  for (const Vector2& p : uv) {
    min = {Mathf::Min(min.x, p.x), Mathf::Min(min.y, p.y)};
    max = {Mathf::Max(max.x, p.x), Mathf::Max(max.y, p.y)};
  }
  const float w = max.x - min.x;
  const float h = max.y - min.y;
  std::vector<Vector2> out;
  out.reserve(uv.size());
  for (const Vector2& p : uv)
    out.push_back({w > 0.0f ? (p.x - min.x) / w : 0.0f, h > 0.0f ? 1.0f - (p.y - min.y) / h : 0.0f});
  r->SetExtraUV(1, std::move(out));
}

void FXSpriteShiny::WriteWidthPower() {
  if (engine::SpriteRenderer* r = spriteRenderer.get())
    r->SetExtraUV(2, std::vector<Vector2>(VertexCount(), Vector2(shineWidth, shinePower)));
}

// Maps 0..1 to -1..1: a location of 0.25 is written as -0.5.
void FXSpriteShiny::WriteLocation() {
  if (engine::SpriteRenderer* r = spriteRenderer.get())
    r->SetExtraUV(3, std::vector<Vector2>(VertexCount(), Vector2(shineLocation * 2.0f - 1.0f, 0.0f)));
}

void FXSpriteShiny::WriteOffset() {
  if (engine::SpriteRenderer* r = spriteRenderer.get())
    r->SetExtraUV(4, std::vector<Vector2>(VertexCount(), Vector2(x, y)));
}
