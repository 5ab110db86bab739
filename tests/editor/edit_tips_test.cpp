// The editor console's tips tab through the real managers and systems on the null backend: rows made
// from the field's steps and written back, the list's buttons, the cell list, dragged previews and the
// card menu.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/local/LocalSaveData.h"
#include "editor/EditConsole.h"
#include "editor/EditTipsPanel.h"
#include "editor/EditorMenu.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Format.h"
#include "field/views/TipsViews.h"
#include "match/views/ViewChildProcessing.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/windows/WndParkedTypes.h"
#include "match/records/MatchRecords.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

GameTipsWrapData FullStep() {
  GameTipsWrapData s;
  s.num = 3;
  s.lk = "tips005";
  s.bpv = {12.5f, -278.0f};
  s.banv = static_cast<int32_t>(WndElAnchor::center);
  s.bph = {-4.0f, 300.0f};
  s.banh = static_cast<int32_t>(WndElAnchor::bottom);
  s.a1pv = {1.0f, 2.0f};
  s.a1ph = {3.0f, 4.0f};
  s.a1av = 45.0f;
  s.a1ah = -30.0f;
  s.a1ev = 1;
  s.a1eh = 1;
  s.a1anv = static_cast<int32_t>(WndElAnchor::top);
  s.a1anh = static_cast<int32_t>(WndElAnchor::left);
  s.a2pv = {5.0f, 6.0f};
  s.a2ph = {7.0f, 8.0f};
  s.a2av = 90.0f;
  s.a2ah = 180.0f;
  s.a2ev = 1;
  s.a2eh = 0;
  s.a2anv = static_cast<int32_t>(WndElAnchor::right);
  s.a2anh = static_cast<int32_t>(WndElAnchor::none);
  s.gcb = static_cast<int32_t>(TipsGCBtnType::booster2);
  s.ub = {20, 21, 22, 0};
  s.st = static_cast<int32_t>(TipsShowType::waitmoveend);
  s.rc = 1;
  s.pa = 1;
  s.at = 0.3f;
  s.nct = 0.5f;
  s.dc = 1;
  CellTipsData c1, c2;
  c1.id = 7;
  c1.ar = 1;
  c2.id = 8;
  c2.ar = 0;
  s.cls = {c1, c2};
  return s;
}

class TipsEditorTest : public MatchWorldTest {
 protected:
  void SetUp() override {
    MatchWorldTest::SetUp();
    project = dir / "project";
    engine::Application::SetDataPath(project.string());
    data->SetPlayerItemCount(PlayerItemType::coins, 5000);
    // The window system takes its root canvas (where the card menu goes) and atlases at the scene's start.
    events->AddSender(engine::GameObject::Find("Canvas"), EventMsgType::LoadingSceneInit);
    Frame(2);
    match->ShowGame();
    ASSERT_TRUE(Until([&] { return match->IsGame() && !match->IsGameShowInProgress(); }));
    match->EnableEditor(true);
    ASSERT_TRUE(Until([&] { return Console() != nullptr && Console()->fieldinfo != nullptr; }));
    ed = Console();
    Frame(2);
  }
  void TearDown() override {
    engine::Application::SetDataPath("");
    MatchWorldTest::TearDown();
  }
  EditConsole* Console() { return dynamic_cast<EditConsole*>(wnd->GetWindowObj(std::string("EditConsole"))); }
  GameFieldInfo* Field() { return match->GetFieldInfo(); }
  EditTipsPanel* Row(size_t i) { return i < ed->tipspanelarr.size() ? ed->tipspanelarr[i].get() : nullptr; }
  EditTipsPanel* AddRow(const GameTipsWrapData* step = nullptr) {
    EditTipsPanel* row = ed->AddTtipsPanel();
    if (row && step) row->SetData(*step);
    return row;
  }
  static void Click(engine::Transform* t) {
    ASSERT_NE(t, nullptr);
    auto* b = t->gameObject().GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << t->gameObject().name;
    b->onClick.Invoke();
  }

  fs::path project;
  EditConsole* ed = nullptr;
};

