// The match as a player sees it: the world's managers and the game's own content in a 720x1280
// offscreen SDL window, the view playback on a field dealt with every modifier kind, a break in
// flight, and the console with its boosters. Each frame is checked for what a blank or half-bound frame lacks (colours, card faces, ice,
// the felt) and written as PNG (to docs/screenshots/ with CARDGAME_UPDATE_SCREENSHOTS=1).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unordered_set>

#include "data/local/Cipher.h"
#include "data/manager/DataMgr.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/backend/EngineSystems.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/device/Application.h"
#include "engine/device/Random.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "field/FieldTestLevel.h"
#include "field/views/TipsViews.h"
#include "field/records/LevelData.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "framework/windows/BaseConsole.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/console/GameConsole.h"
#include "match/game/FieldShowHide.h"
#include "match/game/GameProcessing.h"
#include "meta/windows/LocationWindows.h"
#include "match/views/ViewChildProcessing.h"
#include "match/sample_tables.h"

namespace {

using namespace Velk::Utilites;
namespace fs = std::filesystem;

using ::MainPanel;  // the map's real console

constexpr int kW = 720, kH = 1280;
constexpr int kShowLevel = 10;  // past the first levels: combos, the wild card and undo are on
constexpr float kHandY = -625.0f;  // the hand row, in field units

// Three rows: the back row covered, the two front rows open, with every modifier kind on the open
// cards, a rabbit among them and its carrot, a jackpot and a plus card under them. The hand and deck
// lie on the row the console leaves free at the bottom.
fieldtest::Level ShowcaseLevel() {
  using CT = CardType;
  using ST = SuitType;
  using CM = CardModifier;
  fieldtest::Level l;
  int id = 1;
  const CT back[] = {CT::c_9, CT::carrot, CT::c_4, CT::jackpot, CT::c_j, CT::plus_3, CT::c_2};
  for (int i = 0; i < 7; ++i) l.Field(id++, back[i], ST::clubs, -366.0f + 122.0f * i, 300.0f, 1);
  struct Open { CT c; ST s; CM m; };
  const Open middle[] = {{CT::c_8, ST::heart, CM::ice},          {CT::c_q, ST::spades, CM::color_ice_red},
                         {CT::c_5, ST::diamonds, CM::color_ice_black}, {CT::c_k, ST::clubs, CM::color_ice},
                         {CT::c_10, ST::heart, CM::bomb_9},     {CT::c_3, ST::spades, CM::none}};
  for (int i = 0; i < 6; ++i) l.Field(id++, middle[i].c, middle[i].s, -305.0f + 122.0f * i, 180.0f, 2, middle[i].m);
  const Open front[] = {{CT::c_a, ST::spades, CM::none},   {CT::c_6, ST::heart, CM::coins},
                        {CT::c_j, ST::diamonds, CM::c_up}, {CT::rabbit, ST::none, CM::none},
                        {CT::c_9, ST::clubs, CM::c_down},  {CT::c_2, ST::diamonds, CM::none},
                        {CT::c_7, ST::heart, CM::none}};
  for (int i = 0; i < 7; ++i) l.Field(id++, front[i].c, front[i].s, -366.0f + 122.0f * i, -10.0f, 3, front[i].m);
  l.Add(id++, StartCardPlace::hand, CT::c_7, ST::spades, 0.0f, kHandY, 0);
  const CT deck[] = {CT::c_9, CT::c_4, CT::c_k, CT::c_6, CT::c_q, CT::c_3, CT::c_10, CT::c_5};
  for (int i = 0; i < 8; ++i) l.Add(id++, StartCardPlace::add_deck, deck[i], ST::heart, -150.0f - 8.0f * i, kHandY, 100 - i);
  return l;
}

struct Shot {
  std::vector<engine::Color32> px;
  int w = 0, h = 0;
  engine::Color32 At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  size_t DistinctColours() const {
    std::unordered_set<uint32_t> set;
    for (const auto& c : px) set.insert((uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b);
    return set.size();
  }
  // Pixels near the colour, in a rectangle (top-left origin).
  int Count(engine::Color32 want, int tol, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
    if (x1 < 0) x1 = w;
    if (y1 < 0) y1 = h;
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const auto c = At(x, y);
        if (std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol) ++n;
      }
    return n;
  }
};

class MatchScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clean();
    dir = fs::temp_directory_path() / ("cardgame_shots_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "persistent");
    fs::create_directories(dir / "res");
    const fs::path src = fs::path(CARDGAME_SOURCE_DIR) / "resources";
    for (const auto& e : fs::directory_iterator(src))
      fs::copy(e.path(), dir / "res" / e.path().filename(), fs::copy_options::recursive);
    matchtest::OverlaySampleTables(dir / "res");
    engine::Application::SetPersistentDataPath((dir / "persistent").string());
    Cipher::ResetForTests();
    Cipher::LoadSettings(src.string());
    engine::Random::InitState(20261219);
    engine::SdlOptions o;
    o.offscreen = true;
    o.audio = false;
    o.width = kW;
    o.height = kH;
    ASSERT_TRUE(backend.Open(o));
    ASSERT_EQ(engine::Screen::width(), kW);
    engine::Resources::SetRoot((dir / "res").string());
    WorldMgr::Init();
    world = WorldMgr::GetWorld();
    wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
    events = WorldModelLocator::GetModelInstance<EventMgr>();
    data = WorldModelLocator::GetModelInstance<DataMgr>();
    match = WorldModelLocator::GetModelInstance<MatchMgr>();
    match->SeedRandom(20261219);
    MakeScene();
    WindowClassOf<MainPanel>();
    RegisterGameConsole();
    auto ready = std::make_shared<int>(0);
    events->AddReceiver(nullptr, EventMsgType::TableCSVReady, [ready](engine::GameObject*, const std::any&) { ++*ready; });
    events->AddSender(nullptr, EventMsgType::SplashSceneDestroy);
    ASSERT_TRUE(Until([&] { return *ready > 0; }));
    data->StartLoadSettings();
    data->StartLoadLocalData();
    ASSERT_TRUE(Until([&] { return data->IsDataReady() && data->IsLoadSettingsComplete(); }));
    // The main scene's loading step: the canvas to the windows, the atlases to the managers.
    events->AddSender(engine::GameObject::Find("Canvas"), EventMsgType::LoadingSceneInit);
    Frame();
    data->SetPlayerLevelIndex(kShowLevel - 1);
    data->SetPlayerItemCount(PlayerItemType::coins, 2500);
    Frame(2);
  }
  void TearDown() override {
    vp.ReleaseAll();
    field.reset();
    console = nullptr;
    Clean();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void Clean() {
    WorldModelLocator::SetTraceHook(nullptr);
    WorldMgr::ResetForTests();
    engine::SceneSystem::Reset();
    engine::Resources::Reset();
    backend.Close();
    engine::EngineSystems::Uninstall();
    engine::Engine::Instance().Reset();
    engine::Input::Reset();
    engine::Screen::Reset();
    CDebug::loglevel = LogLevel::level0;
  }

  // The main scene's field camera and canvas, with the table felt of a location's gameplay background.
  void MakeScene() {
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {720.0f, 1280.0f};
    root->AddComponent<engine::GraphicRaycaster>();
    for (const char* name : {"BackPlane", "FrontPlane"}) {
      engine::GameObject* g = engine::GameObject::Create(name);
      auto* rt = g->AddComponent<engine::RectTransform>();
      rt->SetParent(&root->transform(), false);
      rt->Stretch();
      g->AddComponent<engine::Image>()->color = engine::Color(0, 0, 0, 0);
      g->SetActive(false);
    }
    engine::GameObject* cam = engine::GameObject::Create("Camera2d");
    cam->transform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 800.0f;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = engine::Color32(0x12, 0x33, 0x2D, 0xFF);
    engine::GameObject* fieldMain = engine::GameObject::Create("FieldMain");
    fieldMain->transform().SetParent(&cam->transform(), false);
    fieldMain->transform().SetLocalPosition({0.0f, 0.0f, 10.0f});
    engine::GameObject* felt = engine::GameObject::Create("Felt");
    felt->transform().SetParent(&cam->transform(), false);
    felt->transform().SetLocalPosition(MatchMgr::GetBackPos());
    felt->transform().SetLocalScale({5.2f, 5.2f, 1.0f});  // 180x320 over the 900x1600 view
    auto* sr = felt->AddComponent<engine::SpriteRenderer>();
    auto* atlas = engine::Resources::Load<engine::SpriteAtlas>("Field/AtlasField");
    ASSERT_NE(atlas, nullptr);
    sr->sprite = atlas->GetSprite("TableFelt");
    sr->sortingOrder = -1000;
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      if (field) vp.Run(1.0f / 60.0f);
      engine::Engine::Instance().Step(1.0f / 60.0f);
    }
  }
  bool Until(const std::function<bool()>& done, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }
  // The field dealt with the match's configuration for the level, played by a view playback bound to
  // the field root with the game's templates, and the console over it.
  bool Deal() {
    field = fieldtest::Play(ShowcaseLevel(), match->GetGameConfig(kShowLevel, 1000), 7);
    // The running match the console asks its prices of.
    GameComponent* gs = world->Add<GameComponent>(world->NewEntity());
    gs->fieldinfo = field;
    gs->play_level_num = kShowLevel;
    gs->trlevelindex = -1;
    gs->ch_set_id = -1;
    world->ProcessDelayedUpdates();
    ViewTemplates t;
    auto load = [](const char* path) {
      const engine::GameObject* g = engine::Resources::Load<engine::GameObject>(path);
      EXPECT_NE(g, nullptr) << path;
      return g;
    };
    t.cardobj = load("Field/Card/Card");
    t.wild_cardobj = load("Field/Card/Wild");
    t.jackpot_cardobj = load("Field/Card/JackPot");
    t.pluscardobj = load("Field/Card/CardsPlus");
    t.carrot_cardobj = load("Field/Card/Pair2");
    t.rabbit_cardobj = load("Field/Card/Pair1");
    t.icemodobj = load("Field/Childs/Ice");
    t.coinsmodobj = load("Field/Childs/Coins");
    t.updownmodobj = load("Field/Childs/CountPlus");
    t.coloricemodobj = load("Field/Childs/CardIceRB");
    t.bombmodobj = load("Field/Childs/Bomb");
    t.icesplinersobj = load("Field/FX/IceSplinters");
    t.colorice_black_splinterobj = load("Field/FX/CardIceBBlast");
    t.colorice_red_splinterobj = load("Field/FX/CardIceRBlast");
    t.colorice_splinterobj = load("Field/FX/CardIceRBBlast");
    t.coinssplinersobj = load("Field/FX/CoinsBlast");
    t.carrot_pairobj = load("Field/CardFly/CardPair2");
    t.hit01_splinterobj = load("Field/FX/Hit01");
    t.editor_lineobj = load("Field/Card/EditorLine");
    t.tips_selectobj = load("Field/Childs/Select");
    t.tips_select_noarrow_obj = load("Field/Childs/Select2");
    t.tips_backobj = load("Windows/Prefabs/TipsBack");
    t.tips_baloonobj = load("Windows/Prefabs/TipsBaloon");
    t.tips_arrowobj = load("Windows/Prefabs/TipsArrow");
    vp.BindField(field.get(), &engine::GameObject::Find("Camera2d")->transform().Find("FieldMain")->gameObject().transform(),
                 t, &engine::GameObject::Find("Canvas")->transform());
    vp.sprite_cache = [this](std::string_view name) { return match->GetSpriteCashe(std::string(name)); };
    console = wnd->CreateWindow<GameConsole>(WndType::console);
    if (console == nullptr) return false;
    Frame(30);
    console->fieldinfo = field.get();
    console->GameRestart();
    console->SetBoosterLabels();
    vp.game_console = console;
    for (auto type : {PlayerItemType::undo, PlayerItemType::plus5, PlayerItemType::wild}) console->ShowBooster(type);
    field->CreateBottomCorrect();  // the hand row goes where the console leaves room for it
    Frame(60);
    return true;
  }

