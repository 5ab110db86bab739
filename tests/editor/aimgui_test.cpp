// The debug interface with a real ImGui context and no display: window and container layout in
// reference units, the manager's window switching, the containers' texts and frame-time graph, the list
// widgets' geometry and visible rows, and clicks set on ImGuiIO as the SDL backend sets them.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/aimgui/AIMGUIGui.h"
#include "editor/aimgui/AIMGUIManager.h"
#include "editor/aimgui/AIMGUIWidgets.h"
#include "editor/aimgui/AIMGUIWindows.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/imgui/ImGuiLayer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"
#include "engine/scene/Transform.h"
#include "tests/engine/engine_reset.h"

namespace {

using AIMGUI::AIMGUIContainer;
using AIMGUI::AIMGUICustomList;
using AIMGUI::AIMGUIDataWindow;
using AIMGUI::AIMGUIFPSContainer;
using AIMGUI::AIMGUIListView;
using AIMGUI::AIMGUIMainWindow;
using AIMGUI::AIMGUIManager;
using AIMGUI::AIMGUIMemContainer;
using AIMGUI::FindVisibleRows;
using AIMGUI::FitSprite;
using AIMGUI::VisibleRows;
using AIMGUI::WindowRect;
namespace Gui = AIMGUI::Gui;
using engine::Rect;

// Builds a cell that carries text and nothing else; the other fields keep their defaults, so a
// test row can be written as a short list of strings.
AIMGUICustomList::CellInfo Txt(std::string text) {
  AIMGUICustomList::CellInfo c;
  c.text = std::move(text);
  return c;
}

// Fixture that opens ImGui without a display and reads back what the widgets drew. Frame runs one
// GUI pass and fills `drawn`; Find looks items up there; Click combines the two with mouse input.
// Pointers from Find point into `drawn`, so they hold only until the next Frame, which clears it.
class AimguiTest : public ::testing::Test {
 protected:
  // The engine and the manager singleton are reset first so that nothing from an earlier test is
  // found, and the screen has its size before the layer opens. A failed ASSERT here keeps the test
  // body from running.
  void SetUp() override {
    engine::test::ResetEngine();
    AIMGUIManager::ResetSingleton();
    SetScreen(450, 800);
    ASSERT_TRUE(engine::ImGuiLayer::Open(false));
  }
  // The recorder points at this fixture's vector and the pass usually captures locals of the test
  // by reference, so both are detached before the layer closes.
  void TearDown() override {
    Gui::SetRecord(nullptr);
    engine::ImGuiLayer::SetGuiPass(nullptr);
    engine::ImGuiLayer::Close();
    engine::test::ResetEngine();
    AIMGUIManager::ResetSingleton();
  }
  // Keeps the size in W and H as well, because Frame hands them to the layer; the widgets and
  // ImGui must agree on one size.
  void SetScreen(int w, int h) {
    W = w;
    H = h;
    engine::Screen::SetSize(w, h);
  }
  // One ImGui frame running `pass`, recording what it drew.
  void Frame(const std::function<void()>& pass, float dt = 1.0f / 60.0f) {
    // Drops the previous frame's items, so `drawn` describes the latest frame alone.
    drawn.clear();
    Gui::SetRecord(&drawn);
    engine::ImGuiLayer::SetGuiPass(pass);
    engine::ImGuiLayer::Frame(dt, W, H);
    Gui::SetRecord(nullptr);
  }
  // Returns the first item whose kind and text both match exactly, or null. Text that changes
  // between frames, such as a memory reading, has to be searched for by a part of it instead.
  const Gui::Drawn* Find(const std::string& kind, const std::string& text) const {
    for (const Gui::Drawn& d : drawn)
      if (d.kind == kind && d.text == text) return &d;
    return nullptr;
  }
  // Press and release on the centre of a drawn item over two frames, as SDL's events arrive.
  void Click(const std::string& kind, const std::string& text, const std::function<void()>& pass) {
    // Draws once so that the item's position is known. With the hover, press and release frames
    // below, a click runs the pass four times.
    Frame(pass);
    const Gui::Drawn* d = Find(kind, text);
    ASSERT_NE(d, nullptr) << kind << " " << text;
    // The centre is copied into locals because the next Frame clears the vector that d points
    // into.
    const float x = d->screen.x + d->screen.width / 2, y = d->screen.y + d->screen.height / 2;
    engine::ImGuiLayer::MouseMove(x, y);
    Frame(pass);  // hovered
    engine::ImGuiLayer::MouseButton(0, true);
    Frame(pass);
    engine::ImGuiLayer::MouseButton(0, false);
    Frame(pass);
    // Moves the pointer off the screen so that later frames don't find the item still hovered.
    engine::ImGuiLayer::MouseMove(-100, -100);
  }
  static void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
  }
  int W = 0, H = 0;
  std::vector<Gui::Drawn> drawn;
};

