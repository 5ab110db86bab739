#pragma once
// Unattended play in the real window (--input-script FILE): one command a line, run in order after
// the frames they wait for. Clicks become SDL mouse events pushed into SDL's queue, so they take the
// real mouse's road (SDL events -> the single touch -> the interface or the field).
//
//   wait-ready                 start-up has finished and the map is shown
//   wait-map                   the map is shown and idle (no level, window, fading back plane, camera
//                              move or story chain under way)
//   wait-playing               a level has been dealt and can be played
//   wait-window NAME           the window of that class is shown (LevelComplete, LevelLose, ...); a
//                              location change's cover (ChangeScreen) once it covers the screen
//   wait-no-window NAME        no window of that class is shown any more
//   wait-ui TEXT               the debug interface (--debug-ui) drew the text (a title, button, label or
//                              a part of one) in its last frame; the rest of the line is the text
//   wait-level N               a level with that number is being played
//   wait-end                   the running level has announced its end, won or lost (the editor's bot)
//   wait SECONDS               game time
//   wait-tip N                 the level's tutorial step N is the current one (with its balloon shown);
//                              N = the number of steps: the tutorial is over
//   click-card ID              press and release on the field card with that id
//   right-click-card ID        the same with the right mouse button
//   click-deck                 press and release on the deck's top card (a draw)
//   play-to-end                click what a player would (a card that fits, else the deck) every
//                              0.6 s until the level announces its end
//   play-level                 play-to-end that never fails on a stuck field: with the deck empty it
//                              buys the plus-five booster when the player can pay, else gives up; done
//                              once the level's result window (won or lost) is shown, or when the
//                              first levels (no end game there) leave the player stuck: "abandoned",
//                              and the run ends as the player closes the game
//   play-moves N               play-level for N clicks (less when the level ends first)
//   give-up                    end the level as a player does: the console's end-game button (or
//                              options, then end game), then the quit window's confirm; done once the
//                              lose window is shown
//   leave-result               leave the shown result window (win: close; loss: quit) until it is gone
//   replay                     the lose window's replay button
//   click-widget PATH[|PATH]   press and release on the centre of a scene object ("LevelComplete(Clone)/Close");
//                              with several paths, the first one shown; the rest of the line is the path
//                              (names may hold spaces: "Dropdown List/Item 4: x")
//   type TEXT                  type the rest of the line as the keyboard would (SDL text input; the
//                              focused input field takes it)
//   key NAME                   press and release a key: back (the Android back key), escape, return,
//                              backspace, F2 or any key name SDL knows; released in the next frame
//   hold NAME / release NAME   press a key and keep it down until it is released ("Left Shift": the
//                              editor drags a previewed balloon with Shift and Ctrl held)
//   click X Y                  press and release at a window point (top-left origin)
//   right-click X Y            the same with the right mouse button (the editor's card menu)
//   click-point N              bring the map's level point N on screen and press and release on it
//   drag X1 Y1 X2 Y2 SECONDS   press at a window point, move to the second one over that game time, release
//   key back|escape|NAME       press and release a key (back and escape: the device's back key; else an
//                              SDL key name such as "Return" or "A")
//   expect-cards N             fails unless N cards are left on the field
//   expect-not-playing         fails when a level has been started (dealt or being dealt)
//   wait-text PATH = TEXT      the shown scene object's text reads TEXT (PATH as for click-widget)
//   open-window NAME           request the window of that class as a window (Options, Stock,
//                              GameStatistic, LevelCompleteOld, ...), as its opener in the game would
//   window-size W H            resize the window as a user would (a landscape view: 1280 720)
//   screenshot FILE            write the last frame as PNG (offscreen, frames are drawn only when read)
//   next-location              switch to the player's location anew behind the change cover
//   quit                       ask the game to quit
// '#' starts a comment. Every wait gives up after 60 s (of game time and of real time); a failed
// step ends the run.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class SdlBackend;
class GameObject;
}

class Cell;

class InputScript {
 public:
  enum class Status { running, done, failed };

  bool Load(const std::string& path, std::string& error);
  bool Parse(const std::string& text, std::string& error);
  // After each frame: runs what is due. `dt` is the frame's game time.
  Status Step(engine::SdlBackend& backend, float dt);
  const std::string& error() const { return error_; }
  size_t line() const { return pc_ < cmds_.size() ? cmds_[pc_].line : 0; }

  static constexpr float kWaitLimit = 60.0f;
  // play-level buys at most this many plus-five boosters in one try of a level, then gives up.
  static constexpr int32_t kPlus5Limit = 3;

 private:
  struct Cmd {
    std::string op;
    std::vector<std::string> args;
    size_t line = 0;
  };
  bool Fail(const std::string& what);
  Status Failed(const std::string& what);
  bool ClickAt(engine::SdlBackend& backend, float px, float py, bool right = false);  // engine pixels, origin lower-left
  bool ClickCard(engine::SdlBackend& backend, const Cell& cell, bool right = false);
  bool ClickObject(engine::SdlBackend& backend, engine::GameObject& go);
  void PushButton(bool down, int32_t x, int32_t y, bool right = false);
  void PushMotion(int32_t x, int32_t y, bool pressed);
  void PushKey(int32_t key, bool down);
  struct Drag {
    bool active = false;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, seconds = 0, t = 0;
  } drag_;
  int32_t pointClicked_ = -1;
  // One 0.6 s beat of play-level or give-up: the next thing a player does. Done when the level's result
  // window is shown.
  bool PlayBeat(engine::SdlBackend& backend, bool giveUp, bool& done);
  bool GiveUpStep(engine::SdlBackend& backend);
  void ReportResult();
  // A stuck level the game offers no way out of: reported, and the command ends.
  bool Abandon(bool& done);

  std::vector<Cmd> cmds_;
  size_t pc_ = 0;
  float waited_ = 0.0f;
  float clickTimer_ = 0.0f;
  std::chrono::steady_clock::time_point waitStart_;
  int releasePending_ = 0;  // frames until the pending release
  int32_t keyUp_ = 0;       // the SDL key a `key` pressed, released at the next step
  int32_t releaseX_ = 0, releaseY_ = 0;
  bool releaseRight_ = false;  // the pending release is the right button's
  std::string error_;
  Status status_ = Status::running;
  // The level play-level or give-up is on: coins when it started, coins spent in it, beats with nothing
  // to play, plus-five boosters bought.
  struct LevelRun {
    bool started = false;
    int32_t level = 0;
    int32_t coinsBefore = 0;
    int32_t spent = 0;
    float stuck = 0.0f;
    int32_t plus5 = 0;
    int32_t clicks = 0;
    int32_t lastHint = -1;
    int32_t sameHint = 0;
  } run_;
  float leaveTimer_ = 0.0f;
  int32_t movesTarget_ = -1;
  bool abandoned_ = false;  // play-moves: the click count to stop at
};
