// The bot runs' CSV reports: UTF-8 without BOM, CR LF between lines, none after the last; line 1 the
// run's duration, line 2 the header, then one line per record.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/util/Format.h"
#include "field/checker/LevelCheckHelper.h"
#include "framework/utils/FileUtility.h"
#include "framework/utils/GlobalUtilites.h"
#include "field/CardRules.h"

using Velk::Utilites::FileUtility;
using Velk::Utilites::GlobalUtilites;

namespace {

// The columns must stay in the order in which SaveBotResultToCsv adds its cells: three of its own,
// the thirteen from AddDeckColumns, then three more. Nothing checks the match at run time.
constexpr const char* kLevelHeader =
    "Level,Diff,Errors,Dec_Min,Deck_Max,Deck_Med,Wild_Med,Stars_Med,ComboP2_Min,ComboP2_Max,ComboP2_Med,ComboW_Min,"
    "ComboW_Max,ComboW_Med,P23ToDeck_Med,WildToDeck_Med,Error_Fields,Deck_All,Deck_Avg";
// Matches SaveBotChallengeResultToCSV: seven leading cells, the shared thirteen, then three, 23 in
// all.
constexpr const char* kChallengeHeader =
    "Level,Diff,Errors,Streak,Streak_id,Assist_Streak,Assist_Streak_no_WIld,Dec_Min,Deck_Max,Deck_Med,Wild_Med,"
    "Stars_Med,ComboP2_Min,ComboP2_Max,ComboP2_Med,ComboW_Min,ComboW_Max,ComboW_Med,P23ToDeck_Med,WildToDeck_Med,"
    "Error_Fields,Wild,Wild_Total";
// Extra and Extra_Coins are filled from plus5_count and plus5_coins, and No_Win is one quoted list
// of level numbers.
constexpr const char* kCoinsHeader =
    "Challenge,Set,Loses,Level_Start,Level_Start_Coins,Wild,Wild_Coins,Extra,Extra_Coins,Row_Reward_Coins,"
    "Level_Win_Reward,Level_Lose_Reward,No_Win";
constexpr const char* kCoinsLevelHeader =
    "Challenge,Set,Level,Loses,Level_Start,Level_Start_Coins,Wild_Streak,Wild_Bomb,Wild_Coins,Extra,Extra_Coins,"
    "Row_Reward_Coins,Level_Win_Reward,Level_Lose_Reward,No_Win";

// The shortest text that reads back as the same double, in the invariant culture ("2.5", "3").
std::string ShortestDouble(double v) {
  // 64 characters are ample, as the shortest form of a double needs at most 24.
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

// Joins without any quoting, and an empty list gives an empty string. It serves both for lists
// inside a cell and for the cells of a whole row.
template <class T>
std::string JoinList(const std::vector<T>& items) {
  std::string s;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) s += ',';
    if constexpr (std::is_same_v<T, std::string>)
      s += items[i];
    else
      s += std::to_string(items[i]);
  }
  return s;
}