// 1080x1920 and 450x800 have the same shape, one 2.4 times the other, so they must give the same
// rectangle in reference units; the wide screen gives a centred, lower one.
TEST_F(AimguiTest, TheWindowRectangleFollowsTheScreensShapeInReferenceUnits) {
  struct Case {
    int w, h;
    Rect r;
  } cases[] = {{1920, 1080, {204.5f, 20, 409, 420}}, {1080, 1920, {5, 20, 450, 778}}, {450, 800, {5, 20, 450, 778}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SetScreen(c.w, c.h);
    ExpectRect(WindowRect(), c.r.x, c.r.y, c.r.width, c.r.height);
    AIMGUIMainWindow main;
    main.set_enabled(true);
    Frame([&] { main.Draw(); });
    const Gui::Drawn* box = Find("box", "Main Window");
    ASSERT_NE(box, nullptr);
    ExpectRect(box->rect, c.r.x, c.r.y, c.r.width, c.r.height);
    // Scaled to the screen, the box stays inside it.
    EXPECT_LE(box->screen.x + box->screen.width, static_cast<float>(c.w) + 0.01f);
    // The 0.01 allows for float rounding when reference units are scaled to pixels.
    EXPECT_LE(box->screen.y + box->screen.height, static_cast<float>(c.h) + 0.01f);
    const Gui::Drawn* close = Find("button", "X");
    ASSERT_NE(close, nullptr);
    // The 40-unit button sits 5 units in from the top and right edges, hence the 45. On the wide
    // screen that is x = 204.5 + 409 - 45 = 568.5 and y = 25.
    ExpectRect(close->rect, c.r.x + c.r.width - 45, c.r.y + 5, 40, 40);
  }
}

TEST_F(AimguiTest, EnableWindowByIndexOpensOnlyThatWindowAndHidesTheMainWindow) {
  AIMGUIManager::InitManager();
  AIMGUIManager* m = AIMGUIManager::Current();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetContainers().size(), 2u);  // frame time and memory
  EXPECT_EQ(m->gameObject().name, "AIMGUI::AIMGUIManager (Singleton)");
  int opened[3] = {};
  for (int i = 0; i < 3; ++i)
    m->AddWindow(std::make_shared<AIMGUIDataWindow>("W" + std::to_string(i), [&opened, i](AIMGUIDataWindow*) { ++opened[i]; }));
  // A window and the main window are opened first, so the switch below has something to close.
  m->windows[0]->set_enabled(true);
  m->mainwnd->set_enabled(true);
  m->EnableWindowByIndex(1);
  EXPECT_FALSE(m->windows[0]->enabled());
  EXPECT_TRUE(m->windows[1]->enabled());
  EXPECT_FALSE(m->windows[2]->enabled());
  // Window 0 was enabled directly and still counts no opening: the callback belongs to opening
  // through the manager, which here ran it once, for window 1.
  EXPECT_EQ(opened[0] + opened[2], 0);
  EXPECT_EQ(opened[1], 1);
  EXPECT_FALSE(m->mainwnd->enabled());
  EXPECT_EQ(m->GetWndByLabel("W2"), m->windows[2].get());
  EXPECT_EQ(m->GetResourceWnd(), nullptr);
  engine::LogCapture cap;
  // This container was never added to the manager, so removing it must log an error and change
  // nothing.
  AIMGUIContainer stray("stray");
  m->RemoveContainer(&stray);
  EXPECT_TRUE(cap.Contains("Error in removing container!"));
}

