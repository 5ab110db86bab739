// Building a field from a level record, its tables, and the level-start deal.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <set>
#include <type_traits>
#include <vector>

#include "FieldTestLevel.h"
#include "engine/core/Log.h"

using namespace fieldtest;

namespace {

using CT = CardType;
using ST = SuitType;

// Table membership is decided at compile time: a view type qualifies by being registered, and
// Cell, which is no view, does not.
static_assert(GameFieldInfo::IsViewTable<CardView> && GameFieldInfo::IsViewTable<StreakItemCheckView>);
static_assert(!GameFieldInfo::IsViewTable<Cell>);
// The requires expression turns a rejected GetViewTable call into false, so the rejection can be
// asserted. This works while GetViewTable refuses the type in its constraints; an error inside its
// body would break the build of this test instead.
template <class T>
concept HasViewTable = requires(GameFieldInfo& f) { f.template GetViewTable<T>(); };
static_assert(HasViewTable<CardView>);
static_assert(!HasViewTable<Cell>, "an unregistered table does not compile");
// These totals change with each table added or removed, so registering a view means updating the
// number here.
static_assert(std::tuple_size_v<GameFieldInfo::ViewTables> == 106);
static_assert(std::tuple_size_v<GameFieldInfo::UndoTables> == 12);

// udcto is an exclusive upper end: 3 to 5 yields 3 or 4. When both ends are equal the draw is that
// number, 3, and not an empty range. Forty seeds are tried so that both values turn up.
TEST(Setup, PlannedDeckDrawsComeFromTheRange) {
  Level level = Level().Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f);
  level.data.udc = 3;
  level.data.udcto = 3;
  EXPECT_EQ(Play(level)->use_deck_count, 3);
  level.data.udcto = 5;
  std::set<int32_t> seen;
  for (int32_t seed = 1; seed <= 40; ++seed) seen.insert(Play(level, TestConfig(), seed)->use_deck_count);
  EXPECT_EQ(seen, (std::set<int32_t>{3, 4}));
}

// GetTipsArr returns the steps in force, while GetData returns the record to be saved. With streak
// tips on, the first holds a substitute step numbered -3 and the second still holds step 7.
TEST(Setup, StreakTipsReplaceTheStepsInForceButNotTheLevelsOwn) {
  Level level = Level().Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f);
  GameTipsWrapData step;
  step.num = 7;
  level.data.tarr = std::vector<GameTipsWrapData>{step};
  auto cfg = TestConfig();
  cfg.streak_tips_enabled = true;
  auto f = Play(level, cfg);
  ASSERT_EQ(f->GetTipsArr().size(), 1u);
  EXPECT_EQ(f->GetTipsArr()[0].num, -3);
  // A level saved back keeps the designer's steps.
  GameWrapData saved = f->GetData();
  ASSERT_TRUE(saved.tarr.has_value());
  ASSERT_EQ(saved.tarr->size(), 1u);
  EXPECT_EQ((*saved.tarr)[0].num, 7);

  // A level without steps gets no substitute either, even with the option on, and its record stays
  // without the key.
  level.data.tarr.reset();
  auto g = Play(level, cfg);
  EXPECT_TRUE(g->GetTipsArr().empty());
  EXPECT_FALSE(g->GetData().tarr.has_value());

  // With the option off, the level's own step is the one in force.
  cfg.streak_tips_enabled = false;
  level.data.tarr = std::vector<GameTipsWrapData>{step};
  EXPECT_EQ(Play(level, cfg)->GetTipsArr()[0].num, 7);
}

