#pragma once
// What the effect runners of the view playback read of the in-game console: where its widgets are
// (world positions, as the flights aim at them), the chest pop, the editor's info refresh and the
// jackpot window. The in-game console answers through an adapter; tests give their own.
#include <cstdint>

#include "engine/math/Vector3.h"

// The editor console's entry for the field's info record (depth filter and card count); the editor
// console implements it and the playback finds it by its window class name.
class IEditorInfoConsole {
 public:
  virtual ~IEditorInfoConsole() = default;
  virtual void SetFieldCardInfo() = 0;
};

class IEffectConsole {
 public:
  virtual ~IEffectConsole() = default;
  virtual engine::Vector3 ComboImgWorldPos() = 0;
  virtual engine::Vector3 ChestWorldPos() = 0;
  virtual engine::Vector3 StarWorldPos(int32_t star) = 0;  // 1 to 3
  virtual engine::Vector3 PointWorldPos(int32_t combo_count, int32_t point_count) = 0;
  virtual void ShowChestCoins() = 0;
  virtual void RefreshEditorInfo() {}
  // Opens the jackpot window paying `coins`; false when it cannot be shown.
  virtual bool ShowJackpotWnd(int32_t /*coins*/) { return false; }
};

class GameConsole;
namespace Velk::Utilites {
class WindowMgr;
}
// The in-game console's answers.
class GameConsoleEffectPoints : public IEffectConsole {
 public:
  GameConsoleEffectPoints(GameConsole* c, Velk::Utilites::WindowMgr* w) : console(c), wnd(w) {}
  engine::Vector3 ComboImgWorldPos() override;
  engine::Vector3 ChestWorldPos() override;
  engine::Vector3 StarWorldPos(int32_t star) override;
  engine::Vector3 PointWorldPos(int32_t combo_count, int32_t point_count) override;
  void ShowChestCoins() override;
  void RefreshEditorInfo() override;
  bool ShowJackpotWnd(int32_t coins) override;
  GameConsole* console;
  Velk::Utilites::WindowMgr* wnd;
};