TEST_F(TipsEditorTest, StepsSurviveTheirControls) {
  struct Case {
    const char* what;
    std::function<void(GameTipsWrapData&)> change;  // the step loaded
    std::function<void(GameTipsWrapData&)> expect;  // what differs in the step written back
  };
  const Case cases[] = {
      {"every field set", [](GameTipsWrapData&) {}, [](GameTipsWrapData&) {}},
      {"one booster", [](GameTipsWrapData& s) { s.ub = {20, 0, 0, 0}; }, [](GameTipsWrapData&) {}},
      {"no boosters: none written", [](GameTipsWrapData& s) { s.ub.clear(); }, [](GameTipsWrapData&) {}},
      {"two boosters: two written", [](GameTipsWrapData& s) { s.ub = {20, 21}; }, [](GameTipsWrapData&) {}},
      {"three boosters: three written", [](GameTipsWrapData& s) { s.ub = {20, 0, 22}; }, [](GameTipsWrapData&) {}},
      {"a fourth booster is kept", [](GameTipsWrapData& s) { s.ub = {20, 0, 21, 23}; }, [](GameTipsWrapData&) {}},
      {"the streak button", [](GameTipsWrapData& s) { s.gcb = static_cast<int32_t>(TipsGCBtnType::streak); },
       [](GameTipsWrapData&) {}},
      {"an anchor outside the table becomes none", [](GameTipsWrapData& s) { s.banv = 7; },
       [](GameTipsWrapData& s) { s.banv = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameTipsWrapData step = FullStep();
    c.change(step);
    GameTipsWrapData want = step;
    c.expect(want);
    EditTipsPanel* row = AddRow(&step);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetWrapData().ToJson(), want.ToJson());
  }
  // A drop-down shows the stored entry: [20, 0, 0, 0] reads booster1, none, none.
  GameTipsWrapData one = FullStep();
  one.ub = {20, 0, 0, 0};
  EditTipsPanel* row = AddRow(&one);
  ASSERT_EQ(row->unlockBoosterDrop.size(), 3u);
  EXPECT_EQ(row->unlockBoosterDrop[0]->value(), 1);
  EXPECT_EQ(row->unlockBoosterDrop[1]->value(), 0);
  EXPECT_EQ(row->unlockBoosterDrop[2]->value(), 0);
  ASSERT_NE(row->consoleBtnDrop.get(), nullptr);
  EXPECT_EQ(row->consoleBtnDrop->options.back().text, "streak");
  // A new row has num 0 and four booster entries; a loaded step keeps its own.
  EXPECT_EQ(AddRow()->GetWrapData().num, 0);
  EXPECT_EQ(AddRow()->GetWrapData().ub, (std::vector<int32_t>{0, 0, 0, 0}));
  // A booster chosen past a short list lengthens it.
  GameTipsWrapData shortList = FullStep();
  shortList.ub = {20};
  EditTipsPanel* grown = AddRow(&shortList);
  grown->unlockBoosterDrop[2]->SetValue(2);
  EXPECT_EQ(grown->GetWrapData().ub, (std::vector<int32_t>{20, 0, 21}));
  EXPECT_EQ(row->GetWrapData().num, 3);
  // Numbers that do not parse are logged and read as 0; empty ones are 0 without a word.
  engine::LogCapture cap;
  row->bodyXVertInput->SetText("abc");
  row->actTimeInput->SetText("");
  const GameTipsWrapData back = row->GetWrapData();
  EXPECT_EQ(back.bpv.x, 0.0f);
  EXPECT_EQ(back.at, 0.0f);
  EXPECT_TRUE(cap.Contains("can't get float from val=abc"));
  EXPECT_EQ(cap.Errors().size(), 1u);
}

TEST_F(TipsEditorTest, RowsAreRemovedAndMovedKeepingTheirOrderNumbers) {
  ASSERT_NE(ed->tipscontent.get(), nullptr);
  GameTipsWrapData steps[3];
  for (int i = 0; i < 3; ++i) {
    steps[i] = FullStep();
    steps[i].lk = engine::Format("step{0}", i);
    AddRow(&steps[i]);
  }
  ASSERT_EQ(ed->tipspanelarr.size(), 3u);
  EXPECT_EQ(ed->seltipspanel.get(), Row(2));  // a new row is the selected one
  // Up on the top row and down on the bottom row do nothing.
  Row(0)->OnSelect();
  ed->OnTipsUp();
  EXPECT_EQ(Row(0)->locFld->text(), "step0");
  Row(2)->OnSelect();
  ed->OnTipsDown();
  EXPECT_EQ(Row(2)->locFld->text(), "step2");
  EXPECT_EQ(Row(2)->orderNum, 2);
  // Down on the middle row swaps it with the last, in the list and on screen.
  Row(1)->OnSelect();
  ed->OnTipsDown();
  EXPECT_EQ(Row(2)->locFld->text(), "step1");
  EXPECT_EQ(Row(1)->orderNum, 1);
  EXPECT_EQ(Row(2)->orderNum, 2);
  EXPECT_LT(Row(1)->transform().GetSiblingIndex(), Row(2)->transform().GetSiblingIndex());
  ed->OnTipsUp();  // and back
  // Remove the first: the others are 0 and 1, the first of them selected.
  Row(0)->OnSelect();
  ed->OnTipsRemove();
  ASSERT_EQ(ed->tipspanelarr.size(), 2u);
  EXPECT_EQ(Row(0)->orderNum, 0);
  EXPECT_EQ(Row(1)->orderNum, 1);
  EXPECT_EQ(ed->seltipspanel.get(), Row(0));
  EXPECT_TRUE(Row(0)->is_selected);
  EXPECT_FALSE(Row(1)->is_selected);
  // Show on the second previews step 1, which is that row's step.
  Row(1)->ShowTips();
  Frame(3);
  EXPECT_EQ(ed->show_tips_index, 1);
  ASSERT_EQ(Field()->originaltipsdata.size(), 2u);
  EXPECT_EQ(Field()->originaltipsdata[1].lk, "step2");
  EXPECT_EQ(Field()->user_tips_index, 1);
  // The list is as high as its rows.
  float h = 0.0f;
  for (int32_t i = 0; i < ed->tipscontent->childCount(); ++i)
    h += dynamic_cast<engine::RectTransform*>(ed->tipscontent->GetChild(i))->sizeDelta.y;
  EXPECT_FLOAT_EQ(ed->tipscontent->sizeDelta.y, h);
  // Nothing happens without a selected row.
  ed->seltipspanel.reset();
  ed->OnTipsRemove();
  EXPECT_EQ(ed->tipspanelarr.size(), 2u);
}

TEST_F(TipsEditorTest, StartAddsTheSelectedCardsOnceAndTheMenuAddsToTheSelectedRowOnly) {
  EditTipsPanel* other = AddRow();
  EditTipsPanel* row = AddRow();
  ASSERT_EQ(ed->seltipspanel.get(), row);
  Field()->SetSingleSelectCard(1);
  Field()->AddSingleSelectCard(2);
  ASSERT_EQ(Field()->GetSelectedCards().Count(), 2);
  ASSERT_NE(row->cellstartbtn.get(), nullptr);
  row->cellstartbtn->onClick.Invoke();
  ASSERT_EQ(row->cellsInfoArr.size(), 2u);
  const float panel = row->cellspaneltr->sizeDelta.y;
  row->cellstartbtn->onClick.Invoke();  // the ids are listed already
  EXPECT_EQ(row->cellsInfoArr.size(), 2u);
  EXPECT_FLOAT_EQ(row->cellspaneltr->sizeDelta.y, panel);
  const GameTipsWrapData d = row->GetWrapData();
  ASSERT_EQ(d.cls.size(), 2u);
  EXPECT_EQ(d.cls[0].id, 1);
  EXPECT_EQ(d.cls[1].id, 2);
  EXPECT_EQ(d.cls[0].ar, 1);
  // A cell's controls edit it; a bad id is logged and changes nothing.
  engine::Transform* cell = row->cellsInfoArr[1].tr.get();
  {
    engine::LogCapture cap;
    cell->Find("IdInput")->gameObject().GetComponent<engine::InputField>()->SetText("x");
    EXPECT_TRUE(cap.Contains("incorect value for cell x index=1"));
  }
  cell->Find("Toggle")->gameObject().GetComponent<engine::Toggle>()->SetIsOn(false);
  EXPECT_EQ(row->GetWrapData().cls[1].ar, 0);
  Click(cell->Find("ButtonRem"));
  EXPECT_EQ(row->cellsInfoArr.size(), 1u);
  EXPECT_FLOAT_EQ(row->cellspaneltr->sizeDelta.y, panel - dynamic_cast<engine::RectTransform*>(row->cellsitemgo.get())->sizeDelta.y);

  // The card menu: its entry adds its card to the selected row and closes.
  wnd->CreateEditorMenu(3, {0.0f, 0.0f});
  Frame(2);
  EditorMenuComponent* menu = wnd->GetEditorMenuComponent();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->go.get(), nullptr);
  ASSERT_NE(menu->obj.get(), nullptr);
  Frame(1);
  Click(menu->go->transform().Find("Menu/AddToTipsBtn"));
  Frame(3);
  EXPECT_EQ(wnd->GetEditorMenuComponent(), nullptr);
  EXPECT_TRUE(row->IsCellTipsExists(3));
  EXPECT_TRUE(other->cellsInfoArr.empty());
  // A card listed already is not added twice.
  {
    engine::LogCapture cap;
    CDebug::loglevel = LogLevel::level2;
    row->OnAddCell(EditTipsPanel::AddCellInfo{3});
    CDebug::loglevel = LogLevel::level0;
    EXPECT_EQ(row->cellsInfoArr.size(), 2u);
  }
  // A right-click on a card of the edited field opens the menu at it.
  {
    GameComponent* gs = match->GetGameStart();
    ASSERT_NE(gs, nullptr);
    engine::Transform* root = gs->fieldtr.get();
    ASSERT_NE(root, nullptr);
    Cell* card = Field()->GetCard(2);
    ASSERT_NE(card, nullptr);
    auto* cam = engine::GameObject::Find("Camera2d")->GetComponent<engine::Camera>();
    const engine::Vector3 p = cam->WorldToScreenPoint(root->position() + engine::Vector3(card->x, card->y, 0.0f));
    engine::InputInjector::SecondaryPress({p.x, p.y});
    Frame(2);
    engine::InputInjector::SecondaryRelease();
    Frame(2);
    ASSERT_NE(wnd->GetEditorMenuComponent(), nullptr);
    EXPECT_EQ(wnd->GetEditorMenuComponent()->id, 2);
    EXPECT_EQ(engine::Input::touchCount(), 0);  // the right button is no tap
    wnd->ClearEditorMenu();
  }
  // A click beside the menu closes it.
  wnd->CreateEditorMenu(4, {0.0f, 0.0f});
  Frame(2);
  ASSERT_NE(wnd->GetEditorMenuComponent(), nullptr);
  Click(&wnd->GetEditorMenuComponent()->go->transform());
  Frame(2);
  EXPECT_EQ(wnd->GetEditorMenuComponent(), nullptr);
  EXPECT_FALSE(row->IsCellTipsExists(4));
}

