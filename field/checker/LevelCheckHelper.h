#pragma once
// The level designer's checker: lists the level files of a project folder, builds each in a private
// field model and collects its errors; loads the challenge, cost and constant tables; plays levels
// with the streak bot many times (the bot runs) and writes their CSV reports; derives treasure-level
// rows; converts location tables to JSON; writes level files.
//
// A bot run executes on the thread that calls it. Another thread may read its progress
// (GetBotCurrentCount, GetBotTotalCount, GetBotCurFile) and stop it (StopThread) meanwhile.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/records/DataEnums.h"
#include "data/tables/CSVTOJSONRecords.h"
#include "data/tables/CSVTables.h"
#include "field/GameFieldInfo.h"
#include "field/random/XorShift128.h"

class LevelCheckHelper {
 public:
  enum class MsgType : int32_t { error = 0, info = 1 };
  struct MsgInfo {
    std::string msg;
    std::string levelname;
    bool isshow = false;
    MsgType msgtype = MsgType::info;
    MsgInfo(MsgType type, std::string text) : msg(std::move(text)), msgtype(type) {}
    MsgInfo(MsgType type, std::string text, std::string level)
        : msg(std::move(text)), levelname(std::move(level)), msgtype(type) {}
  };
  struct LevelInfo {
    std::string levelname;
    bool ischecked = false;
    int32_t level_num = -1;
  };
  struct ChallengeInfo {
    std::vector<CSVChallengeTotal> info;
    int32_t id = 0;
    bool prepared = false;
  };
  struct SetInfo {
    std::vector<CSVChallengeSet> info;
    int32_t id = 0;
    bool prepared = false;
  };

  // One level as played by one run.
  struct BotActLevelInfo {
    std::string levelname;
    int32_t deck_count = 0;
    int32_t error_count = 0;
    int32_t streak_count = 0;
    int32_t chal_id = 0, set_id = 0, row_num = 0, streak_id = 0;
    int32_t assist_streak_count = 0, assist_streak_no_wild_count = 0;
    int32_t cycle_index = 0;
    std::vector<std::string> error_count_info;
    std::vector<int32_t> act_result_deck, act_result_wild, act_result_wild_bomb, act_result_plus_5,
        act_result_star, act_result_combo_card, act_result_combo_wild_card, act_result_field_card,
        act_result_field_wild_card, act_result_win;
    int32_t start_coins = 0, wild_coins = 0, plus5_coins = 0, win_coins = 0, lose_coins = 0, row_coins = 0;
  };
  // Coins totals of one challenge set, and of one level of a set.
  struct BotActTotalSet {
    int32_t chal_id = 0, set_id = 0, start = 0, loses_count = 0, wild_count = 0, plus5_count = 0;
    int32_t start_coins = 0, wild_coins = 0, plus5_coins = 0, win_coins = 0, lose_coins = 0, row_coins = 0;
    std::vector<int32_t> no_win_levels;
  };
  struct BotActTotalSetLevel {
    int32_t chal_id = 0, set_id = 0;
    std::string levelname;
    int32_t start = 0, loses_count = 0, wild_count = 0, wild_bomb_count = 0, plus5_count = 0;
    int32_t start_coins = 0, wild_coins = 0, plus5_coins = 0, win_coins = 0, lose_coins = 0, row_coins = 0;
    std::vector<int32_t> no_win_levels;
  };

  using Handler = std::function<void()>;

  // When the wild and the limit streak assists fall, game by game, for one level.
  struct AssistSchedule {
    int32_t mn, mx, lim;
    int32_t wild_target, limit_mark, window_end;
    AssistSchedule(const CSVChallengeSet& row, XorShift128& random)
        : mn(row.streak_min), mx(row.streak_max), lim(row.streak_limit) {
      wild_target = mx + 1 > mn ? mn + mn + static_cast<int32_t>(random.Value() * (mx + 1 - mn)) : 2 * mn;
      limit_mark = mn + lim;
      window_end = mn + mx + 1;
    }
    // The assists of game g (from 0), advancing the schedule.
    void Next(int32_t g, XorShift128& random, bool& limit, bool& wild) {
      limit = g >= limit_mark;
      if (limit) limit_mark += lim;
      wild = wild_target >= 0 && g >= wild_target;
      if (wild) wild_target = -1;
      if (g > window_end) {
        wild_target = window_end + (mx + 1 < 1 ? 0 : static_cast<int32_t>(random.Value() * (mx + 1)));
        window_end += mx + 1;
      }
    }
  };