// Takes its argument by value, so the record keeps its results in the order they were played.
std::vector<int32_t> Sorted(std::vector<int32_t> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// First and Last give the minimum and maximum only of a list already in ascending order; an empty
// list counts as 0.
int32_t First(const std::vector<int32_t>& v) { return v.empty() ? 0 : v.front(); }
int32_t Last(const std::vector<int32_t>& v) { return v.empty() ? 0 : v.back(); }

// Cells come out in the order they were added. A value that contains commas, such as a joined
// list, must go through Quoted, or it would spread over several columns and shift those after it.
struct Row {
  std::vector<std::string> cells;
  void Add(int32_t v) { cells.push_back(std::to_string(v)); }
  void Add(const std::string& v) { cells.push_back(v); }
  void Quoted(const std::string& v) { cells.push_back("\"" + v + "\""); }
  std::string Text() const { return JoinList(cells); }
};

// The thirteen values both per-record reports share, from the deck minimum to the field-wild median.
void AddDeckColumns(Row& row, const std::vector<int32_t>& deck, const LevelCheckHelper::BotActLevelInfo& r) {
  // `deck` arrives already sorted because the callers prepare it themselves; the other lists are
  // sorted here, as minimum, maximum and median all depend on it.
  const auto wild = Sorted(r.act_result_wild), star = Sorted(r.act_result_star);
  const auto combo = Sorted(r.act_result_combo_card), combo_wild = Sorted(r.act_result_combo_wild_card);
  const auto field = Sorted(r.act_result_field_card), field_wild = Sorted(r.act_result_field_wild_card);
  row.Add(First(deck));
  row.Add(Last(deck));
  row.Add(LevelCheckHelper::GetMeianaInt(deck));
  row.Add(LevelCheckHelper::GetMeianaInt(wild));
  // The only median of the thirteen that keeps a fraction: star results 2 and 3 give 2.5, where
  // the integer median would give 2.
  row.Add(ShortestDouble(LevelCheckHelper::GetMeianaDouble(star)));
  row.Add(First(combo));
  row.Add(Last(combo));
  row.Add(LevelCheckHelper::GetMeianaInt(combo));
  row.Add(First(combo_wild));
  row.Add(Last(combo_wild));
  row.Add(LevelCheckHelper::GetMeianaInt(combo_wild));
  row.Add(LevelCheckHelper::GetMeianaInt(field));
  row.Add(LevelCheckHelper::GetMeianaInt(field_wild));
}

}  // namespace

// ---- Statistics ----

int32_t LevelCheckHelper::GetTotal(const std::vector<int32_t>& values) {
  // Summed in 64 bits, so intermediate sums do not overflow; the final total must still fit in 32
  // bits.
  int64_t sum = 0;
  for (int32_t v : values) sum += v;
  return static_cast<int32_t>(sum);
}

int32_t LevelCheckHelper::GetAverageInt(const std::vector<int32_t>& values) {
  if (values.empty()) return 0;
  int64_t sum = 0;
  for (int32_t v : values) sum += v;
  // The size is cast to a signed type because dividing by size_t would turn a negative sum into a
  // huge unsigned one. The division drops the fraction: 7 and 8 average to 7.
  return static_cast<int32_t>(sum / static_cast<int64_t>(values.size()));
}

// A single value is its own median.
int32_t LevelCheckHelper::GetMeianaInt(const std::vector<int32_t>& sorted) {
  // The list must be in ascending order, since the middle is taken by position.
  const size_t n = sorted.size();
  if (n == 0) return 0;
  if (n % 2 == 1) return sorted[n / 2];
  // Widened before the addition, so two large middle values cannot overflow. The half is dropped:
  // 3 and 4 give 3.
  return static_cast<int32_t>((static_cast<int64_t>(sorted[n / 2 - 1]) + sorted[n / 2]) / 2);
}

double LevelCheckHelper::GetMeianaDouble(const std::vector<int32_t>& sorted) {
  const size_t n = sorted.size();
  if (n == 0) return 0.0;
  if (n % 2 == 1) return sorted[n / 2];
  const double mean = (static_cast<double>(sorted[n / 2 - 1]) + sorted[n / 2]) / 2.0;
  // Only the mean of two middle values needs rounding; an odd count returns a whole number from
  // the list.
  return GlobalUtilites::RoundCorrectToDouble(mean, 2);
}

int32_t LevelCheckHelper::GetWinCount(const std::vector<int32_t>& values, int32_t m) const {
  return static_cast<int32_t>(std::count_if(values.begin(), values.end(), [&](int32_t v) {
    // With a limit m of 0 or more, a result up to and including m is a win. A negative m means no
    // limit was given, and what stays below max_bot_move_count wins: with 100 there and m = -1, 99
    // wins and 100 does not.
    return m < 0 ? (v <= m || v < max_bot_move_count) : v <= m;
  }));
}