// The stored width 50 and size 300 differ from the expected 120 and 800 on purpose, so reading
// them from the record would fail the test. The cards are listed with ids 7, 3, 4 and 10, so the
// largest id cannot be taken from the first card.
TEST(Setup, IdsSizesAndThePiles) {
  Level level = Level().Field(7, CT::c_9, ST::heart, 0.0f).Hand(3, CT::c_2).Hand(4, CT::c_5);
  level.data.cw = 50.0f;
  level.data.cs = 300.0f;
  level.data.carr.push_back(level.data.carr[0]);
  level.data.carr.back().id = 10;  // the largest id
  level.data.carr.back().x = 300.0f;
  engine::LogCapture log;
  auto f = Play(level);
  EXPECT_EQ(f->CreateNewCardIdArr(1)[0], 12);  // largest id + 2
  EXPECT_FLOAT_EQ(f->card_width, 120.0f);      // the stored sizes are not used
  EXPECT_FLOAT_EQ(f->cam_size, 800.0f);
  // With a cam_size of 800 the bottom row lies at 643.7.
  EXPECT_FLOAT_EQ(f->correct_bottom_y, 800.0f - 156.3f);
  // Only the first hand card is dealt; the second stays face up and plays no part.
  ASSERT_EQ(f->hand_card_arr.Count(), 1);
  EXPECT_EQ(f->GetUpHandCard()->card_id, 3);
  EXPECT_TRUE(f->GetCard(4)->is_up);
  // Tapping the spare hand card must neither count as a move nor log an error.
  f->OnCardTap(4);
  EXPECT_EQ(f->user_move_index, 0);
  EXPECT_TRUE(log.Errors().empty());

  // A level without a hand card is legal: GetUpHandCard returns null, which callers have to
  // expect.
  auto g = Play(Level().Field(2, CT::c_9, ST::heart, 0.0f));
  EXPECT_EQ(g->GetUpHandCard(), nullptr);
}

// Two cards share id 4. The build goes on, logs one error that names the id, and keeps the list
// order, so a lookup by id finds c_9 and not c_8.
TEST(Setup, DuplicateIdsAreLoggedById) {
  Level level = Level().Hand(1, CT::c_2).Field(4, CT::c_9, ST::heart, 0.0f).Field(4, CT::c_8, ST::heart, 300.0f);
  // The capture has to exist before Play, because the error is logged while the field is being
  // built.
  engine::LogCapture log;
  auto f = Play(level);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("id=4"), std::string::npos);
  EXPECT_EQ(f->GetCard(4)->card, CT::c_9);  // the queries see the first
}

// A null record is logged and replaced by a default field of 18 cards, 15 of them in the deck and
// card 3 in the hand. originaldata is set as well, so this field can be restarted like any other.
TEST(Setup, MissingLevelBuildsTheDefaultField) {
  GameFieldInfo f;
  engine::LogCapture log;
  f.CreateField(std::shared_ptr<GameWrapData>(), FieldMode::play);
  EXPECT_TRUE(log.Contains("GameFieldInfo CreateField data is null"));
  EXPECT_EQ(f.cardarr.Count(), 18);
  EXPECT_EQ(f.last_card_id, 18);
  EXPECT_EQ(f.GetUpHandCard()->card_id, 3);
  EXPECT_EQ(f.GetDeckCardCount(), 15);
  ASSERT_NE(f.originaldata, nullptr);

  // RestartField rebuilds from originaldata. With that pointer gone it has to report the fact
  // instead of dereferencing it.
  f.originaldata.reset();
  log.Clear();
  f.RestartField();
  EXPECT_TRUE(log.Contains("GameFieldInfo: RestartField original data is null"));
}

// Deck ids 10 to 29 take slots 0 to 19. Each slot of the fan lies 12 further left, from -150 to
// -162 and so on, until the places run out. Depth keeps falling by one past that point, 1, 0, -1
// for slots 17 to 19, so stacked cards still have a definite order.
TEST(Setup, DeckSlotsBeyondTheFanShareAPlace) {
  Level level = Level().Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f).Deck(10, std::vector<CT>(20, CT::c_3));
  auto f = Play(level);
  const Cell* s17 = f->GetCard(27);
  const Cell* s19 = f->GetCard(29);
  EXPECT_FLOAT_EQ(s17->x, s19->x);
  EXPECT_EQ(f->GetCard(27)->depth, 1);
  EXPECT_EQ(f->GetCard(28)->depth, 0);
  EXPECT_EQ(s19->depth, -1);
  EXPECT_FLOAT_EQ(f->GetCard(10)->x, -150.0f);
  EXPECT_FLOAT_EQ(f->GetCard(11)->x, -162.0f);
  EXPECT_FALSE(f->GetCard(10)->is_up);
}

// Undo is a way of building, not a lasting mode. The field ends up in edit, no snapshot is added,
// and originaldata still points to the record of the first build, although another record was
// passed in.
TEST(Setup, UndoModeRebuildsIntoEditAndKeepsTheSnapshots) {
  Level level = Level().Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f);
  GameFieldInfo f;
  auto first = std::make_shared<GameWrapData>(level.data);
  f.CreateField(first, FieldMode::edit);
  ASSERT_EQ(f.data_change_save_array.size(), 1u);
  EXPECT_EQ(Count<FieldBoundsView>(f), 4);
  f.CreateField(level.data, FieldMode::undo);
  EXPECT_EQ(f.field_mode, FieldMode::edit);
  EXPECT_EQ(f.data_change_save_array.size(), 1u);
  EXPECT_EQ(f.originaldata, first);
  f.CreateField(level.data, FieldMode::edit);
  EXPECT_EQ(f.data_change_save_array.size(), 1u);  // a new edit starts the history again
}