  static std::string Label(GameConsole* c, const char* path) {
    engine::Transform* tr = c->GetWidget(path);
    auto* t = tr ? tr->gameObject().GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<missing>";
  }

  // The last frame, written under the temporary folder and, when asked, over docs/screenshots/.
  Shot Capture(const std::string& name) {
    Shot s;
    EXPECT_TRUE(backend.ReadFrame(s.px, s.w, s.h));
    const fs::path out = fs::temp_directory_path() / "cardgame_screenshots";
    fs::create_directories(out);
    EXPECT_TRUE(backend.SaveScreenshot((out / (name + ".png")).string()));
    if (const char* env = std::getenv("CARDGAME_UPDATE_SCREENSHOTS"); env && std::string(env) == "1") {
      EXPECT_TRUE(backend.SaveScreenshot((fs::path(CARDGAME_SOURCE_DIR) / "docs/screenshots" / (name + ".png")).string()));
    }
    return s;
  }

  fs::path dir;
  engine::SdlBackend backend;
  std::shared_ptr<GameFieldInfo> field;
  ViewChildProcessing vp;
  GameConsole* console = nullptr;
  engine::ecs::World* world = nullptr;
  WindowMgr* wnd = nullptr;
  EventMgr* events = nullptr;
  DataMgr* data = nullptr;
  MatchMgr* match = nullptr;
};

