/*
 * Runs the game's windowed entry point in screenshot mode and checks both the picture file it
 * leaves and its exit code.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Options.h"
#include "app/Window.h"

namespace {

// `game --screenshot FILE`: the start scene drawn offscreen, without a display, and written as PNG.
TEST(GameWindowTest, AScreenshotIsDrawnOffscreenAndAnUnwritableFileIsAFailure) {
  const std::string png = (std::filesystem::temp_directory_path() / "game_window_test_shot.png").string();
  // A file left by an earlier run would let the checks below pass without a new picture, so it
  // goes first.
  std::remove(png.c_str());
  EXPECT_EQ(RunWindowed(ParseGameOptions({"--screenshot", png, "--frames", "2"})), 0);
  SDL_Surface* shot = IMG_Load(png.c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  EXPECT_EQ(shot->w, 450);
  EXPECT_EQ(shot->h, 800);
  SDL_FreeSurface(shot);
  std::remove(png.c_str());

  EXPECT_EQ(RunWindowed(ParseGameOptions({"--screenshot", "/nonexistent-folder/shot.png"})), 1);
}

}  // namespace
