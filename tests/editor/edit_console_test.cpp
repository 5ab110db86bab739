// The level editor's console through the real managers and systems on the null backend: a running
// match, the editor opened on it, the console's buttons and fields driven as the designer would.
#include <gtest/gtest.h>

#include <fstream>

#include "data/records/WrapUserAction.h"
#include "editor/DropdownAutoscroller.h"
#include "editor/EditConsole.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/util/Format.h"
#include "engine/util/Strings.h"
#include "framework/localization/LocalizationUtility.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// Fixture with a running match and the editor open on it in the edit state. Tests call the
// console's handlers through `ed` and check the field, the status line and the world's pending
// requests. `ed` is a borrowed pointer: after the editor has been closed and opened again it must
// be fetched anew with Console.
class EditConsoleTest : public MatchWorldTest {
 protected:
  // The order matters: the base set-up provides `dir`, `data` and `match`; the data path is moved
  // to this test's folder before anything can save; and the editor is enabled once the game's
  // opening show is over.
  void SetUp() override {
    MatchWorldTest::SetUp();
    project = dir / "project";
    engine::Application::SetDataPath(project.string());
    data->SetPlayerItemCount(PlayerItemType::coins, 5000);
    match->ShowGame();
    ASSERT_TRUE(Until([&] { return match->IsGame() && !match->IsGameShowInProgress(); }));
    match->EnableEditor(true);
    ASSERT_TRUE(match->IsEditor());
    // The window can exist before it is attached to the field, so both are waited for before `ed`
    // is taken.
    ASSERT_TRUE(Until([&] { return Console() != nullptr && Console()->fieldinfo != nullptr; }));
    ed = Console();
    Frame(2);
  }
  // The data path is static engine state, so it is put back rather than left pointing at this
  // test's folder.
  void TearDown() override {
    engine::Application::SetDataPath("");
    MatchWorldTest::TearDown();
  }
  // Gives null while the window is absent or is of another type, which the waits on opening and
  // closing rely on.
  EditConsole* Console() { return dynamic_cast<EditConsole*>(wnd->GetWindowObj(std::string("EditConsole"))); }
  GameFieldInfo* Field() { return match->GetFieldInfo(); }
  // A text snapshot of the whole field. Comparing two of them shows that an action changed no
  // saved value, without naming the values.
  std::string Json() {
    GameWrapData d = Field()->GetData();
    return d.ToJson();
  }
  fs::path LevelFile(const std::string& name) { return project / "To_Resources" / "Levels" / (name + ".json"); }
  // Saves, then waits for the file job to report.
  void SaveAndWait() {
    // The wait ends as soon as the status line is no longer the "saving" message, so it covers a
    // failed save as well as a good one; the caller checks which message came. SavingName has to
    // give the name the console puts in that message, or the wait would end at once.
    ed->OnSave();
    ASSERT_TRUE(UntilFilesDone([&] { return ed->status_text != LocalizationUtility::GetFormatKey("editor_msg_saving", SavingName()); }));
  }
  // The two input fields differ by one underscore: levelNumFld holds the free name of normal mode,
  // level_numFld the number or name of ext mode.
  std::string SavingName() { return ed->isnormalleveltype ? ed->levelNumFld->text() : NameOfExt(); }
  std::string NameOfExt() {
    int32_t n = 0;
    // In ext mode a number is turned into a level name, so "7" becomes "gl_0007", while text that
    // isn't a number, such as "abc", is used as it stands.
    return engine::TryParse(ed->level_numFld->text(), n) ? MatchMgr::GetLevelName(n) : ed->level_numFld->text();
  }
  // Sets the mode along with the text, because the mode decides which of the two fields the
  // console reads.
  void SetExt(const std::string& t) {
    ed->SetLevelPanelNormal(false);
    ed->level_numFld->SetText(t);
  }
  void SetNormal(const std::string& t) {
    ed->SetLevelPanelNormal(true);
    ed->levelNumFld->SetText(t);
  }
  // Counts folders as well as files, at any depth, so even a newly made empty folder shows up. A
  // path that doesn't exist counts as 0.
  size_t FilesUnder(const fs::path& p) {
    size_t n = 0;
    std::error_code ec;
    if (fs::exists(p, ec))
      for (auto it = fs::recursive_directory_iterator(p, ec); it != fs::recursive_directory_iterator(); ++it) ++n;
    return n;
  }
  // Takes the status line as the sign that loading has finished. The argument is the level name as
  // the message shows it, such as "gl_0007", without a folder or extension.
  bool LoadedFrom(const std::string& path) {
    return Until([&] { return ed->status_text == LocalizationUtility::GetFormatKey("editor_msg_loaded", path); }, 600);
  }

  fs::path project;
  EditConsole* ed = nullptr;
};

