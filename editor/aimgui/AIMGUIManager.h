#pragma once
// The debug interface's manager (a scene-object singleton kept across scene loads): its info containers,
// debug windows and named actions, and the main window whose three tabs switch containers on and off,
// open a window or run an action. Drawn by its host inside an ImGui frame (game/DebugUi.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/aimgui/AIMGUISingleton.h"
#include "editor/aimgui/AIMGUIWindows.h"
#include "engine/input/Input.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

namespace AIMGUI {

class AIMGUIMainWindow : public IAIMGUIMainWindow {
 public:
  bool enabled() const override { return enabled_; }
  void set_enabled(bool v) override { enabled_ = v; }
  const std::string& name() const override { return name_; }
  void set_name(const std::string& v) override { name_ = v; }
  void Draw() override;
  void OnUpdate(float dtTime) override;
  static int GetDeffaultFontSize() { return 18; }

  int toolbar_index = 0;
  int old_toolbar_index = -1;
  std::vector<std::string> toolbars{"Containers", "Windows", "Actions"};
  engine::Vector2 containers_scroll_position;

 private:
  bool enabled_ = false;
  std::string name_ = "Main Window";
};

class AIMGUIManager : public Singleton<AIMGUIManager> {
 public:
  struct ActionInfo {
    std::string name;
    std::function<void()> onAction;
  };

  static constexpr float width = 460.0f;
  static constexpr float height = 818.0f;

  bool show_container_close_btn = false;
  bool show_containers = true;
  // The containers start as one line in the screen's bottom-left corner, where no game control lies;
  // a click on it opens their boxes down the left edge (over the panels' corners) and closes them again.
  bool containers_collapsed = true;
  std::function<void()> OnShow, OnHide;
  bool is_wnd_draw = false, is_fist_draw = false;
  std::unique_ptr<AIMGUIMainWindow> mainwnd;
  std::vector<std::shared_ptr<IAIMGUIContainer>> containers;
  std::vector<std::shared_ptr<IAIMGUIWindow>> windows;
  std::vector<std::shared_ptr<ActionInfo>> actions;
  engine::Color backgroundColour{0, 0, 0, 1};
  engine::Color fontColour{1, 1, 1, 1};
  engine::KeyCode hideKeycode = engine::KeyCode::V;
  engine::KeyCode main_wnd_code = engine::KeyCode::M;
  engine::KeyCode resource_wnd_code = engine::KeyCode::R;
  engine::KeyCode assist_cont_code = engine::KeyCode::A;
  engine::KeyCode levels_cont_code = engine::KeyCode::L;
  bool start_touch = false;
  float start_dist = 0.0f;
  bool isactive_input = false, show_isactive_input = false, hide_isactive_input = false;
  float tmhide = 0.0f;
  engine::Vector3 scale;
  bool init = false;

  // The live manager, or null (never creates one).
  static AIMGUIManager* Current();

  static void InitManager();
  std::shared_ptr<AIMGUIContainer> CreateContainer(const std::string& name);
  void RemoveContainer(const IAIMGUIContainer* container);
  std::shared_ptr<ActionInfo> CreateAction(const std::string& name, std::function<void()> onAction);
  void RemoveAction(const ActionInfo* action);
  void AddWindow(std::shared_ptr<IAIMGUIWindow> window);
  template <class T>
  std::shared_ptr<T> AddWindow() {
    auto w = std::make_shared<T>();
    windows.push_back(w);
    return w;
  }
  void RemoveWindow(const IAIMGUIWindow* window);
  const std::vector<std::shared_ptr<IAIMGUIContainer>>& GetContainers() const { return containers; }
  const std::vector<std::shared_ptr<IAIMGUIWindow>>& GetWindows() const { return windows; }
  const std::vector<std::shared_ptr<ActionInfo>>& GetActions() const { return actions; }
  AIMGUIContainer* GetAssistentConteiner() const;
  IAIMGUIWindow* GetResourceWnd() const;
  IAIMGUIWindow* GetWndByLabel(const std::string& label) const;
  void EnableWindowByIndex(int index);
  static void HideAllWindows();
  static void HideMainWindow();
  static float GetTouchDist();
  void CheckShowCallback(bool old_show, bool new_show);
  void StartInactiveInput(bool start);
  static bool IsActiveInput();

  struct SpriteTexture {
    const engine::Texture2D* texture = nullptr;
    std::shared_ptr<engine::Texture2D> made;  // set when a new texture was made for it
  };
  static SpriteTexture SpriteToTexture(const engine::Sprite* sprite);

  // The host's frame: every container, window and the main window's step, then (inside an ImGui frame)
  // the drawing: enabled containers down the left edge, the enabled windows, the main window.
  void OnUpdateAll(float dtTime);
  void DrawAll();
  // True when anything of the interface is shown.
  bool AnythingShown() const;
};

}  // namespace AIMGUI