TEST(Views, CardAndModifierObjectsByKind) {
  auto f = Play(Level()
                    .Hand(1, CT::c_2)
                    .Field(2, CT::plus_4, ST::none, -400.0f)
                    .Field(3, CT::wild_red, ST::none, -200.0f)
                    .Field(4, CT::none, ST::none, 0.0f, 0.0f, 1, CardModifier::ice)
                    .Field(5, CT::jackpot_1000, ST::none, 200.0f, 0.0f, 1, CardModifier::bomb_8)
                    .Field(6, CT::rabbit, ST::none, 400.0f));
  // The number of a plus kind is copied into its view, so plus_4 shows 4.
  PlusCardView* plus = f->GetView<PlusCardView>(2);
  ASSERT_NE(plus, nullptr);
  EXPECT_EQ(plus->cardcount, 4);
  EXPECT_NE(f->GetView<CardView>(3), nullptr);
  ASSERT_NE(f->GetView<CardView>(1), nullptr);
  EXPECT_EQ(f->GetView<CardView>(1)->init_place, StartCardPlace::hand);
  EXPECT_NE(f->GetView<JackpotCardView>(5), nullptr);
  EXPECT_NE(f->GetView<CardRabbitView>(6), nullptr);
  EXPECT_NE(f->GetView<CardIceModifierView>(4), nullptr);
  EXPECT_EQ(f->GetView<CardBombModifierView>(5)->mod_type, CardModifier::bomb_8);
  // The sum over the five modifier tables is 2, for the ice on card 4 and the bomb on card 5. No
  // card gets a second modifier view and cards without a modifier get none.
  EXPECT_EQ(Count<CardIceModifierView>(*f) + Count<CardBombModifierView>(*f) + Count<CardCoinsModifierView>(*f) +
                Count<CardUpDownModifierView>(*f) + Count<CardColorIceModifierView>(*f),
            2);
  // GetCardView finds the view of a card whatever table its kind uses, here the jackpot table.
  EXPECT_EQ(f->GetCardView(5), f->GetView<JackpotCardView>(5));
  // The hand card asks for the real bottom row.
  EXPECT_NE(f->GetView<CorrectBottomView>(1), nullptr);
  EXPECT_EQ(f->GetView<CorrectBottomView>(2), nullptr);
}

// ClearViews drops the records that carry the given card id. Booster records belong to no card and
// stay, as does the view of card 1; ClearViewTables is what removes them too.
TEST(Views, ClearingACardsViewsLeavesRecordsOfNoCard) {
  auto f = Play(Level().Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f).Deck(10, {CT::c_5}));
  const int32_t boosters = Count<EnableBoosterView>(*f);
  // Without at least one booster record, the equality below would hold for nothing.
  ASSERT_GT(boosters, 0);
  f->ClearViews(2);
  EXPECT_EQ(f->GetView<CardView>(2), nullptr);
  EXPECT_NE(f->GetView<CardView>(1), nullptr);
  EXPECT_EQ(Count<EnableBoosterView>(*f), boosters);
  f->ClearViewTables();
  EXPECT_EQ(Count<CardView>(*f), 0);
  EXPECT_EQ(Count<EnableBoosterView>(*f), 0);
}

// Emptying every table visits only the tables written since the last emptying: the first, a
// middle and the last registered tables, one emptied on its own in between and written again.
TEST(Views, EmptyingAllTablesReachesEveryWrittenTable) {
  auto f = Play(Level().Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f));
  // Building the field has already written to tables, so they are emptied first and the rounds
  // start from a known state.
  f->ClearViewTables();
  // The second round shows that emptying also resets the notes of which tables were written: a
  // table emptied once has to be noted again at its next record.
  for (int32_t round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    f->AddView<CardView>(2);
    f->AddView<BotCardTapView>(2);
    f->AddView<StreakItemCheckView>(-1);
    // Emptying one table on its own must not leave it looking already noted or already empty; the
    // record added next has to be found by ClearViewTables.
    f->ClearViewTable<BotCardTapView>();
    f->AddView<BotCardTapView>(1);
    f->ClearViewTables();
    EXPECT_EQ(Count<CardView>(*f), 0);
    EXPECT_EQ(Count<BotCardTapView>(*f), 0);
    EXPECT_EQ(Count<StreakItemCheckView>(*f), 0);
  }
}

