/*
 * Hosts the debug interface over one shared state object that holds its windows, its frame hook
 * and the texts drawn last. Installing opens the ImGui layer, builds the manager with its windows
 * and actions, and then connects the gui pass and the update hook. After that the hook reads keys,
 * refreshes values and steps the manager, while the gui pass draws and records what was drawn.
 * Actions and level rows look up the game's managers at the moment of use, so they can outlive a
 * change of game state.
 */
#include "game/DebugUi.h"

#include <algorithm>

#include "data/manager/DataMgr.h"
#include "data/records/LevelData.h"
#include "field/GameFieldInfo.h"
#include "editor/aimgui/AIMGUIGui.h"
#include "editor/aimgui/AIMGUIManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/imgui/ImGuiLayer.h"
#include "engine/input/Input.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Enum.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/windows/BaseWindow.h"
#include "framework/windows/WindowClasses.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/flow/IResultWindows.h"
#include "meta/story/LocNodeGraph.h"
#include "windows/CustomTips.h"
#include "windows/GameTips.h"
#include "windows/Tips.h"

using namespace Velk::Utilites;
using AIMGUI::AIMGUIManager;

namespace {

struct Host {
  bool installed = false;
  int updateHook = -1;
  std::shared_ptr<AIMGUI::AIMGUIDataWindow> resources;
  std::shared_ptr<AIMGUI::AIMGUILevelsSelectWindow> levels;
  std::shared_ptr<AIMGUI::AIMGUIContainer> assist;
  std::vector<std::string> actionClasses;
  std::vector<AIMGUI::Gui::Drawn> drawn;  // the last frame's, for scripts and tests  // the classes given an action, to add the ones registered later
};

// The state is made on first use and its address never changes, so the gui pass can hand out a
// pointer to the record inside it. Removal assigns a fresh value and does not replace the object.
Host& H() {
  static Host h;
  return h;
}

// Row ids of the info container. InstallDebugUi adds the rows under these ids and UpdateAssist
// writes to them, so a new row needs a change in both places.
enum AssistRow { kLevel = 0, kPlaying, kCoins, kFrameMs };

// Classes the walk leaves out: consoles and the panel belong to the match and the map, the covers and the
// loading window to a location change or the start-up; opened alone they would start those flows.
bool OpensAlone(const std::string& name) {
  static const char* kOut[] = {"GameConsole", "EditConsole", "MainPanel", "Loading", "ChangeScreen",
                               "ChangeScreenToChallenge", "PersCircle"};
  // Whole names are compared, which is why "ChangeScreen" and "ChangeScreenToChallenge" both need
  // an entry.
  for (const char* n : kOut)
    if (name == n) return false;
  return true;
}

// Picks the window type by exact class name and falls back to a plain window: "LevelLose" gives
// dialog, while "Options" matches no list and gives window. A new dialog or tips class has to be
// listed here, or its action opens it as a window.
WndType TypeFor(const std::string& name) {
  static const char* kDialogs[] = {"LevelComplete", "LevelCompleteStars", "LevelLose", "LevelQuit", "ConfirmQuit",
                                   "ChalLose", "ChalComplete", "ChalStart"};
  static const char* kTips[] = {"Tips", "GameTips", "CustomTips", "Baloon", "TaskSide", "Jackpot"};
  for (const char* n : kDialogs)
    if (name == n) return WndType::dialog;
  for (const char* n : kTips)
    if (name == n) return WndType::tips;
  if (name == "LockScreen") return WndType::lockscreen;
  return WndType::window;
}

// Requests a level through the match manager and then sets the options on the component ShowGame
// returns. The refusals for a running game, a number below 1 or a missing file come before
// ShowGame, so a refused level leaves no request behind.
void StartLevel(int level) {
  auto* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  if (match == nullptr) return;
  if (match->IsGameStarted()) {
    engine::Log::Warning("debug interface: a level is being played; leave it before loading level " +
                         std::to_string(level));
    return;
  }
  const std::string path = MatchMgr::GetLevelPath(level);
  if (level < 1 || !engine::Resources::Exists(path)) {
    engine::Log::Warning("debug interface: no level file " + path + " for level " + std::to_string(level));
    return;
  }
  ShowGameComponent* s = match->ShowGame();
  if (s == nullptr) return;
  // Dealt as a trial: free, and a win books nothing.
  s->starteditonly = true;
  s->fast_play_level_num = level;
  s->checklife = false;
  s->nolevelstart = true;
}

// Rebuilds the whole list from the level files. It runs as the window's fill callback, so the rows
// and the mark on the current level follow the player's progress at each fill.
void FillLevels(AIMGUI::AIMGUILevelsSelectWindow* w) {
  using Col = AIMGUI::AIMGUICustomList::ColumnInfo;
  using Cell = AIMGUI::AIMGUICustomList::CellInfo;
  using Type = AIMGUI::AIMGUICustomList::ColumnType;
  w->SetColumns({Col{"Level", 120, 30, Type::text}, Col{"File", 170, 30, Type::text}, Col{"", 100, 30, Type::action}});
  w->ClearData();
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  // The stored index counts from 0 and level numbers from 1: index 11 marks level 12. Without a
  // data manager level 1 is marked.
  const int current = data ? data->GetPlayerLevelIndex() + 1 : 1;
  w->SetCurIndex(current);
  // Only an empty field is filled in, so a refill does not overwrite a number already typed.
  if (w->input_str.empty()) w->input_str = std::to_string(current);
  auto cell = [](std::string text, std::function<void(int, int)> action = {}) {
    Cell c;
    c.text = std::move(text);
    c.action = std::move(action);
    return c;
  };
  // The list ends at the first missing file, or at 400. If level 37 has no file, the last row is
  // 36 even when 38 exists; StartLevel would still accept 38.
  for (int n = 1; n <= 400; ++n) {
    const std::string path = MatchMgr::GetLevelPath(n);
    if (!engine::Resources::Exists(path)) break;
    // The level number is captured by value because the action runs long after the loop has ended.
    // The two arguments the list passes are not needed.
    w->AddData({cell(std::to_string(n) + (n == current ? " (current)" : "")), cell(MatchMgr::GetLevelName(n)),
                cell("Play", [n](int, int) { StartLevel(n); })});
  }
}

// Can be called every frame: a class already in actionClasses is skipped, so only newly registered
// ones get an action.
void AddOpenActions(AIMGUIManager& m) {
  for (const std::string& cls : DebugUiWindowClasses()) {
    if (std::find(H().actionClasses.begin(), H().actionClasses.end(), cls) != H().actionClasses.end()) continue;
    H().actionClasses.push_back(cls);
    // The action keeps its own copy of the class name, as the list being walked is a temporary.
    // The main window is hidden only when the class opened, so a failed attempt leaves the list of
    // actions on screen.
    m.CreateAction(DebugUiOpenActionName(cls), [cls] {
      if (DebugUiOpenWindow(cls)) AIMGUIManager::HideMainWindow();
    });
  }
}

// Pushes the current values into the info container. Level and coins wait for the player's data
// and keep their last value until then; the playing flag and the frame time are written
// regardless.
void UpdateAssist() {
  if (!H().assist) return;
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  auto* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  if (data && data->IsDataReady()) {
    H().assist->UpdateVal(kLevel, data->GetPlayerLevelIndex() + 1);
    H().assist->UpdateVal(kCoins, data->GetPlayerItemCount(PlayerItemType::coins));
  }
  H().assist->UpdateVal(kPlaying, match != nullptr && match->IsGameStarted());
  H().assist->UpdateVal(kFrameMs, static_cast<float>(engine::ImGuiLayer::lastFrameMs()));
}

// Switches a window off directly, but on through the manager, which takes an index. The index is
// found by comparing pointers, so a window the manager does not hold stays off.
void Toggle(AIMGUI::IAIMGUIWindow* w) {
  AIMGUIManager* m = AIMGUIManager::Current();
  if (m == nullptr || w == nullptr) return;
  if (w->enabled()) {
    w->set_enabled(false);
    return;
  }
  const auto& ws = m->GetWindows();
  for (size_t i = 0; i < ws.size(); ++i)
    if (ws[i].get() == w) m->EnableWindowByIndex(static_cast<int>(i));
}

// The hot keys (the manager's key fields), unless the interface is editing a text.
void ReadKeys(AIMGUIManager& m) {
  if (engine::ImGuiLayer::WantsKeyboard()) return;
  if (engine::Input::GetKeyDown(m.main_wnd_code) && m.mainwnd) {
    // The main window's new state is worked out before the other windows are hidden. Opening it
    // hides them; closing it leaves them alone.
    const bool show = !m.mainwnd->enabled();
    if (show) AIMGUIManager::HideAllWindows();
    m.mainwnd->set_enabled(show);
  }
  if (engine::Input::GetKeyDown(m.hideKeycode)) {
    // One key both hides and restores, so the state is read before anything changes. With
    // something shown, the windows and containers all go; on the next press only the containers
    // come back, and windows closed this way stay closed.
    const bool was = m.AnythingShown();
    if (was) {
      AIMGUIManager::HideAllWindows();
      AIMGUIManager::HideMainWindow();
    }
    m.show_containers = !was;
    // Passes the state before and after the key, so the manager can tell whether the interface
    // appeared or went away.
    m.CheckShowCallback(was, m.AnythingShown());
  }
  if (engine::Input::GetKeyDown(m.resource_wnd_code)) Toggle(m.GetResourceWnd());
  if (engine::Input::GetKeyDown(m.levels_cont_code)) Toggle(H().levels.get());
  if (engine::Input::GetKeyDown(m.assist_cont_code))
    if (AIMGUI::AIMGUIContainer* c = m.GetAssistentConteiner()) c->set_enabled(!c->enabled());
}

// Runs once per frame from the update hook. New actions and fresh values are in place before the
// manager is stepped, and unscaled time keeps the interface moving when the game's time is slowed
// or stopped.
void OnFrame() {
  AIMGUIManager* m = AIMGUIManager::Current();
  if (m == nullptr) return;
  AddOpenActions(*m);  // classes registered since (a location's own) get theirs
  ReadKeys(*m);
  UpdateAssist();
  m->OnUpdateAll(engine::Time::unscaledDeltaTime());
}

}  // namespace

