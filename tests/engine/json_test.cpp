/*
 * Exercises the field tables, the JSON reader and writer that follow them, and the enum name
 * helpers. The small record types come first, each paired with a table that names its members;
 * lookups, writing and reading all go through that table, so its order and key names decide the
 * text. Defaults in the records are mostly non-zero, which lets a test tell a field that was left
 * alone from one that was reset. The tests share these types but no values, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"
#include "engine/util/Json.h"

namespace jsontest {

// The numbers leave a gap between 0 and 10, which gives EnumTest a value, 5, that fits the enum
// but has no name.
#define JSON_TEST_KIND(X) X(none, 0) X(rocket, 10) X(bomb, 11)
ENGINE_ENUM(ItemKind, int32_t, JSON_TEST_KIND);

struct PlayerItem {
  int32_t t = 0;
  int32_t c = 0;
};
FIELDS(PlayerItem, F(t), F(c));

struct Inner {
  int32_t a = 1;
  int32_t b = 2;
};
FIELDS(Inner, F(a), F(b));

// Several defaults are picked for what they reveal: 4000000000 does not fit a signed 32-bit
// integer, and 0.1f has no exact binary form, so a detour through the wrong type changes the text.
struct Record {
  int32_t i = -3;
  uint32_t u = 4000000000u;
  int64_t l = 1;
  float f = 0.1f;
  double d = 0.25;
  bool flag = true;
  std::string s;
  ItemKind kind = ItemKind::rocket;
  std::vector<int32_t> ints;
  std::vector<PlayerItem> items;
  Inner inner;
  engine::Vector2 pos{1.5f, -2.0f};
};
// Tests rely on positions in this table: f is index 3, flag is index 5, and the count is 12.
// Adding or moving an entry means updating them and the expected text.
FIELDS(Record, F(i), F(u), F(l), F(f), F(d), F(flag), F(s), F(kind), F(ints), F(items), F(inner), F(pos));

// Not declaration order on purpose: the table, not the layout, fixes the key order.
struct Reordered {
  int32_t first = 1;
  int32_t second = 2;
  int32_t klass = 3;
};
// Index 0 is second, 1 is klass and 2 is first. The key "class" is a C++ keyword and cannot be a
// member name, so it has to be given through Name.
FIELDS(Reordered, F(second), F(klass).Name("class"), F(first).Flags(7));

struct Derived : Inner {
  int32_t x = 9;
};
// The base entry brings in the fields of Inner ahead of x, so this table counts three fields: a,
// b, x.
FIELDS(Derived, FBASE(Inner), F(x));

class Private {
 public:
  int32_t Value() const { return hidden_; }

 private:
  int32_t hidden_ = 5;
  // The table sits inside the class because it names a private member, which code outside could
  // not reach.
  FIELDS_FRIEND(Private, F(hidden_));
};

// The type contains a list of itself, so the nesting of a value is set by the data. The depth
// tests below depend on that.
struct Node {
  int32_t v = 0;
  std::vector<Node> kids;
};
FIELDS(Node, F(v), F(kids));

}  // namespace jsontest

namespace engine {
namespace {

using namespace jsontest;

TEST(FieldsTest, TableListsFieldsInItsOrder) {
  // These hold at compile time, so a broken table stops the build rather than failing a run.
  static_assert(FieldCount<Record> == 12);
  static_assert(HasFields<PlayerItem> && !HasFields<int>);
  static_assert(HasFields<Derived> && FieldCount<Derived> == 3);
  std::vector<std::string> names;
  ForEachField<Reordered>([&](const auto& f) { names.push_back(f.name); });
  EXPECT_EQ(names, (std::vector<std::string>{"second", "class", "first"}));
  // Lookup goes by key, not by member name: the renamed field is found as "class" and no longer as
  // "klass".
  EXPECT_EQ(FindField<Reordered>("class"), 1);
  EXPECT_EQ(FindField<Reordered>("klass"), -1);
  EXPECT_EQ(FindFieldIgnoreCase<Record>("FLAG"), 5);
  EXPECT_EQ(FindFieldIgnoreCase<Record>("missing"), -1);
  EXPECT_STREQ(FieldName<Record>(3), "f");
  uint32_t flags = 0;
  EXPECT_TRUE(VisitField<Reordered>(2, [&](const auto& f) { flags = f.flags; }));
  EXPECT_EQ(flags, 7u);
  // The table has indexes 0 to 2, so 3 is one past the end: nothing is visited and the result is
  // false.
  EXPECT_FALSE(VisitField<Reordered>(3, [](const auto&) {}));

  Record r;
  int visited = 0;
  ForEachField(r, [&](const auto& f, auto& value) {
    // The lambda is compiled once for each field type, and a vector or Inner cannot be assigned
    // 77. The compile-time check drops the assignment for those types.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, int32_t>)
      if (std::strcmp(f.name, "i") == 0) value = 77;
    ++visited;
  });
  EXPECT_EQ(visited, 12);
  EXPECT_EQ(r.i, 77);
}

TEST(JsonTest, WritesCompactObjectsWithKeysInTableOrder) {
  EXPECT_EQ(json::Write(PlayerItem{}), R"({"t":0,"c":0})");
  EXPECT_EQ(json::Write(Reordered{}), R"({"second":2,"class":3,"first":1})");
  EXPECT_EQ(json::Write(Derived{}), R"({"a":1,"b":2,"x":9})");
  EXPECT_EQ(json::Write(Private{}), R"({"hidden_":5})");

  Record r;
  r.items = {{10, 2}};
  // The enum is written as its number, 10, an empty list as [], and a whole float keeps its
  // fraction, as in -2.0.
  EXPECT_EQ(json::Write(r),
            R"({"i":-3,"u":4000000000,"l":1,"f":0.1,"d":0.25,"flag":true,"s":"","kind":10,"ints":[],)"
            R"("items":[{"t":10,"c":2}],"inner":{"a":1,"b":2},"pos":{"x":1.5,"y":-2.0}})");
}

// Widening 0.1f to double first would print digits such as 0.10000000149, so the expected texts
// show that the digits are chosen for float precision.
TEST(JsonTest, FloatsWriteTheirShortestFloatDigitsAndReadBackExactly) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},       {1.5f, "1.5"},     {2.0f, "2.0"},       {0.3f, "0.3"},
      {-0.0f, "-0.0"},     {1e-7f, "1e-07"},  {123456.79f, "123456.79"},
      {16777216.0f, "16777216.0"},            {3.4028235e38f, "3.4028235e+38"},
      {1.0f / 3.0f, "0.33333334"},
  };
  for (const auto& c : cases) {
    engine::Vector2 v{c.value, 0};
    std::string text = json::Write(v);
    EXPECT_EQ(text, std::string(R"({"x":)") + c.text + R"(,"y":0.0})");
    // Starts from 9 so that a read which stores nothing cannot pass for a zero.
    engine::Vector2 back{9, 9};
    ASSERT_TRUE(json::Read(back, text));
    // Compares bytes because -0.0f == 0.0f is true; a lost sign would slip through an ordinary
    // comparison.
    EXPECT_EQ(std::memcmp(&back.x, &c.value, sizeof(float)), 0) << c.text;
  }
}

TEST(JsonTest, ReadOverwritesOnlyTheKeysPresent) {
  const struct {
    const char* text;
    void (*check)(const Record&);
  } cases[] = {
      {"{}", [](const Record& r) { EXPECT_EQ(json::Write(r), json::Write(Record{})); }},
      {R"({"i":5})", [](const Record& r) { EXPECT_EQ(r.i, 5); EXPECT_EQ(r.u, 4000000000u); EXPECT_TRUE(r.flag); }},
      {R"({"zz":1,"i":6,"extra":{"a":1}})", [](const Record& r) { EXPECT_EQ(r.i, 6); }},
      {R"({"inner":{"b":7}})", [](const Record& r) { EXPECT_EQ(r.inner.a, 1); EXPECT_EQ(r.inner.b, 7); }},
      {R"({"pos":{"y":3}})", [](const Record& r) { EXPECT_EQ(r.pos.x, 1.5f); EXPECT_EQ(r.pos.y, 3.0f); }},
      {R"({"items":[{"t":1},{}]})",
       [](const Record& r) {
         // The assertion leaves this lambda before items[1] could index past a short list; the
         // loop over the cases still goes on.
         ASSERT_EQ(r.items.size(), 2u);
         EXPECT_EQ(r.items[0].t, 1);
         EXPECT_EQ(r.items[1].t, 0);
       }},
      {R"({"ints":[1,2,3],"s":"héllo","d":1e300,"l":-9007199254740993})",
       [](const Record& r) {
         EXPECT_EQ(r.ints, (std::vector<int32_t>{1, 2, 3}));
         EXPECT_EQ(r.s, "héllo");
         EXPECT_EQ(r.d, 1e300);
         // This is -(2^53 + 1), which a double cannot hold; reading it through a double would end
         // in 992.
         EXPECT_EQ(r.l, -9007199254740993LL);
       }},
      {R"({"kind":11})", [](const Record& r) { EXPECT_EQ(r.kind, ItemKind::bomb); }},
      {R"({"kind":"bomb"})", [](const Record& r) { EXPECT_EQ(r.kind, ItemKind::bomb); }},
      {R"({"kind":99})", [](const Record& r) { EXPECT_EQ(static_cast<int>(r.kind), 99); }},
      {R"({"flag":false,"f":2})", [](const Record& r) { EXPECT_FALSE(r.flag); EXPECT_EQ(r.f, 2.0f); }},
      {R"({"flag":2})", [](const Record& r) { EXPECT_TRUE(r.flag); }},
      // Values of the wrong kind leave the field as it was.
      {R"({"i":"5","u":-1,"s":5,"inner":3,"ints":{"a":1}})",
       [](const Record& r) {
         EXPECT_EQ(r.i, -3);
         EXPECT_EQ(r.u, 4000000000u);
         EXPECT_EQ(r.s, "");
         EXPECT_EQ(r.inner.a, 1);
         EXPECT_TRUE(r.ints.empty());
       }},
      {R"({"i":3000000000,"kind":"Bomb","f":1e39})",
       [](const Record& r) {
         // 3000000000 is above the int32 maximum of 2147483647, 1e39 is above the largest float,
         // and "Bomb" differs from the enum name in case. All three leave the defaults in place.
         EXPECT_EQ(r.i, -3);
         EXPECT_EQ(r.kind, ItemKind::rocket);
         EXPECT_EQ(r.f, 0.1f);
       }},
      {R"({"i":1.9})", [](const Record& r) { EXPECT_EQ(r.i, 1); }},
  };
  for (const auto& c : cases) {
    Record r;
    json::Result res = json::Read(r, c.text);
    // Success is expected for the mismatched values too: a field that cannot take its value is
    // skipped and does not make the read fail.
    EXPECT_TRUE(res) << c.text << ": " << res.error;
    c.check(r);
  }
  Record r;
  // Both fields are filled first, since their defaults are already empty. Null clears them, unlike
  // a value of the wrong kind.
  r.s = "old";
  r.items = {{1, 1}};
  ASSERT_TRUE(json::Read(r, R"({"s":null,"items":null})"));
  EXPECT_EQ(r.s, "");
  EXPECT_TRUE(r.items.empty());
}

TEST(JsonTest, InvalidTextIsAnErrorAndLeavesTheRecord) {
  // Besides malformed text, the list has valid JSON whose top level is not an object. In the
  // trailing-comma case t is complete before the error, yet it must not reach the item.
  const char* cases[] = {"", "   ", "{", R"({"t":})", "[1,2", "nul", "{} x", "{'t':1}", R"({"t":1,})",
                         "[1]", "5", R"("text")", "null"};
  for (const char* text : cases) {
    PlayerItem item{3, 4};
    json::Result r = json::Read(item, text);
    EXPECT_FALSE(r) << text;
    EXPECT_FALSE(r.error.empty()) << text;
    EXPECT_EQ(item.t, 3);
    EXPECT_EQ(item.c, 4);
  }
  PlayerItem item;
  EXPECT_TRUE(json::Read(item, "\xEF\xBB\xBF{\"t\":2}"));  // byte-order mark
  EXPECT_EQ(item.t, 2);
}

TEST(JsonTest, RoundTripsAndHostileInputStaysSafe) {
  Record r;
  r.i = 42;
  r.s = "quote \" and \\ and \n";
  r.items = {{1, 2}, {3, 4}};
  r.ints = {-1, 0, 1};
  r.kind = ItemKind::bomb;
  Record back;
  ASSERT_TRUE(json::Read(back, json::Write(r)));
  // Record has no operator==, so the two values are compared through their text.
  EXPECT_EQ(json::Write(back), json::Write(r));

  // Invalid UTF-8 in a text is written, not thrown.
  Record bad;
  // The literal is split because b is a hex digit and would otherwise join the \xFF escape. The
  // expected bytes EF BF BD are U+FFFD, the replacement character.
  bad.s = "a\xFF" "b";
  EXPECT_NE(json::Write(bad).find("\"s\":\"a\xEF\xBF\xBD" "b\""), std::string::npos);

  // Deeply nested text is refused by the parser; a deep value made in memory stops reading at the
  // depth bound instead of exhausting the stack.
  std::string deep;
  // Each round opens an object and an array, so the text nests 10000 levels deep.
  for (int k = 0; k < 5000; ++k) deep += R"({"kids":[)";
  for (int k = 0; k < 5000; ++k) deep += "]}";
  Node node;
  json::Result refused = json::Read(node, deep);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.error.find("nested deeper than"), std::string::npos);
  // Builds the same shape directly as a value, so the parser's own limit does not come into play
  // and the reader has to stop by itself.
  json::Json tree = json::Json::object();
  json::Json* at = &tree;
  for (int k = 0; k < 5000; ++k) {
    (*at)["kids"] = json::Json::array({json::Json::object()});
    at = &(*at)["kids"][0];
  }
  EXPECT_TRUE(json::Read(node, tree));
  Node shallow;
  ASSERT_TRUE(json::Read(shallow, R"({"v":1,"kids":[{"v":2,"kids":[{"v":3}]}]})"));
  ASSERT_EQ(shallow.kids.size(), 1u);
  ASSERT_EQ(shallow.kids[0].kids.size(), 1u);
  EXPECT_EQ(shallow.kids[0].kids[0].v, 3);
}

TEST(JsonTest, ValueHelpers) {
  json::Json j;
  ASSERT_TRUE(json::Parse(R"({"v":3,"name":"x"})", j));
  int32_t v = 0;
  std::string name;
  EXPECT_TRUE(json::ReadKey(j, "v", v));
  EXPECT_TRUE(json::ReadKey(j, "name", name));
  // A missing key returns false and leaves v alone, so it is still 3 below.
  EXPECT_FALSE(json::ReadKey(j, "missing", v));
  EXPECT_EQ(v, 3);
  EXPECT_EQ(name, "x");
  EXPECT_EQ(json::Dump(json::ToJson(std::vector<engine::Vector3Int>{{1, 2, 3}})), R"([{"x":1,"y":2,"z":3}])");
  PlayerItem item;
  // Neither key of j is in PlayerItem's table; unknown keys do not make the read fail.
  EXPECT_TRUE(json::Read(item, j));  // from a parsed value
}

TEST(EnumTest, NamesAndParsing) {
  EXPECT_EQ(EnumName(ItemKind::bomb), "bomb");
  EXPECT_EQ(EnumName(static_cast<ItemKind>(5)), "");
  // Where EnumName gives an empty text for an unnamed value, EnumToString falls back to the
  // number.
  EXPECT_EQ(EnumToString(static_cast<ItemKind>(5)), "5");
  ItemKind k = ItemKind::none;
  EXPECT_TRUE(EnumParse("rocket", k));
  EXPECT_EQ(k, ItemKind::rocket);
  EXPECT_FALSE(EnumParse("Rocket", k));  // exact: case counts
  // 10 is the number of rocket, but parsing accepts names and not numbers; the failed calls leave
  // k unchanged.
  EXPECT_FALSE(EnumParse("10", k));
  EXPECT_EQ(k, ItemKind::rocket);
  EXPECT_EQ(EnumFromName<ItemKind>("bomb"), ItemKind::bomb);
  EXPECT_EQ(EnumLowest<ItemKind>(), ItemKind::none);
  EXPECT_EQ(EnumEntries<ItemKind>().size(), 3u);
  EXPECT_TRUE(EnumIsDefined(ItemKind::bomb));
}

}  // namespace
}  // namespace engine