const engine::Color32 kFace{0xFB, 0xF8, 0xF1, 0xFF};
const engine::Color32 kBack{0x1D, 0x3F, 0x8F, 0xFF};
const engine::Color32 kRed{0xD0, 0x31, 0x2D, 0xFF};
const engine::Color32 kBlack{0x1E, 0x1E, 0x24, 0xFF};

TEST_F(MatchScreenshotTest, ADealtLevelShowsFacesBacksModifiersAndTheConsole) {
  ASSERT_TRUE(Deal());
  // Every modifier kind got its object, and each shows the atlas's sprite.
  EXPECT_GT(field->GetViewTable<CardIceModifierView>().Count(), 0);
  EXPECT_EQ(field->GetViewTable<CardColorIceModifierView>().Count(), 3);
  EXPECT_GT(field->GetViewTable<CardCoinsModifierView>().Count(), 0);
  EXPECT_EQ(field->GetViewTable<CardUpDownModifierView>().Count(), 2);
  EXPECT_GT(field->GetViewTable<CardBombModifierView>().Count(), 0);
  EXPECT_GT(field->GetViewTable<CardRabbitView>().Count(), 0);
  int unbound = 0, renderers = 0;
  for (auto* sr : engine::GameObject::Find("Camera2d")->GetComponentsInChildren<engine::SpriteRenderer>(false)) {
    ++renderers;
    if (!sr->sprite) ++unbound;
  }
  EXPECT_GT(renderers, 60);
  EXPECT_EQ(unbound, 0) << "a shown sprite renderer of the field has no sprite";

  // The hand and the deck lie on the console's wild-card row (140 px above the bottom at 720 wide).
  auto* cam = engine::GameObject::Find("Camera2d")->GetComponent<engine::Camera>();
  for (int id : {21, 22}) {
    engine::Transform* tr = vp.GetTr(field->GetView<CardView>(id));
    ASSERT_NE(tr, nullptr) << id;
    EXPECT_NEAR(cam->WorldToScreenPoint(tr->position()).y, 140.0f, 2.0f) << "card " << id;
  }

  const Shot s = Capture("match-dealt");
  ASSERT_EQ(s.w, kW);
  ASSERT_EQ(s.h, kH);
  EXPECT_GT(s.DistinctColours(), 3000u);
  // Felt round the field, card faces and backs, red and black ink, the pale ice.
  EXPECT_GT(s.Count({0x1F, 0x4D, 0x45, 0xFF}, 24, 0, 0, kW, 200), 20000);
  EXPECT_GT(s.Count(kFace, 8), 15000);
  EXPECT_GT(s.Count(kBack, 24), 4000);
  EXPECT_GT(s.Count(kRed, 24), 800);
  EXPECT_GT(s.Count(kBlack, 20), 800);
  EXPECT_GT(s.Count({0xCC, 0xEE, 0xF8, 0xFF}, 22), 1000);
}

