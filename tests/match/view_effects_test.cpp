// The effect runners played frame by frame through the null backend: each creates its object, moves
// it and gives it back; special cards feed the deck; the bomb blasts and the field falls; coins arrive
// where the console's widgets are; clearing the field mid-animation leaves nothing behind.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/device/Screen.h"
#include "engine/ecs/World.h"
#include "engine/render/Camera.h"
#include "engine/res/Resources.h"
#include "framework/windows/WndTypes.h"
#include "framework/windows/WindowMgr.h"
#include "match/console/ConsoleEffects.h"
#include "match/views/ViewEffects.h"
#include "tests/match/view_fixture.h"

namespace {
// Console widgets at fixed world points; counts the chest pops.
class FakeConsole : public IEffectConsole {
 public:
  engine::Vector3 ComboImgWorldPos() override { return {-200, 600, 0}; }
  engine::Vector3 ChestWorldPos() override { return {-350, 650, 0}; }
  engine::Vector3 StarWorldPos(int32_t star) override { return {100.0f * star, 700, 0}; }
  engine::Vector3 PointWorldPos(int32_t combo_count, int32_t point_count) override {
    return {10.0f * combo_count + point_count, 500, 0};
  }
  void ShowChestCoins() override { ++chest_pops; }
  void RefreshEditorInfo() override { ++editor_refreshes; }
  bool ShowJackpotWnd(int32_t coins) override {
    jackpot_coins = coins;
    return true;
  }
  int chest_pops = 0, editor_refreshes = 0, jackpot_coins = 0;
};
}  // namespace

class EffectsFixture : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    auto fx = [&](const char* name, std::initializer_list<const char*> kids) {
      auto* g = Template(name);
      g->AddComponent<engine::Animator>();
      for (const char* k : kids) Child(g, k, 0);
      return g;
    };
    t.bombsplinterobj = fx("BombSplinters", {"Body"});
    t.bomb_splinterobj = fx("BombBlast", {"Body"});
    t.flypluscardobj = fx("FlyPlus", {"Body", "Body/Card", "Body/Number", "Body/Shadow", "Body/Like"});
    t.flywildcardobj = fx("FlyWild", {"Body", "Body/Card", "Body/Shadow"});
    t.bot_clickobj = fx("BotClick", {"Body"});
    auto ui = [&](const char* name) {
      auto* g = Template(name);
      g->AddComponent<engine::RectTransform>();
      g->AddComponent<engine::Image>();
      return g;
    };
    t.flycoinobj = ui("Coin");
    auto* chip = ui("CoinsCard");
    RectChild(RectChild(chip, "Card"), "Text")->AddComponent<engine::Text>();
    t.coins_cardobj = chip;
    auto* suit = ui("FlyComboSuit");
    RectChild(suit, "Image")->AddComponent<engine::Image>();
    t.fly_suitobj = suit;
    auto* jack = ui("Jackpot");
    RectChild(jack, "Card");
    RectChild(RectChild(jack, "Center"), "Text")->AddComponent<engine::Text>();
    t.flyjackpotcardobj = jack;
    vp.BindField(&info, &field_root->transform(), t, &canvas_root->transform());
    vp.effect_console = &console;
    vp.camera_y_extent = 800.0f;
  }
  // Runs until `done` holds or `max` frames passed; returns the frames run.
  int RunUntil(const std::function<bool()>& done, int max = 600) {
    for (int n = 1; n <= max; ++n) {
      vp.Run(kDt);
      if (done()) return n;
    }
    return -1;
  }
  engine::Vector2 Anchored(const BaseView* rec) {
    return Tr(rec)->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition;
  }
  bool Active(const BaseView* rec) { return Tr(rec) && Tr(rec)->gameObject().activeSelf(); }
  bool Logged(const std::string& text) const { return std::find(errors.begin(), errors.end(), text) != errors.end(); }

  FakeConsole console;
};

