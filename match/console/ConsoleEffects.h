#pragma once
// The field's records that drive the in-game console (score and coin counters, the chest, booster
// fades, combo rows, the wild button's dance, the streak block) and the match statistics, played
// each frame in the view playback's order. Records are walked from the last to the first.
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "field/records/FieldEnums.h"

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class GameConsole;
class GameFieldInfo;
namespace engine {
class CanvasGroup;
class GameObject;
class Transform;
namespace ecs {
class World;
}
}  // namespace engine
class BaseView;
struct GameComponent;

namespace Velk::Utilites {
class SoundMgr;
}

// The pose of a falling card: it drops by 0.5 x speed x elapsed^2 from where it started and spins
// angle_speed x dir degrees per second (sixty per second at the designed frame rate).
struct CardFallPose {
  float y;
  float angle;
};
CardFallPose CardFallAt(float start_y, float speed, float angle_speed, float dir, float elapsed);
// Whether the falling card turns over now: its first or second rotation angle, each normalised to
// (-180, 180], lies in [89, 91).
bool CardFallTurnsOver(float cur_angle);
// Whether the card turns over between two frames: its first or second rotation angle (normalised)
// passes 90 degrees in either direction. Tested on the crossing, not on a window around 90, so a fast
// spin or a long frame cannot step over the turn and a slow one cannot turn twice.
bool CardFallCrossesTurn(float prev_angle, float cur_angle);

// A coin flying between a window and the console's counter (or back): start, target and every
// frame's point are field points, each placed at the canvas point of the field root plus the point,
// so the flight starts where the coin was put. x is blended linearly, y by ease-in-back towards the
// console and ease-out-back on the way back; t runs from 0 to 1.
engine::Vector2 CoinsWndFieldPoint(engine::Vector2 from, engine::Vector2 to, float t, bool back);

class ConsoleEffects {
 public:
  GameConsole* console = nullptr;
  GameComponent* game = nullptr;  // the match's statistics
  Velk::Utilites::SoundMgr* sound = nullptr;

  void RunConsoleCounters(GameFieldInfo& f, float dt);
  void RunEnableBooster(GameFieldInfo& f, float dt);
  void RunComboPoints(GameFieldInfo& f, float dt);
  void RunNextCombo(GameFieldInfo& f, float dt);
  void RunShowCombo(GameFieldInfo& f, float dt);
  void RunWildComboView(GameFieldInfo& f, float dt);
  void RunStreak(GameFieldInfo& f, float dt);
  void RunAnalytics(GameFieldInfo& f);
  // All of the above in the playback's order.
  void Run(GameFieldInfo& f, float dt);

  static bool IsComboNextExists(GameFieldInfo& f, int32_t combo_id);

 private:
  // A booster fade record holds clicks on its button for 0.18 s; its time is kept here.
  std::unordered_map<const BaseView*, float> booster_fade_;
  std::unordered_map<const BaseView*, std::pair<int32_t, ComboType>> show_combo_;
};

// The console's animated parts, played through the window's tweens: the tutorial highlights of its
// controls, the options panel opening and closing, a booster button fading out, the streak checks
// and the particle effects. Without a tween manager each ends at once in its final state.
namespace ConsoleAnim {
// Each shown frame: prepares every wanted highlight once and lifts the control's canvas above the
// tutorial's dark back once the control is shown.
void ShowTips(GameConsole& c, engine::ecs::World& world);
void ShowOption(GameConsole& c);
void HideOption(GameConsole& c);
// Fades the button out from its current opacity and deactivates it at the end.
void FadeOut(GameConsole& c, engine::CanvasGroup* cg);
// A streak slot's check mark scales in (up) or out.
void StreakCheck(GameConsole& c, int32_t index, bool up);
// One of the console's particle templates, placed at `at` under `parent` and gone after 2 s; null
// (logged) when the template is missing.
engine::GameObject* Particles(const char* path, engine::Transform* at, engine::Transform* parent);
}  // namespace ConsoleAnim
