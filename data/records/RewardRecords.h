/*
 * Defines records whose properties read and write short-named private fields, with a field table
 * that passes the same fields to the JSON code. Two things go beyond that pattern: the contest
 * score is clamped by its setter, and two task records keep a score outside the table and clear it
 * in CreateCopy. Loading writes the fields directly, so setter rules such as the clamp do not
 * apply to values read from a text. WrapLocalStat gathers the two statistics records into lists
 * and derives from JsonRecord instead of BaseDataT.
 */
#pragma once
// Reward, challenge, contest and statistics records, and the records that nothing uses.
#include <cstdint>
#include <string>
#include <vector>

#include "data/records/BaseData.h"
#include "data/records/DataEnums.h"

// Differs from PlayerLevelChestInfo in its first value only, a star count where that one has
// level_open; the keys oc, ri and rl carry the same properties in both.
class PlayerStarChestInfo : public BaseDataT<PlayerStarChestInfo> {
 public:
  RECORD_INT(star_count, sc)
  RECORD_INT(open_count, oc)
  RECORD_INT(reward_index, ri)
  RECORD_INT(ready_level, rl)

 private:
  int32_t sc = 0;
  int32_t oc = 0;
  int32_t ri = 0;
  int32_t rl = 0;
  FIELDS_FRIEND(PlayerStarChestInfo, F(sc), F(oc), F(ri), F(rl));
};

class PlayerLevelChestInfo : public BaseDataT<PlayerLevelChestInfo> {
 public:
  RECORD_INT(level_open, lo)
  RECORD_INT(open_count, oc)
  RECORD_INT(reward_index, ri)
  RECORD_INT(ready_level, rl)

 private:
  int32_t lo = 0;
  int32_t oc = 0;
  int32_t ri = 0;
  int32_t rl = 0;
  FIELDS_FRIEND(PlayerLevelChestInfo, F(lo), F(oc), F(ri), F(rl));
};

class PlayerFreeCoinsInfo : public BaseDataT<PlayerFreeCoinsInfo> {
 public:
  // The reward index is stored under the key c, which is a completion flag in
  // PlayerChallengeSetLevel; keys cannot be carried over between records.
  RECORD_INT(open_check_time, oct)
  RECORD_INT(open_local_time, olt)
  RECORD_INT(reward_index, c)
  RECORD_INT(lose_levels_count, llc)

 private:
  int32_t oct = 0;
  int32_t olt = 0;
  int32_t c = 0;
  int32_t llc = 0;
  FIELDS_FRIEND(PlayerFreeCoinsInfo, F(oct), F(olt), F(c), F(llc));
};

// The five rows are separate fields, not an array, so code that works by row number must choose
// the property itself. The complete and reward flags of a row are not linked: setting rc_3 leaves
// rr_3, and the overall flags cc and cr, as they were.
class PlayerChallengeInfo : public BaseDataT<PlayerChallengeInfo> {
 public:
  RECORD_INT(chal_id, cid)
  RECORD_INT(chal_time, ct)
  RECORD_INT(day_start, ds)
  RECORD_INT(duration, d)
  RECORD_FLAG(is_complete, cc)
  RECORD_FLAG(is_reward, cr)
  RECORD_FLAG(is_row_complete_1, rc_1)
  RECORD_FLAG(is_row_complete_2, rc_2)
  RECORD_FLAG(is_row_complete_3, rc_3)
  RECORD_FLAG(is_row_complete_4, rc_4)
  RECORD_FLAG(is_row_complete_5, rc_5)
  RECORD_FLAG(is_row_reward_1, rr_1)
  RECORD_FLAG(is_row_reward_2, rr_2)
  RECORD_FLAG(is_row_reward_3, rr_3)
  RECORD_FLAG(is_row_reward_4, rr_4)
  RECORD_FLAG(is_row_reward_5, rr_5)
  RECORD_FLAG(is_start_wnd_show, sws)
  RECORD_INT(selected_index, si)
  RECORD_INT(analytic_last_play_challenge_number, alpcsl)