int32_t LevelCheckHelper::GetLoseCount(const std::vector<int32_t>& values, int32_t m) const {
  return static_cast<int32_t>(std::count_if(values.begin(), values.end(), [&](int32_t v) {
    // The exact opposite of the test in GetWinCount, so for the same list and m the two counts add
    // up to the size of the list. Change both together.
    return m < 0 ? (v > m && v >= max_bot_move_count) : v > m;
  }));
}

int32_t LevelCheckHelper::GetFUUUCount(const std::vector<int32_t>& values, int32_t m) {
  if (m < 0) return 0;
  // Counts near misses, results 1 to 5 above the limit: for m = 20, 21 to 25 count and 26 does
  // not. A negative m gives 0, as there is no limit to miss.
  return static_cast<int32_t>(std::count_if(values.begin(), values.end(), [m](int32_t v) { return m < v && v - m < 6; }));
}

// Shows the two largest fitting units, so the same text can mean different spans: 75 seconds give
// 01:15 as minutes and seconds, 3660 give 01:01 as hours and minutes, and 90000 give 01:01 as days
// and hours.
std::string LevelCheckHelper::TimeLabelBasic(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  int64_t big, small;
  if (seconds >= 86400) {
    big = seconds / 86400;
    small = (seconds % 86400) / 3600;
  } else if (seconds >= 3600) {
    big = seconds / 3600;
    small = (seconds % 3600) / 60;
  } else {
    big = seconds / 60;
    small = seconds % 60;
  }
  return engine::Format("{0:D2}:{1:D2}", static_cast<int32_t>(big), static_cast<int32_t>(small));
}

// ---- Paths ----

std::string LevelCheckHelper::GetBotReportPath() const { return bot_report_path + "/bot_act.csv"; }
// The copy number is part of the name, so copies taken at different record counts do not overwrite
// one another.
std::string LevelCheckHelper::GetBotBackUpReportPath(int32_t copy) const {
  return engine::Format("{0}/bot_act_{1}_back.csv", bot_report_path, copy);
}
std::string LevelCheckHelper::GetBotChallengeReportPath() const { return bot_report_path + "/bot_challenge.csv"; }
std::string LevelCheckHelper::GetBotBackUpChallengeReportPath(int32_t copy) const {
  return engine::Format("{0}/bot_challenge_{1}_back.csv", bot_report_path, copy);
}
std::string LevelCheckHelper::GetBotChallengeCoinsReportPath() const {
  return bot_report_path + "/bot_challenge_coins.csv";
}
std::string LevelCheckHelper::GetBotChallengeCoinsLevelsReportPath() const {
  return bot_report_path + "/bot_challenge_levels_coins.csv";
}

// ---- Writing ----

std::string LevelCheckHelper::JoinLines(double duration, const char* header, const std::vector<std::string>& rows) const {
  // The cast drops the fraction of a second before the label is made.
  std::string text = TimeLabelBasic(static_cast<int64_t>(duration));
  text += "\r\n";
  text += header;
  for (const std::string& r : rows) {
    // The line break is written ahead of each row, which leaves none after the last one. An empty
    // row still gets its break and shows as a blank line.
    text += "\r\n";
    text += r;
  }
  return text;
}

namespace {

// An intermediate copy is replaced a few levels later and the final report follows it, so it is not
// flushed to the disk: a flush per copy cost as much as the run itself. Written beside and renamed, so
// a reader never sees half a copy.
std::string SaveCopy(const std::string& path, const std::string& text) {
  // The temporary name lies in the same directory as the target, so the rename does not have to
  // cross file systems.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed before the test, because buffered text may fail to reach the file only at this point;
    // testing earlier would miss that.
    out.close();
    if (!out) {
      std::error_code ec;
      // The overload with an error code does not throw, so a failed clean-up cannot hide the
      // message about the write.
      std::filesystem::remove(tmp, ec);
      return "write file path: [" + path + "] failed";
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return "write file path: [" + path + "], error: [" + ec.message() + "]";
  }
  // An empty string means success, the same convention WriteReport applies to
  // FileUtility::SaveStrToFile.
  return "";
}

}  // namespace