TEST_F(TipsEditorTest, DraggedPreviewsFlowBackToTheShownStep) {
  GameTipsWrapData step = FullStep();
  step.pa = 0;
  EditTipsPanel* row = AddRow(&step);
  AddRow(&step);
  row->ShowTips();
  Frame(3);
  ASSERT_EQ(ed->show_tips_index, 0);
  GameTipsWrapData before = row->GetWrapData();
  // The second arrow is never placed by hand.
  ed->SetTipsArrowPos(1, 300.0f, 300.0f);
  EXPECT_EQ(row->GetWrapData().ToJson(), before.ToJson());
  // The first arrow follows the active card while the preview toggle is on.
  row->preview_act_toggle->SetIsOn(true);
  ed->SetTipsArrowPos(0, 300.0f, 300.0f);
  GameTipsWrapData on = row->GetWrapData();
  EXPECT_EQ(on.a1pv.x, before.a1pv.x);
  EXPECT_EQ(on.a1pv.y, before.a1pv.y);
  row->preview_act_toggle->SetIsOn(false);
  // The view shows the step moved left with the editor's field, so the balloon keeps its place beside
  // the cards; a drag stores the place less that shift.
  auto& balloons = Field()->GetViewTable<BaloonTipsView>();
  ASSERT_GT(balloons.Count(), 0);
  const float shift = balloons.arr[0]->pos.x - step.bpv.x;
  EXPECT_LT(shift, -1.0f);
  ed->SetTipsBaloonPos(step.bpv.x + shift, step.bpv.y);
  EXPECT_NEAR(row->GetWrapData().bpv.x, step.bpv.x, 0.01f);
  EXPECT_EQ(row->GetWrapData().bpv.y, step.bpv.y);
  ed->SetTipsArrowPos(0, 50.0f + shift, 60.0f);
  ed->SetTipsBaloonPos(120.0f + shift, -200.0f);
  const GameTipsWrapData after = row->GetWrapData();
  EXPECT_NEAR(after.a1pv.x, 50.0f, 0.01f);
  EXPECT_NEAR(after.a1pv.y, 60.0f, 0.01f);
  EXPECT_NEAR(after.bpv.x, 120.0f, 0.01f);
  EXPECT_NEAR(after.bpv.y, -200.0f, 0.01f);
  EXPECT_EQ(after.bph.x, before.bph.x);  // the landscape balloon is not the one shown
  // Without a previewed row nothing is recorded.
  ed->show_tips_index = 5;
  ed->SetTipsBaloonPos(1.0f, 1.0f);
  EXPECT_EQ(row->GetWrapData().bpv.y, after.bpv.y);
}