TEST_F(EditConsoleTest, OpensInEditOnTheMatchLevelInExtNaming) {
  EXPECT_EQ(match->GetEditorState(), GameEditorState::edit);
  EXPECT_FALSE(ed->isnormalleveltype);
  EXPECT_EQ(ed->level_numFld->text(), "1");
  EXPECT_EQ(ed->GetLevelFileName(), "gl_0001");
  // The load path names a resource, so it has no extension, unlike the .json file that a save
  // writes.
  EXPECT_EQ(ed->GetLoadPath(), "Levels/gl_0001");
  // Save, Load, Next, Previous, Play, New, Bot, the selection panel and the mirror and copy tools lock
  // while a level plays.
  EXPECT_EQ(ed->disbtn.size(), 9u);
  for (auto& g : ed->disbtn) EXPECT_TRUE(g.get() != nullptr);
}

// Names that are accepted must end up as one file in the level folder. Empty names and names with
// a path in them must be refused by save and load alike, with an error in the log, no file and no
// pending request.
TEST_F(EditConsoleTest, LevelNamesFollowTheNamingModeAndStayInTheirFolder) {
  struct Case {
    bool normal;
    const char* text;
    const char* file;  // the file written, or null when nothing may be written
    const char* log;   // an error the refusal logs
  };
  const Case cases[] = {
      {false, "7", "gl_0007", nullptr},
      {false, "abc", "abc", nullptr},
      {true, "abc", "abc", nullptr},
      {true, "", nullptr, "level id not set"},
      {true, "../x", nullptr, "level name [../x] would leave the level folder: refused"},
      {true, "a/b", nullptr, "level name [a/b] would leave the level folder: refused"},
      {true, "/tmp/abs", nullptr, "level name [/tmp/abs] would leave the level folder: refused"},
      {false, "..", nullptr, "level name [..] would leave the level folder: refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same text can be valid in one mode and mean something else in the other, so each case
    // names its mode.
    c.normal ? SetNormal(c.text) : SetExt(c.text);
    engine::LogCapture cap;
    if (c.file) {
      SaveAndWait();
      EXPECT_TRUE(fs::exists(LevelFile(c.file)));
      EXPECT_EQ(ed->status_text, LocalizationUtility::GetFormatKey("editor_msg_saved", c.file));
    } else {
      // Counted just before the attempt, because the accepted cases earlier in the table have
      // already written files here.
      const size_t before = FilesUnder(project);
      ed->OnSave();
      ed->OnLoad();
      // A few frames give a request that slipped through the time to run, so that its file would
      // be counted.
      Frame(5);
      EXPECT_TRUE(cap.Contains(c.log));
      EXPECT_EQ(FilesUnder(project), before);  // nothing written
      // The requests are components in the world; an empty filter means that nothing is waiting to
      // be saved or loaded.
      EXPECT_TRUE(world->GetFilter<SaveLevelComponent>().IsEmpty());
      EXPECT_TRUE(world->GetFilter<LoadingJsonDataComponent>().IsEmpty());
      EXPECT_FALSE(ed->status_text.empty());
    }
  }
  // The count above covers the project folder alone, so these two look for files that would have
  // landed outside it.
  EXPECT_FALSE(fs::exists(dir / "x.json"));
  EXPECT_FALSE(fs::exists("/tmp/abs.json"));
}

TEST_F(EditConsoleTest, LoadReadsTheLevelResourceOfTheNumber) {
  SetExt("7");
  ed->OnLoad();
  // Loading runs over several frames; the field is checked after the status line has reported the
  // level.
  ASSERT_TRUE(LoadedFrom("gl_0007"));
  EXPECT_EQ(Field()->GetFieldCardCount(), 2);  // level 7 of the fixture
  EXPECT_EQ(match->GetGameStart()->play_level_num, 7);
  EXPECT_EQ(match->GetEditorState(), GameEditorState::edit);
  // A level that has no file leaves the field as it was.
  SetExt("55");
  ed->OnLoad();
  // No message is waited for here. The frames let the load run its course before the card count is
  // compared with level 7's.
  Frame(30);
  EXPECT_EQ(Field()->GetFieldCardCount(), 2);
}

TEST_F(EditConsoleTest, NextAndPreviousStepTheNumberAndStopAtOne) {
  SetExt("1");
  engine::LogCapture cap;
  // At level 1 there is nothing before it: the number stays at 1 and no load is requested, so
  // level 0 is never asked for.
  ed->OnLoadPrew();
  EXPECT_EQ(ed->level_numFld->text(), "1");
  EXPECT_TRUE(world->GetFilter<LoadingJsonDataComponent>().IsEmpty());
  ed->OnLoadNext();
  EXPECT_EQ(ed->level_numFld->text(), "2");
  ASSERT_TRUE(LoadedFrom("gl_0002"));
  EXPECT_EQ(Field()->GetFieldCardCount(), 4);
  SetExt("");
  ed->OnLoadNext();
  EXPECT_TRUE(cap.Contains("level id not set"));
  SetExt("abc");
  // Stepping needs a number. Text that isn't one is reported and stays in the field, so the
  // designer's input isn't lost.
  ed->OnLoadPrew();
  EXPECT_TRUE(cap.Contains("level num abc is not number"));
  EXPECT_EQ(ed->level_numFld->text(), "abc");
  SetNormal("gl_0002");
  // False although the name ends in digits: in normal mode the text is a plain name and isn't
  // parsed for a number.
  EXPECT_FALSE(ed->AddLevelNum(1));  // normal mode has no number
}

TEST_F(EditConsoleTest, PlayStepsTheStatesFrameByFrameAndSavingWaitsForEdit) {
  ed->OnPlay();
  EXPECT_EQ(match->GetEditorState(), GameEditorState::prepareplay);
  // The controls lock with the press itself, before the level has started, so no edit can slip in
  // during the two frames of preparation.
  for (auto& g : ed->disbtn) EXPECT_FALSE(g->interactable);
  engine::LogCapture cap;
  // Saving is refused in any state but edit; here the state is still prepareplay, which shows that
  // the rule covers the steps towards play too.
  ed->OnSave();
  EXPECT_TRUE(cap.Contains("can't save with non edit state"));
  EXPECT_TRUE(world->GetFilter<SaveLevelComponent>().IsEmpty());
  // Each frame moves on by one state: prepareplay, startplay, play. Tests that need the play state
  // therefore run at least two frames after OnPlay.
  Frame();
  EXPECT_EQ(match->GetEditorState(), GameEditorState::startplay);
  Frame();
  EXPECT_EQ(match->GetEditorState(), GameEditorState::play);
  ed->OnPlay();  // only from edit
  EXPECT_EQ(match->GetEditorState(), GameEditorState::play);
  ed->OnEdit();
  EXPECT_EQ(match->GetEditorState(), GameEditorState::edit);
  for (auto& g : ed->disbtn) EXPECT_TRUE(g->interactable);
}

TEST_F(EditConsoleTest, BotStartsAlsoWhenPlayDidNothingAndSecondPressReturnsToEdit) {
  ed->OnPlay();
  Frame(3);
  ASSERT_EQ(match->GetEditorState(), GameEditorState::play);
  ed->OnBot();  // not in edit: play does nothing, the bot still starts on the game in progress
  // The start of the bot is read after the delayed updates have been processed. The stop further
  // down is visible right away.
  world->ProcessDelayedUpdates();
  EXPECT_TRUE(match->IsBot());
  ed->OnBot();
  EXPECT_FALSE(match->IsBot());
  EXPECT_EQ(match->GetEditorState(), GameEditorState::edit);
}

// A level named by text has no number, so undo is on in its play; the new player's undo tip (a deck
// draw past a card that fits) must not hold the designer's clicks or the bot.
TEST_F(EditConsoleTest, ALevelNamedByTextPlaysWithoutTheNewPlayersTips) {
  ASSERT_FALSE(data->IsCustomTipsActive(11));  // a new player, who would be shown the undo tip
  SetNormal("meadow");
  ed->OnPlay();
  Frame(3);
  ASSERT_EQ(match->GetEditorState(), GameEditorState::play);
  EXPECT_TRUE(Field()->IsUndoEnabled());
  int missed = 0;
  // Plays until the bot has a card to tap and no tip or end view is in the way, then draws from
  // the deck instead, which is the move that would bring up the undo tip. The limit of 400 keeps a
  // stuck game from looping on.
  for (int i = 0; i < 400 && missed == 0 && Field()->GetTopDeckCard(); ++i) {
    Frame();
    if (Field()->IsTipsActWait() || Field()->IsCompleteViewExists() || !Field()->GetBotTapCard()) {
      if (Cell* c = Field()->GetBotTapCard(); c && !Field()->IsTipsActWait()) match->OnCardTap(c->card_id);
      continue;
    }
    ++missed;  // a card fits and the deck is drawn instead
    match->OnCardTap(Field()->GetTopDeckCard()->card_id);
  }
  // Makes sure that the provoking move was really made; without it the checks for missing tips
  // below would pass for no reason.
  ASSERT_EQ(missed, 1);
  // Gives a tip the time to appear before its absence is checked.
  Frame(30);
  EXPECT_FALSE(Field()->IsBaloonTipsExists());
  EXPECT_FALSE(Field()->IsTipsActWait());
  ed->OnBot();
  // The completed game is the proof that nothing holds the bot: a waiting tip would stop it and
  // the wait would run out.
  EXPECT_TRUE(Until([&] { return Field()->GetViewTable<GameCompleteView>().Count() > 0; }, 6000));
}

// The keyboard moving through an open list keeps the current item in view; up or down on a selected,
// closed drop-down opens it.
TEST_F(EditConsoleTest, DropdownAutoscrollerFollowsTheKeyboardsItem) {
  engine::Dropdown* dd = ed->Drop("Right/ViewPanel/SettingsPanel/Viewport/Content/CardSettings/CardDropdown");
  ASSERT_NE(dd, nullptr);
  ASSERT_NE(dd->gameObject().GetComponent<DropdownAutoscroller>(), nullptr);
  engine::EventSystem* es = engine::EventSystem::current();
  ASSERT_NE(es, nullptr);
  // The cases below go up to item 12, so at least 13 options are needed.
  ASSERT_GE(dd->options.size(), 13u);

  es->SetSelectedGameObject(&dd->gameObject());
  // The key is held for one frame and then released, so the drop-down sees one press. The frames
  // after it let the list be built.
  engine::InputInjector::KeyDown(engine::KeyCode::DownArrow);
  Frame();
  engine::InputInjector::KeyUp(engine::KeyCode::DownArrow);
  Frame(2);
  ASSERT_TRUE(dd->IsExpanded());
  engine::Transform* list = dd->transform().Find("Dropdown List");
  ASSERT_NE(list, nullptr);
  // The open list gets a scrollbar made here, so the test can set its direction and position and
  // read back whether the autoscroller moved it.
  engine::GameObject* barGo = engine::GameObject::Create("Scrollbar");
  barGo->transform().SetParent(list, false);
  auto* bar = barGo->AddComponent<engine::Scrollbar>();
  auto item = [&](int32_t i) -> engine::GameObject* {
    // The colon ends the number, so "Item 1:" doesn't also match "Item 12:".
    const std::string prefix = "Item " + std::to_string(i) + ":";
    for (engine::Toggle* t : list->gameObject().GetComponentsInChildren<engine::Toggle>())
      if (t->gameObject().name.rfind(prefix, 0) == 0) return &t->gameObject();
    return nullptr;
  };
  struct Case {
    int32_t value, selected;
    engine::Scrollbar::Direction dir;
    float expect;  // -1: the bar is left alone
  };
  // The item's place among the list's shown rows.
  int32_t rows = 0;
  engine::Transform* content = item(0)->transform().parent();
  // Counts the active children, because an inactive one takes no place in the list.
  for (int32_t i = 0; i < content->childCount(); ++i) rows += content->GetChild(i)->gameObject().activeSelf() ? 1 : 0;
  // The first row maps to 0 and the last to 1, hence rows - 1. With 24 rows a step is 1/23, so
  // item 3 lies at about 0.13 from the top, or 0.87 for a bar that runs from the bottom.
  const float step = 1.0f / static_cast<float>(rows - 1);
  // The pointer (at the screen's corner) over the list leaves the scrolling to it.
  dd->SetValueWithoutNotify(3);
  // 0.5 is a marker: it differs from the positions expected below, so any movement of the bar
  // shows.
  bar->SetValueWithoutNotify(0.5f);
  es->SetSelectedGameObject(item(3));
  Frame();
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  // The list away from the pointer: the keyboard's item is brought into view.
  for (engine::Graphic* g : list->gameObject().GetComponentsInChildren<engine::Graphic>()) g->raycastTarget = false;
  const Case cases[] = {
      {3, 3, engine::Scrollbar::Direction::TopToBottom, 3 * step},
      {3, 3, engine::Scrollbar::Direction::BottomToTop, 1.0f - 3 * step},
      {3, 4, engine::Scrollbar::Direction::TopToBottom, -1.0f},   // not the current item
      {1, 12, engine::Scrollbar::Direction::TopToBottom, -1.0f},  // "Item 12" is not item 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    dd->SetValueWithoutNotify(c.value);
    bar->direction = c.dir;
    // Put back for every case, since the one before may have moved the bar.
    bar->SetValueWithoutNotify(0.5f);
    ASSERT_NE(item(c.selected), nullptr);
    es->SetSelectedGameObject(item(c.selected));
    Frame();
    // A negative expectation stands for the marker value, meaning that the bar wasn't touched.
    EXPECT_FLOAT_EQ(bar->value(), c.expect < 0.0f ? 0.5f : c.expect);
  }
  dd->Hide();
}

TEST_F(EditConsoleTest, EditInEditCommitsTheFieldAsTheLevel) {
  Cell* c = Field()->GetCard(1);
  ASSERT_NE(c, nullptr);
  ed->OnSelectSingleCard(1);
  // SetValue notifies the console, as a choice by hand does. Index 4 is spades: [R] comes first,
  // then hearts, diamonds, clubs and spades.
  ed->Drop("Right/ViewPanel/SettingsPanel/Viewport/Content/CardSettings/SuitDropdown")->SetValue(4);  // spades
  EXPECT_EQ(Field()->GetCard(1)->suit, SuitType::spades);
  ed->OnEdit();
  EXPECT_EQ(match->GetEditorState(), GameEditorState::edit);
  // A reset puts back the last committed level. Had OnEdit not committed while already in edit,
  // the card would return to its earlier suit here.
  match->SetEditorState(GameEditorState::reset, false);  // a later reset returns to the commit
  EXPECT_EQ(Field()->GetCard(1)->suit, SuitType::spades);
}

// Closing means two things depending on the state: from edit the changed field stays and is
// played, from play the moves made so far are saved as a replay under the level's name.
TEST_F(EditConsoleTest, ClosingInEditPlaysTheEditedFieldAndInPlaySavesANamedReplay) {
  Field()->CreateCard();
  const int32_t cards = Field()->GetFieldCardCount();
  match->EnableEditor(false);
  EXPECT_FALSE(match->IsEditor());
  EXPECT_EQ(Field()->GetFieldCardCount(), cards);
  EXPECT_TRUE(Until([&] { return Console() == nullptr; }, 300));
  Frame(60);  // the console's close has run its course

  match->EnableEditor(true);
  ASSERT_TRUE(Until([&] { return Console() != nullptr && Console()->fieldinfo != nullptr; }));
  // The first console is gone, so the old pointer must not be used; this one belongs to the second
  // opening.
  ed = Console();
  SetNormal("mine");
  ed->OnPlay();
  Frame(3);
  ASSERT_EQ(match->GetEditorState(), GameEditorState::play);
  // A replay needs at least one user move, so the deck is tapped until the field reports one, with
  // a limit of 200 tries.
  for (int i = 0; i < 200 && !Field()->IsUserMoveExists(); ++i) {
    if (Cell* deck = Field()->GetTopDeckCard()) match->OnCardTap(deck->card_id);
    Frame();
  }
  ASSERT_TRUE(Field()->IsUserMoveExists());
  match->EnableEditor(false);
  auto& saves = world->GetFilter<SaveUserActComponent>();
  // Exactly one request: closing must neither skip the replay nor save it twice.
  ASSERT_EQ(saves.Count(), 1);
  EXPECT_EQ(saves.Get<SaveUserActComponent>(0).data->level, "mine");
}

// The texts are built from the same tables that turn a chosen index back into a card value. A
// table entry that moves changes both, which is why texts, lookups and choices are checked
// together.
TEST_F(EditConsoleTest, OptionTextsFollowTheEditingTables) {
  const std::vector<std::string> suits = ed->SuitOptions();
  EXPECT_EQ(suits, (std::vector<std::string>{"[R]", "\u2665", "\u2666", "\u2663", "\u2660"}));
  const std::vector<std::string> cards = ed->CardOptions();
  ASSERT_EQ(cards.size(), 24u);
  EXPECT_EQ(cards[0], "[R]");
  EXPECT_EQ(cards[1], "c_2");
  // Index 0 is the random-looking "[R]" entry and the thirteen ranks follow in order, so the ace
  // is at 13.
  EXPECT_EQ(cards[13], "c_a");
  EXPECT_EQ(cards[22], "[F9]-rabbit");
  EXPECT_EQ(cards[23], "[F10]-carrot");
  const std::vector<std::string> mods = ed->ModOptions();
  ASSERT_EQ(mods.size(), 11u);
  EXPECT_EQ(mods[0], "0-[R]");
  EXPECT_EQ(mods[8], "8-bomb_7");
  EXPECT_EQ(mods[10], "bomb_9");
  // Lookups: a value outside the table shows the first option.
  EXPECT_EQ(ed->GetCardIndex(CardType::rabbit), 22);
  // This type isn't offered in the editor's table, so the lookup falls back to index 0 instead of
  // giving an invalid one.
  EXPECT_EQ(ed->GetCardIndex(CardType::plus), 0);
  EXPECT_EQ(ed->GetModIndex(CardModifier::bomb_9), 10);
  // The drop-downs carry the same texts; choosing sets the card.
  ed->OnSelectSingleCard(1);
  const std::string set = "Right/ViewPanel/SettingsPanel/Viewport/Content/";
  engine::Dropdown* kind = ed->Drop(set + "CardSettings/CardDropdown");
  ASSERT_EQ(kind->options.size(), 24u);
  kind->SetValue(22);
  EXPECT_EQ(Field()->GetCard(1)->card, CardType::rabbit);
  engine::Dropdown* mod = ed->Drop(set + "CardModifier/ModDropdown");
  mod->SetValue(10);
  EXPECT_EQ(Field()->GetCard(1)->modifier, CardModifier::bomb_9);
  // The index is the place in the list, not the number in the modifier's name: 8 gives bomb_7 and
  // 10 gives bomb_9.
  mod->SetValue(8);
  EXPECT_EQ(Field()->GetCard(1)->modifier, CardModifier::bomb_7);
}

TEST_F(EditConsoleTest, DepthFilterListsLayersFromTheLastAndPassesTheirValues) {
  // Three cards stacked on layers 0, 1 and 2.
  GameWrapData stack = RowLevel(3, 2);
  // Sets the cards at x = 0, 30 and 60 on layers 0, 1 and 2, so each layer holds one card and the
  // filter has three layers to list.
  for (int i = 0; i < 3; ++i) stack.carr[i].x = 30.0f * i, stack.carr[i].d = i;
  WriteLevel(8, stack);
  SetExt("8");
  ed->OnLoad();
  ASSERT_TRUE(LoadedFrom("gl_0008"));
  ASSERT_EQ(Field()->GetDepthNumArr(), (std::vector<int32_t>{0, 1, 2}));
  ed->SetFieldCardInfo();
  engine::Dropdown* d = ed->Drop("Right/ViewPanel/SettingsPanel/Viewport/Content/DepthPanel/Dropdown");
  std::vector<std::string> texts;
  for (const auto& o : d->options) texts.push_back(o.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"[All]", "2", "1", "0"}));
  // Entry 0 stands for every layer and gives -1. The others count back from the highest layer: of
  // three layers, entry 1 gives layer 2 and entry 3 gives layer 0. An index past the list, such as
  // 9, also gives -1.
  EXPECT_EQ(ed->GetSelecetdDepth(0), -1);
  EXPECT_EQ(ed->GetSelecetdDepth(1), 2);
  EXPECT_EQ(ed->GetSelecetdDepth(3), 0);
  EXPECT_EQ(ed->GetSelecetdDepth(9), -1);
  d->SetValue(2);
  EXPECT_EQ(d->value(), 2);
  // The rebuild replaces the options, which could drop the choice back to the first entry and
  // quietly change what the designer sees.
  ed->SetFieldCardInfo();  // a rebuild keeps the chosen entry
  EXPECT_EQ(d->value(), 2);
}

