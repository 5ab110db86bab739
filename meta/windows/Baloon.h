#pragma once
// The story dialogue: the steps of a dialogue node, each with up to two portraits and their name plates
// and one line revealed letter by letter in the speech box. A tap goes on (not within a step's first
// second), skip or the back key ends it; once it has slid out it marks its node reached and lets the
// story queue go on. TaskSide: a small popup with a map entity's name and reward.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "framework/windows/BaseHoleWindow.h"
#include "framework/windows/BaseWindow.h"
#include "meta/story/LocNodeGraph.h"

namespace engine {
class Text;
class TextReveal;
class Image;
class CanvasGroup;
class RectTransform;
class Transform;
class GameObject;
}  // namespace engine
namespace engine::ecs {
class Filter;
}
class MainLocation;
namespace Velk::Utilites {
class LocationMgr;
class DataMgr;
class EventMgr;
}  // namespace Velk::Utilites

class Baloon : public BaseWindow {
 public:
  enum class Img_Act { none, fistshow, persshow, show, hide, lasthide, pershide };
  enum class Tr_Act { none, scale_up, scale_down };
  enum class Side { left, right };
  struct PersGoInfo {
    engine::Ref<engine::GameObject> maintr;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::RectTransform> image_rec;
    Img_Act img_act = Img_Act::none;
    Tr_Act tr_act = Tr_Act::none;
    bool init = false;
    float tmwait = 0.0f, curtmwait = 0.0f;
    float tm_img_act = 0.0f, curtm_img_act = 0.0f;
    float tm_tr_act = 0.0f, curtm_tr_act = 0.0f;
    float start_scale = 1.0f;
    engine::Vector3 from_pos, to_pos;
    Side side = Side::left;
    std::string pers_name;
  };
  static constexpr float kLeftOffX = -800.0f, kRightOffX = 800.0f;
  static constexpr float kBackHideY = -500.0f, kBackShowY = 186.0f;

  Baloon();

  Velk::Utilites::LocationMgr* locMgr = nullptr;
  MainLocation* loc_obj = nullptr;
  engine::ecs::Filter* _nodequeue = nullptr;
  engine::Ref<engine::RectTransform> backtr, mainback_rec;
  engine::Ref<engine::Text> baloon_text;
  engine::Ref<engine::TextReveal> baloon_juiced;
  engine::Ref<engine::Transform> pers_left_tr, pers_right_tr;
  engine::Ref<engine::Image> pers_left_img, pers_right_img;
  engine::Ref<engine::RectTransform> pers_left_name_rec, pers_right_name_rec;
  engine::Ref<engine::CanvasGroup> pers_left_name_cg, pers_right_name_cg;
  engine::Ref<engine::Text> pers_left_name_text, pers_right_name_text;

  BaloonNode* baloon = nullptr;
  int32_t nodeId = 0;  // kept apart from the node: the graph may be gone when the window closes
  Img_Act left_img_act = Img_Act::none, right_img_act = Img_Act::none;
  int32_t level = 0;
  float tmtext_wait = 0.0f, cur_tmtext_wait = 0.0f;
  float tmtext = 1.5f, curtmtext = 0.0f;
  float tmback = 0.3f, curtmback = 0.0f;
  float tmback_wait = 0.1f, curtmback_wait = 0.0f;
  float tmlevel = 1.0f, curtmlevel = 0.0f;
  bool mainbak_show = false, mainbak_hide = false, is_task_click = false, show_text = false, switch_levels = false;
  std::vector<PersGoInfo> info_arr;
  std::string analytic_lockey_open;
  int32_t lastCloseTutorial = 0;  // the closing number of the last step that had an opening one

  void SetNode(BaloonNode* node);
  void Init(bool fistTime) override;
  void OnShow() override;
  void OnUpdate() override;
  void CloseAction(std::function<void()> onComplete) override;
  bool BeforeCloseCheck() override { return is_task_click && canClose; }
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;

  void OnClickNext();
  void OnSkipClick();
  static int32_t GetOpenTutorialByLocKey(const std::string& key) { return key == "R1_0110" ? 19 : 0; }
  static int32_t GetCloseTutorialByLocKey(const std::string& key) { return key == "R1_0110" ? 20 : 0; }

  void InitBaloonLevel(bool fist_act);
  std::string StepText(const std::string& key);
  void InitPersLeft(const BaloonNode::BaloonAction& act, bool isfist_act);
  void InitPersRight(const BaloonNode::BaloonAction& act, bool isfist_act);
  void ActivePers(Side side);
  void HidePers(Side side);
  void HidePersLast(Side side, float tmwait);
  void HidePersLast(float tmwait);
  bool IsPersExists(Side side, const std::string& name) const;
  int32_t GetSiblingIndex(Side side) const;
  static std::string GetPersName(const std::string& sprite_name);
  engine::GameObject* CreateGoCopy(engine::Transform* orig, int32_t sibling_index);
  void SetNextBaloonLevel();
  bool IsFistShow() const;
  void OnTaskClick();
  void SetBaloonComplete();
  void StartHideMainBack();
  bool OnEscape();
  void OnSwitchLevel(float dt);

  void OnMainBackShow(float dt);
  void OnMainBackHide(float dt);
  void OnShowText(float dt);
  void OnShowPers(float dt);
  void OnScalePers(float dt);

 private:
  void InitPers(Side side, const std::string& name, const BaloonNode::BaloonAction& act, bool isfist_act);
  void FadePlate(Side side, float to);
  engine::Transform* Template(Side side) const;
  Img_Act& LastAct(Side side) { return side == Side::left ? left_img_act : right_img_act; }
  std::vector<std::string> missingKeys_;  // text keys this dialogue has named as missing
  float endIn_ = -1.0f;  // seconds left of the ending before the window closes
};

class TaskSide : public BaseHoleWindow {
 public:
  int32_t entity = 0;
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;

  void Init(bool fistTime) override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
  void SetTapEntity(int32_t e) { entity = e; }
  void OnBtnYes() {}
  void OnBtnNo();
};
