// The level check, the project's tables, treasure-level rows, level files and the location table
// converter.
#include "field/checker/LevelCheckHelper.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "data/csv/CSVUtillity.h"
#include "data/local/LocalSaveData.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/util/Enum.h"
#include "engine/util/Format.h"
#include "framework/log/CDebug.h"
#include "framework/utils/FileUtility.h"
#include "field/CardRules.h"

namespace fs = std::filesystem;
using Velk::Utilites::CDebug;
using Velk::Utilites::FileUtility;
using Velk::Utilites::LogLevel;
using Velk::Utilites::LocType;

namespace {

// The folder's files sorted by name: the file system's own order differs between machines, and the
// reports and messages should not.
std::vector<fs::path> ListFiles(const std::string& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  // The error_code overloads keep this from throwing: a folder that can't be opened gives the end
  // iterator at once, and a failure midway ends the loop with the files found so far. Subfolders
  // are not entered.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) out.push_back(it->path());
  std::sort(out.begin(), out.end());
  return out;
}

bool DirExists(const std::string& dir) {
  // With an error_code the query answers false for a missing or unreadable path instead of
  // throwing, so callers can report it and return.
  std::error_code ec;
  return fs::is_directory(dir, ec);
}

// Keeps the trace level as it was, however the check ends.
class LogLevelScope {
 public:
  explicit LogLevelScope(LogLevel level) : saved_(CDebug::GetLogLevel()) { CDebug::SetLogLevel(level); }
  ~LogLevelScope() { CDebug::SetLogLevel(saved_); }
  // A copy would restore the saved level a second time, possibly while another scope still needs
  // its own.
  LogLevelScope(const LogLevelScope&) = delete;
  LogLevelScope& operator=(const LogLevelScope&) = delete;

 private:
  LogLevel saved_;
};

// The number of a table file name: every `word` removed and leading zeros trimmed; -1 when it does not parse.
int32_t TableIndex(const std::string& name, const std::string& word) {
  std::string s = name;
  // The search restarts from the front after each erase, so pieces that join up into the word are
  // removed as well. The word must not be empty, since an empty one is found forever and the loop
  // would not end.
  for (size_t p; (p = s.find(word)) != std::string::npos;) s.erase(p, word.size());
  size_t start = s.find_first_not_of('0');
  // "Challenge012" has become "012" and is now "12". A name with nothing but zeros left becomes
  // empty and gives -1 below.
  s = start == std::string::npos ? std::string() : s.substr(start);
  int32_t value = 0;
  if (s.empty()) return -1;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The parse must use up the whole text: "12_old" stops at the underscore and is refused, and a
  // number too big for int32_t comes back as an error code. A minus sign does parse, so callers
  // test for any negative value rather than for -1.
  if (ec != std::errc() || ptr != s.data() + s.size()) return -1;
  return value;
}

template <class T>
std::vector<T> ReadTable(const std::string& path) {
  return CSVUtillity::GetCSVArray<T>(FileUtility::ReadAllStrFromFile(path));
}

}  // namespace

LevelCheckHelper::Paths LevelCheckHelper::ProjectPaths(const std::string& project_data_path) {
  Paths p;
  p.levels = project_data_path + "/To_Resources/Levels";
  p.challenge = project_data_path + "/To_Resources/Tables/Challenge";
  p.tables = project_data_path + "/To_Resources/Tables";
  p.reports = engine::Application::persistentDataPath() + "/Bot";
  return p;
}

LevelCheckHelper::Paths LevelCheckHelper::ContentPaths(const std::string& root) {
  Paths p;
  p.levels = root + "/Levels";
  p.challenge = root + "/Tables/Challenge";
  p.tables = root + "/Tables";
  p.reports = engine::Application::persistentDataPath() + "/Bot";
  return p;
}

LevelCheckHelper::LevelCheckHelper() : LevelCheckHelper(ProjectPaths(engine::Application::dataPath())) {}

// Builds the list of locations and lists the level files, without opening them. The challenge and
// price tables stay unread until GetChallengeInfo or GetPriceTables is called.
LevelCheckHelper::LevelCheckHelper(const Paths& paths)
    : path_to_levels(paths.levels),
      path_to_challenge(paths.challenge),
      path_to_tables(paths.tables),
      fieldInfo(std::make_unique<GameFieldInfo>()),
      bot_report_path(paths.reports) {
  // SaveCSVTOJSONLocStructure walks this list and uses the names as folder and file names, so the
  // none value is left out.
  for (const auto& e : engine::EnumEntries<LocType>())
    if (e.value != LocType::none) locarr.push_back(e.value);
  GetLevelsInfo();
}

