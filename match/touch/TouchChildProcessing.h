#pragma once
// The player's single touch on the card field: a press and release within the tap distance plays the
// card under the press point; during the win sequence a touch asks to cut it short; while the level
// editor edits, the same touch selects, drags, box-selects and turns cards.
#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ecs/Ecs.h"
#include "engine/input/Input.h"
#include "engine/math/Vector2.h"
#include "field/records/FieldEnums.h"
#include "framework/core/IEcsChildRunSystem.h"
#include "framework/events/EventMsgType.h"
#include "match/touch/TouchComponents.h"

class GameFieldInfo;

namespace Velk::Utilites {

// A release farther than this from the press (world units of the card-field camera) is a drag.
inline constexpr float kMinTapDist = 120.0f;

// True when the two world points lie farther apart than the tap distance (exactly 120 is a tap).
bool IsMaxTapDistance(engine::Vector2 downWorld, engine::Vector2 lastWorld);

// Snaps a field coordinate down to a multiple of step (no snapping below 0.0001).
float SnapDown(float v, float step);

// The editor's state the touch reads and writes (select_card_id -1 means no card).
struct EditorTouchState {
  bool editing = false;
  int32_t select_card_id = -1;
  int32_t tapstart_top_depth = 0;
  engine::Vector2 last_angle_pos;
  float start_card_angle = 0.0f;
  float descreteness = 0.0f;
};

// Timers of the win tooltip, kept by the level end sequence beside the field's complete record.
struct LevelEndTimerComponent {
  float tmmove = 0.0f;
  float curtmmove = 0.0f;
};

// Whether a touch now may cut the level end short, by the complete record's state and the tooltip
// timer (only after a third of the tooltip).
bool AcceptsQuickComplete(GameCompleteState state, float curtmmove, float tmmove);

// What the touch asks of the match around it. The world host reads the window manager, the camera
// "Camera2d" and the running match; tests give their own.
class TouchHost {
 public:
  virtual ~TouchHost() = default;
  virtual GameFieldInfo* Field() = 0;  // null without a running match
  virtual bool IsBotRunning() = 0;
  virtual bool IsWindowActive() = 0;
  virtual bool IsPointerOverUI() = 0;  // the first touch over an interface element
  // The first touch works the console's options (its button or its open panel): never a play tap,
  // not even the "tap anywhere" of a tip.
  virtual bool IsOptionsTouch() { return false; }
  virtual engine::Vector2 ScreenToWorld(engine::Vector2 screen) = 0;
  virtual engine::Vector2 FieldOrigin() = 0;  // world position of the field root
  virtual EditorTouchState* Editor() = 0;     // null without an editor
  virtual bool IsKey(int32_t keyCode) = 0;
  virtual void Send(EventMsgType type, std::any data) = 0;
  // Whether the screen point lies on a tip's widget ("body" of a balloon, "body/UI_Arrow" of an
  // arrow); the widgets belong to the view playback.
  // After each frame's step: the editor state goes back to its record.
  virtual void Commit() {}
  // A play tap on a card (-1: no card under the finger).
  virtual void CardTap(GameFieldInfo& field, int32_t card_id);
  virtual bool IsTipWidgetHit(bool /*balloon*/, int32_t /*index*/, engine::Vector2 /*screen*/) { return false; }
  // Drags a grabbed tip's widget by the finger's move in interface units and tells the editor
  // console its new anchored position.
  virtual void DragTipWidget(bool /*balloon*/, int32_t /*index*/, engine::Vector2 /*screen*/,
                             engine::Vector2 /*lastScreen*/) {}
};

// What the editor console offers the touch for dragged tips.
class ITipsEditConsole {
 public:
  virtual ~ITipsEditConsole() = default;
  virtual void SetTipsBaloonPos(float x, float y) = 0;
  virtual void SetTipsArrowPos(int32_t index, float x, float y) = 0;
};

}  // namespace Velk::Utilites

class TouchChildProcessing : public IEcsChildRunSystem {
 public:
  TouchChildProcessing();
  ~TouchChildProcessing() override;

  void Initialize(engine::ecs::World& world) override;
  void InitField() override;
  void Run(float dtTime) override;

  // Replaces the world host (tests, or the match once it owns its field).
  void SetHost(std::unique_ptr<Velk::Utilites::TouchHost> host);
  // The field the world host plays on (the running match's field).
  void SetField(GameFieldInfo* field);
  Velk::Utilites::TouchHost* Host() { return host_.get(); }

  void ClearTapComponent();
  bool IsEditField();
  bool IsGameTipsClick();
  bool IsSuccessCompleteShow();
  bool IsQuickComplete();
  void SetQuickGameComplete();
  int32_t GetTapCellId(engine::Vector2 screen);
  engine::Vector2 GetFiledPos(engine::Vector2 screen, float step);
  bool IsMaxDistance(engine::Vector2 start, engine::Vector2 last);
  int32_t GetEditSelectCard();
  // The editor's grid step; 0 without an editor.
  float GetEditDescreteness();
  void ClearSelectCard();
  // Whether a card under the screen point is in the editor's selection.
  bool IsHoverCellIsSelected(engine::Vector2 screen);
  // Creates the upload holder "Screenshot" and refuses the upload: this build has no upload service.
  void UploadScreenshot(const std::string& name);
  // Switches editor mode on or off, then closes the level's result window.
  void OnEditor();
  // The key that calls OnEditor while a match runs; only a designer's start (game --editor) sets it.
  static inline engine::KeyCode editorToggleKey = engine::KeyCode::None;

 private:
  void OnTapStart(engine::Vector2 point, bool isalttap);
  void OnEditorMenu(engine::Vector2 screen);
  void OnTapHover(engine::Vector2 point);
  void OnTapEnd();
  void EditorSelectStart(engine::Vector2 point);
  void ShowSelectedCardEditorParam();
  void ShowSelectedHorVert();
  Velk::Utilites::TouchComponent* Touch();

  engine::ecs::World* _world = nullptr;
  engine::ecs::Filter* _touches = nullptr;
  engine::ecs::Filter* _quick = nullptr;
  engine::ecs::Filter* _timers = nullptr;
  std::unique_ptr<Velk::Utilites::TouchHost> host_;
  GameFieldInfo* field_ = nullptr;
  friend class WorldTouchHost;
};