// Walks the registry anew at each call, so classes registered after the install are included.
std::vector<std::string> DebugUiWindowClasses() {
  std::vector<std::string> out;
  for (const WindowClassInfo* info : WindowClasses::All())
    if (OpensAlone(info->name)) out.push_back(info->name);
  return out;
}

std::string DebugUiOpenActionName(const std::string& cls) { return "Open " + cls; }

// Makes or fetches the window, then gives it the data its usual caller would have given. Each
// set-up step is chosen by a cast on the finished window, so it follows the window's real type and
// not its name. False means no window manager, an unregistered class or no window made; a skipped
// set-up step still returns true.
bool DebugUiOpenWindow(const std::string& cls) {
  WindowMgr* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  const WindowClassInfo* info = WindowClasses::Find(cls);
  if (wnd == nullptr || info == nullptr) return false;
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  // A gift needs coins to give before it is made: its start reads them.
  if (cls == "Gift" && data && data->gift_count < 1) data->gift_count = 25;
  // The map's own tips open this class on the plain tip's template.
  const std::string asset = cls == "CustomTips" ? "Tips" : "";
  BaseWindow* w = wnd->GetOrCreateWindow(*info, TypeFor(cls), 0, asset);
  if (w == nullptr) return false;
  if (auto* custom = dynamic_cast<CustomTips*>(w))
    if (auto d = CustomTipsData::GetTipsData(6)) custom->SetTipsData(*d);  // the full star chest's tip
  if (auto* tips = dynamic_cast<Tips*>(w)) {
    // Pointing at the main panel's Play button, as the first location's story does.
    TipsNode node;
    node.lockey = "loc01_tip_play";
    node.target = TipsTarget::WndWidget;
    node.wndName = "MainPanel";
    node.widgetPath = "Bottom/Container/ButtonPlay";
    node.bodyPos = {0.0f, 300.0f};
    node.arrowPos = {0.0f, 150.0f};
    node.arrowAngle = 180.0f;
    tips->SetTipsNode(node);
  }
  // The result windows take a level number counted from 1; until the player's data is in, level 1
  // is used.
  const int level = data && data->IsDataReady() ? data->GetPlayerLevelIndex() + 1 : 1;
  // Apart from the level the results are fixed numbers, so these windows can be opened without a
  // level having been played.
  if (auto* lc = dynamic_cast<ILevelCompleteWindow*>(w)) lc->SetResults(3, 30, 120, 50, level);
  if (auto* st = dynamic_cast<ILevelCompleteStarsWindow*>(w)) st->SetResults(3, level);
  if (auto* jackpot = dynamic_cast<IJackpotWindow*>(w)) jackpot->SetUserCoins(250);
  if (auto* tip = dynamic_cast<GameTips*>(w)) {
    // The field's current step, so that a running tutorial does not take it away at once.
    auto* match = WorldModelLocator::GetModelInstance<MatchMgr>();
    GameFieldInfo* field = match ? match->GetFieldInfo() : nullptr;
    GameTipsWrapData step;
    step.lk = "tips001";
    // With no match manager or no field there is no step to follow, and the tip is set for step 0.
    tip->SetTipsData(field ? field->user_tips_index : 0, step, 0.0f, 0.0f);
  }
  return true;
}