TEST_F(EditConsoleTest, PoseFieldsKeepTheCardOnTextThatDoesNotParse) {
  ed->OnSelectSingleCard(2);
  // A copy of the card, since the edits below change the original in place.
  const Cell before = *Field()->GetCard(2);
  engine::InputField* x = ed->Field("Right/ViewPanel/SettingsPanel/Viewport/Content/CardSettings/InputFieldX");
  EXPECT_EQ(x->text(), engine::Format("{0}", before.x));
  // A lone minus sign is what the field holds on the way to typing "-12". It must not be read as
  // 0, or the card would jump while the designer types.
  x->SetText("-");
  EXPECT_EQ(Field()->GetCard(2)->x, before.x);
  x->SetText("-12");
  EXPECT_EQ(Field()->GetCard(2)->x, -12.0f);
  EXPECT_EQ(Field()->GetCard(2)->y, before.y);
  // No card shown: the fields edit nothing.
  ed->OnSelectSingleCard(-1);
  // Selecting -1 means that no card is shown. The text still changes, but it must not reach the
  // card that was selected last.
  x->SetText("40");
  EXPECT_EQ(Field()->GetCard(2)->x, -12.0f);
}

// Refreshing writes card values into input fields and drop-downs whose changes normally edit the
// card. The refresh must not trigger those edits, or showing a value would rewrite the level.
TEST_F(EditConsoleTest, RefreshesNeverEditTheField) {
  const std::string json = Json();
  ed->RefreshFieldData();
  ed->OnSelectSingleCard(1);
  ed->GetSelectedCardParamsVert(200.0f);
  ed->GetSelectedCardParamsHor(-300.0f);
  ed->GetSelectedCardParamsDisable();
  ed->GetDeckInfo();
  ed->SetFieldCardInfo();
  EXPECT_EQ(Json(), json);
  // The deck field shows the deck; typing a number rebuilds it.
  engine::InputField* deck = ed->Field("Right/ViewPanel/SettingsPanel/Viewport/Content/DeckPanel/InputFieldCount");
  EXPECT_EQ(deck->text(), std::to_string(Field()->GetDeckCount()));
  // Unlike a refresh, this counts as typing: the field's change handler runs and rebuilds the
  // deck.
  deck->SetText("6");
  EXPECT_EQ(Field()->GetDeckCount(), 6);
}

