#pragma once
// The journal: level snapshots with their screenshots, the player's progress and resources at the time,
// the level's tip, task and difficulty values and the localisation keys of the windows shown. The
// records fix the format only; where a journal is kept and when snapshots are taken is up to the
// feature that uses them.
#include <cstdint>
#include <string>
#include <vector>

#include "data/records/BaseData.h"
#include "data/records/DataEnums.h"

class PlayerJournalData : public BaseDataT<PlayerJournalData> {
 public:
  const std::vector<std::string>& screens() const { return scr; }
  void set_screens(const std::vector<std::string>& v) { scr = v; }
  RECORD_TEXT(level_screen, lscr)
  RECORD_INT(player_progress, pr)
  RECORD_TEXT(level_name, ln)
  // The resources as item types; stored as their int values.
  std::vector<Velk::Utilites::PlayerItemType> player_resources() const;
  void set_player_resources(const std::vector<Velk::Utilites::PlayerItemType>& v);
  const std::vector<int32_t>& amount_resources() const { return ar; }
  void set_amount_resources(const std::vector<int32_t>& v) { ar = v; }
  RECORD_TEXT(level_tips_key, lt)
  const std::vector<std::string>& windows_localization_keys() const { return wlk; }
  void set_windows_localization_keys(const std::vector<std::string>& v) { wlk = v; }
  RECORD_TEXT(task_localization_key, tlk)
  RECORD_INT(task_scorecount, tsc)
  RECORD_INT(level_difficult, diff)
  RECORD_INT(level_assist, ass)
  RECORD_INT(level_lose_rate, lr)
  RECORD_TEXT(level_anim_win, aw)
  RECORD_INT(level_fine_happy, fh)

 private:
  std::vector<std::string> scr;
  std::string lscr;
  int32_t pr = 0;
  std::string ln;
  std::vector<int32_t> res;
  std::vector<int32_t> ar;
  std::string lt;
  std::vector<std::string> wlk;
  std::string tlk;
  int32_t tsc = 0;
  int32_t diff = 0;
  int32_t ass = 0;
  int32_t lr = 0;
  std::string aw;
  int32_t fh = 0;
  FIELDS_FRIEND(PlayerJournalData, F(scr), F(lscr), F(pr), F(ln), F(res), F(ar), F(lt), F(wlk), F(tlk), F(tsc),
                F(diff), F(ass), F(lr), F(aw), F(fh));
};

// The journal file body. The tmp_ fields gather the snapshot being assembled and are saved with it.
class WrapJournal : public BaseDataT<WrapJournal> {
 public:
  std::vector<PlayerJournalData> jd;
  int32_t tmp_screen_id = 0;
  int32_t tmp_player_progress = 0;
  std::string tmp_level_screen;
  std::vector<std::string> tmp_screen;
  std::vector<std::string> tmp_loc_keys;

  void AddLevelScreen(const std::string& name) { tmp_level_screen = name; }
  void AddTmpScreen(const std::string& name) { tmp_screen.push_back(name); }
  void AddTmpLocalizKey(const std::string& key) { tmp_loc_keys.push_back(key); }
  // Empties the gathered screens, keys and level screen; the id and progress stay.
  void ClearTmp();

  FIELDS_FRIEND(WrapJournal, F(jd), F(tmp_screen_id), F(tmp_player_progress), F(tmp_level_screen), F(tmp_screen),
                F(tmp_loc_keys));
};

RECORD_EXTERN(PlayerJournalData)
RECORD_EXTERN(WrapJournal)
