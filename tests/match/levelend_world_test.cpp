// A won level in the running game, frame by frame on the null backend through the real match
// systems: the level-complete tooltip, the deck cards turning into coin chips, the hand dropping and
// the exit, and nothing of it left once the level is cleared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "match/flow/MatchWindows.h"
#include "match/views/ViewChildProcessing.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// Three field cards far apart that the hand's ace takes in three taps, and two deck cards left.
GameWrapData ThreeTapLevel() {
  GameWrapData d;
  auto add = [&](int32_t id, CardType c, SuitType s, StartCardPlace pl, float x, float y, int32_t depth) {
    CellData cd;
    cd.id = id, cd.c = static_cast<int32_t>(c), cd.s = static_cast<int32_t>(s), cd.pl = static_cast<int32_t>(pl);
    cd.x = x, cd.y = y, cd.d = depth;
    d.carr.push_back(cd);
  };
  add(1, CardType::c_2, SuitType::heart, StartCardPlace::field, -250.0f, 200.0f, 1);
  add(2, CardType::c_3, SuitType::heart, StartCardPlace::field, 0.0f, 200.0f, 1);
  add(3, CardType::c_4, SuitType::heart, StartCardPlace::field, 250.0f, 200.0f, 1);
  add(4, CardType::c_a, SuitType::spades, StartCardPlace::hand, 0.0f, -600.0f, 0);
  add(5, CardType::c_9, SuitType::clubs, StartCardPlace::add_deck, 0.0f, 0.0f, 100);
  add(6, CardType::c_9, SuitType::clubs, StartCardPlace::add_deck, 0.0f, 0.0f, 99);
  return d;
}

class LevelEndWorldTest : public MatchWorldTest {
 protected:
  ViewChildProcessing* View() {
    for (auto& c : game->children)
      if (auto* v = dynamic_cast<ViewChildProcessing*>(c.get())) return v;
    return nullptr;
  }
  size_t CanvasNamed(const std::string& name) {
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    size_t n = 0;
    for (engine::Transform* c : canvas->transform().children()) n += c->gameObject().name == name ? 1 : 0;
    return n;
  }
};

TEST_F(LevelEndWorldTest, AWonLevelShowsTheTooltipCoinChipsAndHandDropAndLeavesNothing) {
  data->SetPlayerLevelIndex(5);
  WriteLevel(6, ThreeTapLevel());
  match->ShowGame()->checklife = false;
  ASSERT_TRUE(Until([&] { return match->IsGame() && !match->IsGameShowInProgress(); }));
  GameFieldInfo& f = *match->GetGameStart()->fieldinfo;
  ViewChildProcessing* view = View();
  ASSERT_NE(view, nullptr);
  for (int32_t id : {1, 2, 3}) {
    f.OnCardTap(id);
    Frame(30);
  }
  ASSERT_FALSE(f.IsGameFieldCardExists());
  ASSERT_EQ(f.GetViewTable<MoveToScoreView>().Count(), 2);

  // The tooltip, in front, with the level's number.
  ASSERT_TRUE(Until([&] { return view->GetLevelCompleteTooltip() != nullptr; }, 120));
  engine::GameObject* tip = view->GetLevelCompleteTooltip();
  EXPECT_EQ(tip->transform().parent()->children().back(), &tip->transform());
  auto* text = tip->transform().Find("Panel/Text")->gameObject().GetComponent<engine::Text>();
  EXPECT_NE(text->text.find('6'), std::string::npos) << text->text;

  // The two deck cards become coin chips together, and their card objects go.
  ASSERT_TRUE(Until([&] { return CanvasNamed("SavedCard(Clone)") == 2; }, 300));
  EXPECT_EQ(f.GetView<CardView>(5), nullptr);
  EXPECT_EQ(f.GetView<CardView>(6), nullptr);
  EXPECT_NE(view->GetLevelCompleteTooltip(), nullptr);

  // Then the chips and the tooltip go, the hand drops 500 units and the result window opens.
  engine::Transform* hand = view->GetTr(f.GetView<CardView>(3));
  ASSERT_NE(hand, nullptr);
  const float hand_y = hand->localPosition().y;
  ASSERT_TRUE(Until([&] { return wnd->GetWindowObj(std::string("LevelComplete")) != nullptr; }, 200));
  EXPECT_EQ(CanvasNamed("SavedCard(Clone)"), 0u);
  EXPECT_EQ(CanvasNamed("LevelCompleteTooltip(Clone)"), 0u);
  Frame(25);
  EXPECT_NEAR(hand->localPosition().y, hand_y - 500.0f, 0.5f);

  // Closing the result and the stars window clears the level: no card, chip or tooltip object is left.
  match->SetExitState(static_cast<int32_t>(ExitGameState::checkcore));
  states.clear();
  ASSERT_TRUE(Until([&] { return states.size() > 1 && states.back() == 108; }, 200));  // the stars window
  match->SetExitState(static_cast<int32_t>(ExitGameState::removecomponent));
  ASSERT_TRUE(Until([&] { return !match->IsGame(); }, 200));
  Frame(2);
  EXPECT_EQ(CanvasNamed("SavedCard(Clone)"), 0u);
  EXPECT_EQ(CanvasNamed("LevelCompleteTooltip(Clone)"), 0u);
  EXPECT_EQ(engine::GameObject::Find("Camera2d")->transform().Find("FieldMain")->children().size(), 0u);
}

}  // namespace
}  // namespace matchtest