// The start runs in three calls, each checked in turn: field cards fly in, then the deck with the
// hand card under it, then the hand card goes to its place while the field cards turn over. The
// time returned by the first call is passed to the second as its starting point.
TEST(Deal, FieldThenDeckThenTheHandCard) {
  Level level = Level().Hand(1, CT::c_2);
  // Cards 2 to 6 form the upper row and 7 to 11 the lower, in the same five columns, so dealing by
  // column gives 2, 7, 3, 8 and so on, unlike the list order.
  for (int32_t i = 0; i < 10; ++i)
    level.Field(2 + i, CT::c_9, ST::heart, -450.0f + 150.0f * static_cast<float>(i % 5), i < 5 ? 300.0f : -300.0f,
                1);
  level.Deck(20, std::vector<CT>(15, CT::c_3));
  auto f = Play(level);

  const float field_time = f->CreateShowFieldMoveView(0.0f);
  // Ten cards at 0.06 s each plus one flight of 0.25 s: 0.6 + 0.25 = 0.85.
  EXPECT_FLOAT_EQ(field_time, 0.85f);
  auto& fm = f->GetViewTable<ShowFieldMoveView>();
  ASSERT_EQ(fm.Count(), 10);
  // Left to right, at equal x top to bottom.
  EXPECT_EQ(fm.arr[0]->card_id, 2);
  EXPECT_EQ(fm.arr[1]->card_id, 7);
  EXPECT_FLOAT_EQ(fm.arr[1]->tmwait, 0.06f);
  EXPECT_FLOAT_EQ(fm.arr[0]->from.y, f->correct_bottom_y - 350.0f);
  EXPECT_FLOAT_EQ(fm.arr[0]->tmmove, 0.25f);

  const float deck_time = f->CreateShowDeckMoveView(field_time);
  // Sixteen cards move, the 15 of the deck and the hand card, so this is 0.96 + 0.25 = 1.21 s. It
  // is a length and leaves out field_time, whereas the waits of the records below include it.
  EXPECT_FLOAT_EQ(deck_time, 0.06f * 16.0f + 0.25f);
  ShowDeckMoveView* hand = f->GetView<ShowDeckMoveView>(1);
  ASSERT_NE(hand, nullptr);
  EXPECT_FLOAT_EQ(hand->to.x, f->GetDeckCardPos(15).x);  // the farthest slot
  EXPECT_FLOAT_EQ(hand->tmwait, field_time + 0.06f);    // and it lands first
  // The usual deck depth for slot 15: with 17 as max_deck_card, 17 + 1 - 15 = 3.
  EXPECT_EQ(hand->depth, f->max_deck_card + 1 - 15);
  // Card 20 is the top of the deck and starts last, 16 steps after the field: 0.85 + 0.96 = 1.81
  // s. Dealing from the far slot to the near one lays each card over the previous ones.
  EXPECT_FLOAT_EQ(f->GetView<ShowDeckMoveView>(20)->tmwait, field_time + 0.06f * 16.0f);
  EXPECT_FLOAT_EQ(hand->max_y, 8.0f * 91.0f);

  f->MoveInitHandCardToHand();
  MoveDeckHandView* fly = f->GetView<MoveDeckHandView>(1);
  ASSERT_NE(fly, nullptr);
  EXPECT_FLOAT_EQ(fly->tmmove, 0.4f);
  // The flight to the hand starts at slot 0, although the deal above put this card at slot 15.
  EXPECT_FLOAT_EQ(fly->from_pos.x, f->GetDeckCardPos(0).x);
  EXPECT_EQ(fly->depth, 0);
  // The cell already has its final position when the flight is created; the view record alone
  // carries the movement.
  EXPECT_FLOAT_EQ(f->GetCard(1)->y, f->correct_bottom_y);
  EXPECT_EQ(Count<MoveCardView>(*f), 15);
  auto& flips = f->GetViewTable<CardChangeView>();
  ASSERT_EQ(flips.Count(), 10);
  EXPECT_TRUE(flips.arr[0]->is_up_sound);
  EXPECT_FLOAT_EQ(flips.arr[0]->tmmove, 0.12f);
  // The turns start 0.3 s after the call and follow each other at 0.06 s, so the fourth waits 0.48
  // s.
  EXPECT_FLOAT_EQ(flips.arr[3]->tmwait, 0.3f + 0.06f * 3.0f);
}