// ---- Level check ----

void LevelCheckHelper::AddMessage(const std::string& text) {
  // Notes and errors share one list in the order they occur, which is why ErrorCount has to filter
  // by type.
  errorarr.emplace_back(MsgType::info, text);
  engine::Log::Info(text);
}

void LevelCheckHelper::AddError(const std::string& text) {
  errorarr.emplace_back(MsgType::error, text);
  engine::Log::Error(text);
}

int32_t LevelCheckHelper::ErrorCount() const {
  int32_t n = 0;
  for (const MsgInfo& m : errorarr)
    if (m.msgtype == MsgType::error) ++n;
  return n;
}

void LevelCheckHelper::GetLevelsInfo() {
  // loadindex points into levelsarr, so it loses its meaning as soon as the list is rebuilt.
  loadindex = -1;
  levelsarr.clear();
  if (!DirExists(path_to_levels)) {
    // Recorded as a note, not an error: a missing folder leaves the list empty and ErrorCount
    // unchanged.
    AddMessage(engine::Format("LevelCheckHelper: directory [{0}] not exists", path_to_levels));
    return;
  }
  for (const fs::path& file : ListFiles(path_to_levels)) {
    const std::string ext = file.extension().string();
    if (ext == ".json") {
      LevelInfo info;
      info.levelname = file.stem().string();
      info.level_num = CardRules::GetLevelIndexByName(info.levelname);
      levelsarr.push_back(info);
    } else if (ext != ".meta" && ext != ".md") {  // notes on the levels sit beside them
      AddError(engine::Format("file not json path={0}, file={1}, ext={2}", path_to_levels, file.string(), ext));
    }
  }
}

void LevelCheckHelper::CheckAllLevels() {
  // Held for the whole loop; the destructor puts the former level back on return or on an
  // exception.
  LogLevelScope quiet(LogLevel::nolog);
  AddMessage("check started!");
  for (int32_t i = 0; i < static_cast<int32_t>(levelsarr.size()); ++i) {
    GameWrapData data;
    // A level that can't be read has already had its error recorded by LoadData, so there is
    // nothing more to add here.
    if (LoadData(i, data))
      for (const std::string& text : CheckData(data)) AddLevelError(text, i);
    // Means the level was visited, not that it passed: it is set after a failed load too.
    levelsarr[static_cast<size_t>(i)].ischecked = true;
  }
  AddMessage(engine::Format("check complete count: {0}", static_cast<int32_t>(levelsarr.size())));
}

void LevelCheckHelper::AddLevelError(const std::string& text, int32_t index) {
  const LevelInfo& info = levelsarr[static_cast<size_t>(index)];
  // Messages count from 1 while the list counts from 0, so the first level is reported as
  // "index:1".
  const std::string msg = engine::Format("index:{0} {1}", index + 1, text);
  errorarr.emplace_back(MsgType::error, msg, info.levelname);
  engine::Log::Error(engine::Format("field error: path=[{0}] err={1}", GetPath(info), msg));
}

std::string LevelCheckHelper::GetPath(const std::string& levelname) const {
  return engine::Format("{0}/{1}.json", path_to_levels, levelname);
}

bool LevelCheckHelper::LoadData(int32_t index, GameWrapData& data) {
  // Reset before any test, so a failed load hands back an empty record rather than what the caller
  // had in it. An index out of range returns false without recording an error.
  data = GameWrapData();
  if (index < 0 || index >= static_cast<int32_t>(levelsarr.size())) return false;
  if (!LoadData(levelsarr[static_cast<size_t>(index)].levelname, data)) return false;
  // Moves only after a successful load, so it keeps naming the last level loaded by index. Loading
  // by name does not touch it.
  loadindex = index;
  return true;
}