  // One main level as played by the main-game coins run: every try until the win, with the purse.
  struct MainCoinsLevel {
    std::string levelname;
    int32_t level_num = 0;
    int32_t tries = 0, won = 0;           // won: 1 when a try cleared the field
    int32_t packs = 0, wilds = 0;         // five-card packs and wild cards used over all tries
    int32_t start_coins = 0;              // level prices paid
    int32_t booster_coins = 0;            // packs and wild cards paid in coins (the rest came from items)
    int32_t level_coins = 0;              // coins of the won try: cards, combos, stars, deck left, reward
    int32_t lose_coins = 0;               // consolation of the lost tries
    int32_t chest_coins = 0;              // coins of the chests opened after the win
    int32_t purse = 0;                    // coins held after the level
    int32_t short_tries = 0;              // tries the purse could not pay for (the purse went below 0)
  };
  // How the main-game coins run plays: the purse a new player starts with, how many five-card packs a
  // player buys in one try before giving it up, and the tries after which a level is left unwon.
  struct MainCoinsSettings {
    int32_t start_coins = 0;
    int32_t max_packs = 1;
    int32_t max_tries = 50;
  };
  // Main levels are numbered below this; challenge and treasure levels above.
  static constexpr int32_t kMainLevelLimit = 1000;
  // The first levels are played without a price (the game opens on them, before the map).
  static constexpr int32_t kFreeLevels = 3;

  // Folders of one project: the level files, the challenge tables, the other tables, and the folder
  // that receives the bot reports.
  struct Paths {
    std::string levels, challenge, tables, reports;
  };
  // "{project}/To_Resources/Levels" and so on; reports in "{persistent data}/Bot".
  static Paths ProjectPaths(const std::string& project_data_path);
  // A content folder laid out as the game's resources: "{root}/Levels", "{root}/Tables", ...
  static Paths ContentPaths(const std::string& root);

  // The engine's project data path.
  LevelCheckHelper();
  explicit LevelCheckHelper(const Paths& paths);
  LevelCheckHelper(const LevelCheckHelper&) = delete;
  LevelCheckHelper& operator=(const LevelCheckHelper&) = delete;

  // ---- Level check ----
  void GetLevelsInfo();
  void CheckAllLevels();
  const std::vector<MsgInfo>& GetMsgArr() const { return errorarr; }
  void AddMessage(const std::string& text);
  void AddError(const std::string& text);
  bool LoadData(int32_t index, GameWrapData& data);
  bool LoadData(const std::string& levelname, GameWrapData& data);
  std::string GetPath(const LevelInfo& info) const { return GetPath(info.levelname); }
  std::string GetPath(const std::string& levelname) const;
  std::vector<std::string> CheckData(const GameWrapData& data);
  int32_t ErrorCount() const;

  // ---- Tables, treasure levels, level files, location conversion ----
  void GetChallengeInfo();
  // Costs, Const and the two chest tables (GetChallengeInfo reads them too).
  void GetPriceTables();
  static int32_t GetChallengeIndexByName(const std::string& name);
  static int32_t GetSetIndexByName(const std::string& name);
  std::vector<CSVTreasuresLevel> GetTreasuresLevels();
  std::string SaveData(const GameWrapData& data, const std::string& path, bool compress, bool encrypt);
  std::vector<CSVLocStructure> GetCSVLocStructure(Velk::Utilites::LocType loc);
  std::vector<CSVLocEntity> GetCSVLocEntities(Velk::Utilites::LocType loc, const std::string& tablename);
  CSVTOJSONLocStructure GetCSVTOJSONLocStructure(Velk::Utilites::LocType loc);
  void SaveCSVTOJSONLocStructure();
  // A table name that stays inside its location folder: no separator, no "..", not empty.
  static bool IsSafeTableName(const std::string& name);

  // ---- Bot runs: selection and settings ----
  void ClearBotLevels() { check_levels_num.clear(); }
  void AddBotChackLevel(int32_t level) { check_levels_num.push_back(level); }
  bool IsBotCheckLevel(int32_t level) const;
  void CkearBotChallenge() { check_challenge_num.clear(); }
  void AddBotChackChallenge(int32_t id) { check_challenge_num.push_back(id); }
  bool IsBotCheckChallenge(int32_t id) const;
  int32_t GetBotResultCount() const { return bot_result_count; }
  void SetBotResultCount(int32_t n) { bot_result_count = n; }
  int32_t GetBotLevelBackupCount() const { return level_report_backup_count; }
  void SetBotLevelBackupCount(int32_t n) { level_report_backup_count = n; }
  void SetBotCycleCount(int32_t n) { cycle_count = n; }
  void SetPlayerLevelNum(int32_t level);