TEST_F(MatchScreenshotTest, ABreakInFlightShowsItsShardsAboveTheField) {
  ASSERT_TRUE(Deal());
  auto breaking = [&] {
    return field->GetViewTable<MoveIceBreakCard>().Count() + field->GetViewTable<MoveColorIceBreakCard>().Count() > 0;
  };
  // The hand's seven takes the iced eight: the ice breaks and its shards fly.
  field->OnCardTap(8);
  bool seen = false;
  for (int f = 0; f < 90 && !seen; ++f) {
    Frame();
    seen = breaking();
  }
  ASSERT_TRUE(seen) << "the iced card did not break";
  // The hand card reaches the ice, the sheet breaks and its shards fly out.
  auto particles = [] {
    int n = 0;
    for (auto* ps : engine::ParticleSystem::all()) n += ps->particleCount();
    return n;
  };
  for (int f = 0; f < 90 && particles() == 0; ++f) Frame();
  ASSERT_GT(particles(), 10) << "the break made no shards";
  Frame(10);
  const Shot s = Capture("match-break");
  EXPECT_GT(s.DistinctColours(), 3000u);
}

TEST_F(MatchScreenshotTest, TheConsoleShowsItsThreeBoostersWithPricesAndTheScore) {
  ASSERT_TRUE(Deal());
  for (const char* path : {"Bottom/Container/ButtonUndo", "Bottom/Container/ButtonAdd5Cards", "Bottom/Container/ButtonWild"}) {
    engine::Transform* b = console->GetWidget(path);
    ASSERT_NE(b, nullptr) << path;
    EXPECT_TRUE(b->gameObject().activeInHierarchy()) << path;
    auto* img = b->gameObject().GetComponent<engine::Image>();
    ASSERT_NE(img, nullptr) << path;
    EXPECT_TRUE(img->sprite) << path << " has no face";
  }
  // A match under way: a combo of five two cards in, coins won, the score rising to the first star.
  data->SetPlayerItemCount(PlayerItemType::undo, 2);
  console->SetBoosterLabels();
  console->SetNextCombo(1, 5, ComboType::add_wild_card);
  console->ShowCombo(1, ComboType::add_wild_card);
  console->SetComboPoint(1, 5, 1, SuitType::heart);
  console->SetComboPoint(1, 5, 2, SuitType::spades);
  console->ChangeGameCoinsUp(150);
  console->ChangeScoreUp(25.0f);  // short of the first star
  Frame(90);
  const Shot s = Capture("match-console");
  // Above the hand row: the green and blue booster faces; and the gold of the coins and prices.
  EXPECT_GT(s.Count({0x5C, 0xCB, 0x63, 0xFF}, 40, 0, kH - 420, kW, kH - 220), 1500);
  EXPECT_GT(s.Count({0x5A, 0x95, 0xE8, 0xFF}, 40, 0, kH - 420, kW, kH - 220), 1500);
  EXPECT_GT(s.Count({0xF6, 0xC3, 0x43, 0xFF}, 40), 800);
  EXPECT_EQ(Label(console, "Top/Container/Chest/Text"), "150");
  EXPECT_EQ(Label(console, "Bottom/Container/ButtonUndo/Free/Text"), "2");
}