TEST_F(EditConsoleTest, CheckListRowsAreLinesTimes45AndTheListAddsTheirGaps) {
  ed->OnCheckSelect();
  const std::string longText(400, 'w');
  ed->FillCheckList({{"index:2 first", "gl_0002", 0}, {"index:3 second", "gl_0003", 0}, {"3 levels checked", "", 0}});
  ASSERT_EQ(ed->checkrows.size(), 3u);
  auto* content = dynamic_cast<engine::RectTransform*>(
      ed->GetWidget("Right/ViewPanel/CheckPanel/ScrollPanel/Viewport/Content"));
  ASSERT_NE(content, nullptr);
  // A row of one line takes 45 and a gap of 10, and the list adds 50: 3 * 55 + 50 = 215.
  EXPECT_FLOAT_EQ(content->sizeDelta.y, 3 * 55 + 50);
  int buttons = 0;
  for (int i = 0; i < content->childCount(); ++i) {
    engine::Transform* row = content->GetChild(i);
    // Rows that are switched off don't belong to the current list, so they are left out of the
    // count.
    if (!row->gameObject().activeSelf()) continue;
    if (row->Find("Button")->gameObject().activeSelf()) ++buttons;
  }
  // The third entry, the summary line, has no level name and therefore gets no button.
  EXPECT_EQ(buttons, 2);
  // A text that wraps takes more lines; an empty list keeps the height.
  ed->FillCheckList({{"index:7 " + std::string(60, 'x') + " " + std::string(60, 'y'), "", 0}});
  ASSERT_EQ(ed->checkrows.size(), 1u);
  EXPECT_GT(ed->checkrows[0].lines, 1);
  // The same sum for a single row of several lines; two lines would give 2 * 45 + 10 + 50 = 150.
  EXPECT_FLOAT_EQ(content->sizeDelta.y, ed->checkrows[0].lines * 45 + 10 + 50);
  const float h = content->sizeDelta.y;
  ed->FillCheckList({});
  EXPECT_FLOAT_EQ(content->sizeDelta.y, h);
  // The current field's errors come without go-to buttons.
  ed->OnCheckCurrent();
  for (const auto& r : ed->checkrows) EXPECT_TRUE(r.levelname.empty());
}