// Replaces the rows with one per item type. It serves as the window's fill callback and can also
// be called directly; before the install it does nothing.
void DebugUiFillResources() {
  if (!H().resources) return;
  AIMGUI::AIMGUIDataWindow* w = H().resources.get();
  w->SetColumns({{"Item", 200}, {"Count", 180}});
  w->ClearData();
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  // Counts are read only once the data is ready; until then a single row says so in place of the
  // list.
  if (data == nullptr || !data->IsDataReady()) {
    w->AddData({"(the player's data is not loaded yet)", ""});
    return;
  }
  // Rows come from the enum itself, so a new item type shows up without a change here.
  for (const auto& e : engine::EnumEntries<PlayerItemType>()) {
    if (e.value == PlayerItemType::none) continue;
    w->AddData({std::string(e.name), std::to_string(data->GetPlayerItemCount(e.value))});
  }
}

// Returns true at once when already installed, in which case hookFrames has no effect. The
// installed flag is set last, so a failed attempt can be repeated.
bool InstallDebugUi(bool hookFrames) {
  Host& h = H();
  if (h.installed) return true;
  if (!engine::ImGuiLayer::Open(hookFrames)) return false;
  AIMGUIManager::ResetSingleton();
  AIMGUIManager::InitManager();
  AIMGUIManager* m = AIMGUIManager::Current();
  if (m == nullptr) {
    // The layer was opened above, so it is closed again before giving up.
    engine::ImGuiLayer::Close();
    return false;
  }
  // The window is shared with the manager; the host keeps its own pointer for refilling it.
  h.resources = std::make_shared<AIMGUI::AIMGUIDataWindow>(
      "Player Resources", [](AIMGUI::AIMGUIDataWindow*) { DebugUiFillResources(); });
  m->AddWindow(h.resources);
  // The callback receives the base type. The cast holds because this callback belongs to this one
  // window, which is made as a levels window.
  h.levels = std::make_shared<AIMGUI::AIMGUILevelsSelectWindow>(
      "Levels", [](AIMGUI::AIMGUICustomDataWindow* w) { FillLevels(static_cast<AIMGUI::AIMGUILevelsSelectWindow*>(w)); });
  h.levels->SetIndexLoadAction([](int n) { StartLevel(n); });
  m->AddWindow(h.levels);
  h.assist = m->CreateContainer("Assistent Info");
  h.assist->Add(kLevel, "level");
  h.assist->Add(kPlaying, "playing");
  h.assist->Add(kCoins, "coins");
  h.assist->Add(kFrameMs, "ui ms");
  // Starts switched off; the container's hot key turns it on.
  h.assist->set_enabled(false);
  AddOpenActions(*m);
  // The record is cleared before drawing, so it holds the texts of one pass only. It is detached
  // afterwards, so nothing drawn outside the pass is added to it.
  engine::ImGuiLayer::SetGuiPass([] {
    H().drawn.clear();
    AIMGUI::Gui::SetRecord(&H().drawn);
    if (AIMGUIManager* mgr = AIMGUIManager::Current()) mgr->DrawAll();
    AIMGUI::Gui::SetRecord(nullptr);
  });
  h.updateHook = engine::Engine::Instance().AddHook(engine::FramePhase::Update, [] { OnFrame(); }, 1000);
  h.installed = true;
  return true;
}

// Takes things down from the outside in: the hook and the gui pass go first, so nothing steps or
// draws the manager while it is destroyed. Resetting the state also empties actionClasses;
// otherwise a later install would skip those classes and its new manager would lack their actions.
void RemoveDebugUi() {
  Host& h = H();
  if (!h.installed) return;
  engine::Engine::Instance().RemoveHook(h.updateHook);
  engine::ImGuiLayer::SetGuiPass(nullptr);
  engine::ImGuiLayer::Close();
  if (AIMGUIManager* m = AIMGUIManager::Current()) engine::Object::Destroy(&m->gameObject());
  h = Host{};
}

bool DebugUiInstalled() { return H().installed; }

// A case-sensitive search for part of a text in the last recorded pass. An empty part matches as
// soon as anything was drawn.
bool DebugUiShows(const std::string& part) {
  for (const AIMGUI::Gui::Drawn& d : H().drawn)
    if (d.text.find(part) != std::string::npos) return true;
  return false;
}