// In the editor's wide window the field's 9:16 column lies whole in the room left of the console's
// panel, centred there (the match console follows that column: ComputeConsoleColumn).
TEST_F(TipsEditorTest, TheFieldLiesWholeLeftOfThePanel) {
  struct Size {
    int32_t w, h;
  };
  // Screen-space x range of a rectangle (under its root canvas's camera) or of field points.
  struct Span {
    float l = 1e9f, r = -1e9f;
    void Add(float x) { l = std::min(l, x), r = std::max(r, x); }
  };
  auto rectSpan = [](engine::Transform* t) {
    Span s;
    auto* rt = engine::AsRect(t);
    if (!rt) return s;
    engine::Canvas* top = nullptr;
    for (engine::Transform* p = t; p; p = p->parent())
      if (auto* c = p->gameObject().GetComponent<engine::Canvas>()) top = c;
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    for (const engine::Vector3& w : c) s.Add(engine::RectTransformUtility::WorldToScreenPoint(top ? top->renderCamera() : nullptr, w).x);
    return s;
  };
  for (const Size size : {Size{1200, 800}, Size{1280, 720}, Size{1000, 800}}) {
    SCOPED_TRACE(engine::Format("{0} x {1}", size.w, size.h));
    engine::Screen::SetSize(size.w, size.h);
    // The canvases are laid out to the screen as the drawing does it each frame.
    for (int i = 0; i < 4; ++i) {
      engine::Canvas::ForceUpdateCanvases();
      Frame(1);
    }
    engine::Canvas::ForceUpdateCanvases();
    const Span panel = rectSpan(ed->GetWidget("Right"));
    ASSERT_LT(panel.l, panel.r);
    engine::Transform* field = match->GetGameStart()->fieldtr.get();
    ASSERT_NE(field, nullptr);
    const auto* cam = field->parent()->gameObject().GetComponent<engine::Camera>();
    ASSERT_NE(cam, nullptr);
    Span column;
    for (float x : {-Field()->horzExtent, Field()->horzExtent})
      column.Add(engine::RectTransformUtility::WorldToScreenPoint(cam, field->TransformPoint({x, 0.0f, 0.0f})).x);
    EXPECT_NEAR((column.l + column.r) * 0.5f, panel.l * 0.5f, 1.0f) << "centred in the room left of the panel";
    if (column.r - column.l < panel.l) {
      EXPECT_GE(column.l, 0.0f);
      EXPECT_LE(column.r, panel.l);
    }
  }
  engine::Screen::SetSize(450, 800);
}