TEST_F(EditConsoleTest, GoToFieldLoadsTheNamedLevel) {
  // The number is taken out of the level name, so "gl_0002" puts "2" in the field and then loads
  // as the Load button would.
  ed->GoToField("gl_0002");
  EXPECT_EQ(ed->level_numFld->text(), "2");
  ASSERT_TRUE(LoadedFrom("gl_0002"));
  EXPECT_EQ(Field()->GetFieldCardCount(), 4);
  ed->GoToField("other");  // no level number in the name: nothing loads
  EXPECT_EQ(ed->level_numFld->text(), "2");
  EXPECT_TRUE(world->GetFilter<LoadingJsonDataComponent>().IsEmpty());
}

TEST_F(EditConsoleTest, AFailedSaveSaysSoAndKeepsTheField) {
  // A file where the level folder should be: the save cannot write.
  fs::create_directories(project / "To_Resources");
  // A plain file with the folder's name blocks the folder from being made. The stream is a
  // temporary, so the file is written and closed when this statement ends.
  std::ofstream(project / "To_Resources" / "Levels") << "in the way";
  Field()->CreateCard();
  const std::string json = Json();
  SetExt("9");
  // Works for a failure too, because the wait ends with any message other than "saving".
  SaveAndWait();
  EXPECT_EQ(ed->status_text, LocalizationUtility::GetFormatKey("editor_msg_save_failed", "gl_0009"));
  EXPECT_EQ(Json(), json);
  EXPECT_EQ(match->GetEditorState(), GameEditorState::edit);
}