// ---- Rebuilding a level: the kept layout ----

// Three overlapping layers with a turned card, a card at angle -0, ice and coins, a jackpot and a
// wild card, a deck of 12 and the hand card: ranks left to the generator.
GameWrapData LayeredLevel() {
  // The layout gives ids 1 to 27 to the field, nine to a layer, 28 to the hand and 29 to 40 to the
  // deck. The cases below address cards by index in carr, which is the id minus one.
  Level l;
  int32_t id = 1;
  for (int32_t layer = 0; layer < 3; ++layer)
    for (int32_t k = 0; k < 9; ++k) {
      // The wild card is index 2 and the jackpot index 13, which the rebuild cases move.
      const CT kind = layer == 1 && k == 4 ? CT::jackpot : layer == 0 && k == 2 ? CT::wild : CT::none;
      // Positions 1 and 5 of each layer carry a modifier: coins in layers 0 and 2, ice in layer 1.
      const auto mod = kind == CT::none && k % 4 == 1 ? (layer % 2 ? CardModifier::ice : CardModifier::coins)
                                                      : CardModifier::none;
      // Index 21 is the turned card and index 9 the one at -0. The two zeros compare equal as
      // floats but differ in their bits, which is why one case swaps them.
      const float angle = layer == 2 && k == 3 ? 15.0f : layer == 1 && k == 0 ? -0.0f : 0.0f;
      // Steps of 135 by 210 leave gaps between upright cards of 120 by 182 in one layer. The shift
      // of 60 each way per layer makes the layers overlap, so moving a card or changing its depth
      // can change what covers what.
      l.Add(id++, StartCardPlace::field, kind, ST::none, -270.0f + 135.0f * static_cast<float>(k % 3) + 60.0f * static_cast<float>(layer),
            300.0f - 210.0f * static_cast<float>(k / 3) - 60.0f * static_cast<float>(layer), layer + 1, mod, angle);
    }
  l.Add(id++, StartCardPlace::hand, CT::none, ST::none, 0.0f, 643.7f, 0);
  for (int32_t i = 0; i < 12; ++i) l.Add(id++, StartCardPlace::add_deck, CT::none, ST::none, 0.0f, 0.0f, 100 - i);
  return l.data;
}

GameFieldInfo::Config RebuildConfig() {
  GameFieldInfo::Config cfg = TestConfig();
  cfg.combo_enabled = true;
  cfg.coins_combo_add_gold_200 = 200;
  cfg.total_level_coins = 1000;
  // The bot alone drives these games and no presentation runs to finish a waiting view.
  cfg.bot_no_editor_view = true;
  return cfg;
}

// Every card as the rules see it, bit for bit, then the piles and the level's counters.
std::vector<uint32_t> FieldState(GameFieldInfo& f) {
  std::vector<uint32_t> s;
  // Floats are added by their bits, so a change in the last digit or in the sign of zero counts as
  // a difference. Integers, enums and flags are converted, and -1 becomes the largest 32-bit
  // value.
  auto add = [&s](auto v) {
    if constexpr (std::is_same_v<decltype(v), float>)
      s.push_back(std::bit_cast<uint32_t>(v));
    else
      s.push_back(static_cast<uint32_t>(v));
  };
  for (int32_t i = 0; i < f.cardarr.Count(); ++i) {
    const Cell* c = f.cardarr.arr[i].get();
    for (auto v : {c->card_id, static_cast<int32_t>(c->suit), static_cast<int32_t>(c->card),
                   static_cast<int32_t>(c->place), static_cast<int32_t>(c->modifier), c->depth, c->mod_count})
      add(v);
    for (float v : {c->x, c->y, c->angle, c->up_left.x, c->up_left.y, c->up_right.x, c->up_right.y, c->low_left.x,
                    c->low_left.y, c->low_right.x, c->low_right.y})
      add(v);
    for (bool v : {c->is_up, c->wait_act, f.IsHandCard(c), f.IsFieldCard(c)}) add(v);
  }
  for (int32_t i = 0; i < f.hand_card_arr.Count(); ++i) add(f.hand_card_arr.arr[i]->card_id);
  // An empty deck has no top card and is recorded as -1, which keeps the number of entries the
  // same.
  const Cell* top = f.GetTopDeckCard();
  for (int32_t v : {top ? top->card_id : -1, f.GetFieldCardCount(), f.GetDeckCardCount(), f.last_card_id,
                    f.original_field_card_count, f.star_score_count, f.use_deck_count, f.user_coins_count})
    add(v);
  add(f.user_score_count);
  return s;
}