// Each runner makes its object under the right root, keeps it while it plays and gives it back at
// its end; the frames are those of the record's own timers at 60 frames a second.
TEST_F(EffectsFixture, EachRunnerCreatesItsObjectAndRemovesItAtItsEnd) {
  struct Case {
    const char* name;
    std::function<BaseView*(GameFieldInfo&)> add;
    bool on_canvas;
    int frames_alive;  // frames the record lives, counted from its first frame
  };
  const std::vector<Case> cases = {
      {"coin chip", [](GameFieldInfo& f) -> BaseView* {
         auto* v = f.AddView<FieldCoinsChainView>(1);
         v->value = 25, v->tmwait = 0.1f, v->curtmwait = 0, v->curtmmove = 0, v->from = {50, -300};
         return v;
       }, true, 6 + 61},
      {"suit icon", [](GameFieldInfo& f) -> BaseView* {
         auto* v = f.AddView<FlyComboSuitView>(1);
         v->suit_type = SuitType::heart, v->combo_count = 3, v->point_count = 1;
         v->tmwait = 0, v->curtmwait = 0, v->tmmove = 0.5f, v->curtmmove = 0, v->iswait_end = false;
         return v;
       }, true, 30 + 60},
      {"suit icon back", [](GameFieldInfo& f) -> BaseView* {
         auto* v = f.AddView<FlyComboSuitUndoView>(1);
         v->suit_type = SuitType::spades, v->combo_count = 5, v->point_count = 2;
         v->tmwait = 0, v->curtmwait = 0, v->tmmove = 0.5f, v->curtmmove = 0, v->iswait_end = false;
         return v;
       }, true, 30 + 60},
      {"bot mark", [](GameFieldInfo& f) -> BaseView* {
         auto* v = f.AddView<BotCardTapView>(1);
         v->pos = {10, 20}, v->tmmove = 0.5f, v->curtmmove = 0;
         return v;
       }, false, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t canvas0 = CanvasObjects(), field0 = FieldObjects();
    BaseView* rec = c.add(info);
    int frames = 0, created_at = -1;
    while (rec->active && frames < 400) {
      vp.Run(kDt);
      ++frames;
      if (created_at < 0 && vp.GetTr(rec)) {
        created_at = frames;
        EXPECT_EQ(vp.GetTr(rec)->parent(), c.on_canvas ? &canvas_root->transform() : &field_root->transform());
      }
    }
    ASSERT_GT(created_at, 0);
    EXPECT_NEAR(frames, c.frames_alive, 1);
    EXPECT_EQ(CanvasObjects(), canvas0);
    EXPECT_EQ(FieldObjects(), field0);
  }
}

TEST_F(EffectsFixture, SuitIconFliesFromTheCardToItsComboPointAndWaitsThere) {
  field_root->transform().SetPosition({0, 100, 0});
  auto* v = info.AddView<FlyComboSuitView>(1);
  v->suit_type = SuitType::diamonds, v->field_pos = {40, -200}, v->combo_count = 5, v->point_count = 3;
  v->tmwait = 0, v->curtmwait = 0, v->tmmove = 0.5f, v->curtmmove = 0, v->iswait_end = false;
  vp.Run(kDt);
  ASSERT_NE(Tr(v), nullptr);
  EXPECT_EQ(Tr(v)->parent(), &canvas_root->transform());
  Frames(30);
  engine::Vector3 p = Tr(v)->position();
  EXPECT_FLOAT_EQ(p.x, 53.0f);  // the fake's point of row 5, point 3
  EXPECT_FLOAT_EQ(p.y, 500.0f);
  Frames(50);
  EXPECT_TRUE(v->active);  // a second at the point before it goes
  Frames(15);
  EXPECT_FALSE(v->active);
}

// Coins aim at the console's widgets in canvas space and pop the chest only on the way in.
TEST_F(EffectsFixture, CoinFlightsArriveWhereTheyAim) {
  struct Case {
    const char* name;
    std::function<BaseView*(GameFieldInfo&)> add;
    engine::Vector2 target;
    int pops;
  };
  auto timers = [](auto* v) {
    v->tmwait = 0, v->curtmwait = 0, v->tmmove = 0.8f, v->curtmmove = 0, v->tmscale = 0.25f, v->curtmscale = 0;
    v->tmcoins = 0.04f, v->curtmcoins = 0, v->coins_index = 16;
  };
  const std::vector<Case> cases = {
      {"combo icon to chest", [&](GameFieldInfo& f) -> BaseView* {
         auto* v = f.AddView<CoinsMoveComboView>(-1);
         timers(v);
         v->start_scale = {0.4f, 0.4f, 1};
         v->is_start_move = v->is_star1_move = v->is_star2_move = v->is_star3_move = v->custom_move = false;
         return v;
       }, {-350, 650}, 1},
      {"star 2 to chest", [&](GameFieldInfo& f) -> BaseView* {
         auto* v = f.AddView<CoinsMoveComboView>(-1);
         timers(v);
         v->start_scale = {0.4f, 0.4f, 1};
         v->is_start_move = v->is_star1_move = v->is_star3_move = v->custom_move = false;
         v->is_star2_move = true;
         return v;
       }, {-350, 650}, 1},
      {"chest back to star 3", [&](GameFieldInfo& f) -> BaseView* {
         auto* v = f.AddView<CoinsMoveComboUndoView>(-1);
         timers(v);
         v->start_scale = {0.4f, 0.4f, 1};
         v->is_start_move = v->is_star1_move = v->is_star2_move = false;
         v->is_star3_move = true;
         return v;
       }, {300, 700}, 0},
      {"window to console", [&](GameFieldInfo& f) -> BaseView* {
         auto* v = f.AddView<CoinsMoveComboWndView>(-1);
         timers(v);
         v->start_scale = {0.4f, 0.4f}, v->start_pos = {0, 0};
         return v;
       }, {-357.3f + 30.0f, 800.0f + 50.0f + 40.0f}, 1},  // field origin (30, 40) plus the console point
      {"console back to window", [&](GameFieldInfo& f) -> BaseView* {
         auto* v = f.AddView<CoinsMoveUndoWndView>(-1);
         timers(v);
         v->start_scale = {0.4f, 0.4f}, v->to_pos = {100, -50};
         return v;
       }, {130, -10}, 0},
  };
  field_root->transform().SetPosition({30, 40, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.chest_pops = 0;
    BaseView* rec = c.add(info);
    vp.Run(kDt);
    ASSERT_NE(Tr(rec), nullptr);
    // Read after the record has gone: the object is freed only in the next destroy phase.
    auto* rt = Tr(rec)->gameObject().GetComponent<engine::RectTransform>();
    int frames = RunUntil([&] { return !rec->active; });
    engine::Vector2 last = rt->anchoredPosition;
    EXPECT_NEAR(frames, 15 + 48, 2);  // the coin grows for 0.25 s, then flies 0.8 s
    EXPECT_NEAR(last.x, c.target.x, 0.01f);
    EXPECT_NEAR(last.y, c.target.y, 0.01f);
    EXPECT_EQ(console.chest_pops, c.pops);
    EXPECT_EQ(CanvasObjects(), 0u);
  }
}

TEST_F(EffectsFixture, CoinFrameSixteenIsFollowedByFrameOne) {
  std::vector<std::string> asked;
  vp.coins_sprite_cache = [&](std::string_view n) -> engine::Sprite* {
    asked.emplace_back(n);
    return nullptr;
  };
  auto* v = info.AddView<CoinsMoveComboView>(-1);
  v->tmwait = 0, v->curtmwait = 0, v->tmmove = 0.8f, v->curtmmove = 0, v->tmscale = 0.25f, v->curtmscale = 0;
  v->tmcoins = 0.01f, v->curtmcoins = 0, v->coins_index = 16, v->start_scale = {0.3f, 0.3f, 1};
  v->is_start_move = v->is_star1_move = v->is_star2_move = v->is_star3_move = v->custom_move = false;
  vp.Run(kDt);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(v->coins_index, 1);
  EXPECT_EQ(asked.front(), Velk::Utilites::WindowMgr::GetCoinsSpriteName(1));
}

// A plus card that adds three cards lands, releases them at 0, 0.5 and 1.0 s, counts down 2, 1 and
// none, then fades for a second; each deck card stays hidden until released and lands in its slot.
TEST_F(EffectsFixture, PlusCardReleasesItsCardsOneByOneIntoTheDeck) {
  std::vector<std::string> numbers;
  vp.sprite_cache = [&](std::string_view n) -> engine::Sprite* {
    if (n.rfind("CardPlusNumbers_", 0) == 0) numbers.emplace_back(n);
    return nullptr;
  };
  auto* p = info.AddView<ShowPlusCardView>(-1);
  p->state = 0, p->create_card_arr = {101, 102, 103}, p->curcount = 0, p->tmwaitmove = 0, p->curtmwaitmove = 0;
  p->tmmove = 0, p->curtmmove = 0, p->from = {0, 900}, p->field_card_id = -1, p->move_from_top = false;
  vp.Run(kDt);
  ASSERT_NE(Tr(p), nullptr);
  EXPECT_EQ(Order(Tr(p), "Body/Card"), 150);
  int landed = RunUntil([&] { return p->state == 1; });
  EXPECT_NEAR(landed, 29, 1);
  EXPECT_TRUE(HasSound(SoundName::plus5));
  auto& deck = info.GetViewTable<AddComboDeckCardView>();
  ASSERT_EQ(deck.Count(), 3);
  auto waiting = [&] {
    int n = 0;
    for (int i = 0; i < deck.Count(); ++i) n += deck.arr[i]->wait_action ? 1 : 0;
    return n;
  };
  EXPECT_EQ(waiting(), 2);  // the first leaves at once
  EXPECT_TRUE(HasSound(SoundName::plus5_1));
  EXPECT_NEAR(RunUntil([&] { return p->curcount == 2; }), 30, 1);
  EXPECT_NEAR(RunUntil([&] { return p->curcount == 3; }), 30, 1);
  EXPECT_EQ(p->state, 1);
  EXPECT_NEAR(RunUntil([&] { return p->state == 2; }), 30, 1);  // fades 0.5 s after the third release
  ASSERT_GE(numbers.size(), 3u);
  EXPECT_EQ(numbers[0], "CardPlusNumbers_3");
  EXPECT_EQ(numbers[1], "CardPlusNumbers_2");
  EXPECT_EQ(numbers[2], "CardPlusNumbers_1");
  int gone = RunUntil([&] { return !p->active; });
  EXPECT_NEAR(gone, 60, 1);
  // Every added card has landed by now and been given back to its card object at its slot.
  RunUntil([&] { return deck.Count() == 0; });
  EXPECT_EQ(deck.Count(), 0);
  for (int id : {101, 102, 103}) {
    CardView* cv = info.GetView<CardView>(id);
    ASSERT_NE(cv, nullptr);
    ASSERT_NE(Tr(cv), nullptr);
    EXPECT_TRUE(Tr(cv)->gameObject().activeSelf());
    EXPECT_NEAR(Pos(Tr(cv)).x, cv->init_x, 0.01f);
    EXPECT_NEAR(Pos(Tr(cv)).y, cv->init_y, 0.01f);
  }
  EXPECT_TRUE(errors.empty());
  // A record handed out again carries its last depth (the model never sets it): it still flies at
  // the order of flying cards, not 150 above its last one.
  auto* again = info.AddView<ShowPlusCardView>(-1);
  again->depth = 150;
  again->state = 0, again->create_card_arr = {104}, again->curcount = 0, again->tmwaitmove = 0;
  again->curtmwaitmove = 0, again->from = {0, 900}, again->field_card_id = -1, again->move_from_top = false;
  vp.Run(kDt);
  ASSERT_NE(Tr(again), nullptr);
  EXPECT_EQ(Order(Tr(again), "Body/Card"), 150);
}

TEST_F(EffectsFixture, DeckCardStaysHiddenUntilReleasedAndAWildOneSoundsOnLanding) {
  CardView* cv = AddCard(7, 300, -600, 0, 4, false, CardType::none, SuitType::none);
  WildCardView* wv = info.AddView<WildCardView>(8);
  wv->init_x = 200, wv->init_y = -600, wv->depth = 3;
  Frames(1);
  auto add = [&](int id, CardType card, engine::Vector2 slot) {
    auto* d = info.AddView<AddComboDeckCardView>(id);
    d->card = card, d->wait_action = true, d->from = {0, 0}, d->card_pos = slot, d->to = {slot.x, slot.y + 200};
    d->isdown = false, d->tmwait = 0, d->curtmwait = 0, d->tmmove = 0.8f, d->curtmmove = 0, d->field_card_id = 5;
    d->depth = 4;
    return d;
  };
  auto* plain = add(7, CardType::none, {300, -600});
  auto* wild = add(8, CardType::wild, {200, -600});
  Frames(20);
  EXPECT_FALSE(Tr(cv)->gameObject().activeSelf());
  EXPECT_FALSE(Tr(wv)->gameObject().activeSelf());
  vp.EnableLastAddComboDeck(5);  // the last waiting record of that field card goes first
  EXPECT_FALSE(wild->wait_action);
  EXPECT_TRUE(plain->wait_action);
  vp.Run(kDt);
  EXPECT_TRUE(Tr(wv)->gameObject().activeSelf());
  EXPECT_FALSE(Tr(cv)->gameObject().activeSelf());
  bool sounded = false;
  RunUntil([&] {
    sounded = sounded || HasSound(SoundName::wild);
    return !wild->active;
  });
  EXPECT_TRUE(sounded);
  EXPECT_NEAR(Pos(Tr(wv)).x, 200.0f, 0.01f);
  EXPECT_NEAR(Pos(Tr(wv)).y, -600.0f, 0.01f);
  EXPECT_EQ(Order(Tr(wv), "Body"), 1 + 4 * 5);  // back at its deck depth
}

TEST_F(EffectsFixture, WildCardHidesItsDeckCardFliesAndShowsItAgain) {
  WildCardView* wv = info.AddView<WildCardView>(9);
  wv->init_x = 250, wv->init_y = -620, wv->depth = 6, wv->is_up = false;
  Frames(1);
  auto* s = info.AddView<ShowWildCardView>(9);
  s->state = 0, s->card = CardType::wild, s->tmwaitmove = 0.2f, s->curtmwaitmove = 0, s->tmmove = 0, s->curtmmove = 0;
  s->move_from_top = true, s->from = {0, 0}, s->card_pos = {250, -620}, s->card_depth = 6, s->isdown = false;
  s->disable_deck_card = false, s->field_card_id = -1;
  vp.Run(kDt);
  EXPECT_FALSE(Tr(wv)->gameObject().activeSelf());
  EXPECT_EQ(Tr(s), nullptr);  // still waiting
  Frames(12);
  ASSERT_NE(Tr(s), nullptr);
  EXPECT_NEAR(s->from.y, 800.0f - info.GetTopAnchor() - 100.0f, 0.01f);
  bool purpl = false, wild = false;
  RunUntil([&] {
    purpl = purpl || HasSound(SoundName::purpl);
    wild = wild || HasSound(SoundName::wild);
    return !s->active;
  });
  EXPECT_TRUE(purpl);
  EXPECT_TRUE(wild);
  EXPECT_TRUE(Tr(wv)->gameObject().activeSelf());
  EXPECT_EQ(FieldObjects(), 1u);  // only the deck card: the flying card is gone
}

TEST_F(EffectsFixture, JackpotCardGrowsPaysAndFades) {
  auto* j = info.AddView<ShowJackpotCardView>(-1);
  j->state = 0, j->tmwaitmove = 0, j->curtmwaitmove = 0, j->tmmove = 0, j->curtmmove = 0, j->from = {0, -300};
  j->coins_count = 500, j->move_from_top = false, j->field_card_id = -1;
  vp.Run(kDt);
  ASSERT_NE(Tr(j), nullptr);
  EXPECT_TRUE(HasSound(SoundName::jackpotapper));
  EXPECT_EQ(Tr(j)->Find("Center/Text")->gameObject().GetComponent<engine::Text>()->text, "500");
  RunUntil([&] { return j->state == 2; });
  EXPECT_NEAR(Tr(j)->Find("Card")->localScale().x, 2.0f, 0.01f);
  EXPECT_NEAR(Anchored(j).y, 0.0f, 0.01f);
  EXPECT_EQ(info.GetViewTable<CoinsMoveComboWndView>().Count(), 5);
  ASSERT_EQ(info.GetViewTable<ConsoleCoinsChainView>().Count(), 1);
  EXPECT_EQ(info.GetViewTable<ConsoleCoinsChainView>().arr[0]->value, 500);
  EXPECT_EQ(info.GetViewTable<ConsoleChestAnimView>().Count(), 1);
  int frames = RunUntil([&] { return !j->active; });
  EXPECT_NEAR(frames, 120 + 90, 2);
}

// The bomb's counter: 2 and 1 are animator triggers, 0 blasts at the bomb's turned centre, drops the
// bomb object and holds the level end for a second; a bomb removed by play leaves splinters.
TEST_F(EffectsFixture, BombCounterBlastsAtZeroAndBreakLeavesSplinters) {
  struct Case {
    int newcount;
    bool blast;
    int frames_alive;
  };
  const Case cases[] = {{2, false, 1}, {1, false, 1}, {5, false, 1}, {0, true, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newcount);
    engine::SceneSystem::RunDestroy();
    auto* bomb = info.AddView<CardBombModifierView>(3);
    bomb->mod_type = CardModifier::bomb_9, bomb->init_x = 100, bomb->init_y = 200, bomb->init_angle = 90;
    bomb->is_up = true, bomb->depth = 2;
    Frames(1);
    Tr(bomb)->Find("Body")->SetLocalPosition({10, 0, 0});
    size_t base = FieldObjects();
    auto* r = info.AddView<CardBombChangeCount>(3);
    r->newcount = c.newcount;
    bool blast_sound = false;
    int frames = RunUntil([&] {
      blast_sound = blast_sound || HasSound(SoundName::bomb_blast);
      return !r->active;
    }, 200);
    EXPECT_NEAR(frames, c.frames_alive, 1);
    EXPECT_EQ(blast_sound, c.blast);
    EXPECT_EQ(info.GetViewTable<CardBombModifierView>().Count(), c.blast ? 0 : 1);
    if (c.blast) {
      EXPECT_EQ(FieldObjects(), base);  // the bomb out, the blast in
      bool at_centre = false;
      for (engine::Transform* ch : field_root->transform().children())
        at_centre = at_centre || (std::fabs(Pos(ch).x - 100.0f) < 0.01f && std::fabs(Pos(ch).y - 210.0f) < 0.01f);
      EXPECT_TRUE(at_centre);
    }
    info.ClearViewTables();
    vp.Run(kDt);
  }
  auto* bomb = info.AddView<CardBombModifierView>(4);
  bomb->mod_type = CardModifier::bomb_8, bomb->is_up = true, bomb->depth = 1;
  Frames(1);
  size_t base = FieldObjects();
  auto* br = info.AddView<CardBombModBreakView>(4);
  br->tmmove = 1.5f, br->curtmmove = 0;
  vp.Run(kDt);
  EXPECT_EQ(info.GetViewTable<CardBombModifierView>().Count(), 0);
  EXPECT_EQ(FieldObjects(), base);  // bomb out, splinters in
  int frames = RunUntil([&] { return !br->active; });
  EXPECT_NEAR(frames, 90, 1);
  EXPECT_EQ(FieldObjects(), base - 1);
  // Without its bomb object the record goes quietly.
  auto* lone = info.AddView<CardBombChangeCount>(42);
  lone->newcount = 0;
  vp.Run(kDt);
  EXPECT_FALSE(lone->active);
}

// After the bomb a field card drops by 0.5 x speed x t^2 from where it lay and spins; its modifiers
// follow it, and it turns over once each time its spin passes the edge-on angle.
TEST_F(EffectsFixture, BombLossDropsTheFieldCardsAndTheirModifiers) {
  CardView* cv = AddCard(1, 40, 300, 10, 5, true);
  auto* ice = info.AddView<CardIceModifierView>(1);
  ice->init_x = 40, ice->init_y = 300, ice->is_up = true, ice->depth = 5;
  Frames(1);
  auto* f = info.AddView<CardFallView>(1);
  f->init_card = CardType::c_7, f->init_suit = SuitType::clubs, f->init_angle = 10, f->init_up = true;
  f->tmwait = 0.05f, f->curtmwait = 0, f->curtmmove = 0, f->dir = 1, f->speed = 60, f->angle_speed = 3;
  f->cur_angle = 0;
  Frames(2);  // the start wait
  EXPECT_FLOAT_EQ(Pos(Tr(cv)).y, 300.0f);
  // 180 degrees of spin a second: edge-on (90) is passed after half a second.
  struct Probe {
    int frames;
    bool face_up;
  };
  const Probe probes[] = {{20, true}, {20, false}, {60, false}};
  for (const Probe& p : probes) {
    Frames(p.frames);
    SCOPED_TRACE(f->curtmmove);
    CardFallPose want = CardFallAt(300.0f, 60.0f, 3.0f, 1.0f, f->curtmmove);
    EXPECT_LT(want.y, 300.0f);
    EXPECT_NEAR(Pos(Tr(cv)).y, want.y, 0.01f);
    EXPECT_NEAR(Pos(Tr(cv)).x, 40.0f, 0.01f);
    EXPECT_NEAR(Pos(Tr(ice)).y, want.y, 0.01f);
    EXPECT_EQ(Tr(cv)->Find("Body/Suit")->gameObject().activeSelf(), p.face_up);
    EXPECT_EQ(Tr(ice)->gameObject().activeSelf(), p.face_up);
  }
  EXPECT_EQ(cv->init_card, CardType::c_7);
  EXPECT_TRUE(f->active);  // no end of its own
  // Removing the card's object ends the fall quietly.
  info.RemoveView<CardView>(1);
  vp.Run(kDt);
  EXPECT_FALSE(f->active);
}

TEST(CardFallTurn, TurnsOnceWhereTheSpinPassesEdgeOn) {
  struct Case {
    float dir, angle_speed;
    float first_turn;  // the spin (degrees) at the first turn
  };
  const Case cases[] = {{1, 3, 90}, {1, 6, 90}, {-1, 3, -270}, {-1, 6, -270}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir * c.angle_speed);
    float prev = 0.0f, first = 0.0f;
    int turns = 0;
    for (int frame = 1; frame <= 120; ++frame) {
      float cur = CardFallAt(0, 50, c.angle_speed, c.dir, frame / 60.0f).angle;
      if (CardFallCrossesTurn(prev, cur) && turns++ == 0) first = cur;
      prev = cur;
    }
    EXPECT_NEAR(first, c.first_turn, std::fabs(c.angle_speed) + 0.01f);
  }
  // A long frame steps over the window around 90 and still turns; standing still never does.
  EXPECT_TRUE(CardFallCrossesTurn(80.0f, 100.0f));
  EXPECT_FALSE(CardFallCrossesTurn(90.0f, 90.0f));
  EXPECT_FALSE(CardFallCrossesTurn(170.0f, -170.0f));
}

// Clearing the field while everything is in flight leaves no object of any effect behind.
TEST_F(EffectsFixture, FieldClearedMidAnimationLeavesNoObjectBehind) {
  AddCard(1, 0, 0, 0, 1, true);
  WildCardView* wv = info.AddView<WildCardView>(9);
  wv->init_x = 250, wv->init_y = -620, wv->depth = 6;
  auto* bomb = info.AddView<CardBombModifierView>(1);
  bomb->mod_type = CardModifier::bomb_9, bomb->is_up = true, bomb->depth = 1;
  Frames(1);
  auto* p = info.AddView<ShowPlusCardView>(-1);
  p->state = 0, p->create_card_arr = {101, 102}, p->curcount = 0, p->tmwaitmove = 0, p->curtmwaitmove = 0;
  p->from = {0, 900}, p->field_card_id = -1, p->move_from_top = false;
  auto* s = info.AddView<ShowWildCardView>(9);
  s->state = 0, s->card = CardType::wild, s->tmwaitmove = 0, s->curtmwaitmove = 0, s->move_from_top = false;
  s->from = {0, 900}, s->card_pos = {250, -620}, s->card_depth = 6, s->isdown = false, s->disable_deck_card = false;
  s->field_card_id = -1;
  auto* j = info.AddView<ShowJackpotCardView>(-1);
  j->state = 0, j->tmwaitmove = 0, j->curtmwaitmove = 0, j->from = {0, -300}, j->coins_count = 5;
  j->move_from_top = false, j->field_card_id = -1;
  auto* chip = info.AddView<FieldCoinsChainView>(1);
  chip->value = 3, chip->tmwait = 0, chip->curtmwait = 0;
  auto* suit = info.AddView<FlyComboSuitView>(1);
  suit->suit_type = SuitType::clubs, suit->tmwait = 0, suit->curtmwait = 0, suit->tmmove = 0.5f, suit->curtmmove = 0;
  suit->iswait_end = false, suit->combo_count = 3, suit->point_count = 1;
  info.CreateComboCoinsView(0.0f, true, false, false, false);
  info.CreateComboCoinsWnd(0, 0, 0);
  auto* br = info.AddView<CardBombModBreakView>(1);
  br->tmmove = 1.5f, br->curtmmove = 0;
  auto* fall = info.AddView<CardFallView>(1);
  fall->tmwait = 0, fall->curtmwait = 0, fall->speed = 50, fall->angle_speed = 3, fall->dir = 1;
  auto* bot = info.AddView<BotCardTapView>(1);
  bot->pos = {0, 0}, bot->tmmove = 0.5f, bot->curtmmove = 0;
  Frames(20);
  EXPECT_GT(CanvasObjects(), 5u);
  info.ClearViewTables();
  vp.Run(kDt);
  EXPECT_EQ(CanvasObjects(), 0u);
  EXPECT_EQ(FieldObjects(), 0u);
  EXPECT_EQ(vp.BindingCount(), 0u);
}

// A record whose object is missing is logged (where the runner has a message) and dropped; none
// touches an object it does not have.
TEST_F(EffectsFixture, RecordsWithoutTheirObjectsAreDropped) {
  auto* deck = info.AddView<AddComboDeckCardView>(50);
  deck->card = CardType::c_3, deck->wait_action = false;
  auto* wild = info.AddView<ShowWildCardView>(51);
  wild->card = CardType::wild, wild->disable_deck_card = false;
  auto* jack = info.AddView<AddJackpotComboView>(52);
  auto* fall = info.AddView<CardFallView>(53);
  fall->tmwait = 0, fall->curtmwait = 0;
  auto* br = info.AddView<CardBombModBreakView>(54);
  vp.Run(kDt);
  for (const BaseView* r : std::initializer_list<const BaseView*>{deck, wild, jack, fall, br}) EXPECT_FALSE(r->active);
  EXPECT_TRUE(Logged("cant find CardView RunAddComboDeck"));
  EXPECT_TRUE(Logged("cant find CardView RunWildCardView"));
  EXPECT_EQ(FieldObjects(), 0u);
}

// A wild card appended in the same frame as its deck card waits for the card's object rather than
// being dropped.
TEST_F(EffectsFixture, WildCardWaitsForADeckCardObjectMadeNextFrame) {
  WildCardView* wv = info.AddView<WildCardView>(9);
  wv->init_x = 250, wv->init_y = -620, wv->depth = 6;
  info.GetViewTable<WildCardView>().SetChanged(false);  // as if appended after this frame's first step
  auto* s = info.AddView<ShowWildCardView>(9);
  s->card = CardType::wild, s->tmwaitmove = 1, s->curtmwaitmove = 0, s->disable_deck_card = false, s->state = 0;
  vp.Run(kDt);
  EXPECT_TRUE(s->active);
  EXPECT_FALSE(s->disable_deck_card);
  info.GetViewTable<WildCardView>().SetChanged(true);
  vp.Run(kDt);
  EXPECT_TRUE(s->disable_deck_card);
  EXPECT_FALSE(Tr(wv)->gameObject().activeSelf());
  EXPECT_TRUE(errors.empty());
}

TEST_F(EffectsFixture, EditorInfoRefreshesOnceForAnyNumberOfRecords) {
  info.CreateEditorUpdateInfoView();
  info.CreateEditorUpdateInfoView();
  vp.Run(kDt);
  EXPECT_EQ(console.editor_refreshes, 1);
  EXPECT_EQ(info.GetViewTable<EditorUpdateInfoView>().Count(), 0);
  vp.Run(kDt);
  EXPECT_EQ(console.editor_refreshes, 1);
}

TEST_F(EffectsFixture, BotTapWaitHoldsTheBotForItsTime) {
  auto* w = info.AddView<BotTapWait>(-1);
  w->tmmove = 1.2f, w->curtmmove = 0;
  EXPECT_NEAR(RunUntil([&] { return !w->active; }), 72, 1);
}

TEST_F(EffectsFixture, HelpersOfTheEffects) {
  struct Key {
    const char* key;
    int step;
  };
  const Key keys[] = {{"tips003", 2}, {"tips008", 9}, {"tips013", 16}, {"tips014", 0}, {"", 0}};
  for (const Key& k : keys) EXPECT_EQ(ViewChildProcessing::GetTutorilByTipsBaloonKey(k.key), k.step) << k.key;
  EXPECT_FLOAT_EQ(ViewChildProcessing::GetWildCardX(), 370.4f);
  EXPECT_FLOAT_EQ(vp.GetTopAnchorY(), 800.0f - info.GetTopAnchor());
  auto* next = info.AddView<ComboNextView>(-1);
  next->combo_id = 4, next->tmwait = 0.5f, next->curtmwait = 0.2f;
  EXPECT_TRUE(vp.IsComboNextExists(4));
  EXPECT_FALSE(vp.IsComboNextExists(5));
  next->curtmwait = 0.5f;
  EXPECT_FALSE(vp.IsComboNextExists(4));
  // No release for another field card's deck cards.
  auto* d = info.AddView<AddComboDeckCardView>(60);
  d->wait_action = true, d->field_card_id = 2;
  vp.EnableLastAddComboDeck(3);
  EXPECT_TRUE(d->wait_action);
}

// An undo that empties the deck-card table while a card is still hidden or rising shows the card
// again in its slot at its deck depth, rather than leaving it invisible.
TEST_F(EffectsFixture, DeckCardCutShortIsShownInItsSlot) {
  CardView* cv = AddCard(7, 300, -600, 0, 4, false, CardType::none, SuitType::none);
  Frames(1);
  for (bool released : {false, true}) {
    SCOPED_TRACE(released);
    auto* d = info.AddView<AddComboDeckCardView>(7);
    d->card = CardType::none, d->wait_action = !released, d->from = {0, 0}, d->card_pos = {300, -600};
    d->to = {300, -400}, d->isdown = false, d->tmwait = 0, d->curtmwait = 0, d->tmmove = 0.8f, d->curtmmove = 0;
    d->field_card_id = 5, d->depth = 4;
    Frames(10);
    EXPECT_EQ(Order(Tr(cv), "Body"), 154);
    EXPECT_EQ(Tr(cv)->gameObject().activeSelf(), released);
    info.ClearViewTable<AddComboDeckCardView>();
    vp.Run(kDt);
    EXPECT_TRUE(Tr(cv)->gameObject().activeSelf());
    EXPECT_NEAR(Pos(Tr(cv)).x, 300.0f, 0.01f);
    EXPECT_NEAR(Pos(Tr(cv)).y, -600.0f, 0.01f);
    EXPECT_EQ(Order(Tr(cv), "Body"), 20);
  }
  // The card's own removal with it leaves nothing behind.
  auto* d = info.AddView<AddComboDeckCardView>(7);
  d->card = CardType::none, d->wait_action = true, d->depth = 4;
  vp.Run(kDt);
  info.ClearViewTables();
  vp.Run(kDt);
  EXPECT_EQ(FieldObjects(), 0u);
}

// The ice and rabbit flights leave the screen by twice the camera's extent: the field camera's size
// as it is now (a taller screen has a larger one), not a fixed value.
TEST_F(EffectsFixture, TheCameraExtentIsTheFieldCamerasSizeNow) {
  EXPECT_FLOAT_EQ(vp.GetCameraYExtent(), 800.0f);  // without a world: the configured extent
  engine::ecs::World w;
  vp.Initialize(w);
  EXPECT_FLOAT_EQ(vp.GetCameraYExtent(), 0.0f);  // no camera record
  auto* cam = engine::GameObject::Create("Camera2d")->AddComponent<engine::Camera>();
  cam->orthographicSize = 1037.0f;
  w.Add<CameraComponent>(w.NewEntity())->camera2d = cam;
  w.ProcessDelayedUpdates();
  EXPECT_FLOAT_EQ(vp.GetCameraYExtent(), 1037.0f);
  cam->orthographicSize = 900.0f;
  EXPECT_FLOAT_EQ(vp.GetCameraYExtent(), 900.0f);
}

// The top anchor follows the field camera's record; a screen size change puts the hand and deck cards
// back on their row once, and only cards off the field.
TEST_F(EffectsFixture, TopAnchorAndScreenCheckFollowTheCameraRecord) {
  engine::ecs::World w;
  vp.Initialize(w);
  EXPECT_FLOAT_EQ(vp.GetTopAnchorY(), 1.0f);  // no camera record
  auto* cam_go = engine::GameObject::Create("Camera2d");
  auto* cam = cam_go->AddComponent<engine::Camera>();
  cam->orthographicSize = 900.0f;
  w.Add<CameraComponent>(w.NewEntity())->camera2d = cam;
  w.ProcessDelayedUpdates();
  EXPECT_FLOAT_EQ(vp.GetTopAnchorY(), 900.0f - info.GetTopAnchor());

  CardView* hand = AddCard(1, 100, -700, 0, 1, true);
  hand->init_place = StartCardPlace::hand;
  CardView* field_card = AddCard(2, 0, 200, 0, 2, true);
  Frames(1);
  const int32_t w0 = engine::Screen::width(), h0 = engine::Screen::height();
  auto nudge = [&] {
    Tr(hand)->SetLocalPosition({5, 5, 0});
    Tr(field_card)->SetLocalPosition({6, 6, 0});
  };
  nudge();
  engine::Screen::SetSize(w0 + 10, h0 + 20);
  vp.CheckCardPos();
  EXPECT_NEAR(Pos(Tr(hand)).x, 100.0f, 0.01f);
  EXPECT_NEAR(Pos(Tr(hand)).y, -700.0f, 0.01f);
  EXPECT_NEAR(Pos(Tr(field_card)).x, 6.0f, 0.01f);  // field cards keep their place
  EXPECT_EQ(vp.scrWidth, w0 + 10);
  EXPECT_EQ(vp.scrHeigth, h0 + 20);
  nudge();
  vp.CheckCardPos();  // same size: nothing
  EXPECT_NEAR(Pos(Tr(hand)).x, 5.0f, 0.01f);
  engine::Screen::SetSize(w0, h0);
}

// The game's own templates carry every child the effects read: played with them, a plus card, a
// jackpot card, the coin flights, the chip, a suit icon, the bomb and the bot mark log no error, show
// their numbers, and leave nothing behind when the field is cleared.
TEST_F(EffectsFixture, TheGamesTemplatesCarryWhatTheEffectsRead) {
  engine::Resources::SetRoot(std::string(CARDGAME_SOURCE_DIR) + "/resources");
  auto load = [](const char* path) {
    const engine::GameObject* g = engine::Resources::Load<engine::GameObject>(path);
    EXPECT_NE(g, nullptr) << path;
    return g;
  };
  ViewTemplates real = t;  // the card and modifier objects stay the fixture's
  real.bombsplinterobj = load("Field/FX/BombSplinters");
  real.bomb_splinterobj = load("Field/FX/BombBlast");
  real.flypluscardobj = load("Field/CardFly/ComboCardPlus");
  real.flywildcardobj = load("Field/CardFly/ComboCardWild");
  real.flycoinobj = load("Windows/Element/MainPanel/FlyCoins_Coin");
  real.flyjackpotcardobj = load("Windows/Element/Jackpot/Jackpot");
  real.bot_clickobj = load("Field/FX/F_BotClick");
  real.coins_cardobj = load("Windows/Element/GameConsole/CoinsCard");
  real.fly_suitobj = load("Windows/Element/GameConsole/FlyComboSuit");
  for (const char* p : {"Windows/Element/GameConsole/ComboCompleteParticles", "Windows/Element/GameConsole/ComboParticles",
                        "Windows/Element/GameConsole/WildCardParticle"})
    load(p);
  vp.BindField(&info, &field_root->transform(), real, &canvas_root->transform());
  std::vector<std::string> asked;
  vp.sprite_cache = [&](std::string_view n) -> engine::Sprite* {
    asked.emplace_back(n);
    return nullptr;
  };

  auto* p = info.AddView<ShowPlusCardView>(-1);
  p->state = 0, p->create_card_arr = {201, 202}, p->curcount = 0, p->tmwaitmove = 0, p->curtmwaitmove = 0;
  p->from = {0, 900}, p->field_card_id = -1, p->move_from_top = true;
  auto* j = info.AddView<ShowJackpotCardView>(-1);
  j->state = 0, j->tmwaitmove = 0, j->curtmwaitmove = 0, j->from = {0, -300}, j->coins_count = 500;
  j->move_from_top = false, j->field_card_id = -1;
  auto* chip = info.AddView<FieldCoinsChainView>(1);
  chip->value = 25, chip->tmwait = 0, chip->curtmwait = 0;
  auto* suit = info.AddView<FlyComboSuitView>(1);
  suit->suit_type = SuitType::heart, suit->tmwait = 0, suit->curtmwait = 0, suit->tmmove = 0.5f, suit->curtmmove = 0;
  suit->iswait_end = false, suit->combo_count = 3, suit->point_count = 1;
  info.CreateComboCoinsView(0.0f, false, true, false, false);
  info.CreateComboCoinsWnd(0, 0, 0);
  auto* bomb = info.AddView<CardBombModifierView>(3);
  bomb->mod_type = CardModifier::bomb_7, bomb->is_up = true, bomb->depth = 1;
  auto* bot = info.AddView<BotCardTapView>(1);
  bot->pos = {0, 0}, bot->tmmove = 0.5f, bot->curtmmove = 0;
  vp.Run(kDt);
  auto* blast = info.AddView<CardBombChangeCount>(3);
  blast->newcount = 0;
  Frames(2);
  EXPECT_EQ(Tr(j)->Find("Center/Text")->gameObject().GetComponent<engine::Text>()->text, "500");
  EXPECT_EQ(Tr(chip)->Find("Card/Text")->gameObject().GetComponent<engine::Text>()->text, "25");
  EXPECT_NE(std::find(asked.begin(), asked.end(), "CardPlusNumbers_2"), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), "BonusNumbers_0"), asked.end());
  EXPECT_EQ(info.GetViewTable<CardBombModifierView>().Count(), 0);
  Frames(120);
  EXPECT_TRUE(errors.empty()) << errors.front();
  info.ClearViewTables();
  vp.Run(kDt);
  EXPECT_EQ(CanvasObjects(), 0u);
  EXPECT_EQ(vp.BindingCount(), 0u);
}