TEST_F(AimguiTest, AContainerGrowsTwentyAnEntryAndWritesItsValues) {
  AIMGUIContainer c("Assistent Info");
  c.Add(1, "a");
  c.Add(2, "b");
  c.Add(3, "c");
  // Three entries at 20 each make 60, which leaves 30 for the container itself: 30 + 3 * 20 = 90.
  EXPECT_EQ(c.height(), 90);
  Frame([&] { c.Draw(10, 100); });
  std::vector<float> ys;
  for (const Gui::Drawn& d : drawn)
    if (d.kind == "label") ys.push_back(d.rect.y);
  // Drawn at y = 100, the first entry sits 20 below the top and the others follow 20 apart: 120,
  // 140, 160.
  EXPECT_EQ(ys, (std::vector<float>{120, 140, 160}));
  ASSERT_NE(Find("label", "a: -"), nullptr);

  // A transform is written as the name of its object, so the last case needs a named one.
  engine::GameObject* go = engine::GameObject::Create("Hand");
  struct Case {
    std::function<void()> set;
    std::string text;
  } cases[] = {
      {[&] { c.UpdateVal(1, 1.23456f); }, "1.235f"},
      {[&] { c.UpdateVal(1, 2.0f); }, "2.000f"},
      {[&] { c.UpdateVal(1, true); }, "True"},
      {[&] { c.UpdateVal(1, false); }, "False"},
      {[&] { c.UpdateVal(1, 42); }, "42"},
      {[&] { c.UpdateVal(1, std::string("text")); }, "text"},
      {[&] { c.UpdateVal(1, engine::Vector2(1, 2)); }, "(1.00, 2.00)"},
      {[&] { c.UpdateVal(1, engine::Vector3(1, 2, 3)); }, "(1.00, 2.00, 3.00)"},
      {[&] { c.UpdateVal(1, engine::Vector4(1, 2, 3, 4)); }, "(1.00, 2.00, 3.00, 4.00)"},
      {[&] { c.UpdateVal(1, &go->transform()); }, "Hand"},
  };
  // The cases all write to key 1, so each also shows that a value of one type replaces a value of
  // another without leaving traces.
  for (const Case& k : cases) {
    k.set();
    EXPECT_EQ(c.data[1].value, k.text);
    EXPECT_EQ(c.data[1].content(), "a: " + k.text);
  }
}

// The rows for 30 and 60 fps put 0.7 units on each frame per second: 30 gives 21 and 60 gives 42.
// At that rate 120 would give 84, so the graph holds it at the 49.8 cap, while the text still
// reports the true rate.
TEST_F(AimguiTest, TheFrameTimeGraphSettlesOnTheRateAndCapsIt) {
  struct Case {
    float fps;
    float sample;
    std::string text;
  } cases[] = {{30, 21.0f, "33.3 ms 30 fps"}, {120, 49.8f, "8.3 ms 120 fps"}, {60, 42.0f, "16.7 ms 60 fps"}};
  for (const Case& k : cases) {
    AIMGUIFPSContainer fps;
    EXPECT_EQ(fps._amount, 150);
    EXPECT_FLOAT_EQ(fps._fullHeight, 42.0f);
    EXPECT_FLOAT_EQ(fps._maxHeight, 49.8f);
    // 400 updates are well over the 150 samples the queue holds, so the starting values have been
    // pushed out and the newest sample has settled.
    for (int i = 0; i < 400; ++i) fps.OnUpdate(1.0f / k.fps);
    EXPECT_NEAR(fps._heightsQueue.back(), k.sample, 1e-3f) << k.fps;
    EXPECT_EQ(fps._fpsString, k.text);
    EXPECT_EQ(fps._heightsQueue.size(), 150u);
  }
  // Frames of no time: nothing to divide by yet.
  AIMGUIFPSContainer idle;
  // A zero frame time must not reach a division; the text stays at its placeholder and the sample
  // at 0.
  idle.OnUpdate(0.0f);
  EXPECT_EQ(idle._fpsString, "-");
  EXPECT_FLOAT_EQ(idle._heightsQueue.back(), 0.0f);
  Frame([&] { idle.Draw(0, 0); });
  ASSERT_NE(Find("label", "-"), nullptr);
}