TEST_F(EditConsoleTest, NewEmptiesTheFieldAndTheName) {
  SetNormal("keep");
  ed->OnNew();
  // New doesn't leave an empty table: play needs a hand card and a deck, so these two are made
  // again at once.
  EXPECT_EQ(Field()->GetFieldCardCount(), 2);  // the new field's two cards, a hand card and a deck
  EXPECT_EQ(Field()->GetDeckCount(), 15);
  EXPECT_EQ(ed->levelNumFld->text(), "");
  EXPECT_EQ(match->GetEditorState(), GameEditorState::edit);
  // The card selected before may no longer exist, so the selection is cleared with the field.
  EXPECT_EQ(ed->selected_card_id, -1);
}

// Every tool that changes the field is locked while a level plays, the mirror and copy tools too, and
// a click that still reaches one changes nothing; the status line says what each step did.
TEST_F(EditConsoleTest, FieldToolsLockWhileALevelPlaysAndTheStatusLineSaysWhatEachStepDid) {
  // Calls the button's handler directly and so goes past the locked group. That tests the second
  // guard, the one inside the handlers, which the interactable flag alone wouldn't show.
  auto click = [&](const std::string& path) {
    engine::Button* b = ed->GetWidget(path)->gameObject().GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << path;
    b->onClick.Invoke();
  };
  const std::string tools = "Right/SelectPanel/Scroll View/Viewport/Content/";
  const std::string select = "Right/MainPanel/SelectPanel/";
  EXPECT_EQ(ed->status_text, LocalizationUtility::GetFormatKey("editor_msg_opened", "gl_0001"));
  ed->OnNew();
  EXPECT_EQ(ed->status_text, LocalizationUtility::Get("editor_msg_new"));
  // Rotating needs a selection, and the new field has none, so the tool asks for one instead of
  // doing nothing silently.
  click(tools + "BtnRotateHor");
  EXPECT_EQ(ed->status_text, LocalizationUtility::Get("editor_msg_select_first"));
  click(select + "BtnAdd");
  EXPECT_EQ(ed->status_text, LocalizationUtility::GetFormatKey("editor_msg_added", Field()->last_card_id));
  Field()->SetSingleSelectCard(1);
  ASSERT_TRUE(Field()->IsSingleCardSelected());
  click(tools + "BtnCopyLocal");
  // The 1 is the number of cards copied, matching the single card selected above.
  EXPECT_EQ(ed->status_text, LocalizationUtility::GetFormatKey("editor_msg_copied", 1));

  ed->OnPlay();
  EXPECT_EQ(ed->status_text, LocalizationUtility::Get("editor_msg_playing"));
  Frame(3);
  ASSERT_EQ(match->GetEditorState(), GameEditorState::play);
  auto* toolGroup = ed->GetWidget("Right/SelectPanel")->gameObject().GetComponent<engine::CanvasGroup>();
  ASSERT_NE(toolGroup, nullptr);
  EXPECT_FALSE(toolGroup->interactable);
  // Taken once the level is playing, so what the start of play itself changed isn't put down to
  // the tools.
  const std::string before = Json();
  const int32_t cards = Field()->cardarr.Count();
  for (const std::string& b : {tools + "BtnRotateHor", tools + "BtnRotateVert", tools + "BtnCopyLocal",
                               select + "BtnAdd", select + "BtnDel", select + "BtnCenter"}) {
    SCOPED_TRACE(b);
    click(b);
    EXPECT_EQ(ed->status_text, LocalizationUtility::Get("editor_msg_playing_locked"));
    EXPECT_EQ(Field()->cardarr.Count(), cards);
    EXPECT_EQ(Json(), before);
  }
  ed->OnEdit();
  EXPECT_TRUE(toolGroup->interactable);
  EXPECT_EQ(ed->status_text, LocalizationUtility::Get("editor_msg_editing"));
  // Counted before the check runs, so the number in the message is compared with the field's own
  // count.
  const size_t errors = Field()->GetFieldErrors().size();
  ed->OnCheckCurrent();
  EXPECT_EQ(ed->status_text, LocalizationUtility::GetFormatKey("editor_msg_checked", std::to_string(errors)));
}