 private:
  int32_t cid = 0;
  int32_t ct = 0;
  int32_t ds = 0;
  int32_t d = 0;
  int32_t cc = 0;
  int32_t cr = 0;
  int32_t rc_1 = 0, rc_2 = 0, rc_3 = 0, rc_4 = 0, rc_5 = 0;
  int32_t rr_1 = 0, rr_2 = 0, rr_3 = 0, rr_4 = 0, rr_5 = 0;
  int32_t sws = 0;
  int32_t si = 0;
  int32_t alpcsl = 0;
  FIELDS_FRIEND(PlayerChallengeInfo, F(cid), F(ct), F(ds), F(d), F(cc), F(cr), F(rc_1), F(rc_2), F(rc_3), F(rc_4),
                F(rc_5), F(rr_1), F(rr_2), F(rr_3), F(rr_4), F(rr_5), F(sws), F(si), F(alpcsl));
};

class PlayerChallengeSetLevel : public BaseDataT<PlayerChallengeSetLevel> {
 public:
  // Here si is the set id, while in PlayerChallengeInfo si is selected_index. A row has no key for
  // the challenge itself, only for the set, the row and the level index.
  RECORD_INT(set_id, si)
  RECORD_INT(row, r)
  RECORD_INT(level_index, li)
  RECORD_FLAG(complete, c)
  RECORD_INT(star_count, s)
  RECORD_INT(coins_spend, cs)
  RECORD_INT(lose_count, lc)
  RECORD_INT(start_count, stc)
  RECORD_INT(no_wild_count, stnw)
  RECORD_INT(next_wild_start, nws)
  RECORD_INT(next_wild_start_limit, nwsl)

 private:
  int32_t si = 0;
  int32_t r = 0;
  int32_t li = 0;
  int32_t c = 0;
  int32_t s = 0;
  int32_t cs = 0;
  int32_t lc = 0;
  int32_t stc = 0;
  int32_t stnw = 0;
  // The next start and its limit are plain stored numbers; the class neither compares them nor
  // moves one when the other changes.
  int32_t nws = 0;
  int32_t nwsl = 0;
  FIELDS_FRIEND(PlayerChallengeSetLevel, F(si), F(r), F(li), F(c), F(s), F(cs), F(lc), F(stc), F(stnw), F(nws),
                F(nwsl));
};

// Kept in the player file and written back unchanged.
class PlayerContestInfo : public BaseDataT<PlayerContestInfo> {
 public:
  RECORD_UINT(contest_id, cid)
  int32_t score_count() const { return sc; }
  // Negative scores become 0: a set of -5 stores 0 and a set of 7 stores 7. Reading from JSON
  // bypasses this, so a negative number in the text stays negative.
  void set_score_count(int32_t v) { sc = v < 0 ? 0 : v; }
  RECORD_FLAG(is_server_sync, iss)

 private:
  // Listed in the field table, so a value read from a text is written back even though callers
  // cannot reach it.
  int32_t tid = 0;  // no property
  uint32_t cid = 0;
  int32_t sc = 0;
  int32_t iss = 0;
  FIELDS_FRIEND(PlayerContestInfo, F(tid), F(cid), F(sc), F(iss));
};

// Contest id and stage are unsigned, so a caller must not pass -1 to mean "none": it would turn
// into 4294967295.
class PlayerContestReward : public BaseDataT<PlayerContestReward> {
 public:
  RECORD_UINT(contest_id, cid)
  RECORD_UINT(stage, st)
  RECORD_FLAG(done, dn)

 private:
  uint32_t cid = 0;
  uint32_t st = 0;
  int32_t dn = 0;
  FIELDS_FRIEND(PlayerContestReward, F(cid), F(st), F(dn));
};

// Statistics held in memory only.
class PlayerTotalStat : public BaseDataT<PlayerTotalStat> {
 public:
  // Totals are kept per location and are not derived from PlayerLevelStat rows, so whoever updates
  // one must also update the other.
  RECORD_ENUM(location, lc, Velk::Utilites::LocType)
  RECORD_INT(levelscount, lv)
  RECORD_INT(wincount, wc)
  RECORD_INT(losecount, los)
  RECORD_INT(scorecount, sc)
  RECORD_INT(tasckcount, tc)
  RECORD_INT(secretcount, sec)

