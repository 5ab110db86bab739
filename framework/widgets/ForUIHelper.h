#pragma once
// Shows in the interface a copy of an object of the live map location (a child of its "ForUI"
// object), lifted by a sorting-order offset and faded by ToAlpha. The M or W values apply by the
// player's sex.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "engine/util/Fields.h"

namespace Velk::Utilites {
class LocationMgr;
class IPlayerData;
}  // namespace Velk::Utilites

class ForUIHelper : public engine::Behaviour {
 public:
  // The live location's "ForUI" object; the location layer sets it (null while no location is live).
  static inline std::function<engine::Transform*()> locationForUI;

  std::string pathM;
  std::string pathW;
  int32_t addDepthM = 0;
  int32_t addDepthW = 0;
  engine::Vector3 scaleM{1.0f, 1.0f, 1.0f};
  engine::Vector3 scaleW{1.0f, 1.0f, 1.0f};
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  Velk::Utilites::IPlayerData* dataMgr = nullptr;
  engine::Ref<engine::Transform> objecttr;
  std::vector<engine::Ref<engine::SpriteRenderer>> sprarr;
  float curAlpha = 1.0f;
  float toAlpha = 1.0f;
  float tmMove = 0.0f;
  float tmCur = 0.0f;
  bool moveDone = true;

  void Start() override;
  void Update() override;
  void ToAlpha(float fromAlpha, float to, float tm);
  const std::string& GetPath() const;
  engine::Vector3 GetScale() const;
  int32_t GetDepth() const;

 private:
  bool IsM() const;
  void SetAlpha(float a);
};

FIELDS(ForUIHelper, F(pathM), F(pathW), F(addDepthM), F(addDepthW), F(scaleM), F(scaleW));
