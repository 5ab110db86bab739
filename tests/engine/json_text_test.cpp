// The streamed JSON text against the DOM writer: for every kind of value the two must give the same
// bytes, since stored files written by either are read by both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/util/JsonText.h"

namespace {

using engine::json::AppendText;
using engine::json::Dump;
using engine::json::ToJson;

// Writes the value twice, once streamed straight into a string and once through a Json value and
// Dump, and takes the second as the reference. The label in what identifies the value when the
// texts differ.
template <class T>
void ExpectSameText(const T& value, const std::string& what) {
  std::string streamed;
  AppendText(streamed, value);
  EXPECT_EQ(streamed, Dump(ToJson(value))) << what;
}

// 200 is above the int8 range, so a writer that treats the underlying type as signed would print
// -56.
enum class Small : uint8_t { a = 0, b = 200 };
enum class Signed : int16_t { neg = -300, pos = 300 };

struct Inner {
  float f = 0.5f;
  std::vector<int32_t> ids;
};
FIELDS(Inner, F(f), F(ids));

// Gathers the kinds of member a record can hold, so that one value covers nesting, lists,
// optionals, maths types, enums and arrays at once.
struct Outer {
  int32_t n = 0;
  std::string s;
  Inner inner;
  std::vector<Inner> list;
  std::optional<int32_t> maybe;
  engine::Vector2 pos;
  engine::Color col;
  Small small = Small::b;
  std::vector<bool> flags;
  // The braces zero both numbers; without them a default Outer would hold indeterminate doubles,
  // and the comparison would read them.
  std::array<double, 2> pair{};
  uint64_t big = 0;
  int32_t renamed = 0;
};
// The last key contains a quote, so keys need the same escaping as string values.
FIELDS(Outer, F(n), F(s), F(inner), F(list), F(maybe), F(pos), F(col), F(small), F(flags), F(pair), F(big),
       F(renamed).Name("new\"name"));

// Keys past the writer's fixed-size key block.
struct LongKeys {
  int32_t a = 1;
  int32_t b = 2;
};
// The first key has 37 characters, which takes it past the 32 its name speaks of.
FIELDS(LongKeys, F(a).Name("a_key_name_well_past_thirty_two_bytes"), F(b).Name("b_key_of_exactly_28_chars__"));

// A kind with a codec of its own: written through that codec.
struct Custom {
  int32_t a = 0;
};

}  // namespace

// A specialisation has to stand in a namespace that encloses the template, which is why the
// unnamed namespace is closed around it. It must also come before the first test that would
// instantiate the codec for Custom.
template <>
struct engine::json::Codec<Custom> {
  // Gives an array and not an object, so Custom{7} becomes [7,"custom"]; a writer that passed the
  // codec by could not produce that.
  static void Write(Json& out, const Custom& v) { out = Json::array({v.a, "custom"}); }
  // Nothing here reads a Custom back, so reading simply reports failure.
  static bool Read(const Json&, Custom&) { return false; }
};