TEST_F(EditConsoleTest, SelectionEventsFromTheTouchFillTheCardPanel) {
  events->AddSender(nullptr, EventMsgType::SelectSingleCard, int32_t{2});
  // The event is handled on the next frame; until then the console still shows the old selection.
  Frame();
  EXPECT_EQ(ed->selected_card_id, 2);
  const std::string set = "Right/ViewPanel/SettingsPanel/Viewport/Content/";
  EXPECT_EQ(ed->Field(set + "CardSettings/InputFieldId")->text(), "2");
  auto* group = ed->GetWidget(set + "CardSettings")->gameObject().GetComponent<engine::CanvasGroup>();
  EXPECT_TRUE(group->interactable);
  events->AddSender(nullptr, EventMsgType::SelectVertIdent, 200.0f);
  Frame();
  EXPECT_EQ(ed->Field(set + "CardSettings/InputFieldY")->text(), "200");
  // Cards lined up by their y value have that value in common but no single x, so the X field is
  // left blank rather than showing one card's x.
  EXPECT_EQ(ed->Field(set + "CardSettings/InputFieldX")->text(), "");
  events->AddSender(nullptr, EventMsgType::SelectSingleCard, int32_t{-1});
  Frame();
  EXPECT_FALSE(group->interactable);
}

TEST_F(EditConsoleTest, StreakTableFillsTheStreakList) {
  // The streak table arrives some time after the console opens, so the test waits for it before
  // reading the list.
  ASSERT_TRUE(Until([&] { return !ed->streak_info.empty(); }, 600));
  engine::Dropdown* d = ed->streakdown.get();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->options[0].text, "[NONE]");
  // The extra option is "[NONE]" at index 0, which gives an empty streak array, so table row i is
  // found at option i + 1.
  EXPECT_EQ(d->options.size(), ed->streak_info.size() + 1);
  EXPECT_TRUE(ed->GetStreakArr().empty());
  d->SetValue(1);
  EXPECT_FALSE(ed->GetStreakArr().empty());
}

}  // namespace
}  // namespace matchtest