// A previewed step's dim back comes over the canvas; the console, which the designer keeps using during
// the preview, is put in front of it. Once the console is gone the view playback holds no handle to it.
TEST_F(TipsEditorTest, ThePreviewsBackStaysBehindTheConsole) {
  ViewChildProcessing* views = EditConsole::MatchViews();
  ASSERT_NE(views, nullptr);
  engine::Transform& console = ed->gameObject().transform();
  EXPECT_EQ(views->editor_console.get(), &console);
  GameTipsWrapData step = FullStep();
  EditTipsPanel* row = AddRow(&step);
  row->ShowTips();
  Frame(3);
  auto& backs = Field()->GetViewTable<BackTipsView>();
  ASSERT_GT(backs.Count(), 0);
  engine::Transform* back = views->GetTr(backs.arr[0].get());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->parent(), console.parent()) << "the back and the console share the canvas";
  EXPECT_GT(console.GetSiblingIndex(), back->GetSiblingIndex());
  match->EnableEditor(false);
  ASSERT_TRUE(Until([&] { return Console() == nullptr; }));
  Frame(2);
  EXPECT_EQ(views->editor_console.get(), nullptr);
}

// A new level starts without the steps of the level edited before.
TEST_F(TipsEditorTest, ANewLevelHasNoSteps) {
  GameTipsWrapData step = FullStep();
  AddRow(&step);
  ed->SetTipsDataToField();
  ASSERT_FALSE(Field()->GetTipsArr().empty());
  ed->OnNew();
  EXPECT_TRUE(ed->tipspanelarr.empty());
  EXPECT_TRUE(Field()->GetTipsArr().empty());
  ed->SetTipsDataToField();
  EXPECT_FALSE(Field()->GetData().tarr.has_value());
}