namespace {

TEST(JsonTextTest, NumbersAsTheDomPrintsThem) {
  // Covers both zeros, the smallest subnormal, the largest finite double and powers of ten around
  // the change to exponent form. JSON has no number for NaN or infinity, so the two writers must
  // agree on what stands in for them.
  const double doubles[] = {0.0,    -0.0,    0.1,     1.25,   -0.75,  4.99,   1e20,    1e21,   1e-7,
                            123456789.125, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                            -1e300, 100.0, 1e15, 1e16, 1e17, 0.000123, std::nan(""),
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double d : doubles) ExpectSameText(d, "double " + std::to_string(d));
  // 16777216 is 2^24, where floats stop holding every whole number: 16777217.0f already rounds to
  // 16777216.0f.
  const float floats[] = {0.0f,       -0.0f,  0.1f,   1.5f,        -3.0f,       16777215.0f, 16777216.0f,
                          16777217.0f, 3e38f, 1e-45f, 1.17549435e-38f, 123.456f, 1e10f,       -2.5e-3f,
                          std::nanf(""), std::numeric_limits<float>::infinity()};
  for (float f : floats) ExpectSameText(f, "float " + std::to_string(f));
  // 9 and 10 sit on either side of a change in digit count. The int64 minimum has no positive
  // counterpart, so negating it before printing would overflow.
  for (int64_t i : {int64_t(0), int64_t(9), int64_t(10), int64_t(-1), int64_t(-10), std::numeric_limits<int64_t>::min(),
                    std::numeric_limits<int64_t>::max()})
    ExpectSameText(i, "int64 " + std::to_string(i));
  for (int32_t i : {0, 7, -7, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
    ExpectSameText(i, "int32 " + std::to_string(i));
  for (uint64_t u : {uint64_t(0), uint64_t(9), uint64_t(10), std::numeric_limits<uint64_t>::max()})
    ExpectSameText(u, "uint64 " + std::to_string(u));
  ExpectSameText(static_cast<uint8_t>(255), "uint8");
  // A char could be printed as a number or as a letter; the streamed text has to follow the DOM's
  // choice.
  ExpectSameText(static_cast<char>(65), "char");
  ExpectSameText(true, "bool");
  ExpectSameText(false, "bool");
  ExpectSameText(Small::b, "enum uint8");
  ExpectSameText(Signed::neg, "enum int16");
}

// Floats and doubles met again are written from a per-thread note of their text: a value met first or
// again, and values that compete for the same note, must each give the DOM's text.
TEST(JsonTextTest, NumbersMetAgainKeepTheirOwnText) {
  // The fixed seed gives the same values in each run, so a failure can be repeated.
  std::mt19937_64 rng(11);
  std::vector<float> floats;
  std::vector<double> doubles;
  for (int i = 0; i < 3000; ++i) {
    const uint64_t bits = rng();
    float f;
    double d;
    // One 64-bit draw serves both types: its low half becomes a float and the whole a double. Raw
    // bit patterns also reach subnormals, infinities and NaNs.
    const auto low = static_cast<uint32_t>(bits);
    std::memcpy(&f, &low, sizeof f);
    std::memcpy(&d, &bits, sizeof d);
    floats.push_back(f);
    doubles.push_back(d);
    floats.push_back(static_cast<float>(i) * 0.37f - 700.0f);  // short texts, close neighbours
    doubles.push_back(i * 0.01);
  }
  for (int pass = 0; pass < 3; ++pass) {
    // A new order in each pass changes which values come right after one another, so a note is met
    // both when it still fits and after another value has replaced it.
    std::shuffle(floats.begin(), floats.end(), rng);
    std::shuffle(doubles.begin(), doubles.end(), rng);
    for (float f : floats) {
      std::string streamed;
      AppendText(streamed, f);
      // Stops at the first difference, since one fault could otherwise report thousands of lines.
      ASSERT_EQ(streamed, Dump(ToJson(f))) << "pass " << pass;
    }
    for (double d : doubles) {
      std::string streamed;
      AppendText(streamed, d);
      ASSERT_EQ(streamed, Dump(ToJson(d))) << "pass " << pass;
    }
  }
}

TEST(JsonTextTest, StringsEscapedAsTheDomEscapesThem) {
  // The embedded NUL needs an explicit length, or the string would end at it. The later entries
  // break UTF-8 in different ways: cut short, surrogate, overlong, above the last code point, or a
  // continuation with no lead.
  const std::string strings[] = {
      "",
      "plain",
      "quote\" back\\slash /slash",
      "\b\f\n\r\t",
      std::string("nul\0in", 6),
      "\x01\x1f\x7f",
      "\xc3\x84 \xd0\xb6 \xe6\x97\xa5 \xf0\x9f\x82\xa1",  // two-, three- and four-byte sequences
      "bad \xff byte",
      "cut at the end \xe2\x82",
      "\xed\xa0\x80 surrogate",
      "over \xc0\xaf long",
      "\xf4\x90\x80\x80 above U+10FFFF",
      "\x80 lone continuation",
      "\xe0\x80\xaf overlong three",
      "\xf0\x80\x80\xaf overlong four",
      "valid \xef\xbf\xbf and \xf4\x8f\xbf\xbf",
  };
  for (const auto& s : strings) ExpectSameText(s, "string [" + s + "]");
}

// Random byte strings, weighted towards the bytes that matter (UTF-8 leads and continuations,
// controls, quotes): any difference from the DOM's escaping shows up here.
TEST(JsonTextTest, RandomStringsMatchTheDom) {
  std::mt19937 rng(1234);
  // Sizeof gives the number of entries below because each one is a single byte.
  const unsigned char interesting[] = {'"', '\\', '/', 0x00, 0x08, 0x09, 0x0a, 0x1f, 0x20, 0x7f, 0x80, 0xbf,
                                       0xc0, 0xc2, 0xdf, 0xe0, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff, 'a', 0xa0};
  for (int round = 0; round < 4000; ++round) {
    // Lengths run from 0 to 11, so sequences are often cut off at the end of the string. About a
    // third of the bytes are then drawn from all 256 values and the rest from the table.
    std::string s(rng() % 12, '\0');
    for (char& c : s)
      c = static_cast<char>(rng() % 3 == 0 ? rng() % 256 : interesting[rng() % sizeof interesting]);
    std::string streamed;
    AppendText(streamed, s);
    ASSERT_EQ(streamed, Dump(ToJson(s))) << "round " << round;
  }
}

TEST(JsonTextTest, RecordsListsAndOtherKinds) {
  Outer empty;
  ExpectSameText(empty, "defaults");
  Outer full;
  full.n = -42;
  full.s = "text \"with\" quotes\n";
  full.inner.ids = {1, -2, 3};
  // The middle element has an empty list between ones that differ, which shows up separators
  // placed wrongly.
  full.list = {Inner{}, Inner{0.1f, {}}, Inner{-7.25f, {9}}};
  full.maybe = 5;
  full.pos = {1.25f, -0.75f};
  full.col = {0.1f, 0.2f, 0.3f, 1.0f};
  full.flags = {true, false, true};
  full.pair = {0.5, 1e300};
  // The largest uint64 is above the int64 range and would come out as -1 through a signed type.
  full.big = std::numeric_limits<uint64_t>::max();
  full.renamed = 3;
  ExpectSameText(full, "filled");
  ExpectSameText(std::vector<Outer>{}, "empty list");
  ExpectSameText(std::vector<Outer>{empty, full}, "list of records");
  ExpectSameText(std::vector<std::vector<int32_t>>{{}, {1}, {2, 3}}, "nested lists");
  ExpectSameText(std::optional<std::string>{}, "empty optional");
  ExpectSameText(std::optional<std::string>{"x"}, "optional");
  ExpectSameText(engine::Rect{1, 2, 3, 4}, "rect");
  ExpectSameText(engine::Quaternion{0, 0, 0, 1}, "quaternion");
  ExpectSameText(Custom{7}, "own codec");
  ExpectSameText(std::vector<Custom>{{1}, {2}}, "list of an own codec");
  ExpectSameText(LongKeys{}, "long keys");
  // Repeats the filled record 400 times so that the output has to grow many times while it is
  // being written.
  ExpectSameText(std::vector<Outer>(400, full), "a text over several of the writer's growth blocks");
}

TEST(JsonTextTest, AppendsToWhatIsThere) {
  std::string out = "prefix:";
  AppendText(out, std::vector<int32_t>{1, 2});
  // Existing text is kept and nothing is put between it and the new value.
  EXPECT_EQ(out, "prefix:[1,2]");
  EXPECT_EQ(engine::json::WriteText(std::string("a\"b")), "\"a\\\"b\"");
}

}  // namespace