  // ---- Bot runs: progress (any thread) ----
  std::string GetBotCurFile();
  int32_t GetBotTotalCount() const { return total_count; }
  int32_t GetBotCurrentCount() const { return current_count; }
  // Games actually played; the coins run's current count also counts the games a won level is spared.
  int32_t GetBotPlayedCount() const { return played_count; }
  void StopThread() { is_thread_stopped = true; }

  // ---- Bot runs ----
  void StartBotActThread(const Handler& on_complete);
  void StartBotChallengeThread(bool is_wild_enable, const Handler& on_complete);
  void StartBotChallengeCoinsThread(bool is_wild_enable, const Handler& on_complete);
  // The main game like a paying player: the main levels in number order with one purse; each try pays
  // the level's price (the sale prices after losses), its packs and wild cards (items first), and earns
  // the field's coins with the level reward on a win or the consolation on a loss; a lost try is
  // retried. Chests open as the game opens them. Reads the price tables itself (GetPriceTables).
  void StartBotMainCoinsThread(const MainCoinsSettings& settings, const Handler& on_complete);
  std::vector<MainCoinsLevel> GetMainCoinsInfo();
  int32_t GetTotalBotLevel() const;
  int32_t GetTotalChallLevel() const;

  // ---- Table look-ups and coins ----
  const std::vector<CSVChallengeSet>* GetSetInfo(int32_t set_id) const;
  std::optional<std::vector<GameFieldInfo::StreakCard>> GetGameStreak(int32_t streak_id) const;
  static int32_t GetRowLevelCount(const std::vector<CSVChallengeSet>& rows, int32_t row);
  int32_t GetConstVal(Velk::Utilites::ConstType type) const;
  const CSVCostsData* GetCostsData() const;
  static int32_t GetCost(int32_t cost, float factor);
  int32_t GetCostLevel() const;
  int32_t GetCostCard5_1() const;
  int32_t GetCostCard5_2() const;
  int32_t GetCostCard5_3() const;
  int32_t GetCostWild() const;
  int32_t GetCostJackpot_1() const;
  int32_t GetCostJackpot_2() const;
  int32_t GetCostReward() const;
  int32_t GetCostLevel(const CSVChallengeTotal& row, int32_t row_num) const;
  int32_t GetCostLevelReward(const CSVChallengeTotal& row, int32_t row_num) const;
  int32_t GetCostPlus5Total(int32_t packs, const CSVChallengeTotal& row) const;
  int32_t GetCostJackPotRandom(const CSVChallengeTotal& row);
  static bool IsActLeveleWin(const BotActLevelInfo& info);
  bool IsRowComplete(int32_t cycle, int32_t chal_id, int32_t set_id, int32_t row, int32_t n) const;

  // ---- Reports ----
  // Each returns whether the file was written; a failed write is logged as such.
  bool SaveBotResultToCsv(double duration, int32_t copy);
  bool SaveBotChallengeResultToCSV(double duration, int32_t copy);
  bool SaveBotChallengeCoinsResultToCSV(double duration, int32_t copy);
  bool SaveBotChallengeCoinsByLevelResultToCSV(double duration, int32_t copy);
  bool SaveBotMainCoinsResultToCSV(double duration);
  std::string GetBotMainCoinsReportPath() const;
  void CheckBotBackup();
  void CheckChallengeBack();
  void CheckChallengeCoinsBack();
  std::string ResultString();
  static int32_t GetMeianaInt(const std::vector<int32_t>& sorted);
  static double GetMeianaDouble(const std::vector<int32_t>& sorted);
  static int32_t GetAverageInt(const std::vector<int32_t>& values);
  static int32_t GetTotal(const std::vector<int32_t>& values);
  int32_t GetWinCount(const std::vector<int32_t>& values, int32_t m) const;
  int32_t GetLoseCount(const std::vector<int32_t>& values, int32_t m) const;
  static int32_t GetFUUUCount(const std::vector<int32_t>& values, int32_t m);
  std::vector<BotActTotalSet> GetActTotalSets();
  std::vector<BotActTotalSetLevel> GetActTotalSetLevels();
  static BotActTotalSet& GetActTotalSetsItem(std::vector<BotActTotalSet>& list, int32_t chal_id, int32_t set_id);
  static BotActTotalSetLevel& GetActTotalSetLevelsItem(std::vector<BotActTotalSetLevel>& list, int32_t chal_id,
                                                       int32_t set_id, const std::string& levelname);
  std::string GetBotReportPath() const;
  std::string GetBotBackUpReportPath(int32_t copy) const;
  std::string GetBotChallengeReportPath() const;
  std::string GetBotBackUpChallengeReportPath(int32_t copy) const;
  std::string GetBotChallengeCoinsReportPath() const;
  std::string GetBotChallengeCoinsLevelsReportPath() const;
  // "{0:D2}:{1:D2}" of the two largest units of a duration (days:hours, hours:minutes or minutes:seconds).
  static std::string TimeLabelBasic(int64_t seconds);
  // The records of the last run (copies of the record pointers, taken under the lock).
  std::vector<std::shared_ptr<BotActLevelInfo>> GetBotActInfo();