// A write that fails is logged as a failure; the caller's run goes on. Final reports are made durable;
// intermediate copies (`copy`) are not.
bool LevelCheckHelper::WriteReport(const std::string& path, const std::vector<std::string>& lines, int32_t rows,
                                   bool copy) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  // A bare file name has no parent directory, and then there is nothing to create.
  if (!dir.empty()) FileUtility::CreatePath(dir);
  // Only the first element is written, so `lines` must not be empty; the callers pass the whole
  // report as one joined text. `rows` serves the log message alone.
  const std::string error = copy ? SaveCopy(path, lines.front()) : FileUtility::SaveStrToFile(path, lines.front());
  if (!error.empty()) {
    engine::Log::Error(engine::Format("can't save bot result to [{0}] error={1}", path, error));
    return false;
  }
  engine::Log::Info(engine::Format("save bot result to [{0}], count:{1}", path, rows));
  return true;
}

namespace {

// One row per bot record through `row_of`; a record with fewer than two results leaves an empty row, a
// missing record ends the report. Answers the rows written.
template <class RowOf>
int32_t ReportRows(const std::vector<std::shared_ptr<LevelCheckHelper::BotActLevelInfo>>& records,
                   std::vector<std::string>& rows, const RowOf& row_of) {
  int32_t written = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    if (!r) {
      engine::Log::Error(engine::Format("SaveBotResultToCsv: bot info is null for index={0}", static_cast<int32_t>(i)));
      // Stops here but keeps the rows gathered so far, so the report is still written with the
      // records before the gap.
      break;
    }
    if (r->act_result_deck.size() < 2) {
      engine::Log::Error(engine::Format("SaveBotResultToCsv: bot result's is poor for index={0}", static_cast<int32_t>(i)));
      // The empty row keeps later rows at the position of their record. It is not counted: three
      // records with a poor second one give three rows and an answer of 2.
      rows.emplace_back();
      continue;
    }
    rows.push_back(row_of(*r));
    ++written;
  }
  return written;
}

}  // namespace

bool LevelCheckHelper::SaveBotResultToCsv(double duration, int32_t copy) {
  std::vector<std::string> rows;
  const int32_t written = ReportRows(GetBotActInfo(), rows, [](const BotActLevelInfo& r) {
    // Sorted once for three uses: the shared columns, the quoted list of all results and the
    // average.
    const auto deck = Sorted(r.act_result_deck);
    Row row;
    row.Add(r.levelname);
    row.Add(r.deck_count);
    row.Add(r.error_count);
    AddDeckColumns(row, deck, r);
    row.Quoted(JoinList(r.error_count_info));
    row.Quoted(JoinList(deck));
    row.Add(GetAverageInt(deck));
    return row.Text();
  });
  // A copy number of 0 or less means the final report under its fixed name; a positive one picks a
  // numbered backup, and WriteReport then takes the quicker way of saving.
  const std::string path = copy <= 0 ? GetBotReportPath() : GetBotBackUpReportPath(copy);
  return WriteReport(path, {JoinLines(duration, kLevelHeader, rows)}, written, copy > 0);
}

bool LevelCheckHelper::SaveBotChallengeResultToCSV(double duration, int32_t copy) {
  std::vector<std::string> rows;
  const int32_t written = ReportRows(GetBotActInfo(), rows, [](const BotActLevelInfo& r) {
    const auto deck = Sorted(r.act_result_deck);
    // Sorted here for the quoted list, whose sum follows it as the last column; AddDeckColumns
    // makes its own sorted copy for the median.
    const auto wild = Sorted(r.act_result_wild);
    Row row;
    row.Add(r.levelname);
    row.Add(r.deck_count);
    row.Add(r.error_count);
    row.Add(r.streak_count);
    row.Add(r.streak_id);
    row.Add(r.assist_streak_count);
    row.Add(r.assist_streak_no_wild_count);
    AddDeckColumns(row, deck, r);
    row.Quoted(JoinList(r.error_count_info));
    row.Quoted(JoinList(wild));
    row.Add(GetTotal(wild));
    return row.Text();
  });
  const std::string path = copy <= 0 ? GetBotChallengeReportPath() : GetBotBackUpChallengeReportPath(copy);
  return WriteReport(path, {JoinLines(duration, kChallengeHeader, rows)}, written, copy > 0);
}