// A tutorial balloon placed by its level over the console's wild booster (level 16's, low on the screen)
// moves clear of the booster, its outline and its price, and is drawn above the console, also above a
// button a step raises over the dark back.
TEST_F(MatchScreenshotTest, ATutorialBalloonKeepsClearOfTheConsoleButtonsAndIsDrawnAboveThem) {
  ASSERT_TRUE(Deal());
  vp.wndMgr = wnd;
  // Room between the field and the console, as level 16 leaves: the cards lie high.
  for (int32_t i = 0; i < field->cardarr.Count(); ++i)
    if (Cell* c = field->cardarr.arr[i].get(); c->place == StartCardPlace::field) {
      c->y = std::max(c->y, 0.0f) + 250.0f;
      c->InitCornerPoints(field->card_width_half, field->card_heigth_half);
    }
  Frame(60);  // the wild booster has slid in
  BaloonTipsView* b = field->AddView<BaloonTipsView>(1);
  b->anchor = 1, b->pos = {0.0f, -247.0f}, b->lockey = "tips007";
  Frame(30);
  engine::Transform* root = vp.GetTr(b);
  ASSERT_NE(root, nullptr);
  // Screen boxes of a rectangle and of the shown graphics under an object.
  struct Box {
    float l = 1e9f, r = -1e9f, lo = 1e9f, hi = -1e9f;
    void Add(engine::RectTransform& rt) {
      engine::Canvas* top = nullptr;
      for (engine::Transform* t = &rt; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<engine::Canvas>()) top = c;
      engine::Vector3 c[4];
      rt.GetWorldCorners(c);
      for (const engine::Vector3& w : c) {
        const engine::Vector2 p = engine::RectTransformUtility::WorldToScreenPoint(top ? top->renderCamera() : nullptr, w);
        l = std::min(l, p.x), r = std::max(r, p.x), lo = std::min(lo, p.y), hi = std::max(hi, p.y);
      }
    }
    bool Overlaps(const Box& o) const { return r > o.l && l < o.r && hi > o.lo && lo < o.hi; }
  };
  Box balloon;
  balloon.Add(*engine::AsRect(root->Find("body")));
  for (const char* path : {"Bottom/Container/ButtonWild", "Bottom/Container/ButtonUndo", "Bottom/Container/ButtonAdd5Cards"}) {
    engine::Transform* button = console->GetWidget(path);
    ASSERT_NE(button, nullptr) << path;
    Box box;
    for (engine::Graphic* g : button->gameObject().GetComponentsInChildren<engine::Graphic>()) box.Add(*g->rectTransform());
    EXPECT_FALSE(balloon.Overlaps(box)) << path << " lies under the balloon (" << balloon.lo << ".." << balloon.hi
                                        << " over " << box.lo << ".." << box.hi << ")";
  }
  auto* cv = root->gameObject().GetComponent<engine::Canvas>();
  ASSERT_NE(cv, nullptr);
  EXPECT_TRUE(cv->overrideSorting);
  EXPECT_GT(cv->sortingOrder, WindowMgr::GetTipsSortOrder() + 1) << "above a raised button and the raised options";
}

