#pragma once
// The simpler story tip (kind tips, template "Tips"), driven by a story graph's tips node: a bubble
// and an arrow placed under a widget of another window; a tap is passed on to that widget and closes
// the tip, a tap beside it closes it too. The node's anchor and required flag are not applied here.
#include "framework/windows/BaseWindow.h"
#include "meta/story/LocNodeGraph.h"

namespace Velk::Utilites {
class LocationMgr;
}
namespace engine {
class Text;
class CanvasGroup;
class GraphicRaycaster;
class PointerEventData;
}  // namespace engine

class Tips : public BaseWindow {
 public:
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  // The node's fields this window reads (a node itself belongs to its graph).
  struct Node {
    std::string lockey;
    TipsTarget target = TipsTarget::WndWidget;
    std::string wndName, widgetPath;
    engine::Vector2 bodyPos, arrowPos;
    float arrowAngle = 0.0f;
    WndElAnchor anchor{};
    bool isrequired = false;
  } tipsNode;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Transform> tipsBodyTr;
  engine::Ref<engine::CanvasGroup> bodycg, arrowcg;
  engine::Ref<engine::Transform> arrowTr;
  engine::Ref<engine::GraphicRaycaster> reycaster;
  bool closing = false;

  void SetTipsNode(const TipsNode& node) {
    tipsNode = {node.lockey, node.target, node.wndName, node.widgetPath, node.bodyPos, node.arrowPos,
                node.arrowAngle, node.anchor, node.isrequired};
  }
  void Init(bool fistTime) override;
  void OnShow() override;
  void OnClose() override;
  void OnHide() override;
  void OnJournalNext() override;
  void OnClick(engine::PointerEventData& e);
  // The node's widget in its live window; null when either is missing.
  engine::Transform* TargetWidget() const;

 private:
  void Press(engine::GameObject* go);
  void ScheduleNextTask();
};
