#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/csv/CSVUtillity.h"
#include "data/records/DataEnums.h"
#include "engine/core/Log.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(CSVParse, Table) {
  struct Case {
    const char* name;
    std::string text;
    Rows rows;
  };
  const Case cases[] = {
      {"two lines with CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"spaces only is a row with one empty cell", "   \nx", {{""}, {"x"}}},
      {"empty line is no row", "a\n\nb\n", {{"a"}, {"b"}}},
      {"quoted comma", "\"x,y\",z", {{"x,y", "z"}}},
      {"doubled quote", "\"a\"\"b\",c", {{"a\"b", "c"}}},
      {"two quotes only", "\"\",x", {{"\"", "x"}}},
      {"escaped quote at the end of a quoted cell", "\"hi\"\"\",x", {{"hi\"", "x"}}},
      {"escaped quote at the start of a quoted cell", "\"\"\"hi\",x", {{"\"hi", "x"}}},
      {"quoted speech", "k,\"say \"\"hi\"\" now\"", {{"k", "say \"hi\" now"}}},
      {"line feed inside quotes", "\"l1\nl2\",x\ny", {{"l1\r\nl2", "x"}, {"y"}}},
      {"cells trimmed, quoted blanks too", " a , b ,\"  q  \"", {{"a", "b", "q"}}},
      {"unterminated quote takes the rest", "a,\"b,c\nd", {{"a", "b,c\r\nd"}}},
      {"commas only is no row", ",,\nz", {{"z"}}},
      {"trailing comma", "a,", {{"a", ""}}},
      {"empty text", "", {}},
      {"carriage return inside quotes dropped", "\"a\r\nb\"", {{"a\r\nb"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(CSVUtillity::Parse(c.text), c.rows) << c.name;
}

TEST(CSVConverters, Table) {
  {
    engine::DateTime d;
    EXPECT_TRUE(CSVUtillity::ObjectToDateTime("2026-12-18T09:30:05", d));
    EXPECT_EQ(d.ToString("s"), "2026-12-18T09:30:05");
    EXPECT_TRUE(CSVUtillity::ObjectToDateTime(" 12/18/2026 ", d));
    EXPECT_EQ(d.ToString("s"), "2026-12-18T00:00:00");
    EXPECT_FALSE(CSVUtillity::ObjectToDateTime("no date", d));  // a failure, not an exception
    EXPECT_EQ(d.ToString("s"), "2026-12-18T00:00:00");
    EXPECT_EQ(CSVUtillity::ObjectToDateTime(d).Ticks(), d.Ticks());
  }
  EXPECT_EQ(CSVUtillity::ObjectToInt(" -12 "), -12);
  EXPECT_EQ(CSVUtillity::ObjectToInt("+7"), 7);
  EXPECT_EQ(CSVUtillity::ObjectToInt("1.5"), 0);
  EXPECT_EQ(CSVUtillity::ObjectToInt(""), 0);
  EXPECT_EQ(CSVUtillity::ObjectToInt("2147483648"), 0);
  EXPECT_EQ(CSVUtillity::ObjectToInt("-2147483648"), INT32_MIN);
  EXPECT_FLOAT_EQ(CSVUtillity::ObjectToFloat("1,000.5"), 1000.5f);
  EXPECT_FLOAT_EQ(CSVUtillity::ObjectToFloat(" -1e-2 "), -0.01f);
  EXPECT_FLOAT_EQ(CSVUtillity::ObjectToFloat(".5"), 0.5f);
  EXPECT_EQ(CSVUtillity::ObjectToFloat("abc"), 0.0f);
  EXPECT_EQ(CSVUtillity::ObjectToFloat("1,5"), 15.0f);  // "," groups thousands in the invariant culture
  EXPECT_DOUBLE_EQ(CSVUtillity::ObjectToDouble("0.1"), 0.1);
  struct BoolCase {
    const char* text;
    bool value;
  };
  const BoolCase bools[] = {{"true", true}, {" TRUE ", true}, {"False", false}, {"1", true},
                            {"2", false},   {"-1", false},    {"yes", false},   {"", false}};
  for (const auto& b : bools) EXPECT_EQ(CSVUtillity::ObjectToBool(b.text), b.value) << b.text;
  EXPECT_TRUE(CSVUtillity::IntToBool(1));
  EXPECT_FALSE(CSVUtillity::IntToBool(2));
  EXPECT_FALSE(CSVUtillity::IntToBool(-1));
  EXPECT_EQ(CSVUtillity::BoolToInt(true), 1);
  auto v3 = CSVUtillity::ObjectToVector3("(1, 2.5,-3)");
  EXPECT_FLOAT_EQ(v3.y, 2.5f);
  EXPECT_FLOAT_EQ(v3.z, -3.0f);
  EXPECT_EQ(CSVUtillity::ObjectToVector3("(1, 2)").x, 0.0f);
  auto v2 = CSVUtillity::ObjectToVector2("(4 5)");
  EXPECT_FLOAT_EQ(v2.x, 4.0f);
  EXPECT_FLOAT_EQ(v2.y, 5.0f);
  EXPECT_EQ(v2.z, 0.0f);
}

struct SampleRow {
  int32_t id = -1;           // strict
  int32_t amount = 0;        // lenient
  float rate = 0.25f;        // strict
  double price = 0;          // lenient
  Velk::Utilites::PlayerItemType bonus = Velk::Utilites::PlayerItemType::coins;
  bool flag = false;
  engine::Vector3 pos;
  std::string name = "default";
};
FIELDS(SampleRow, F(id), F(amount).Flags(CSVLenient), F(rate), F(price).Flags(CSVLenient), F(bonus), F(flag),
       F(pos), F(name));

TEST(CSVArray, HeaderMatchingAndCellKinds) {
  using Velk::Utilites::PlayerItemType;
  engine::LogCapture cap;
  const std::string text =
      "ID,Amount,RATE,price,bonus,flag,pos,name,unknown\r\n"
      "1,5,1.5,2.25,happy,TRUE,\"(1, 2, 3)\",first,x\r\n"
      "1.5,1.5,abc,x,31,1,bad,second\r\n"      // strict cells fail, lenient ones give 0, number is no name
      "3,,,,Coins,2,,,,extra,cells\r\n"        // empty cells keep defaults; Coins is no value name
      "4\r\n";                                  // short row
  auto rows = CSVUtillity::GetCSVArray<SampleRow>(text);
  ASSERT_EQ(rows.size(), 4u);

  EXPECT_EQ(rows[0].id, 1);
  EXPECT_EQ(rows[0].amount, 5);
  EXPECT_FLOAT_EQ(rows[0].rate, 1.5f);
  EXPECT_DOUBLE_EQ(rows[0].price, 2.25);
  EXPECT_EQ(rows[0].bonus, PlayerItemType::happy);
  EXPECT_TRUE(rows[0].flag);
  EXPECT_FLOAT_EQ(rows[0].pos.z, 3.0f);
  EXPECT_EQ(rows[0].name, "first");

  EXPECT_EQ(rows[1].id, -1);           // strict: logged, default kept
  EXPECT_EQ(rows[1].amount, 0);        // lenient 1.5 is 0
  EXPECT_FLOAT_EQ(rows[1].rate, 0.25f);
  EXPECT_EQ(rows[1].price, 0.0);
  EXPECT_EQ(rows[1].bonus, PlayerItemType::none);  // the lowest value
  EXPECT_TRUE(rows[1].flag);
  EXPECT_EQ(rows[1].pos.x, 0.0f);

  EXPECT_EQ(rows[2].id, 3);
  EXPECT_FLOAT_EQ(rows[2].rate, 0.25f);
  EXPECT_EQ(rows[2].bonus, PlayerItemType::none);
  EXPECT_FALSE(rows[2].flag);
  EXPECT_EQ(rows[2].name, "default");

  EXPECT_EQ(rows[3].id, 4);
  EXPECT_EQ(rows[3].bonus, PlayerItemType::coins);

  EXPECT_TRUE(cap.Contains("can't get csv data from id msg=Input string was not in a correct format., val=1.5"));
  EXPECT_TRUE(cap.Contains("can't get csv data from rate msg=Input string was not in a correct format., val=abc"));
  EXPECT_EQ(cap.Errors().size(), 2u);
}

TEST(CSVArray, EdgeTexts) {
  EXPECT_TRUE(CSVUtillity::GetCSVArray<SampleRow>("").empty());
  EXPECT_TRUE(CSVUtillity::GetCSVArray<SampleRow>("id,amount\r\n").empty());
  // Two columns naming one field: the later wins.
  auto rows = CSVUtillity::GetCSVArray<SampleRow>("id,ID\n1,2");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, 2);
  // A header with no known column still gives one default row per line.
  rows = CSVUtillity::GetCSVArray<SampleRow>("a,b\n1,2\n3,4");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].id, -1);
}

}  // namespace