// ---- Coins totals ----

LevelCheckHelper::BotActTotalSet& LevelCheckHelper::GetActTotalSetsItem(std::vector<BotActTotalSet>& list,
                                                                         int32_t chal_id, int32_t set_id) {
  // A linear search that keeps the groups in the order their first record appears, which is also
  // the order of the report rows.
  for (BotActTotalSet& t : list)
    if (t.chal_id == chal_id && t.set_id == set_id) return t;
  BotActTotalSet t;
  t.chal_id = chal_id;
  t.set_id = set_id;
  list.push_back(t);
  // The reference holds only until the next item is added, since push_back may move the whole
  // list. Callers finish with it before looking up another.
  return list.back();
}

LevelCheckHelper::BotActTotalSetLevel& LevelCheckHelper::GetActTotalSetLevelsItem(std::vector<BotActTotalSetLevel>& list,
                                                                                   int32_t chal_id, int32_t set_id,
                                                                                   const std::string& levelname) {
  // The level name is part of the key here, so one level played in two sets gets two totals.
  for (BotActTotalSetLevel& t : list)
    if (t.chal_id == chal_id && t.set_id == set_id && t.levelname == levelname) return t;
  BotActTotalSetLevel t;
  t.chal_id = chal_id;
  t.set_id = set_id;
  t.levelname = levelname;
  list.push_back(t);
  return list.back();
}

namespace {

template <class Total>
void AddRecord(Total& t, const LevelCheckHelper::BotActLevelInfo& r) {
  // The number of games is the number of win entries, and their sum is the number won, which takes
  // each entry as 1 or 0. Ten entries adding up to 6 give 10 starts and 4 losses.
  const int32_t games = static_cast<int32_t>(r.act_result_win.size());
  const int32_t wins = LevelCheckHelper::GetTotal(r.act_result_win);
  t.start += games;
  t.loses_count += games - wins;
  t.wild_count += LevelCheckHelper::GetTotal(r.act_result_wild);
  t.plus5_count += LevelCheckHelper::GetTotal(r.act_result_plus_5);
  t.start_coins += r.start_coins;
  t.wild_coins += r.wild_coins;
  t.plus5_coins += r.plus5_coins;
  t.win_coins += r.win_coins;
  t.lose_coins += r.lose_coins;
  t.row_coins += r.row_coins;
  // Judged for each record on its own, so a level is listed once one of its records has no win,
  // even if another record of that level has some. The search keeps its number from being listed
  // twice.
  if (wins == 0) {
    const int32_t num = CardRules::GetLevelIndexByName(r.levelname);
    if (std::find(t.no_win_levels.begin(), t.no_win_levels.end(), num) == t.no_win_levels.end())
      t.no_win_levels.push_back(num);
  }
}

template <class Total>
void DivideByCycles(Total& t, int32_t cycles) {
  // Turns totals over all cycles into whole numbers per cycle: 7 over 3 cycles gives 2. With no
  // cycles the result is 0 instead of a division by zero.
  auto div = [cycles](int32_t& v) { v = cycles == 0 ? 0 : v / cycles; };
  div(t.start);
  div(t.loses_count);
  div(t.wild_count);
  div(t.plus5_count);
  div(t.start_coins);
  div(t.wild_coins);
  div(t.plus5_coins);
  div(t.win_coins);
  div(t.lose_coins);
  div(t.row_coins);
  // Compiled in only for a total type that has this field, so one template serves both the set and
  // the level totals. The no_win_levels list is left as it is.
  if constexpr (requires { t.wild_bomb_count; }) div(t.wild_bomb_count);
}

}  // namespace