 private:
  int32_t lc = 0;
  int32_t lv = 0;
  int32_t wc = 0;
  int32_t los = 0;
  int32_t sc = 0;
  int32_t tc = 0;
  int32_t sec = 0;
  FIELDS_FRIEND(PlayerTotalStat, F(lc), F(lv), F(wc), F(los), F(sc), F(tc), F(sec));
};

class PlayerLevelStat : public BaseDataT<PlayerLevelStat> {
 public:
  // Declaring the constructor below removes the implicit default one, so it is requested here;
  // overwrite reading needs an existing record to fill.
  PlayerLevelStat() = default;
  // Takes both strings by value and moves them into place. The entity name comes first, and
  // swapped arguments still compile because the types are equal. The numeric fields keep their
  // initial 0, so location, entity and level index must be set separately.
  PlayerLevelStat(std::string entityname, std::string levelname) : enm(std::move(entityname)), ln(std::move(levelname)) {}

  RECORD_ENUM(location, lc, Velk::Utilites::LocType)
  RECORD_INT(entity, en)
  RECORD_TEXT(entityname, enm)
  RECORD_INT(levelindex, li)
  RECORD_TEXT(levelname, ln)
  RECORD_INT(wincount, winc)
  RECORD_INT(win5count, win5)
  RECORD_INT(starcount, stc)
  RECORD_INT(losecount, losc)
  RECORD_INT(coinsspent, cs)
  RECORD_INT(coinsearned, ce)
  RECORD_INT(moveadd, ma)
  RECORD_INT(difficult, df)

 private:
  int32_t lc = 0;
  int32_t en = 0;
  std::string enm;
  int32_t li = 0;
  std::string ln;
  int32_t winc = 0;
  int32_t win5 = 0;
  int32_t stc = 0;
  int32_t losc = 0;
  int32_t cs = 0;
  int32_t ce = 0;
  int32_t ma = 0;
  int32_t df = 0;
  FIELDS_FRIEND(PlayerLevelStat, F(lc), F(en), F(enm), F(li), F(ln), F(winc), F(win5), F(stc), F(losc), F(cs), F(ce),
                F(ma), F(df));
};

// Body of a statistics file that nothing writes or reads.
class WrapLocalStat : public JsonRecord<WrapLocalStat> {
 public:
  // The lists hold the records by value, so writing this object writes the rows nested under the
  // keys p and l.
  std::vector<PlayerTotalStat> p;
  std::vector<PlayerLevelStat> l;
  FIELDS_FRIEND(WrapLocalStat, F(p), F(l));
};

// Records with no user: no table holds them and nothing creates them.

class PlayerEntityTaskInfo : public BaseDataT<PlayerEntityTaskInfo> {
 public:
  RECORD_ENUM(location, lc, Velk::Utilites::LocType)
  RECORD_INT(initentity, ie)
  RECORD_FLAG(complete, cmp)
  RECORD_FLAG(ismainlist, ml)
  RECORD_INT(indexnum, num)
  RECORD_FLAG(isnotify, inf)

 private:
  int32_t lc = 0;
  int32_t ie = 0;
  int32_t cmp = 0;
  // Starts at 0 here, so ismainlist is false by default, while PlayerPathTaskInfo and
  // PlayerResTaskInfo start it at 1.
  int32_t ml = 0;
  int32_t num = 0;
  int32_t inf = 0;
  FIELDS_FRIEND(PlayerEntityTaskInfo, F(lc), F(ie), F(cmp), F(ml), F(num), F(inf));
};

class PlayerObstacleInfo : public BaseDataT<PlayerObstacleInfo> {
 public:
  // active and complete are independent flags, and timeactive is not updated when active changes.
  RECORD_ENUM(location, lc, Velk::Utilites::LocType)
  RECORD_INT(taskid, id)
  RECORD_FLAG(active, act)
  RECORD_FLAG(complete, cmp)
  RECORD_INT(timeactive, tact)