TEST_F(AimguiTest, TheMemoryTextRefreshesAtMostTwiceASecond) {
  AIMGUIMemContainer mem;
  Frame([&] { mem.Draw(0, 0); });
  const std::string first = mem.last_val;
  EXPECT_EQ(first.rfind("mem total: ", 0), 0u);
  EXPECT_GT(mem.m_reservedRam, 0.0f);
  EXPECT_GE(mem.m_allocatedRam, 0.0f);  // 0 under a replaced allocator (the sanitizers')
  EXPECT_EQ(mem.m_monoRam, 0.0f);
  // 0.2 s is under the half second between refreshes, so the next draw must repeat the old text
  // although 32 MiB more has been touched in between.
  mem.OnUpdate(0.2f);
  std::vector<char> grow(32 << 20, 1);  // resident memory moves
  Frame([&] { mem.Draw(0, 0); });
  EXPECT_EQ(mem.last_val, first);
  // The timer now stands at 0.2 + 0.4 = 0.6 s, so the next draw refreshes. The reset timer is
  // checked rather than the text.
  mem.OnUpdate(0.4f);
  Frame([&] { mem.Draw(0, 0); });
  EXPECT_FLOAT_EQ(mem.dtShow, 0.0f);
  EXPECT_GT(grow.size(), 0u);
}

// The containers start as one line along the bottom edge, clear of the panels' corners and buttons; a
// click on it opens their boxes down the left edge and a second click folds them again.
TEST_F(AimguiTest, TheContainersStartAsOneLineOnTheBottomEdgeThatOpensThemOnAClick) {
  AIMGUIManager::InitManager();
  AIMGUIManager* m = AIMGUIManager::Current();
  ASSERT_NE(m, nullptr);
  // Asks for the current manager on every frame instead of capturing a pointer to it.
  const auto pass = [] { AIMGUIManager::Current()->DrawAll(); };
  Frame(pass);
  const Gui::Drawn* strip = nullptr;
  // The strip's text joins the containers' texts and holds changing readings, so it is found by a
  // part of it that stays the same.
  for (const Gui::Drawn& d : drawn)
    if (d.kind == "button" && d.text.find("mem total") != std::string::npos) strip = &d;
  ASSERT_NE(strip, nullptr);
  EXPECT_NE(strip->text.find(" | "), std::string::npos) << strip->text;
  EXPECT_GE(strip->screen.y, static_cast<float>(H) - 30.0f) << "on the bottom edge";
  EXPECT_LE(strip->screen.y + strip->screen.height, static_cast<float>(H));
  EXPECT_LE(strip->screen.x, 4.0f);
  // While folded, the memory text may appear inside the strip's button but not as a label of its
  // own.
  for (const Gui::Drawn& d : drawn) EXPECT_FALSE(d.kind == "label" && d.text.rfind("mem total", 0) == 0);
  // A copy, because Click redraws and thereby clears the item that strip points to.
  const std::string line = strip->text;
  Click("button", line, pass);
  EXPECT_FALSE(m->containers_collapsed);
  Frame(pass);
  bool memBox = false;
  for (const Gui::Drawn& d : drawn)
    if (d.kind == "label" && d.text.rfind("mem total", 0) == 0) memBox = d.screen.y < 100.0f;
  EXPECT_TRUE(memBox) << "the memory box, open at the top of the left edge";
  // The strip is looked up again, since the frames run by Click and above replaced the recorded
  // items and may have changed its readings.
  for (const Gui::Drawn& d : drawn)
    if (d.kind == "button" && d.text.find("mem total") != std::string::npos) strip = &d;
  Click("button", strip->text, pass);
  EXPECT_TRUE(m->containers_collapsed);
}

