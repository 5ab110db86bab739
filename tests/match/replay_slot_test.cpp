// A level played with the finger, saved to a replay slot, read back into a new match and played by
// the replay to the same field and the same end.
#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

#include "data/records/WrapUserAction.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// What a replay must reproduce: every card's identity and place, the hand order, the counters.
struct FieldSnap {
  std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, bool>> cards;  // id, place, rank, suit, face up
  std::vector<int32_t> hand;
  float score = 0.0f;
  int32_t coins = 0, moves = 0;
  bool complete = false;
  bool operator==(const FieldSnap&) const = default;
};

FieldSnap Snap(const GameFieldInfo& f) {
  FieldSnap s;
  for (int32_t i = 0; i < f.cardarr.Count(); ++i) {
    const Cell* c = f.cardarr.arr[i].get();
    s.cards.emplace_back(c->card_id, static_cast<int32_t>(c->place), static_cast<int32_t>(c->card),
                         static_cast<int32_t>(c->suit), c->is_up);
  }
  for (int32_t i = 0; i < f.hand_card_arr.Count(); ++i) s.hand.push_back(f.hand_card_arr.arr[i]->card_id);
  s.score = f.user_score_count;
  s.coins = f.user_coins_count;
  s.moves = f.user_move_index;
  s.complete = f.IsGameComplete();
  return s;
}

void PrintTo(const FieldSnap& s, std::ostream* os) {
  *os << "moves " << s.moves << " score " << s.score << " coins " << s.coins << " complete " << s.complete << " hand";
  for (int32_t h : s.hand) *os << ' ' << h;
  *os << " cards";
  for (const auto& [id, place, rank, suit, up] : s.cards)
    *os << " [" << id << ' ' << place << ' ' << rank << ' ' << suit << ' ' << up << ']';
}

class ReplaySlotTest : public MatchWorldTest {
 protected:
  void StartLevel() {
    ShowGameComponent* s = match->ShowGame();
    ASSERT_NE(s, nullptr);
    s->checklife = false;
    ASSERT_TRUE(UntilFilesDone([&] { return match->IsGame() && !match->IsGameShowInProgress(); }));
    Frame(60);  // the deal lands
  }
  // A press and release on the card's upper part: off its centre (the centre lies on the diagonal
  // the hit test splits the card along) and clear of the deck row, which the console places just
  // under the field's bottom row; then time for the views to play.
  void TapCard(int32_t id, int settle = 40) {
    const Cell* c = match->GetFieldInfo()->GetCard(id);
    ASSERT_NE(c, nullptr) << id;
    TapAt(c->x + 12.0f, c->y + 60.0f, settle);
  }
  void TapAt(float x, float y, int settle = 40) {
    engine::GameObject* rootgo = engine::GameObject::Find("Camera2d/FieldMain");
    ASSERT_NE(rootgo, nullptr);
    engine::Camera* cam = engine::GameObject::Find("Camera2d")->GetComponent<engine::Camera>();
    engine::Vector3 p = cam->WorldToScreenPoint(rootgo->transform().TransformPoint(engine::Vector3{x, y, 0.0f}));
    engine::InputInjector::Press({p.x, p.y});
    Frame(2);
    engine::InputInjector::Release();
    Frame(settle);
  }
  fs::path Slot(int n) const { return dir / "persistent" / "UserAct" / ("useract_" + std::to_string(n) + ".data"); }
};