// A model that has built and played a level before builds the edited record exactly as a new model
// does, and the game played from it is the same move by move: a kept layout is taken only for an
// equal record, whether it comes as a new record or as the same one changed in place.
TEST(Rebuild, AKeptLayoutServesOnlyAnEqualRecord) {
  struct Case {
    const char* name;
    // In place means that the shared record keeps its address while its content changes, so a
    // model comparing pointers alone would wrongly reuse the old layout.
    bool in_place;  // the model's own record changed, then RestartField
    void (*edit)(GameWrapData&);
  };
  // Each case changes one thing that a kept layout could miss. The hair is the next float above
  // -135, a difference that a comparison with tolerance would overlook; the new id 90 also raises
  // the largest id from 40.
  const Case cases[] = {
      {"same record", false, [](GameWrapData&) {}},
      {"same record, restart", true, [](GameWrapData&) {}},
      {"a card moved by a hair", false, [](GameWrapData& d) { d.carr[4].x = std::nextafter(d.carr[4].x, 1e9f); }},
      {"a card moved in place", true, [](GameWrapData& d) { d.carr[13].y -= 100.0f; }},
      {"a card turned", false, [](GameWrapData& d) { d.carr[7].a = 30.0f; }},
      {"angle -0 made 0", false, [](GameWrapData& d) { d.carr[9].a = 0.0f; }},
      {"a depth changed", true, [](GameWrapData& d) { d.carr[20].d = 0; }},
      {"a field card put in the deck", false, [](GameWrapData& d) { d.carr[22].pl = 2; }},
      {"a modifier changed", true, [](GameWrapData& d) { d.carr[5].m = 0; }},
      {"an id changed", false, [](GameWrapData& d) { d.carr[3].id = 90; }},
      {"a deck card fewer", false, [](GameWrapData& d) { d.carr.pop_back(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = std::make_shared<GameWrapData>(LayeredLevel());
    GameFieldInfo used;
    used.random.Seed(3);
    used.SetConfig(RebuildConfig());
    used.CreateField(record, FieldMode::play);
    // Six moves leave piles, counters and views behind, none of which may leak into the rebuilt
    // field.
    for (int32_t step = 0; step < 6; ++step) used.OnBotCardTap();
    // The seed is set after the moves, since play draws from the same generator. Both models then
    // start the build from seed 11 and must deal equal ranks.
    used.random.Seed(11);
    GameWrapData edited = *record;
    c.edit(edited);
    if (c.in_place) {
      *record = edited;
      // RestartField takes no record: it has to see the edit through the pointer handed over in
      // CreateField.
      used.RestartField();
    } else {
      used.CreateField(std::make_shared<GameWrapData>(edited), FieldMode::play);
    }
    GameFieldInfo fresh;
    fresh.random.Seed(11);
    fresh.SetConfig(RebuildConfig());
    fresh.CreateField(std::make_shared<GameWrapData>(edited), FieldMode::play);
    // Comparing before the first move separates a wrong build from a difference that appears in
    // play.
    ASSERT_EQ(FieldState(used), FieldState(fresh));
    // The cap of 300 ends the loop if a game never reaches one of the closing results.
    for (int32_t step = 0; step < 300; ++step) {
      const BotResult r = used.OnBotCardTap();
      ASSERT_EQ(r, fresh.OnBotCardTap()) << "move " << step;
      ASSERT_EQ(FieldState(used), FieldState(fresh)) << "move " << step;
      if (r == BotResult::game_complete || r == BotResult::game_lose || r == BotResult::tap_count_error) break;
    }
  }
}

// The second and third builds get an equal record and may use the kept layout, yet the duplicate
// has to be reported each time. A new capture per round keeps the counts apart.
TEST(Rebuild, DuplicateIdsAreLoggedOnEveryBuild) {
  Level level = Level().Hand(1, CT::c_2).Field(4, CT::c_9, ST::heart, 0.0f).Field(4, CT::c_8, ST::heart, 300.0f);
  GameFieldInfo f;
  f.SetConfig(TestConfig());
  for (int32_t build = 0; build < 3; ++build) {
    SCOPED_TRACE(build);
    engine::LogCapture log;
    f.CreateField(level.data, FieldMode::play);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(f.GetCard(4)->card, CT::c_9);
  }
}

}  // namespace
