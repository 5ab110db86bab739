// What a won level draws, frame by frame on the null backend: the level-complete tooltip, the deck's
// coin chips living as long as their records, the hand dropping, and the tutorial balloon kept off
// the hand row.
#include <memory>
#include <string>
#include <vector>

#include "field/FieldTestLevel.h"
#include "tests/match/view_fixture.h"

namespace {

using CT = CardType;
using ST = SuitType;

class LevelEndViewFixture : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    auto* tip = Template("LevelCompleteTooltip");
    tip->AddComponent<engine::RectTransform>();
    RectChild(RectChild(tip, "Panel"), "Text")->AddComponent<engine::Text>();
    t.levelcomplete_tipobj = tip;
    auto* chip = Template("SavedCard");
    chip->AddComponent<engine::RectTransform>();
    auto* card = RectChild(chip, "Card");
    card->AddComponent<engine::Image>();
    RectChild(card, "Text")->AddComponent<engine::Text>();
    t.saved_cardobj = chip;
    vp.BindField(&info, &field_root->transform(), t, &canvas_root->transform());
  }
  // A played field whose hand card sits at (0, -600) and whose first field card takes the hand.
  void BindPlayedField() {
    field = fieldtest::Play(fieldtest::Level()
                                .Hand(1, CT::c_a)
                                .Field(2, CT::c_2, ST::heart, -300.0f, 200.0f)
                                .Field(3, CT::c_9, ST::heart, 300.0f, 200.0f)
                                .Deck(10, {CT::c_5, CT::c_5}));
    vp.BindField(field.get(), &field_root->transform(), t, &canvas_root->transform());
    Frames(1);  // the card objects
  }
  MoveToScoreView* Chip(GameFieldInfo& f, int32_t id, CardType card, float x, float y, int32_t coins) {
    auto* v = f.AddView<MoveToScoreView>(id);
    v->card = card, v->x = x, v->y = y, v->coins_count = coins;
    v->tmwait = v->curtmwait = 0.0f, v->tmmove = 1.0f, v->curtmmove = 0.0f;
    v->init = true;  // as the level end marks it when its flight begins
    vp.ShowSavedCard(*v);
    return v;
  }
  static std::string TextAt(engine::Transform* root, const char* path) {
    engine::Transform* t = root ? root->Find(path) : nullptr;
    auto* text = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<none>";
  }
  static engine::Vector2 Anchored(engine::Transform* tr) {
    auto* rt = engine::AsRect(tr);
    return rt ? rt->anchoredPosition : engine::Vector2(-9999.0f, -9999.0f);
  }

  std::unique_ptr<GameFieldInfo> field;
};

TEST_F(LevelEndViewFixture, TheTooltipComesInFrontHidesAfterItsTimeAndGoesWhenAsked) {
  RectChild(canvas_root, "Other");  // the canvas holds other interface objects too
  vp.ShowLevelCompleteTooltip(true, 7);
  engine::GameObject* tip = vp.GetLevelCompleteTooltip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(canvas_root->transform().children().back(), &tip->transform());
  EXPECT_NE(TextAt(&tip->transform(), "Panel/Text"), "");
  Frames(205);  // 3.42 s
  EXPECT_TRUE(tip->activeSelf());
  Frames(6);
  EXPECT_FALSE(tip->activeSelf());
  vp.ShowLevelCompleteTooltip(false, 7);
  EXPECT_EQ(CanvasObjects(), 1u);
  // A match taken down with the tooltip still up takes it along.
  vp.ShowLevelCompleteTooltip(true, 8);
  EXPECT_EQ(CanvasObjects(), 2u);
  vp.ReleaseAll();
  EXPECT_EQ(CanvasObjects(), 1u);
  EXPECT_EQ(vp.GetLevelCompleteTooltip(), nullptr);
}

