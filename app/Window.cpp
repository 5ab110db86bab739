#include "app/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

int RunWindowed(const GameOptions& opt) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine::Log::Error(std::string("SDL_Init failed: ") + SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("Card game", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800,
                                     SDL_WINDOW_RESIZABLE);
  if (!win) {
    engine::Log::Error(std::string("SDL_CreateWindow failed: ") + SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);

  engine::Engine& eng = engine::Engine::Instance();
  eng.UseSteadyClock();
  int frames = 0;
  const Uint32 frameMs = 1000u / static_cast<Uint32>(std::max(1, engine::Application::targetFrameRate()));
  while (!engine::Application::quitRequested() && (opt.frames < 0 || frames < opt.frames)) {
    Uint32 start = SDL_GetTicks();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (ev.type == SDL_QUIT) engine::Application::Quit();
      if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE) engine::Application::Quit();
    }
    eng.Step(-1.0f);
    if (ren) {
      SDL_SetRenderDrawColor(ren, 24, 64, 40, 255);
      SDL_RenderClear(ren);
      SDL_RenderPresent(ren);
    }
    ++frames;
    Uint32 spent = SDL_GetTicks() - start;
    if (spent < frameMs) SDL_Delay(frameMs - spent);
  }
  if (ren) SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
