// Input: touch phases and keys built from injected events, frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene_fixture.h"

namespace engine::test {
namespace {

using InputTest = SceneTest;

// The first touch's phase per frame, "-" for no touch.
std::string Phases(const std::vector<std::function<void()>>& perFrame) {
  std::string out;
  // An entry of nullptr is a frame without events; it is tested first because calling an empty
  // std::function throws. Events are injected before BeginFrame, so they belong to the frame that
  // it starts.
  for (auto& events : perFrame) {
    if (events) events();
    Input::BeginFrame();
    if (!out.empty()) out += ' ';
    out += Input::touchCount() == 0 ? std::string("-") : EnumToString(Input::GetTouch(0).phase);
  }
  return out;
}

TEST_F(InputTest, TouchPhasesFromInjectedEvents) {
  using I = InputInjector;
  struct C {
    const char* name;
    std::vector<std::function<void()>> frames;
    const char* phases;
  };
  // A touch shows one phase per frame. When press and release fall in the same frame, Began is
  // shown first and Ended is put off to the next, so a quick tap is still seen. A move in the same
  // frame as a press or a release gets no phase of its own.
  const C cases[] = {
      {"press, hold, release",
       {[] { I::Press({10, 10}); }, nullptr, [] { I::Release(); }, nullptr},
       "Began Stationary Ended -"},
      {"press, move, move, release",
       {[] { I::Press({10, 10}); }, [] { I::Move({12, 10}); }, [] { I::Move({15, 10}); }, [] { I::Release(); }, nullptr},
       "Began Moved Moved Ended -"},
      {"press and release in one frame", {[] { I::Press({10, 10}); I::Release(); }, nullptr, nullptr},
       "Began Ended -"},
      {"press, move and release in one frame",
       {[] { I::Press({10, 10}); I::Move({20, 10}); I::Release(); }, nullptr, nullptr},
       "Began Ended -"},
      {"move then release in one frame", {[] { I::Press({0, 0}); }, [] { I::Move({5, 0}); I::Release(); }, nullptr},
       "Began Ended -"},
      {"cancel", {[] { I::Press({0, 0}); }, [] { I::Cancel(); }, nullptr}, "Began Canceled -"},
      {"move without a touch", {[] { I::Move({5, 5}); }}, "-"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what the previous case left behind, so each one starts with no touch.
    Input::Reset();
    EXPECT_EQ(Phases(c.frames), c.phases);
  }
}

TEST_F(InputTest, TouchPositionsDeltasAndTheMouse) {
  InputInjector::Press({100, 200});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
  // The first touch also acts as the left mouse button, and the mouse position follows it.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  InputInjector::Move({110, 190});
  InputInjector::Move({130, 180});
  // The delta runs from the position in the last frame, not from the last event: (130, 180) less
  // (100, 200) is (30, -20), the sum of steps (10, -10) and (20, -10).
  Frame();
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, Vector2(130, 180));
  EXPECT_EQ(t.deltaPosition, Vector2(30, -20)) << "moves of one frame add up";
  EXPECT_EQ(Input::mousePosition(), Vector2(130, 180));
  // The second argument is the finger id. The first finger gets no event in this frame, so it
  // turns Stationary while the new one is added.
  InputInjector::Press({300, 300}, 1);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range: a default touch";
}

TEST_F(InputTest, KeysAndTheBackKey) {
  struct Read {
    bool held, down, up;
  };
  auto read = [](KeyCode k) { return Read{Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)}; };
  InputInjector::KeyDown(KeyCode::Escape);
  InputInjector::KeyUp(KeyCode::Escape);  // a tap within one frame
  // Shift is pressed without a release as a contrast: it stays held in the second frame, while its
  // down flag lasts for one frame.
  InputInjector::KeyDown(KeyCode::LeftShift);
  Frame();
  Read esc = read(KeyCode::Escape);
  EXPECT_TRUE(esc.held && esc.down && !esc.up);
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
  Frame();
  esc = read(KeyCode::Escape);
  // The release was injected in the first frame but is held back, so down and up are not reported
  // together.
  EXPECT_TRUE(!esc.held && !esc.down && esc.up) << "the back key counts as released in the next frame";
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftShift));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));

  InputInjector::KeyDown(KeyCode::UpArrow);
  Frame();
  // The up arrow drives the "Vertical" axis to its full value, and the same name also works as a
  // button when the key is released.
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  InputInjector::KeyUp(KeyCode::UpArrow);
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("Vertical"));
  LogCapture log;
  // An unknown button reads as not released, and the log names it.
  EXPECT_FALSE(Input::GetButtonUp("Jump"));
  EXPECT_TRUE(log.Contains("Jump"));

  InputInjector::Text("Ив");
  InputInjector::Text("ан");
  // Text from several events in one frame is joined in order, and it lasts for that frame only.
  Frame();
  EXPECT_EQ(Input::inputString(), "Иван");
  Frame();
  EXPECT_EQ(Input::inputString(), "");
}

}  // namespace
}  // namespace engine::test