std::vector<LevelCheckHelper::BotActTotalSet> LevelCheckHelper::GetActTotalSets() {
  std::vector<BotActTotalSet> list;
  const auto records = GetBotActInfo();
  for (size_t i = 0; i < records.size(); ++i) {
    if (!records[i]) {
      engine::Log::Error(engine::Format("SaveBotResultToCsv: bot info is null for index={0}", static_cast<int32_t>(i)));
      break;
    }
    // Found or created and filled within one statement, so the reference is gone before the list
    // can grow again.
    AddRecord(GetActTotalSetsItem(list, records[i]->chal_id, records[i]->set_id), *records[i]);
  }
  // Divided only after the last record is in. Dividing each record would lose more: 5 and 5 over 2
  // cycles give 5 this way, but 2 and 2 the other way.
  for (BotActTotalSet& t : list) DivideByCycles(t, cycle_count);
  return list;
}

std::vector<LevelCheckHelper::BotActTotalSetLevel> LevelCheckHelper::GetActTotalSetLevels() {
  std::vector<BotActTotalSetLevel> list;
  const auto records = GetBotActInfo();
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    if (!r) {
      engine::Log::Error(engine::Format("SaveBotResultToCsv: bot info is null for index={0}", static_cast<int32_t>(i)));
      break;
    }
    BotActTotalSetLevel& t = GetActTotalSetLevelsItem(list, r->chal_id, r->set_id, r->levelname);
    AddRecord(t, *r);
    // Added outside AddRecord, which also fills set totals, where this count is not kept. It has
    // to come before the division below.
    t.wild_bomb_count += GetTotal(r->act_result_wild_bomb);
  }
  for (BotActTotalSetLevel& t : list) DivideByCycles(t, cycle_count);
  return list;
}

// The copy number is ignored, so an intermediate save and the final one go to the same file and
// the later replaces the earlier.
bool LevelCheckHelper::SaveBotChallengeCoinsResultToCSV(double duration, int32_t /*copy*/) {
  engine::Log::Info(engine::Format("set challange coins to csv: bot_act_info={0}",
                                   static_cast<int32_t>(GetBotActInfo().size())));
  std::vector<std::string> rows;
  for (const BotActTotalSet& t : GetActTotalSets()) {
    Row row;
    // The order follows kCoinsHeader, with losses ahead of starts; swapping two values here would
    // put them under the wrong headings without any error.
    for (int32_t v : {t.chal_id, t.set_id, t.loses_count, t.start, t.start_coins, t.wild_count, t.wild_coins,
                      t.plus5_count, t.plus5_coins, t.row_coins, t.win_coins, t.lose_coins})
      row.Add(v);
    row.Quoted(JoinList(t.no_win_levels));
    rows.push_back(row.Text());
  }
  return WriteReport(GetBotChallengeCoinsReportPath(), {JoinLines(duration, kCoinsHeader, rows)},
                     static_cast<int32_t>(rows.size()));
}

bool LevelCheckHelper::SaveBotChallengeCoinsByLevelResultToCSV(double duration, int32_t /*copy*/) {
  engine::Log::Info(engine::Format("set challange coins to csv: bot_act_info={0}",
                                   static_cast<int32_t>(GetBotActInfo().size())));
  std::vector<std::string> rows;
  for (const BotActTotalSetLevel& t : GetActTotalSetLevels()) {
    Row row;
    row.Add(t.chal_id);
    row.Add(t.set_id);
    row.Add(t.levelname);
    // As in the set report, but with the level name before these values and wild_bomb_count
    // between the wild count and the wild coins, as kCoinsLevelHeader has it.
    for (int32_t v : {t.loses_count, t.start, t.start_coins, t.wild_count, t.wild_bomb_count, t.wild_coins,
                      t.plus5_count, t.plus5_coins, t.row_coins, t.win_coins, t.lose_coins})
      row.Add(v);
    row.Quoted(JoinList(t.no_win_levels));
    rows.push_back(row.Text());
  }
  return WriteReport(GetBotChallengeCoinsLevelsReportPath(), {JoinLines(duration, kCoinsLevelHeader, rows)},
                     static_cast<int32_t>(rows.size()));
}