TEST_F(AimguiTest, InstanceAfterQuitAnswersNothingAndWarns) {
  // After the reset no manager exists, so this first call creates one. Once the application has
  // quit, the same call returns null, so code that runs during shutdown has to check the result.
  ASSERT_NE(AIMGUIManager::Instance(), nullptr);
  engine::SceneSystem::ApplicationQuit();
  engine::LogCapture cap;
  EXPECT_EQ(AIMGUIManager::Instance(), nullptr);
  EXPECT_TRUE(cap.Contains("[Singleton] Instance 'AIMGUI::AIMGUIManager' already destroyed. Returning null."));
}

TEST_F(AimguiTest, ListGeometryCountsColumnsButtonsAndUnmeasuredRows) {
  AIMGUIListView list;
  list.SetColumns({{"a", 100}, {"b", 100}, {"c", 100}});
  list.SetRowAction([](int) {});
  for (int i = 0; i < 10; ++i) list.AddData({"x", "y", "z"});
  const engine::Vector2 size = list.ContentSize();
  EXPECT_FLOAT_EQ(size.x, 368.0f);
  // Ten rows of 30 with 2 between them, plus 32 above the rows and 10 below: 300 + 20 + 32 + 10 =
  // 362.
  EXPECT_FLOAT_EQ(size.y, 10 * 30 + 2 * 10 + 32 + 10);
  // Nothing has been drawn, so no row is measured yet. Indexes outside the rows, here one before
  // the first and one past the last, get the default height of 30 instead of reading out of range.
  EXPECT_FLOAT_EQ(list.RowHeight(-1), 30.0f);
  EXPECT_FLOAT_EQ(list.RowHeight(10), 30.0f);
  AIMGUICustomList custom;
  custom.SetColumns({{"a", 100, 0, AIMGUICustomList::ColumnType::text}, {"b", 100, 0, AIMGUICustomList::ColumnType::text}});
  // Two columns of 100 and 4 units of gaps; no row action is set, so no button column is added.
  EXPECT_FLOAT_EQ(custom.ContentSize().x, 204.0f);
}

// With height 30 and spacing 1 on both sides, row i starts at 32 + 32 * i. Scrolled to 200 with a
// view of 100, row 5 (192 to 224) is the first in view and row 8 (288 to 320) the last; one extra
// row on either side gives 4 to 10, and row 4 starts at 160.
TEST_F(AimguiTest, VisibleRowsFromTheMeasuredHeights) {
  const std::vector<float> ten(10, 30.0f), three(3, 30.0f);
  struct Case {
    const std::vector<float>* heights;
    int rows;
    float scroll, view;
    int first, end;
    float firstY;
  } cases[] = {
      {&ten, 10, 0, 100, 0, 4, 32},          // at the top: row 0 first
      {&ten, 10, 200, 100, 4, 10, 160},      // scrolled: one row above the view, one below it
      {&ten, 10, 1000, 100, 0, 10, 32},      // below every measured row: from the first, all of them
      {&three, 10, 0, 80, 0, 3, 32},         // the end inside the measured rows
      {&three, 10, 0, 120, 0, 3, 32},        // the end on the last measured row: no row past it
      {&three, 10, 0, 1000, 0, 10, 32},      // the measured rows end above the view's bottom
      {&ten, 0, 0, 100, 0, 0, 32},           // no rows
  };
  for (const Case& c : cases) {
    const VisibleRows v = FindVisibleRows(*c.heights, c.rows, c.scroll, c.view, 30.0f, 1.0f);
    SCOPED_TRACE(std::to_string(c.scroll) + " / " + std::to_string(c.view));
    EXPECT_EQ(v.first, c.first);
    EXPECT_EQ(v.end, c.end);
    EXPECT_FLOAT_EQ(v.firstY, c.firstY);
  }
}