// A number cell that is no number, or beyond its type's range, takes its default with a warning that
// names the table, the row and the column; a few per table, then a count.
TEST(CSVArray, BadNumberCellsAreWarnedWithTableRowAndColumn) {
  engine::LogCapture cap;
  const std::string text =
      "id,amount,rate,price\n"
      "1,99999999999999999999999,0.5,1e309\n"  // an int and a double out of range
      "2,abc,0.5,12\n"
      "3,7,1e39,-1e309\n";                       // a float out of range in a strict column
  auto rows = CSVUtillity::GetCSVArray<SampleRow>(text, "Tables/Sample");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].amount, 0);
  EXPECT_EQ(rows[0].price, 0.0) << "not an infinity nobody wrote";
  EXPECT_EQ(rows[1].amount, 0);
  EXPECT_DOUBLE_EQ(rows[1].price, 12.0);
  EXPECT_EQ(rows[2].amount, 7);
  EXPECT_FLOAT_EQ(rows[2].rate, 0.25f) << "strict: logged, default kept";
  EXPECT_EQ(rows[2].price, 0.0);
  EXPECT_TRUE(cap.Contains("csv [Tables/Sample]: row 1, column amount: \"99999999999999999999999\" is not a whole number"));
  EXPECT_TRUE(cap.Contains("csv [Tables/Sample]: row 1, column price: \"1e309\" is not a number in range; 0 is used"));
  EXPECT_TRUE(cap.Contains("csv [Tables/Sample]: row 2, column amount: \"abc\""));
  EXPECT_TRUE(cap.Contains("csv [Tables/Sample]: row 3, column price: \"-1e309\""));
  EXPECT_TRUE(cap.Contains("can't get csv data from rate msg=Value was either too large or too small for a Single., val=1e39"));

  // A table full of bad cells logs a few of them and the count, not one line each.
  cap.Clear();
  std::string many = "id,amount\n";
  for (int i = 0; i < 500; ++i) many += std::to_string(i) + ",x\n";
  EXPECT_EQ(CSVUtillity::GetCSVArray<SampleRow>(many, "Tables/Many").size(), 500u);
  EXPECT_LE(cap.Lines().size(), 11u);
  EXPECT_TRUE(cap.Contains("csv [Tables/Many]: 500 cells were no number in range"));
}

