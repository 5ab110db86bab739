#pragma once
// The player character's portrait on the map's main panel and the in-game console: a man or woman
// figure that follows the lasting mood and the one-shot reactions of the event bus and, off the
// console, a circular happiness gauge with a smile.
#include <cstdint>
#include <vector>

#include "data/records/DataEnums.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ContentFields.h"
#include "engine/scene/Object.h"
#include "match/records/MatchRecords.h"

namespace engine {
class Animator;
class CircleFill;
class Image;
class GameObject;
}  // namespace engine
namespace Velk::Utilites {
class DataMgr;
class EventMgr;
class WindowMgr;
class TweenMgr;
}  // namespace Velk::Utilites

class PersCircle : public engine::Behaviour {
 public:
  bool for_gameconsole = false;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::WindowMgr* wndMgr = nullptr;
  Velk::Utilites::TweenMgr* tweenMgr = nullptr;
  engine::Ref<engine::CircleFill> circle, circleRed;
  engine::Ref<engine::Image> smileImg;
  uint32_t tweenId = 0, showTweenId = 0;
  int32_t oldHappy = 0;
  engine::Ref<engine::GameObject> mango, womango;
  engine::Ref<engine::Animator> mananim, womananim;
  engine::Color fromColor{1.0f, 0.72f, 0.7f, 1.0f}, toColor{0.99f, 0.24f, 0.17f, 1.0f};
  Velk::Utilites::MimicSwitchType mimictype = Velk::Utilites::MimicSwitchType::none;
  float lastOnceTm = -1000.0f;
  static constexpr float constOnceTm = 1.6f;
  bool init = false;

  void Init();
  void OnEnable() override;
  void OnDisable() override;
  void OnChangeMimicSwitch(engine::GameObject* sender, const std::any& data);
  void OnChangeMimicOnce(engine::GameObject* sender, const std::any& data);
  void SetSwitchMimic(Velk::Utilites::MimicSwitchType type);
  void SetOnceMimic(Velk::Utilites::MimicOnceType type);
  engine::Animator* GetSexAnimator();
  void SetSex();
  void OnChangeSex(engine::GameObject*, const std::any&) { SetSex(); }

  int32_t GetHappy();
  static int32_t PlayerCountToCirclePercent(int32_t count, int32_t max);
  int32_t PlayerCountToCirclePercent(int32_t count);
  void SetHappyCircle();
  void SetHappySmile();
  void MoveHappy();
  void MoveHappy(int32_t from, int32_t to, float tmDelay);
  void ShowHappy(int32_t) {}
  void ShowGameEndHappy();

 private:
  void StartGaugeTweens(int32_t from, int32_t to, float tmDelay, bool callback);
};
FIELDS(PersCircle, F(for_gameconsole));

// Enters the portrait in the component registry (templates name it).
void RegisterPersCircle();