  // ---- State ----
  std::vector<Velk::Utilites::LocType> locarr;
  std::vector<LevelInfo> levelsarr;
  std::vector<LevelInfo> waitlevelsarr;
  std::vector<MsgInfo> errorarr;
  std::string path_to_levels, path_to_challenge, path_to_tables;
  std::unique_ptr<GameFieldInfo> fieldInfo;
  std::string json;
  int32_t loadindex = -1;
  std::vector<ChallengeInfo> challenge_info;
  std::vector<SetInfo> set_info;
  std::vector<CSVStreak> streak_info;
  std::optional<std::vector<CSVCostsData>> costs_info;
  std::optional<std::vector<CSVConstData>> const_info;
  std::vector<CVSStarChestData> star_chest_info;
  std::vector<CSVLevelChestData> level_chest_info;
  std::vector<MainCoinsLevel> main_coins_info;
  int32_t player_level_num = 0;

  std::vector<std::shared_ptr<BotActLevelInfo>> bot_act_info;
  std::vector<int32_t> check_levels_num;
  std::vector<int32_t> check_challenge_num;
  int32_t bot_result_count = 50;
  std::atomic<int32_t> total_count{0};
  std::atomic<int32_t> current_count{0};
  std::atomic<int32_t> played_count{0};
  std::string bot_act_level;
  int32_t max_bot_move_count = 200;
  int32_t level_report_backup_count = 3;
  int32_t cycle_count = 1;
  int32_t last_save_backup = 0;
  std::string bot_report_path;  // the folder of the report files
  std::atomic<bool> is_thread_stopped{false};
  std::mutex lockobj;
  XorShift128 random;
  // Seeds each run's field model when set (tests and reproducible runs); else the tick count.
  std::optional<int32_t> bot_field_seed;
  // Moves after which a game that has not ended counts as given up.
  int32_t max_game_steps = 20000;

 private:
  enum class RunKind { levels, challenge, coins };
  struct GameOutcome;
  void BeginRun(int32_t total);
  // max_packs >= 0 ends the game as lost when the bot wants one pack more. on_buy sees each pack
  // (card_plus5_click) and each wild card against a bomb (card_bomb_wild_click) the bot takes, with its
  // index in the game; false (the player cannot pay) ends the game as lost.
  using BuyHandler = std::function<bool(BotResult, int32_t)>;
  GameOutcome PlayGame(GameFieldInfo& field, const std::shared_ptr<GameWrapData>& level, RunKind kind,
                       int32_t max_packs = -1, const BuyHandler& on_buy = {});
  GameFieldInfo::Config MainGameConfig(int32_t level_num, int32_t level_budget);
  std::shared_ptr<BotActLevelInfo> AppendRecord(const std::string& levelname);
  void FinishRun(const Handler& on_complete);
  static void RecordStandard(BotActLevelInfo& rec, const GameFieldInfo& f, int32_t wild);
  void RecordGiveUp(BotActLevelInfo& rec, const GameFieldInfo& f);
  bool WriteReport(const std::string& path, const std::vector<std::string>& lines, int32_t rows,
                   bool copy = false);
  std::string JoinLines(double duration, const char* header, const std::vector<std::string>& rows) const;
  void AddLevelError(const std::string& text, int32_t index);
};
