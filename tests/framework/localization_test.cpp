/*
 * Follows texts from a CSV table to the labels on screen. PrepareLanguageDic parses a table and
 * picks one language, and the static lookups of LocalizationUtility then answer from it. The first
 * tests pass table text directly; the system tests run a world in which LoadDictionary takes some
 * frames and ends with a NewLocalizationReady event. Since the table is static it outlives a test,
 * so the fixtures reset it. A rule that runs through the tests is that a failed load leaves the
 * texts shown before in place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "data/csv/CSVUtillity.h"
#include "data/world_fixture.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/localization/LocalizationProcessing.h"
#include "framework/localization/LocalizationUtility.h"

using namespace Velk::Utilites;
using L = LocalizationUtility;
namespace fs = std::filesystem;

namespace {

// The rows cover the odd cases: only_en has empty cells, quoted has commas inside cells, and two
// takes arguments. The four _short rows supply the units for the time labels, and LanguageName
// supplies the display names.
const char* kTable =
    "KEY,EN,FR,PT-BR\n"
    "LanguageName,English,Français,Português\n"
    "hello,Hello,Bonjour,Olá\n"
    "only_en,Only,,\n"
    "quoted,\"a, b\",\"c, d\",e\n"
    "two,{0} and {1},{0} et {1},{0} e {1}\n"
    "days_short,d,j,d\n"
    "hours_short,h,h,h\n"
    "minutes_short,m,min,min\n"
    "seconds_short,s,s,s\n";

class LocalizationTest : public ::testing::Test {
 protected:
  // Reset on both sides, so that a test neither inherits a table nor leaves one to tests outside
  // this fixture.
  void SetUp() override { L::Reset(); }
  void TearDown() override { L::Reset(); }
};

TEST_F(LocalizationTest, LookupsWithMissingAndEmptyKeys) {
  EXPECT_EQ(L::Get("hello"), "hello") << "before any table every lookup answers its key";
  LocalizationMgr::PrepareLanguageDic(kTable, "FR");
  ASSERT_TRUE(L::IsLocalizationReady());
  EXPECT_EQ(L::GetSelectedLang(), "FR");
  EXPECT_EQ(L::Get("hello"), "Bonjour");
  EXPECT_EQ(L::Get("quoted"), "c, d");
  EXPECT_EQ(L::Get("missing"), "missing");
  EXPECT_EQ(L::Get(""), "");
  // An empty cell counts as a real text and does not fall back to English or to the key. A cell
  // refused for its size, tested further down, does fall back.
  EXPECT_EQ(L::Get("only_en"), "") << "a key with an empty cell has the empty text";
  const LangNames langs = L::GatAvailableLang();
  ASSERT_EQ(langs.size(), 3u);
  // The list follows the column order and pairs the header code with that column's LanguageName
  // cell.
  EXPECT_EQ(langs[0], (std::pair<std::string, std::string>{"EN", "English"}));
  EXPECT_EQ(langs[2], (std::pair<std::string, std::string>{"PT-BR", "Português"}));
  EXPECT_TRUE(L::IsLanguageExists("PT-BR"));
  EXPECT_FALSE(L::IsLanguageExists("IT"));
  EXPECT_EQ(L::GetKeyEditorInfo(""), "[EMPTY]");
}

TEST_F(LocalizationTest, AMissingLanguageFallsBackToEnglish) {
  LocalizationMgr::PrepareLanguageDic(kTable, "IT");
  // The selected language becomes EN, the one really shown, and not the IT that was asked for.
  EXPECT_EQ(L::GetSelectedLang(), "EN");
  EXPECT_EQ(L::Get("hello"), "Hello");
}

// A broken header leaves the table unbuilt at start-up: every lookup answers its key.
TEST_F(LocalizationTest, BrokenTablesAreRefused) {
  struct Case {
    const char* text;
    const char* error;  // empty: only the normal log
  };
  // In order: KEY not in the first column, a language listed twice, no KEY at all, and no text.
  // The messages are compared letter for letter, so their spelling must match what is logged.
  const Case cases[] = {
      {"EN,KEY,FR\nhello,Hello,Bonjour\n", "[Localization] KEY column must be fist from left"},
      {"KEY,EN,EN\nhello,Hello,Hi\n", "[Localization] lang EN alredy exists"},
      {"EN,FR\nhello,Hello\n", "[Localization] can't find KEY column text=["},
      {"", ""},
  };
  for (const Case& c : cases) {
    L::Reset();
    // A new capture for each case, so a message from an earlier table cannot satisfy the check.
    engine::LogCapture cap;
    LocalizationMgr::PrepareLanguageDic(c.text, "EN");
    EXPECT_FALSE(L::IsLocalizationReady()) << c.text;
    EXPECT_EQ(L::Get("hello"), "hello");
    EXPECT_TRUE(L::GatAvailableLang().empty());
    if (*c.error) {
      EXPECT_TRUE(cap.Contains(c.error)) << c.text;
    }
  }
  engine::LogCapture cap;
  EXPECT_FALSE(L::GetAllLangDictonary(""));
  EXPECT_TRUE(cap.Contains("csv list is empty"));
}

// A failed reload must not blank the labels: the texts shown before stay.
TEST_F(LocalizationTest, AFailedReloadKeepsThePreviousTexts) {
  LocalizationMgr::PrepareLanguageDic(kTable, "FR");
  ASSERT_EQ(L::Get("hello"), "Bonjour");
  // The third table is well formed but has neither FR nor the fallback EN, so it fails only when
  // the language is picked. Even then the old texts, language and list of three must survive.
  for (const char* broken : {"", "EN,KEY\nhello,x\n", "KEY,DE\nhello,Hallo\nLanguageName,Deutsch\n"}) {
    engine::LogCapture cap;
    LocalizationMgr::PrepareLanguageDic(broken, "FR");
    EXPECT_TRUE(L::IsLocalizationReady()) << broken;
    EXPECT_EQ(L::GetSelectedLang(), "FR");
    EXPECT_EQ(L::Get("hello"), "Bonjour") << broken;
    EXPECT_EQ(L::GatAvailableLang().size(), 3u);
    EXPECT_FALSE(cap.Errors().empty()) << "the failure is logged";
  }
  // A good reload still switches.
  LocalizationMgr::PrepareLanguageDic(kTable, "PT-BR");
  EXPECT_EQ(L::Get("hello"), "Olá");
}

TEST_F(LocalizationTest, RepeatedKeysAndMissingNameRowAreLoggedAndTheFirstRowWins) {
  engine::LogCapture cap;
  // The header has two empty cells at its end, the data rows are shorter than the header, hello
  // comes twice and there is no LanguageName row. None of this stops the table from loading.
  LocalizationMgr::PrepareLanguageDic("KEY,EN,,\nhello,First\nhello,Second\n", "EN");
  EXPECT_EQ(L::Get("hello"), "First");
  EXPECT_TRUE(cap.Contains("[Localization] key [hello] alredy exists in localization"));
  EXPECT_TRUE(cap.Contains("[Localization] ken't find LanguageName key row"));
  EXPECT_EQ(L::GatAvailableLang().size(), 1u) << "empty header cells name no language";
}

TEST_F(LocalizationTest, FormattedTextsNeedAsManyArgumentsAsPlaceholders) {
  LocalizationMgr::PrepareLanguageDic(kTable, "EN");
  // One argument for two placeholders is too few, so the text comes back unformatted instead of
  // half filled.
  EXPECT_EQ(L::GetFormatKey("two", 1), "{0} and {1}");
  EXPECT_EQ(L::GetFormatKey("two", 1, 2), "1 and 2");
  EXPECT_EQ(L::GetFormatKey("missing", 1), "missing");
  struct Case {
    const char* text;
    int count;
  };
  // Counts distinct indexes, not occurrences: {0} twice is 1, and {1} alone is also 1, not 2.
  // Doubled braces are literal text, so {{{0}}} is one placeholder between literal braces. {a} is
  // no index, while {0:D2} counts in spite of its format.
  const Case cases[] = {{"{0} and {1}", 2}, {"{0} {0}", 1}, {"{{0}}", 0}, {"{{{0}}}", 1},
                        {"{1}", 1},         {"none", 0},    {"{a}", 0},   {"{0:D2}{1}", 2}};
  for (const Case& c : cases) EXPECT_EQ(L::GetFormatUniqArgCount(c.text), c.count) << c.text;
}

TEST_F(LocalizationTest, TimeLabels) {
  LocalizationMgr::PrepareLanguageDic(kTable, "FR");
  struct Case {
    int64_t seconds;
    const char* label;
    const char* basic;
  };
  // A label shows two neighbouring units and drops the rest. 3725 s is 1 h 2 min 5 s and becomes
  // 01h02min; 90001 s is 1 day 1 h 1 s and becomes 01j01h. Below an hour it shows minutes and
  // seconds, and a negative time counts as zero. 86399 is the last value before days appear.
  const Case cases[] = {
      {3725, "01h02min", "01:02"},   {86400 + 3600 + 1, "01j01h", "01:01"}, {59, "00min59s", "00:59"},
      {0, "00min00s", "00:00"},      {-5, "00min00s", "00:00"},             {3600, "01h00min", "01:00"},
      {86399, "23h59min", "23:59"}, {86400 * 12 + 7200, "12j02h", "12:02"}, {61, "01min01s", "01:01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(L::GetTimeLabel(c.seconds), c.label) << c.seconds;
    EXPECT_EQ(L::GetTimeLabelBasic(c.seconds), c.basic) << c.seconds;
  }
}

TEST(LocalizationLanguageTest, DeviceLanguageToTableLanguage) {
  using S = engine::SystemLanguage;
  struct Case {
    const char* locale;
    S language;
    const char* code;
  };
  // The codes are those of the table's columns, not ISO codes: Spanish is SP and Chinese is CH.
  // Both Portuguese regions share PT-BR. Chinese needs a region or script to be told apart, so a
  // bare zh ends at EN, as do languages without a column.
  const Case cases[] = {
      {"pt_BR.UTF-8", S::Portuguese, "PT-BR"}, {"pt_PT", S::Portuguese, "PT-BR"},
      {"zh_CN.UTF-8", S::ChineseSimplified, "CH"}, {"zh_TW", S::ChineseTraditional, "CH"},
      {"zh-Hant-HK", S::ChineseTraditional, "CH"}, {"zh", S::Chinese, "EN"},
      {"fr_FR.UTF-8", S::French, "FR"},          {"de_AT", S::German, "DE"},
      {"ja_JP", S::Japanese, "JA"},              {"ko_KR.UTF-8", S::Korean, "KO"},
      {"ru_RU.UTF-8", S::Russian, "RU"},         {"es_ES@euro", S::Spanish, "SP"},
      {"it_IT", S::Italian, "EN"},               {"C.UTF-8", S::Unknown, "EN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::Application::SystemLanguageOfLocale(c.locale), c.language) << c.locale;
    EXPECT_EQ(LocalizationMgr::GetDefaultLanguage(c.language), c.code) << c.locale;
  }
  EXPECT_EQ(LocalizationMgr::Get2LetterISOCodeFromSystemLanguage(S::Afrikaans), "AF");
  EXPECT_EQ(LocalizationMgr::Get2LetterISOCodeFromSystemLanguage(S::German), "DE");
  // This mapping is separate from the table codes: Chinese is ZH here but CH in the table.
  EXPECT_EQ(LocalizationMgr::Get2LetterISOCodeFromSystemLanguage(S::ChineseTraditional), "ZH");
  EXPECT_EQ(LocalizationMgr::Get2LetterISOCodeFromSystemLanguage(S::Unknown), "EN");
  // The share dialog takes lower-case codes of its own: SP becomes es, and JA gets en.
  EXPECT_EQ(LocalizationMgr::GetLangForShareDialog("SP"), "es");
  EXPECT_EQ(LocalizationMgr::GetLangForShareDialog("JA"), "en");
}

// The system with the real table resource: settings language or device language, one event per
// finished load, none for the language already shown, and a missing table that still lets start-up go.
class LocalizationSystemTest : public datatest::WorldTest {
 protected:
  void TearDown() override {
    // The static table would otherwise outlive the world and reach the next test.
    L::Reset();
    datatest::WorldTest::TearDown();
  }
};

TEST_F(LocalizationSystemTest, LoadsTheTableAndSendsOneEventPerLoad) {
  StartWorld();
  auto* loc = WorldModelLocator::GetModelInstance<LocalizationMgr>();
  // Points to a running counter. It is set up before the language is chosen, so the first event
  // cannot be missed.
  int* ready = Count(EventMsgType::NewLocalizationReady);
  data->SetSelectedLang("RU");  // stores the language and asks for its table
  ASSERT_TRUE(FramesUntil([&] { return *ready > 0; }));
  EXPECT_EQ(L::GetSelectedLang(), "RU");
  EXPECT_EQ(L::Get("LanguageName"), "Русский");
  EXPECT_EQ(L::GatAvailableLang().size(), 9u);
  EXPECT_EQ(loc->GetLanguage(), "RU");

  loc->LoadDictionary("RU");
  // An empty code is ignored just like the language already shown.
  loc->LoadDictionary("");
  // A load needs frames to show its effect, so some are run before the absence of an event means
  // anything.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(*ready, 1) << "no event for the language already shown";
  EXPECT_TRUE(world->GetFilter<LocalizationActComponent>().IsEmpty());

  // There is no IT column, so this ends in English, but it is still a finished load and sends its
  // event.
  loc->LoadDictionary("IT");
  ASSERT_TRUE(FramesUntil([&] { return *ready > 1; }));
  EXPECT_EQ(L::GetSelectedLang(), "EN");
  EXPECT_EQ(L::Get("push1title"), "Your cards are waiting");
  // Gives the release a few more frames, since it need not fall in the same frame as the event.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(engine::Resources::IsLoaded(L::path)) << "the table text is released";
}

TEST_F(LocalizationSystemTest, EveryLanguageColumnHasTextForEveryKey) {
  StartWorld();
  // Read straight from the source folder, so this tests the table's content and not the loading.
  const std::string text = datatest::ReadFile(fs::path(datatest::SourceResources()) / "Localization/Localization.csv");
  ASSERT_TRUE(L::GetAllLangDictonary(text));
  for (const auto& [code, name] : L::GatAvailableLang()) {
    EXPECT_FALSE(name.empty()) << code;
    L::GetAllLangDictonary(text);
    // Picks one language out of the table parsed by the call before, so the two must stay in this
    // order.
    L::GetSingleLangDictonary(code);
    for (const char* key : {"days_short", "hours_short", "minutes_short", "seconds_short", "push1", "push1title",
                            "push2", "push2title", "push3", "push3title"}) {
      const std::string t = L::Get(key);
      // Empty means a blank cell, and the key itself means that no text was found; both count as
      // missing.
      EXPECT_FALSE(t.empty() || t == key) << code << " " << key;
    }
  }
}

TEST_F(LocalizationSystemTest, AMissingTableStillSendsTheEventAndKeepsWhatWasShown) {
  const fs::path res = dir / "resources";
  // Works on a copy, because the test overwrites and then deletes the table.
  fs::copy(datatest::SourceResources(), res, fs::copy_options::recursive);
  StartWorld(res.string());
  auto* loc = WorldModelLocator::GetModelInstance<LocalizationMgr>();
  int* ready = Count(EventMsgType::NewLocalizationReady);
  loc->LoadDictionary("DE");
  ASSERT_TRUE(FramesUntil([&] { return *ready > 0; }));
  ASSERT_EQ(L::Get("LanguageName"), "Deutsch");

  // Valid CSV, but without FR and without EN, so both the request and its fallback fail.
  datatest::WriteFile(res / "Localization/Localization.csv", "KEY,XX\nLanguageName,X\n");
  // Needed after each change on disk, so that the next load works from the folder as it now is.
  engine::Resources::Rescan();
  engine::LogCapture cap;
  loc->LoadDictionary("FR");
  ASSERT_TRUE(FramesUntil([&] { return *ready > 1; }));
  EXPECT_EQ(L::GetSelectedLang(), "DE");
  EXPECT_EQ(L::Get("LanguageName"), "Deutsch") << "no label goes blank";
  EXPECT_TRUE(cap.Contains("language EN not exists"));

  fs::remove(res / "Localization/Localization.csv");
  engine::Resources::Rescan();
  loc->LoadDictionary("JA");
  // Even with no file the event must come, or code that waits for it during start-up would hang.
  ASSERT_TRUE(FramesUntil([&] { return *ready > 2; }));
  EXPECT_EQ(L::Get("LanguageName"), "Deutsch");
}

// The real table with one 10 MB cell: that cell alone is refused (its key shows the English text, or
// the key when the English cell is the refused one) and every other text shows as it is.
TEST_F(LocalizationSystemTest, ATableWithATenMegabyteCellShowsEveryOtherText) {
  const fs::path res = dir / "resources";
  fs::copy(datatest::SourceResources(), res, fs::copy_options::recursive);
  const std::string original = datatest::ReadFile(res / "Localization/Localization.csv");
  // The normal texts, for comparison.
  std::map<std::string, std::map<std::string, std::string>> normal;
  for (const char* code : {"FR", "EN"}) {
    ASSERT_TRUE(L::GetAllLangDictonary(original));
    L::GetSingleLangDictonary(code);
    // Keyed by language and then by row key. The values are what L::Get returns, not raw cells, so
    // the later comparison is like for like.
    for (const auto& row : CSVUtillity::Parse(original)) normal[code][row[0]] = L::Get(row[0]);
  }
  // push1title gets a 10 MB French text (the table is then over the old 8 MiB limit of the CSV
  // reader), push2title an over-long English one.
  std::string table;
  for (const auto& row : CSVUtillity::Parse(original)) {
    for (size_t c = 0; c < row.size(); ++c) {
      std::string cell = row[c];
      // Column 0 is the key, 1 is English and 2 is French. 10u << 20 is 10485760 bytes.
      if (row[0] == "push1title" && c == 2) cell = std::string(10u << 20, 'w');
      if (row[0] == "push2title" && c == 1) cell = std::string(1u << 20, 'e');
      // Doubles each quote as CSV requires. The insert pushes the old quote to q + 1, so the
      // search goes on at q + 2; otherwise it would find the same quote again and never end.
      for (size_t q = cell.find('"'); q != std::string::npos; q = cell.find('"', q + 2)) cell.insert(q, 1, '"');
      // Every cell is quoted, so commas and line breaks inside a text cannot split it.
      table += (c ? ",\"" : "\"") + cell + "\"";
    }
    table += "\n";
  }
  ASSERT_GT(table.size(), 8u << 20);
  datatest::WriteFile(res / "Localization/Localization.csv", table);
  // Drops the texts loaded for the comparison, so the lookups below can be answered from the new
  // table alone.
  L::Reset();
  StartWorld(res.string());
  auto* loc = WorldModelLocator::GetModelInstance<LocalizationMgr>();
  int* ready = Count(EventMsgType::NewLocalizationReady);
  engine::LogCapture cap;
  loc->LoadDictionary("FR");
  ASSERT_TRUE(FramesUntil([&] { return *ready > 0; }));
  ASSERT_EQ(L::GetSelectedLang(), "FR");
  // push2title is compared as well: its French text must survive although its English cell is
  // refused.
  for (const auto& [key, text] : normal["FR"]) {
    if (key == "push1title") EXPECT_EQ(L::Get(key), normal["EN"]["push1title"]) << "falls back to English";
    else EXPECT_EQ(L::Get(key), text) << key;
  }
  // One message for each of the two oversized cells, so no other cell was refused.
  EXPECT_EQ(cap.Count("is over 65536 bytes; refused"), 2);
  loc->LoadDictionary("EN");
  ASSERT_TRUE(FramesUntil([&] { return *ready > 1; }));
  EXPECT_EQ(L::Get("push2title"), "push2title") << "no English text: the key";
  EXPECT_EQ(L::Get("push1title"), normal["EN"]["push1title"]);
  EXPECT_EQ(L::Get("LanguageName"), "English");
}

}  // namespace