// Every shipped level with tutorial steps, loaded in the console and saved, keeps its steps.
TEST_F(TipsEditorTest, ShippedStepsSurviveALoadAndASave) {
  const fs::path levels = fs::path(CARDGAME_SOURCE_DIR) / "resources" / "Levels";
  int checked = 0;
  for (int n = 1; n <= 300; ++n) {
    const fs::path file = levels / (MatchMgr::GetLevelName(n) + ".json");
    if (!fs::exists(file)) continue;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    LocalSaveData env;
    std::string json, error;
    ASSERT_TRUE(LocalSaveData::Unwrap(text.str(), env, json, error)) << file << ": " << error;
    GameWrapData level;
    ASSERT_TRUE(level.FromJson(json, &error)) << file << ": " << error;
    if (!level.tarr || level.tarr->empty()) continue;
    SCOPED_TRACE(file.filename().string());
    WriteLevel(n, level);
    ed->SetLevelPanelNormal(false);
    ed->level_numFld->SetText(std::to_string(n));
    ed->OnLoad();
    ASSERT_TRUE(Until([&] { return ed->status_text == LocalizationUtility::GetFormatKey("editor_msg_loaded", MatchMgr::GetLevelName(n)); }, 600));
    ASSERT_EQ(ed->tipspanelarr.size(), level.tarr->size());
    ed->OnSave();
    const std::string saved = LocalizationUtility::GetFormatKey("editor_msg_saved", MatchMgr::GetLevelName(n));
    ASSERT_TRUE(UntilFilesDone([&] { return ed->status_text == saved; }));
    std::ifstream back(project / "To_Resources" / "Levels" / (MatchMgr::GetLevelName(n) + ".json"), std::ios::binary);
    std::stringstream backText;
    backText << back.rdbuf();
    ASSERT_TRUE(LocalSaveData::Unwrap(backText.str(), env, json, error)) << error;
    GameWrapData again;
    ASSERT_TRUE(again.FromJson(json, &error)) << error;
    ASSERT_TRUE(again.tarr.has_value());
    ASSERT_EQ(again.tarr->size(), level.tarr->size());
    for (size_t i = 0; i < level.tarr->size(); ++i)
      EXPECT_EQ((*again.tarr)[i].ToJson(), (*level.tarr)[i].ToJson()) << "step " << i;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace matchtest