TEST_F(AimguiTest, ASpriteFitsItsSquareCentred) {
  // The longer side fills the square: 80 / 100 = 0.8 makes the sprite 40 by 80, and (80 - 40) / 2
  // = 20 centres it.
  ExpectRect(FitSprite(50, 100, 80), 20, 0, 40, 80);
  ExpectRect(FitSprite(100, 50, 80), 0, 20, 80, 40);
  // A sprite without width has no ratio to keep, so it takes the whole square and nothing is
  // divided by zero.
  ExpectRect(FitSprite(0, 50, 80), 0, 0, 80, 80);
}

TEST_F(AimguiTest, ClearingAListForgetsItsRowHeights) {
  AIMGUIListView list;
  list.SetColumns({{"name", 120}});
  auto pass = [&] { Gui::BeginBox({0, 0, 400, 600}, "", &list); list.Draw(0, 0, 400, 600); Gui::EndBox(); };
  list.AddData({"a long text that wraps over several lines in a narrow column of the list"});
  list.AddData({"b"});
  Frame(pass);
  ASSERT_EQ(list.row_heigth.size(), 2u);
  const float tall = list.row_heigth[0];
  EXPECT_GT(tall, list.row_heigth[1]);
  list.ClearData();
  EXPECT_TRUE(list.row_heigth.empty());
  list.AddData({"c"});
  list.AddData({"d"});
  Frame(pass);
  ASSERT_EQ(list.row_heigth.size(), 2u);
  // Had the old heights survived the clear, row 0 would still have the height of the wrapped text.
  EXPECT_FLOAT_EQ(list.row_heigth[0], list.row_heigth[1]);
  EXPECT_LT(list.row_heigth[0], tall);

  AIMGUICustomList custom;
  using T = AIMGUICustomList::ColumnType;
  custom.SetColumns({{"t", 120, 0, T::text}, {"i", 64, 0, T::texture}});
  custom.AddData({Txt("x"), {}});
  auto cpass = [&] { Gui::BeginBox({0, 0, 400, 600}, "", &custom); custom.Draw(0, 0, 400, 600); Gui::EndBox(); };
  Frame(cpass);
  ASSERT_EQ(custom.row_heigth.size(), 1u);
  EXPECT_FLOAT_EQ(custom.row_heigth[0], 64.0f);  // a texture column is as tall as it is wide
  {
    engine::LogCapture cap;
    // Column 5 and row 3 don't exist. Each call logs one error and leaves the data alone, as the
    // unchanged "x" below shows.
    custom.UpdateData(0, 5, Txt("y"));
    custom.UpdateData(3, 0, Txt("y"));
    EXPECT_EQ(cap.Errors().size(), 2u);
    EXPECT_TRUE(cap.Contains("AIMGUICustomList"));
  }
  EXPECT_EQ(custom.data[0][0].text, "x");
  custom.UpdateData(0, 0, Txt("y"));
  custom.UpdateData(0, 0, Txt("z"));
  // Two updates of the same row queue it for measuring once; the next draw measures it and empties
  // the queue.
  EXPECT_EQ(custom.row_update_heigth, std::vector<int>{0});
  Frame(cpass);
  EXPECT_TRUE(custom.row_update_heigth.empty());
  custom.ClearData();
  EXPECT_TRUE(custom.row_heigth.empty());
}

