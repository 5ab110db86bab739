// The editor's tip drag through the touch (Shift and Control held), and the screenshot upload, which
// this build refuses.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "field/FieldTestLevel.h"
#include "field/views/TipsViews.h"
#include "framework/log/CDebug.h"
#include "framework/window_fixture.h"
#include "match/touch/TouchChildProcessing.h"

using namespace Velk::Utilites;
using engine::Vector2;
using fieldtest::Level;
using CT = CardType;
using ST = SuitType;

namespace {

// Screen pixels are world units; the keys and the widget hits are what the case says.
class TipsHost : public TouchHost {
 public:
  GameFieldInfo* field = nullptr;
  // IsKey answers with this one flag for whichever key is asked, so true means Shift and Control
  // are both held.
  bool keys = true;
  int32_t hit_arrow = -1;  // the arrow under the press, -1 none
  bool hit_balloon = false;
  EditorTouchState editor;
  struct Drag {
    bool balloon;
    int32_t index;
    Vector2 to, from;
  };
  // One entry per DragTipWidget call, in call order, so a case can check how many drags were made
  // as well as where they went.
  std::vector<Drag> drags;

  GameFieldInfo* Field() override { return field; }
  bool IsBotRunning() override { return false; }
  bool IsWindowActive() override { return false; }
  bool IsPointerOverUI() override { return false; }
  Vector2 ScreenToWorld(Vector2 s) override { return s; }
  Vector2 FieldOrigin() override { return {}; }
  EditorTouchState* Editor() override { return &editor; }
  bool IsKey(int32_t) override { return keys; }
  void Send(EventMsgType, std::any) override {}
  bool IsTipWidgetHit(bool balloon, int32_t index, Vector2) override {
    // The balloon's answer ignores the index; an arrow is hit only when its index equals
    // hit_arrow.
    return balloon ? hit_balloon : index == hit_arrow;
  }
  void DragTipWidget(bool balloon, int32_t index, Vector2 to, Vector2 from) override {
    drags.push_back({balloon, index, to, from});
  }
};

TEST(TouchTipsDragTest, AGrabbedTipFollowsTheFingerAndLetsGoOnRelease) {
  struct Case {
    const char* name;
    bool keys;
    int32_t hit_arrow;
    bool hit_balloon;
    bool expect_balloon;
    int32_t expect_index;  // -1: nothing dragged
  };
  const Case cases[] = {
      {"an arrow under the press", true, 1, true, false, 1},  // arrows are tried first
      {"only the balloon", true, -1, true, true, 0},
      {"without the keys", false, 1, true, false, -1},
      {"nothing under the press", true, -1, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Input is shared by the whole process, so each case resets it here and again at its end;
    // otherwise a press could carry over into the next case.
    engine::Input::Reset();
    engine::ecs::World world;
    Level l;
    l.Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, 0.0f, 0.0f, 1);
    std::unique_ptr<GameFieldInfo> field = fieldtest::Play(l);
    field->AddView<BaloonTipsView>(0);
    field->AddView<ArrowTipsView>(0);
    // A second arrow lets the first case grab index 1, which shows that the dragged index comes
    // from the hit and is not just 0.
    field->AddView<ArrowTipsView>(1);
    auto h = std::make_unique<TipsHost>();
    // The raw pointer is taken before h is moved into touch. It stays usable only as long as touch
    // keeps the host.
    TipsHost* host = h.get();
    host->field = field.get();
    host->keys = c.keys;
    host->hit_arrow = c.hit_arrow;
    host->hit_balloon = c.hit_balloon;
    host->editor.editing = true;
    TouchChildProcessing touch;
    touch.SetHost(std::move(h));
    touch.Initialize(world);
    touch.InitField();
    auto frame = [&] {
      // The injected event comes first, then BeginFrame, then Run, so each call of frame handles
      // exactly one step of the gesture.
      engine::Input::BeginFrame();
      touch.Run(1.0f / 60.0f);
    };
    // Four frames follow: press, two moves, release. Only the two moves may drag, which is why a
    // grabbed tip expects two entries.
    engine::InputInjector::Press({300, 300});
    frame();
    engine::InputInjector::Move({310, 295});
    frame();
    engine::InputInjector::Move({330, 290});
    frame();
    engine::InputInjector::Release();
    frame();

    if (c.expect_index < 0) {
      EXPECT_TRUE(host->drags.empty());
    } else {
      // An ASSERT, because the lines below index entries 0 and 1 and must not run on a shorter
      // list.
      ASSERT_EQ(host->drags.size(), 2u);
      for (const auto& d : host->drags) {
        EXPECT_EQ(d.balloon, c.expect_balloon);
        EXPECT_EQ(d.index, c.expect_index);
      }
      // Each step moves by the finger's move since the last handled frame.
      EXPECT_FLOAT_EQ(host->drags[0].from.x, 300.0f);
      EXPECT_FLOAT_EQ(host->drags[0].to.x, 310.0f);
      // The second step starts at 310, where the first one ended, and not at the press point 300:
      // it moves the tip by 20, not by 30.
      EXPECT_FLOAT_EQ(host->drags[1].from.x, 310.0f);
      EXPECT_FLOAT_EQ(host->drags[1].to.x, 330.0f);
    }
    // The release lets every tip go.
    EXPECT_FALSE(field->GetViewTable<BaloonTipsView>().arr[0]->is_drag);
    for (int32_t i = 0; i < 2; ++i) EXPECT_FALSE(field->GetViewTable<ArrowTipsView>().arr[i]->is_drag);
    engine::Input::Reset();
  }
}

using UploadScreenshotTest = wndtest::WindowWorldTest;

TEST_F(UploadScreenshotTest, TheUploadIsRefusedAndLoggedAndItsHolderGoes) {
  TouchChildProcessing touch;
  touch.Initialize(*world);
  CDebug::loglevel = LogLevel::level0;
  // The capture has to exist before the upload starts, or the lines logged by the call itself
  // would be missed.
  engine::LogCapture cap(true);
  touch.UploadScreenshot("gl_0007");
  // The refusal and the removal of the holder object are checked only after these two frames.
  Frame(2);
  EXPECT_TRUE(cap.Contains("screenshot problem: gl_0007"));
  bool refused = false;
  // One matching error is enough; other errors in the capture do not matter.
  for (const std::string& e : cap.Errors()) refused = refused || e.find("not sent") != std::string::npos;
  EXPECT_TRUE(refused);
  EXPECT_EQ(engine::GameObject::Find("Screenshot"), nullptr);
}

}  // namespace