 private:
  int32_t lc = 0;
  int32_t id = 0;
  int32_t act = 0;
  int32_t cmp = 0;
  int32_t tact = 0;
  FIELDS_FRIEND(PlayerObstacleInfo, F(lc), F(id), F(act), F(cmp), F(tact));
};

class PlayerPathTaskInfo : public BaseDataT<PlayerPathTaskInfo> {
 public:
  RECORD_ENUM(location, lc, Velk::Utilites::LocType)
  RECORD_INT(initentity, ie)
  RECORD_INT(selectentity, se)
  RECORD_FLAG(complete, cmp)
  RECORD_FLAG(ismainlist, ml)
  RECORD_INT(indexnum, num)
  // Over a field that is neither stored nor copied.
  RECORD_INT(scorecount, _scorecount)

  PlayerPathTaskInfo CreateCopy() const override {
    // Copying the whole object also brings _scorecount along, which is why the next line clears
    // it. With a score of 7 the copy has 0 and this record still has 7; a plain assignment would
    // carry the 7 over.
    PlayerPathTaskInfo copy = *this;
    copy._scorecount = 0;
    return copy;
  }

 private:
  int32_t lc = 0;
  int32_t ie = 0;
  int32_t se = 0;
  int32_t cmp = 0;
  int32_t ml = 1;
  int32_t num = 0;
  // Absent from the table below, so writing leaves it out and reading into an existing record does
  // not change it. Adding it there would create a new key in the stored text.
  int32_t _scorecount = 0;
  FIELDS_FRIEND(PlayerPathTaskInfo, F(lc), F(ie), F(se), F(cmp), F(ml), F(num));
};

// Extends the fields of PlayerPathTaskInfo with a resource type and an amount, without sharing a
// base for them, so a change to the common part has to be made in both classes.
class PlayerResTaskInfo : public BaseDataT<PlayerResTaskInfo> {
 public:
  RECORD_ENUM(location, lc, Velk::Utilites::LocType)
  RECORD_INT(initentity, ie)
  RECORD_INT(selectentity, se)
  RECORD_ENUM(resource, tr, Velk::Utilites::PlayerItemType)
  RECORD_INT(rescount, rc)
  RECORD_FLAG(complete, cmp)
  RECORD_FLAG(ismainlist, ml)
  RECORD_INT(indexnum, num)
  RECORD_INT(scorecount, _scorecount)

  PlayerResTaskInfo CreateCopy() const override {
    PlayerResTaskInfo copy = *this;
    // Only the copy is cleared; the method is const and leaves this record's score alone.
    copy._scorecount = 0;
    return copy;
  }

 private:
  int32_t lc = 0;
  int32_t ie = 0;
  int32_t se = 0;
  int32_t tr = 0;
  int32_t rc = 0;
  int32_t cmp = 0;
  // A text without the key ml keeps this 1, so ismainlist reads true unless a 0 is stored.
  int32_t ml = 1;
  int32_t num = 0;
  int32_t _scorecount = 0;
  // A new field added to the table is carried by JSON and, through the whole-object copy, by
  // CreateCopy without further code.
  FIELDS_FRIEND(PlayerResTaskInfo, F(lc), F(ie), F(se), F(tr), F(rc), F(cmp), F(ml), F(num));
};

// Each line needs its counterpart in RewardRecords.cpp, including the records without a user;
// remove a record from both places together.
RECORD_EXTERN(PlayerStarChestInfo)
RECORD_EXTERN(PlayerLevelChestInfo)
RECORD_EXTERN(PlayerFreeCoinsInfo)
RECORD_EXTERN(PlayerChallengeInfo)
RECORD_EXTERN(PlayerChallengeSetLevel)
RECORD_EXTERN(PlayerContestInfo)
RECORD_EXTERN(PlayerContestReward)
RECORD_EXTERN(PlayerTotalStat)
RECORD_EXTERN(PlayerLevelStat)
RECORD_EXTERN_JSON(WrapLocalStat)
RECORD_EXTERN(PlayerEntityTaskInfo)
RECORD_EXTERN(PlayerObstacleInfo)
RECORD_EXTERN(PlayerPathTaskInfo)
RECORD_EXTERN(PlayerResTaskInfo)
