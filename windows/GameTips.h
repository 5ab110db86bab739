#pragma once
// One tutorial step of a level shown over the card field (kind tips, template "GameTips"): a text
// bubble and an arrow placed by the step's portrait values above a dark back, closed by a tap unless
// the step waits for card taps or a booster button. It announces itself (ShowGameTips, CloseGameTips)
// and places itself again when the screen turns. A step that a tap cannot close also closes once the
// field's tutorial has moved past it.
#include <cstdint>
#include <optional>

#include "data/records/LevelData.h"
#include "engine/math/Vector.h"
#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {
class MatchMgr;
class EventMgr;
}  // namespace Velk::Utilites
namespace engine {
class Text;
class Canvas;
class Camera;
class GraphicRaycaster;
class RectTransform;
class PointerEventData;
}  // namespace engine

class GameTips : public BaseWindow {
 public:
  GameTips();
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Transform> tipsBodyTr;
  engine::Ref<engine::RectTransform> tipsBodyRt;
  engine::Ref<engine::Transform> arrowTr;
  engine::Ref<engine::RectTransform> arrowRt;
  engine::Ref<engine::Camera> camera2d;
  std::optional<GameTipsWrapData> data;
  engine::Vector2 act_cell_pos;
  engine::Ref<engine::GameObject> backimggo;
  int32_t tipsindex = 0;
  engine::Ref<engine::Canvas> bodyCanvas, arrow1Canvas;
  engine::Ref<engine::GraphicRaycaster> bodyReaycaster, arrow1Reaycaster;
  int32_t editOrient = 0;
  bool closing = false;

  void SetTipsData(int32_t index, const GameTipsWrapData& step, float x, float y);
  void SetEditOrientation(int32_t orient) { editOrient = orient; }
  // 1 portrait, 3 landscape.
  int32_t GetOrientation();
  engine::Vector2 GetBodyPos() const;
  engine::Vector2 GetArrow1Pos() const;
  float GetArrow1Angle() const;
  engine::Vector2 GetArrow2Pos() const;
  void SetDefaultPos();
  float GetTimeShow() const { return 0.2f; }
  bool CanDefaultCloseWnd() const;
  bool IsRequeredCellsExists() const;
  bool IsRaycasterCallWidget(engine::GraphicRaycaster* raycaster);
  bool CallGameCell() { return false; }
  // Whether a tap closes the step (the rule above, for tests and the tap handler alike).
  static bool TapCloses(const GameTipsWrapData& step);

  void Init(bool fistTime) override;
  void OnShow() override;
  void OnClose() override;
  void OnHide() override;
  void OnUpdate() override;
  void OnTap(engine::PointerEventData& e);
  void SetOrientationByScreen();
};