// Levels are read through the envelope of the data layer, so compressed and enciphered files read
// back as they were written.
bool LevelCheckHelper::LoadData(const std::string& levelname, GameWrapData& data) {
  data = GameWrapData();
  const std::string path = GetPath(levelname);
  // The member keeps the raw file text, still in its envelope, and is replaced even when the parse
  // below fails.
  json = FileUtility::ReadAllStrFromFile(path);
  LocalSaveData envelope;
  std::string payload, error;
  bool ok = LocalSaveData::Unwrap(json, envelope, payload, error);
  if (ok) {
    // Parsed into a local record and moved out on success, so a parse that fails halfway never
    // reaches the caller.
    GameWrapData read;
    ok = read.FromJson(payload, &error);
    if (ok) data = std::move(read);
  }
  if (!ok) {
    // Carries the level's name, so the editor (and the command line) can point at the file.
    const std::string text = engine::Format("can't parse data path [{0}] error={1}", path, error);
    errorarr.emplace_back(MsgType::error, text, levelname);
    engine::Log::Error(text);
    return false;
  }
  return true;
}

std::vector<std::string> LevelCheckHelper::CheckData(const GameWrapData& data) {
  // The one field model is reused for all checks, so the errors have to be fetched right after the
  // build and before the next level replaces it.
  fieldInfo->CreateField(data, FieldMode::edit);
  return fieldInfo->GetFieldErrors();
}

// ---- Tables ----

int32_t LevelCheckHelper::GetChallengeIndexByName(const std::string& name) { return TableIndex(name, "Challenge"); }
int32_t LevelCheckHelper::GetSetIndexByName(const std::string& name) { return TableIndex(name, "Set"); }

void LevelCheckHelper::GetChallengeInfo() {
  // Tested before anything is cleared: when the folder is missing, tables from an earlier call
  // stay as they were and the price tables are not read.
  if (!DirExists(path_to_challenge)) {
    AddMessage(engine::Format("LevelCheckHelper: directory [{0}] not exists", path_to_challenge));
    return;
  }
  challenge_info.clear();
  set_info.clear();
  for (const fs::path& file : ListFiles(path_to_challenge)) {
    const std::string ext = file.extension().string();
    const std::string name = file.stem().string();
    if (ext == ".meta") continue;
    if (ext != ".csv") {
      AddError(engine::Format("file not csv path={0}, file={1}, ext={2}", path_to_challenge, file.string(), ext));
      continue;
    }
    // "Challenge" is tested before "Set", so a name holding both lands here: "ChallengeSet3" is
    // cut to "Set3", does not parse and is reported. Names that match none of the three branches
    // are passed over silently.
    if (name.find("Challenge") != std::string::npos) {
      const int32_t id = GetChallengeIndexByName(name);
      if (id < 0) {
        AddError(engine::Format("can't get challenge index from file name [{0}]", name));
        continue;
      }
      ChallengeInfo info;
      info.id = id;
      info.info = ReadTable<CSVChallengeTotal>(file.string());
      challenge_info.push_back(std::move(info));
    } else if (name.find("Set") != std::string::npos) {
      const int32_t id = GetSetIndexByName(name);
      if (id < 0) {
        AddError(engine::Format("can't get set index from file name [{0}]", name));
        continue;
      }
      SetInfo info;
      info.id = id;
      info.info = ReadTable<CSVChallengeSet>(file.string());
      set_info.push_back(std::move(info));
    } else if (name == "Streak") {
      streak_info = ReadTable<CSVStreak>(file.string());
    }
  }
  GetPriceTables();
  CDebug::LogFormat("chal bot problem: chall info {0} set_info={1} streak_info={2}",
                    static_cast<int32_t>(challenge_info.size()), static_cast<int32_t>(set_info.size()),
                    static_cast<int32_t>(streak_info.size()));
}

void LevelCheckHelper::GetPriceTables() {
  // Assigning a list gives the optional a value even when the list has no rows, so an unset
  // costs_info or const_info means this method has not run yet.
  costs_info = ReadTable<CSVCostsData>(path_to_tables + "/Costs.csv");
  const_info = ReadTable<CSVConstData>(path_to_tables + "/Const.csv");
  star_chest_info = ReadTable<CVSStarChestData>(path_to_tables + "/ChestStar.csv");
  level_chest_info = ReadTable<CSVLevelChestData>(path_to_tables + "/ChestFun.csv");
}