TEST_F(AimguiTest, ALongListLaysOutOnlyItsVisibleRows) {
  AIMGUIListView list;
  list.SetColumns({{"n", 100}, {"v", 100}});
  for (int i = 0; i < 10000; ++i) list.AddData({std::to_string(i), "v"});
  auto pass = [&] { Gui::BeginBox({0, 0, 400, 600}, "", &list); list.Draw(0, 0, 400, 600); Gui::EndBox(); };
  Frame(pass);
  Frame(pass);
  // A view of 600 holds about 19 rows of 32 units, so 40 leaves room for the extra rows at the
  // edges while still ruling out a layout of all 10000.
  EXPECT_LT(list.laidOutRows(), 40);
  EXPECT_LT(list.row_heigth.size(), 40u);
  // Far below the measured rows: 40 of them would end at about 32 + 40 * 32 = 1312. The list must
  // neither lay out everything on the way there nor pull the scroll position back.
  list.containers_scroll_position.y = 5000;
  Frame(pass);
  Frame(pass);
  EXPECT_LT(list.laidOutRows(), 40);
  EXPECT_GT(list.containers_scroll_position.y, 4000.0f);
}

TEST_F(AimguiTest, ClicksOnImGuiIoPressTheCloseButtonATabAndARowsArrow) {
  AIMGUIManager::InitManager();
  AIMGUIManager* m = AIMGUIManager::Current();
  // Created without an open callback, so opening it from the main window below also covers a null
  // callback.
  auto w = std::make_shared<AIMGUIDataWindow>("Rows", nullptr);
  m->AddWindow(w);
  auto pass = [&] { m->DrawAll(); };

  m->mainwnd->set_enabled(true);
  Click("tab", "Windows", pass);
  EXPECT_EQ(m->mainwnd->toolbar_index, 1);
  Click("button", "Rows", pass);
  EXPECT_TRUE(w->enabled());
  EXPECT_FALSE(m->mainwnd->enabled());

  int clicked = -1;
  w->SetColumns({{"a", 100}});
  w->AddData({"first"});
  w->AddData({"second"});
  w->SetRowAction([&](int row) { clicked = row; });
  Frame(pass);
  int arrows = 0;
  for (const Gui::Drawn& d : drawn) arrows += d.kind == "button" && d.text == "->";
  EXPECT_EQ(arrows, 2);
  // The second row's arrow.
  Frame(pass);
  const Gui::Drawn* second = nullptr;
  // Keeps the last match. Rows are drawn from the top, so with two arrows this is the second
  // row's.
  for (const Gui::Drawn& d : drawn)
    if (d.kind == "button" && d.text == "->") second = &d;
  ASSERT_NE(second, nullptr);
  engine::ImGuiLayer::MouseMove(second->screen.x + 5, second->screen.y + 5);
  Frame(pass);
  engine::ImGuiLayer::MouseButton(0, true);
  Frame(pass);
  engine::ImGuiLayer::MouseButton(0, false);
  Frame(pass);
  // Row indexes start at 0, so the second row reports 1.
  EXPECT_EQ(clicked, 1);
  EXPECT_TRUE(engine::ImGuiLayer::CapturesPoint(second->screen.x + 5, second->screen.y + 5));

  Click("button", "X", pass);
  EXPECT_FALSE(w->enabled());
  Frame(pass);
  EXPECT_FALSE(engine::ImGuiLayer::CapturesPoint(second->screen.x + 5, second->screen.y + 5));
}

TEST_F(AimguiTest, AQuickClickWithinOneFrameStillClicks) {
  AIMGUIMainWindow main;
  main.set_enabled(true);
  auto pass = [&] { main.Draw(); };
  Frame(pass);
  const Gui::Drawn* tab = Find("tab", "Actions");
  ASSERT_NE(tab, nullptr);
  engine::ImGuiLayer::MouseMove(tab->screen.x + 4, tab->screen.y + 4);
  Frame(pass);
  engine::ImGuiLayer::MouseButton(0, true);
  // If the button's state were merely sampled once a frame, this press would be lost. Two frames
  // follow, as the press and the release may take effect on separate ones.
  engine::ImGuiLayer::MouseButton(0, false);  // both before the next frame
  Frame(pass);
  Frame(pass);
  EXPECT_EQ(main.toolbar_index, 2);
}

}  // namespace