// ---- Intermediate reports and the summary ----

void LevelCheckHelper::CheckBotBackup() {
  const int32_t count = static_cast<int32_t>(GetBotActInfo().size());
  // Saves once enough records have come in since the last copy: with a step of 50, at 50 and then
  // at 100. A step of 0 or less turns the copies off.
  if (level_report_backup_count > 0 && count - last_save_backup >= level_report_backup_count) {
    // Moved on before the write and whatever its outcome, so a failed copy is not tried again
    // until another full step has passed.
    last_save_backup = count;
    // The duration is passed as 0, so the first line of a copy reads 00:00.
    SaveBotResultToCsv(0.0, count);
  }
}

void LevelCheckHelper::CheckChallengeBack() {
  const int32_t count = static_cast<int32_t>(GetBotActInfo().size());
  // The three checks share last_save_backup, so a copy saved by one of them also restarts the
  // count for the other two.
  if (level_report_backup_count > 0 && count - last_save_backup >= level_report_backup_count) {
    last_save_backup = count;
    SaveBotChallengeResultToCSV(0.0, count);
  }
}

void LevelCheckHelper::CheckChallengeCoinsBack() {
  const int32_t count = static_cast<int32_t>(GetBotActInfo().size());
  if (level_report_backup_count > 0 && count - last_save_backup >= level_report_backup_count) {
    last_save_backup = count;
    // The count passed here does not reach the file name, so each save replaces the single coins
    // report instead of adding a numbered one.
    SaveBotChallengeCoinsResultToCSV(0.0, count);
  }
}

std::string LevelCheckHelper::ResultString() {
  const auto records = GetBotActInfo();
  // Only the first record is summed up; with none, or a missing first one, the text is empty.
  if (records.empty() || !records.front()) return "";
  const BotActLevelInfo& r = *records.front();
  const auto deck = Sorted(r.act_result_deck);
  // Fewer than two deck results count as 0, the same threshold at which ReportRows leaves a row
  // empty.
  const int32_t deck_med = deck.size() >= 2 ? GetMeianaInt(deck) : 0;
  // The median deck result less four other medians: 20 with 3, 1, 2 and 0 gives 14. The value can
  // be negative, for instance when the deck median was set to 0 above.
  const int32_t value = deck_med - GetMeianaInt(Sorted(r.act_result_combo_card)) -
                        GetMeianaInt(Sorted(r.act_result_combo_wild_card)) -
                        GetMeianaInt(Sorted(r.act_result_field_card)) -
                        GetMeianaInt(Sorted(r.act_result_field_wild_card));
  return engine::Format("result:{0}, errors:{1}", value, r.error_count);
}

// ---- Main-game coins report ----

std::string LevelCheckHelper::GetBotMainCoinsReportPath() const { return bot_report_path + "/bot_main_coins.csv"; }

bool LevelCheckHelper::SaveBotMainCoinsResultToCSV(double duration) {
  static constexpr const char* kMainCoinsHeader =
      "Level,Tries,Won,Packs,Wilds,Start_Coins,Booster_Coins,Level_Coins,Lose_Coins,Chest_Coins,Purse,Short_Tries";
  std::vector<std::string> rows;
  // One row per level, with twelve values in the order of the header above. The level name is not
  // quoted, so it must not contain a comma.
  for (const MainCoinsLevel& r : GetMainCoinsInfo())
    rows.push_back(engine::Format("{0},{1},{2},{3},{4},{5},{6},{7},{8},{9},{10},{11}", r.levelname, r.tries, r.won,
                                  r.packs, r.wilds, r.start_coins, r.booster_coins, r.level_coins, r.lose_coins,
                                  r.chest_coins, r.purse, r.short_tries));
  return WriteReport(GetBotMainCoinsReportPath(), {JoinLines(duration, kMainCoinsHeader, rows)},
                     static_cast<int32_t>(rows.size()));
}