TEST_F(LevelEndViewFixture, ACoinChipShowsItsCoinsFliesAndGoesWithItsRecord) {
  std::vector<std::string> asked;
  vp.sprite_cache = [&](std::string_view n) -> engine::Sprite* {
    asked.emplace_back(n);
    return nullptr;
  };
  MoveToScoreView* plain = Chip(info, 20, CT::c_5, -200.0f, -600.0f, 30);
  MoveToScoreView* wild = Chip(info, 21, CT::wild, -212.0f, -600.0f, 50);
  ASSERT_EQ(CanvasObjects(), 2u);
  engine::Transform* ptr = Tr(plain);
  ASSERT_NE(ptr, nullptr);
  EXPECT_EQ(TextAt(ptr, "Card/Text"), "30");
  EXPECT_EQ(TextAt(Tr(wild), "Card/Text"), "50");
  EXPECT_EQ(asked, std::vector<std::string>{"CardWild"});  // only the wild card changes its face
  EXPECT_NEAR(Anchored(ptr).x, -200.0f, 0.01f);
  EXPECT_NEAR(Anchored(ptr).y, -600.0f, 0.01f);
  // Mid-life it has popped up off the card and is on its way up, shrinking.
  plain->curtmmove = 0.6f;
  vp.Run(kDt);
  EXPECT_GT(Anchored(ptr).y, -600.0f + 50.0f);
  EXPECT_LT(ptr->localScale().x, 1.0f);
  // Its record's removal takes it away, the other stays until the tables are emptied.
  info.RemoveView(plain);
  vp.Run(kDt);
  EXPECT_EQ(CanvasObjects(), 1u);
  info.ClearViewTables();
  vp.Run(kDt);
  EXPECT_EQ(CanvasObjects(), 0u);
}

TEST_F(LevelEndViewFixture, AMissingTemplateIsLoggedAndDrawsNothing) {
  t.levelcomplete_tipobj = nullptr;
  t.saved_cardobj = nullptr;
  vp.BindField(&info, &field_root->transform(), t, &canvas_root->transform());
  vp.ShowLevelCompleteTooltip(true, 3);
  auto* v = info.AddView<MoveToScoreView>(5);
  v->init = true;
  vp.ShowSavedCard(*v);
  vp.Run(kDt);
  EXPECT_EQ(CanvasObjects(), 0u);
  EXPECT_EQ(errors.size(), 2u);
}

// The hand drops 500 units; a card still flying to the hand drops from where its flight ends.
TEST_F(LevelEndViewFixture, TheHandDropsFromWhereItsFlightsEnd) {
  BindPlayedField();
  const engine::Vector2 hand = field->GetHandCardPos();
  engine::Transform* old_hand = Tr(field->GetView<CardView>(1));
  ASSERT_NE(old_hand, nullptr);
  field->OnCardTap(2);
  Frames(3);  // card 2 is on its way to the hand
  ASSERT_NE(field->GetView<MoveHandView>(2), nullptr);
  engine::Transform* played = Tr(field->GetView<CardView>(2));
  const engine::Vector2 old_at = Pos(old_hand);
  vp.MoveHandCardDown();
  EXPECT_EQ(field->GetView<MoveHandView>(2), nullptr);
  EXPECT_NEAR(Pos(played).x, hand.x, 0.01f);
  EXPECT_NEAR(Pos(played).y, hand.y - 500.0f, 0.01f);
  EXPECT_NEAR(Pos(old_hand).y, old_at.y - 500.0f, 0.01f);
  Frames(30);  // nothing pulls them back
  EXPECT_NEAR(Pos(played).y, hand.y - 500.0f, 0.01f);
}

// A balloon that would cover the hand row moves just past it on the side of its own centre; one
// clear of the row stays where the level put it.
TEST_F(LevelEndViewFixture, TheTutorialBalloonKeepsOffTheHandRow) {
  BindPlayedField();
  const float hand_y = field->GetHandCardPos().y;
  const float half = 91.0f, gap = 16.0f, body_half = 50.0f;  // a card is 182 high; the body 100
  struct Case {
    float y, expect;
  } cases[] = {
      {hand_y + 60.0f, hand_y + half + gap + body_half},   // over the row's top half: above it
      {hand_y - 60.0f, hand_y - half - gap - body_half},   // over its bottom half: below it
      {hand_y + 300.0f, hand_y + 300.0f},                  // clear of it
  };
  int32_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    BaloonTipsView* b = field->AddView<BaloonTipsView>(id++);
    b->anchor = 1, b->pos = {0.0f, c.y}, b->lockey = "tips003";
    vp.Run(kDt);
    engine::Transform* body = Tr(b) ? Tr(b)->Find("body") : nullptr;
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(Anchored(body).y, c.expect, 0.5f);
    EXPECT_NEAR(b->pos.y, c.y, 0.01f);  // the record keeps the level's position
    field->RemoveView(b);
  }
}

}  // namespace
