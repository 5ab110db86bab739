// The desktop window's shape follows the orientation setting: asked once per change.
#include <gtest/gtest.h>

#include "engine/device/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine::test {
namespace {

// A fixed orientation asks for its own shape. Automatic rotation asks for one only when exactly
// one of the two directions is allowed; with both or neither the window stays as it is. The square
// 600x600 does not count as landscape, so it turns.
TEST(ScreenTurn, TheShapeFollowsTheOrientationAndTheTurnIsAskedOncePerChange) {
  using O = ScreenOrientation;
  struct Case {
    int32_t w, h;
    O orientation;
    bool portrait, landscape;
    bool turns;
  } cases[] = {
      {450, 800, O::Portrait, true, false, false},        {800, 450, O::Portrait, true, false, true},
      {450, 800, O::LandscapeLeft, false, true, true},    {800, 450, O::LandscapeRight, false, true, false},
      {450, 800, O::AutoRotation, false, true, true},     {800, 450, O::AutoRotation, true, false, true},
      {450, 800, O::AutoRotation, true, true, false},     {800, 450, O::AutoRotation, true, true, false},
      {600, 600, O::AutoRotation, false, true, true},     {800, 450, O::AutoRotation, false, false, false},
  };
  for (const Case& c : cases) {
    // Screen keeps its state between rows, and a request left over from one row would break the
    // first check of the next.
    Screen::Reset();
    Screen::SetSize(c.w, c.h);
    EXPECT_FALSE(Screen::TakeTurn()) << "nothing asked yet";
    Screen::SetAutorotation(c.portrait, c.landscape);
    Screen::SetOrientation(c.orientation);
    // Asking leaves the request in place; TakeTurn below hands it out and uses it up, so this
    // check must come first.
    EXPECT_EQ(Screen::NeedsTurn(), c.turns) << c.w << "x" << c.h << " orientation " << static_cast<int>(c.orientation);
    EXPECT_EQ(Screen::TakeTurn(), c.turns) << c.w << "x" << c.h << " orientation " << static_cast<int>(c.orientation);
    EXPECT_FALSE(Screen::TakeTurn()) << "a window resized by hand later is left alone";
  }
  Screen::Reset();
}

TEST(ScreenTurn, APortraitLayoutMatchesTheHeightOnceTheSettingTurnedTheScreen) {
  CanvasScaler scaler;
  scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {720, 1280};
  scaler.matchWidthOrHeight = 0.5f;
  // 450/720 and 800/1280 are both 0.625, so the match has no influence here. For 800x450 the
  // ratios are 1.111 and 0.352, and their geometric mean at match 0.5 is 0.625 again.
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({450, 800}), 0.625f);
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({800, 450}), 0.625f) << "no landscape match: the same as portrait";
  scaler.landscapeMatch = 1.0f;
  Screen::SetAutorotation(true, false);
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({800, 450}), 0.625f) << "a wide window of its own keeps the match";
  Screen::SetAutorotation(false, true);
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({450, 800}), 0.625f) << "portrait keeps its match";
  // A match of 1 uses the height alone: 450/1280 is about 0.352.
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({800, 450}), 450.0f / 1280.0f) << "turned, the whole reference height fits";
  Screen::Reset();
}

}  // namespace
}  // namespace engine::test