// One over-long cell is refused alone: it reads as empty, with one error naming where it is, and the
// cells around it and the rows after it read as they are. Memory stays bounded by the cell limit.
TEST(CSVParse, AnOverLongCellIsRefusedAlone) {
  engine::LogCapture cap;
  const std::string huge(10u << 20, 'x');
  const std::string text = "KEY,EN,FR\nhello,Hello,Bonjour\nbig,\"" + huge + "\",Grand\nafter,After,Après\n";
  std::vector<CSVUtillity::CellPos> refused;
  const auto rows = CSVUtillity::Parse(text, &refused, "Localization/Localization");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2], (CSVUtillity::Row{"big", "", "Grand"}));
  EXPECT_EQ(rows[3], (CSVUtillity::Row{"after", "After", "Après"}));
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].row, 2u);
  EXPECT_EQ(refused[0].column, 1u);
  EXPECT_TRUE(cap.Contains("csv: [Localization/Localization]: the cell at line 3, column 2 is over 65536 bytes"));
  // A cell right at the limit still reads.
  const std::string edge(CSVUtillity::kMaxCellBytes, 'y');
  EXPECT_EQ(CSVUtillity::Parse("a," + edge + "\n")[0][1].size(), CSVUtillity::kMaxCellBytes);
  // The whole text has the limit of a text asset, the same as when it is read as text.
  EXPECT_EQ(CSVUtillity::kMaxTextBytes, engine::kMaxTextAssetBytes);
  EXPECT_TRUE(CSVUtillity::Parse(std::string(engine::kMaxTextAssetBytes + 1, 'z')).empty());
}
