// Level file records and the match manager's card rules and level names.
#include <gtest/gtest.h>

#include "engine/util/Json.h"
#include "field/records/LevelData.h"
#include "match/MatchMgr.h"

using Velk::Utilites::MatchMgr;

namespace {

// The record carries an unknown key, extra, and a second card with nothing but id and pl. Neither
// may stop the parse, so a level with keys the reader does not know, or with short cards, still
// loads.
TEST(LevelFile, ReadsABareLevelRecord) {
  const char* text =
      R"({"dc":4,"udc":2,"udcto":5,"cw":50,"ch":70,"cs":300,)"
      R"("carr":[{"id":7,"s":3,"c":13,"pl":0,"m":8,"x":-12.5,"y":40,"a":15,"d":3},{"id":8,"pl":2}],"extra":1})";
  GameWrapData d;
  ASSERT_TRUE(d.FromJson(text));
  EXPECT_EQ(d.udc, 2);
  EXPECT_EQ(d.udcto, 5);
  ASSERT_EQ(d.carr.size(), 2u);
  EXPECT_EQ(d.carr[0].c, 13);
  EXPECT_EQ(d.carr[0].m, 8);
  EXPECT_FLOAT_EQ(d.carr[0].x, -12.5f);
  EXPECT_EQ(d.carr[1].pl, 2);
  EXPECT_FALSE(d.tarr.has_value());  // no key: no steps

  // A present tarr key fills the optional, and the nested point and card list of the step are read
  // along with it.
  GameWrapData e;
  ASSERT_TRUE(e.FromJson(R"({"tarr":[{"num":1,"lk":"t1","bpv":{"x":1,"y":2},"cls":[{"id":7,"ar":1}]}]})"));
  ASSERT_TRUE(e.tarr.has_value());
  ASSERT_EQ(e.tarr->size(), 1u);
  EXPECT_EQ((*e.tarr)[0].lk, "t1");
  EXPECT_FLOAT_EQ((*e.tarr)[0].bpv.y, 2.0f);
  ASSERT_EQ((*e.tarr)[0].cls.size(), 1u);
  EXPECT_EQ((*e.tarr)[0].cls[0].ar, 1);

  // Text cut off inside the array makes FromJson return false and fill the error string. The error
  // pointer may be left out, as the calls above do.
  GameWrapData broken;
  std::string error;
  EXPECT_FALSE(broken.FromJson("{\"carr\":[", &error));
  EXPECT_FALSE(error.empty());
}

// The written text is parsed again and its keys are listed in iteration order. That proves
// something because the expected order is not alphabetical: a Json that sorted its keys would fail
// here.
TEST(LevelFile, WritesKeysInDeclarationOrder) {
  GameWrapData d;
  d.carr.resize(1);
  // One default step is enough to make tarr appear as the last key; an unset tarr is covered at
  // the end of the test.
  d.tarr = std::vector<GameTipsWrapData>(1);
  engine::json::Json j;
  ASSERT_TRUE(engine::json::Parse(d.ToJson(), j));
  auto keys = [](const engine::json::Json& o) {
    std::vector<std::string> k;
    for (auto it = o.begin(); it != o.end(); ++it) k.push_back(it.key());
    return k;
  };
  EXPECT_EQ(keys(j), (std::vector<std::string>{"dc", "udc", "udcto", "cw", "ch", "cs", "carr", "tarr"}));
  EXPECT_EQ(keys(j["carr"][0]), (std::vector<std::string>{"id", "s", "c", "pl", "m", "x", "y", "a", "d"}));
  // A step is pinned by its key count, both ends and one key in the middle, so a key added,
  // dropped or moved across index 22 shows up.
  const auto step = keys(j["tarr"][0]);
  ASSERT_EQ(step.size(), 31u);
  EXPECT_EQ(step.front(), "num");
  EXPECT_EQ(step[22], "gcb");
  EXPECT_EQ(step.back(), "cls");

  // An unset tarr has to survive the round trip as unset, not come back as an empty list.
  GameWrapData none;
  GameWrapData back;
  ASSERT_TRUE(back.FromJson(none.ToJson()));
  EXPECT_FALSE(back.tarr.has_value());
}

// The number is padded to four digits but never cut: 7 gives gl_0007, while 12345 keeps its five
// digits.
TEST(MatchMgrRules, LevelNames) {
  EXPECT_EQ(MatchMgr::GetLevelName(7), "gl_0007");
  EXPECT_EQ(MatchMgr::GetLevelName(123), "gl_0123");
  EXPECT_EQ(MatchMgr::GetLevelName(12345), "gl_12345");
  // The way back ignores a folder in front of the name. A name without the prefix, without digits
  // or with number 0 gives -1, so 0 is not a valid level index.
  const std::pair<const char*, int32_t> names[] = {
      {"gl_0042", 42}, {"gl_12345", 12345}, {"level", -1}, {"gl_x", -1}, {"gl_0000", -1}, {"gl_", -1},
      {"Levels/gl_0009", 9}};
  for (const auto& [name, index] : names) EXPECT_EQ(MatchMgr::GetLevelIndexByName(name), index) << name;
}

TEST(MatchMgrRules, CardRules) {
  EXPECT_TRUE(MatchMgr::IsBlack(SuitType::spades));
  EXPECT_TRUE(MatchMgr::IsBlack(SuitType::clubs));
  // SuitType::black, the group value, is not itself a black suit here; spades and clubs are.
  for (SuitType s : {SuitType::none, SuitType::heart, SuitType::diamonds, SuitType::any, SuitType::red,
                     SuitType::black})
    EXPECT_FALSE(MatchMgr::IsBlack(s)) << engine::EnumToString(s);

  // The face-up kinds are 14, 15 and 17 to 24. The gap at 16 is deliberate in the check, so a
  // plain range test from 14 to 24 would fail.
  for (int32_t v = 0; v <= 27; ++v) {
    const auto c = static_cast<CardType>(v);
    EXPECT_EQ(MatchMgr::IsFaceUpCard(c), v == 14 || v == 15 || (v >= 17 && v <= 24)) << engine::EnumToString(c);
  }
  EXPECT_EQ(MatchMgr::GetPlusCardCount(CardType::plus_2), 2);
  EXPECT_EQ(MatchMgr::GetPlusCardCount(CardType::plus_4), 4);
  // A plus without a number adds no cards; the count comes from the kind itself.
  EXPECT_EQ(MatchMgr::GetPlusCardCount(CardType::plus), 0);
  EXPECT_EQ(MatchMgr::GetBombModCoint(CardModifier::bomb_9), 9);
  EXPECT_EQ(MatchMgr::GetBombModCoint(CardModifier::bomb_7), 7);
  EXPECT_EQ(MatchMgr::GetBombModCoint(CardModifier::coins), 0);
  EXPECT_EQ(MatchMgr::GetCoinsModCount(CardModifier::coins), 50);
  EXPECT_EQ(MatchMgr::GetCoinsModCount(CardModifier::ice), 0);
  EXPECT_FLOAT_EQ(MatchMgr::GetDefaultCamSize(), 800.0f);
  EXPECT_FLOAT_EQ(MatchMgr::GetDefaultCardSize().y, 182.0f);
}

// A pair is dropped when both its suit and its card are none. Slots 1, 3 and 5 are filled here, so
// the result is packed into three steps and an index in it is not the slot number.
TEST(MatchMgrRules, StreakRowSkipsEmptyPairs) {
  CSVStreak row;
  row.suit_1 = SuitType::black;
  row.card_1 = CardType::any;
  row.card_3 = CardType::c_q;  // suit none, card set: kept
  row.suit_5 = SuitType::heart;
  auto steps = MatchMgr::GetStreackInfo(row);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].suit, SuitType::black);
  EXPECT_EQ(steps[1].card, CardType::c_q);
  EXPECT_EQ(steps[2].suit, SuitType::heart);
  EXPECT_EQ(steps[2].card, CardType::none);
}

}  // namespace