TEST_F(ReplaySlotTest, APlayedLevelReplaysFromItsSlotToTheSameFieldAndEnd) {
  StartLevel();
  GameFieldInfo* f = match->GetFieldInfo();
  ASSERT_NE(f, nullptr);
  // Ace in hand, 2 3 4 on the field, two fives in the deck: a draw, a press on the empty field, a
  // refused two on the five, then the four, the three and the two clear the field.
  TapCard(5);
  TapAt(150.0f, -250.0f);
  for (int32_t id : {1, 3, 2}) TapCard(id);
  TapCard(1, 2);
  ASSERT_EQ(f->GetFieldCardCount(), 0);
  ASSERT_TRUE(f->IsGameComplete());
  // The field as the last tap left it; the level end's own counting comes after.
  const FieldSnap played = Snap(*f);
  Frame(40);

  // The touch hands taps to the match, which keeps those that changed the field (the refused two
  // still moved the tutorial step on); the press on nothing is not kept.
  std::shared_ptr<WrapUserAction> rec = match->BuildUserAct("gl_0001");
  ASSERT_EQ(rec->ai.size(), 6u);  // the seed record and five taps
  EXPECT_EQ(rec->ai[0].acttype, UserActType::startjem);
  std::vector<int32_t> ids;
  for (size_t i = 1; i < rec->ai.size(); ++i) ids.push_back(rec->ai[i].x);
  EXPECT_EQ(ids, (std::vector<int32_t>{5, 1, 3, 2, 1}));
  for (size_t i = 2; i < rec->ai.size(); ++i) EXPECT_GT(rec->ai[i].cyclecount, rec->ai[i - 1].cyclecount);

  // One frame hands the request to the file worker; the game then waits for the disk without frames.
  ASSERT_TRUE(match->SaveFieldInfoUserAct(f, "gl_0001"));
  Frame();
  ASSERT_TRUE(UntilFileWorkDone([&] { return fs::exists(Slot(1)); }));
  match->ExitGame(ExitGameResult::pause);
  ASSERT_TRUE(UntilFilesDone([&] { return !match->IsGame(); }));

  // A new match of the level, built with another seed; the replay is loaded into it as the editor's
  // replay loader does.
  StartLevel();
  f = match->GetFieldInfo();
  ASSERT_FALSE(f->IsGameComplete());
  GameEditorComponent* ed = world->Add<GameEditorComponent>(world->NewEntity());
  *ed = GameEditorComponent{};
  ed->editorstate = GameEditorState::loadreplay;
  world->ProcessDelayedUpdates();
  data->StartLoadUserActData(1);
  ASSERT_TRUE(UntilFilesDone([&] { return match->GetEditorState() == GameEditorState::replay; }));
  EXPECT_EQ(match->GetGameEditor()->level, "gl_0001");
  EXPECT_FALSE(match->IsReplayDone());

  // The player's taps do not play into a replay.
  const int32_t deck = f->GetDeckCardCount();
  match->OnCardTap(5);
  EXPECT_EQ(f->GetDeckCardCount(), deck);
  EXPECT_TRUE(match->taplog.empty());

  // Taken the frame the last tap plays: the level end's counting comes after, as in the played game.
  FieldSnap replayed;
  ASSERT_TRUE(Until([&] {
    if (!match->IsReplayDone()) return false;
    replayed = Snap(*f);
    return true;
  }));
  // The level end counts score and coins once the field is clear, and the replay reaches its end at
  // another moment of that counting than the played game's snapshot, so those two are left out; the
  // cards, the hand, the moves and the end state must be the played game's.
  EXPECT_EQ(replayed.cards, played.cards);
  EXPECT_EQ(replayed.hand, played.hand);
  EXPECT_EQ(replayed.moves, played.moves);
  EXPECT_EQ(replayed.complete, played.complete);
  EXPECT_GT(match->GetGameEditor()->useractcycle, 0u);
}

TEST_F(ReplaySlotTest, ARecordWithoutTapsLeavesTheFieldAsBuilt) {
  StartLevel();
  GameFieldInfo* f = match->GetFieldInfo();
  const FieldSnap built = Snap(*f);
  GameEditorComponent* ed = world->Add<GameEditorComponent>(world->NewEntity());
  *ed = GameEditorComponent{};
  world->ProcessDelayedUpdates();
  // An old replay file: level name only, no seed, no taps.
  auto old = std::make_shared<WrapUserAction>();
  old->level = "gl_0001";
  CDebug::loglevel = LogLevel::level0;
  engine::LogCapture cap(false);
  ASSERT_NE(match->ReplayGame("gl_0001", old), nullptr);
  EXPECT_TRUE(cap.Contains("holds no tap"));
  EXPECT_TRUE(match->IsReplayDone());
  Frame(30);
  EXPECT_EQ(Snap(*f), built);
}

}  // namespace
}  // namespace matchtest