// Levels that fail to read are reported and left out: no row is made from an empty record.
std::vector<CSVTreasuresLevel> LevelCheckHelper::GetTreasuresLevels() {
  std::vector<CSVTreasuresLevel> rows;
  for (const LevelInfo& info : levelsarr) {
    // A number of 0 or below marks a name that gets no row; testing it first also saves reading
    // the file.
    const int32_t num = CardRules::GetLevelIndexByName(info.levelname);
    if (num <= 0) continue;
    GameWrapData data;
    if (!LoadData(info.levelname, data)) {
      engine::Log::Error("can't get data for level [" + info.levelname + "]");
      continue;
    }
    // A level with anything in tarr is left out; a null and an empty tarr are treated alike.
    if (data.tarr && !data.tarr->empty()) continue;
    CSVTreasuresLevel row;
    row.levelnum = num;
    row.levelname = info.levelname;
    // A udc of 10 gives 0, 11 to 14 give 2, and 15 or more gives 3; the value 1 is not produced
    // here.
    row.diff = data.udc <= 10 ? 0 : (data.udc <= 14 ? 2 : 3);
    rows.push_back(row);
  }
  // The list comes in file name order, which sorts "10" before "9", so rows are put in number
  // order here. Being stable, the sort keeps levels with equal numbers in their listed order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CSVTreasuresLevel& a, const CSVTreasuresLevel& b) { return a.levelnum < b.levelnum; });
  return rows;
}

std::string LevelCheckHelper::SaveData(const GameWrapData& data, const std::string& path, bool compress,
                                       bool encrypt) {
  GameWrapData copy = data;
  std::string text, error;
  // Wrapping comes before the disk is touched, so a failure here leaves the folder and any
  // existing file as they were. The returned text is the error of whichever step failed.
  if (!LocalSaveData::Wrap(copy.ToJson(), 0, compress, encrypt, text, error)) return error;
  FileUtility::CreatePath(fs::path(path).parent_path().string());
  return FileUtility::SaveStrToFile(path, text);
}

// ---- Location tables ----

bool LevelCheckHelper::IsSafeTableName(const std::string& name) {
  // Both slashes are refused on all platforms, and ".." is refused anywhere in the name, so "a..b"
  // is turned down too.
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

std::vector<CSVLocStructure> LevelCheckHelper::GetCSVLocStructure(LocType loc) {
  const std::string path = engine::Format("{0}/{1}/Structure.csv", path_to_tables, engine::EnumToString(loc));
  if (!FileUtility::IsFileExists(path)) {
    // A location without a structure table is a note, not an error, and yields no rows.
    AddMessage(engine::Format("GetLocStructure: structure [{0}] not exists", path));
    return {};
  }
  return ReadTable<CSVLocStructure>(path);
}

// A table name comes from a table cell: one that would leave the location's folder is refused.
std::vector<CSVLocEntity> LevelCheckHelper::GetCSVLocEntities(LocType loc, const std::string& tablename) {
  const std::string locname = engine::EnumToString(loc);
  if (!IsSafeTableName(tablename)) {
    AddError(engine::Format("GetLocStructure: structure [{0}] table: [{1}] is not a table name", locname, tablename));
    return {};
  }
  const std::string path = engine::Format("{0}/{1}/{2}.csv", path_to_tables, locname, tablename);
  if (!FileUtility::IsFileExists(path)) {
    // Unlike a missing Structure.csv this counts as an error, because the name was asked for by a
    // structure row.
    AddError(engine::Format("GetLocStructure: structure [{0}] table: [{1}] not exists", locname, tablename));
    return {};
  }
  return ReadTable<CSVLocEntity>(path);
}

CSVTOJSONLocStructure LevelCheckHelper::GetCSVTOJSONLocStructure(LocType loc) {
  CSVTOJSONLocStructure out;
  out.structure = GetCSVLocStructure(loc);
  for (const CSVLocStructure& row : out.structure) {
    // A row may go without a table; passing the empty name on would be reported as an error by
    // GetCSVLocEntities.
    if (row.tablename.empty()) continue;
    CSVTOJSONEntityInfo info;
    info.tablename = row.tablename;
    info.entities = GetCSVLocEntities(loc, row.tablename);
    // Added even when the table was refused or missing, then with an empty entity list. Two rows
    // naming the same table give two entries, in row order.
    out.entities.push_back(std::move(info));
  }
  return out;
}

void LevelCheckHelper::SaveCSVTOJSONLocStructure() {
  for (LocType loc : locarr) {
    CSVTOJSONLocStructure record = GetCSVTOJSONLocStructure(loc);
    const std::string path = engine::Format("{0}/{1}.json", path_to_tables, engine::EnumToString(loc));
    // The file goes beside the location's folder, not into it, and is written even when the
    // location has no structure rows.
    const std::string error = FileUtility::SaveStrToFile(path, record.ToJson());
    // A failed write is recorded and the loop carries on with the remaining locations.
    if (!error.empty()) AddError(error);
  }
}