// The console's words in two languages of their own scripts: the options panel open with both buttons,
// the end-game button and the free labels of the tutorial.
TEST_F(MatchScreenshotTest, TheConsoleSpeaksTheChosenLanguage) {
  std::ifstream in(fs::path(CARDGAME_SOURCE_DIR) / "resources/Localization/Localization.csv", std::ios::binary);
  const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  data->SetPlayerLevelIndex(5);  // past the first levels: the panel offers the quit button
  ASSERT_TRUE(Deal());
  console->EnableBooster(PlayerItemType::plus5, true);  // brings the end-game button
  console->ShowTipsBtnAct(0.0f, TipsGCBtnType::booster1);
  console->ShowTipsBtnAct(0.0f, TipsGCBtnType::booster2);
  console->OnPause();
  struct Case {
    const char* lang;
    const char* settings;
  } cases[] = {{"DE", "EINSTELLUNGEN"}, {"JA", "\xE8\xA8\xAD\xE5\xAE\x9A"}};
  for (const Case& c : cases) {
    Velk::Utilites::LocalizationMgr::PrepareLanguageDic(table, c.lang);
    events->AddSender(nullptr, EventMsgType::NewLocalizationReady);
    Frame(60);
    EXPECT_EQ(Label(console, "Options/Container/ButtonSettings/Text"), c.settings);
    EXPECT_EQ(Label(console, "Options/Container/ButtonEndGame/Text"), Velk::Utilites::LocalizationUtility::Get("gc_quit_level"));
    EXPECT_TRUE(console->GetWidget("Options/Container/ButtonEndGame")->gameObject().activeInHierarchy());
    const Shot s = Capture(std::string("console-") + (c.lang[0] == 'D' ? "de" : "ja"));
    EXPECT_GT(s.Count({0xFF, 0xFF, 0xFF, 0xFF}, 40), 500) << "the white words show";
  }
  Velk::Utilites::LocalizationUtility::Reset();
}

}  // namespace
