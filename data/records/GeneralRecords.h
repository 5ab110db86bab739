/*
 * Holds four records of the player file as short-named fields reached through longer-named
 * properties. A RECORD_ macro ties a property to one field, while hand-written accessors cover the
 * three wrapping counters and a test derived from a stored field. FIELDS_FRIEND opens the private
 * fields to the JSON code, so loading fills them directly and does not pass through the setters. A
 * key absent from the text leaves the member's initial value in place, so those values are part of
 * the file format. A new stored value needs a field, a table entry and, if callers are to reach
 * it, a property.
 */
#pragma once
// The general player record, the statistics record and the two analytics records of the player file.
#include <cstdint>
#include <string>

#include "data/records/BaseData.h"
#include "data/records/DataEnums.h"

class PlayerGeneralInfo : public BaseDataT<PlayerGeneralInfo> {
 public:
  // Once a stored counter has reached this, the next set stores 10 instead of the value given.
  static constexpr int32_t kCounterLimit = 0x7FFFFFF6;

  int32_t appstartcount() const { return ac; }
  // The old value of ac decides, not v: with ac at 2147483637 a set of 2147483638 is stored as
  // given, and the set after that stores 10 for any v, even 0.
  void set_appstartcount(int32_t v) { ac = Limited(ac, v); }
  int32_t appstarttime() const { return ast; }
  // Follows the same rule as the start counter, so a time is also replaced by 10 once the stored
  // one has reached the limit.
  void set_appstarttime(int32_t v) { ast = Limited(ast, v); }
  int32_t appplaytime() const { return apt; }
  void set_appplaytime(int32_t v) { apt = Limited(apt, v); }
  // From here on a property maps straight onto its field, without the limit that the three setters
  // above apply.
  RECORD_INT(dailybonusday, dbd)
  RECORD_INT(dailybonus_chek_time, dbct)
  RECORD_INT(dailybonus_prew_check_time, dbcc)
  RECORD_INT(dailybonus_chek_server_time, dbsct)
  RECORD_INT(dailybonus_prew_check_server_time, dbscc)
  RECORD_INT(happyremovetime, hrt)
  RECORD_ENUM(playlocation, cl, Velk::Utilites::LocType)
  RECORD_FLAG(isloccomplete, locc)
  RECORD_INT(trwincount, twc)
  RECORD_INT(trlosecount, tlc)
  RECORD_INT(trrewardindex, tri)
  RECORD_INT(trlevel1index, tll1)
  RECORD_INT(trlevel2index, tll2)
  RECORD_INT(trlevel3index, tll3)
  RECORD_INT(trlevel1star, tsc1)
  RECORD_INT(trlevel2star, tsc2)
  RECORD_INT(trlevel3star, tsc3)
  RECORD_INT(trlevel1_assist_coints, tcc1)
  RECORD_INT(trlevel2_assist_coints, tcc2)
  RECORD_INT(trlevel3_assist_coints, tcc3)
  RECORD_INT(trshowstage, tss)
  RECORD_INT(surpricecount, sc)
  RECORD_INT(surpriceday, sd)
  RECORD_INT(surpriseentity, se)
  bool issurprice() const { return se > 0; }
  RECORD_FLAG(rateusvote, ruv)
  RECORD_INT(rateusshowcount, rusc)
  RECORD_INT(rateusdayshow, rud)
  RECORD_FLAG(is_rateus_level_1, rul1)
  RECORD_FLAG(is_rateus_level_2, rul2)
  RECORD_FLAG(is_rateus_level_3, rul3)
  RECORD_INT(lasttasknum, tn)
  RECORD_ENUM(sex, ps, Velk::Utilites::SexType)
  RECORD_INT(bankindex, bi)
  RECORD_INT(bank_time_open, bot)
  RECORD_INT(bank_time_start, bt)
  RECORD_INT(bank_disable_time_start, bdt)
  RECORD_FLAG(fistteamjoined, ftj)
  RECORD_TEXT(playername, pn)
  RECORD_FLAG(ischatstarted, cs)
  RECORD_FLAG(isfreecoinsstarted, fcs)
  RECORD_FLAG(is_diff_assisten_started, das)
  RECORD_FLAG(isofferstarted, os)
  RECORD_INT(offer_pack, op)
  RECORD_INT(offer_init_time, oit)
  RECORD_INT(offer_paused_time, opt)
  RECORD_INT(offer_open_count, ooc)
  RECORD_INT(offer_activate_count, oac)
  RECORD_INT(pwincount, pw)
  RECORD_INT(plosecount, plos)
  RECORD_INT(pexitcount, pex)
  RECORD_DOUBLE(ppaycount, ppay)
  RECORD_INT(ptutorilaId, pti)
  RECORD_INT(d2dtutorilaId, d2dti)
  RECORD_INT(playerprogress, pp)
  RECORD_FLAG(mainlist, ml)
  RECORD_UINT(last_msg_id, lmid)
  RECORD_INT(level_index, li)
  RECORD_INT(error_level_num, eli)
  RECORD_INT(level_lose_count, llc)
  RECORD_INT(level_coins_count, lcc)
  RECORD_FLAG(is_fb_login, fbl)

 private:
  // The limit lies 9 below the int32_t maximum of 2147483647, so a counter raised in steps of one
  // from below it wraps to 10 before the addition can overflow. Only the stored value is compared:
  // a large v is accepted as it is while the stored one is still under the limit.
  static int32_t Limited(int32_t stored, int32_t v) { return stored < kCounterLimit ? v : 10; }

  int32_t ac = 0;
  int32_t ast = 0;
  int32_t apt = 0;
  int32_t dbd = 0;
  int32_t dbct = 0;
  int32_t dbcc = 0;
  int32_t dbsct = 0;
  int32_t dbscc = 0;
  int32_t hrt = 0;
  // Enumerations are kept as plain numbers, so renumbering LocType would change the meaning of
  // files already written.
  int32_t cl = 0;
  // Backs a flag but is an int, so its key holds a number and not a JSON true or false.
  int32_t locc = 0;
  int32_t twc = 0;
  int32_t tlc = 0;
  int32_t tri = 0;
  int32_t tll1 = 0, tll2 = 0, tll3 = 0;
  int32_t tsc1 = 0, tsc2 = 0, tsc3 = 0;
  int32_t tcc1 = 0, tcc2 = 0, tcc3 = 0;
  int32_t tss = 0;
  int32_t sc = 0;
  int32_t sd = 0;
  // Zero, the initial value, and negative numbers make issurprice false; 1 and above make it true.
  int32_t se = 0;
  int32_t ruv = 0;
  int32_t rusc = 0;
  int32_t rud = 0;
  int32_t rul1 = 0, rul2 = 0, rul3 = 0;
  int32_t tn = 0;
  int32_t ps = 0;
  int32_t bi = 0;
  int32_t bot = 0;
  int32_t bt = 0;
  int32_t bdt = 0;
  int32_t ftj = 0;
  std::string pn;
  int32_t cs = 0;
  int32_t fcs = 0;
  int32_t das = 0;
  int32_t os = 0;
  int32_t op = 0;
  int32_t oit = 0;
  int32_t opt = 0;
  int32_t ooc = 0;
  int32_t oac = 0;
  int32_t pw = 0;
  int32_t plos = 0;
  int32_t pex = 0;
  // A double, unlike the counters around it, so a fractional value is kept.
  double ppay = 0;
  int32_t pti = 0;
  int32_t d2dti = 0;
  int32_t pp = 0;
  // Starts at 1, so mainlist is true for a new record and for a text without the key; a stored 0
  // still turns it off.
  int32_t ml = 1;
  // Unsigned, so ids from 2147483648 up to 4294967295 fit as well.
  uint32_t lmid = 0;
  int32_t li = 0;
  int32_t eli = 0;
  int32_t llc = 0;
  int32_t lcc = 0;
  int32_t fbl = 0;
  // A field left out of this table is neither read nor written. Renaming a field renames its key,
  // and the value stored under the old key is then no longer picked up.
  FIELDS_FRIEND(PlayerGeneralInfo, F(ac), F(ast), F(apt), F(dbd), F(dbct), F(dbcc), F(dbsct), F(dbscc), F(hrt),
                F(cl), F(locc), F(twc), F(tlc), F(tri), F(tll1), F(tll2), F(tll3), F(tsc1), F(tsc2), F(tsc3),
                F(tcc1), F(tcc2), F(tcc3), F(tss), F(sc), F(sd), F(se), F(ruv), F(rusc), F(rud), F(rul1),
                F(rul2), F(rul3), F(tn), F(ps), F(bi), F(bot), F(bt), F(bdt), F(ftj), F(pn), F(cs), F(fcs),
                F(das), F(os), F(op), F(oit), F(opt), F(ooc), F(oac), F(pw), F(plos), F(pex), F(ppay), F(pti),
                F(d2dti), F(pp), F(ml), F(lmid), F(li), F(eli), F(llc), F(lcc), F(fbl));
};

// The last won and the last played level are two parallel sets of location, entity and number.
// Setting one set does not change the other, nor does it change levels_count_order.
class PlayerStatisticInfo : public BaseDataT<PlayerStatisticInfo> {
 public:
  RECORD_ENUM(last_win_location, lwl, Velk::Utilites::LocType)
  RECORD_INT(last_win_entity, lwe)
  RECORD_INT(last_win_number, lwn)
  RECORD_INT(levels_count_order, lco)
  RECORD_ENUM(last_play_location, lpl, Velk::Utilites::LocType)
  RECORD_INT(last_play_entity, lpe)
  RECORD_INT(last_play_number, lpn)
  RECORD_ENUM(social_type, st, SocialPlatform)
  RECORD_TEXT(social_id, sid)
  RECORD_INT(social_ingame_friend, gf)
  RECORD_UINT(chat_room_id, crid)
  RECORD_UINT(chat_msg_count, cmc)
  RECORD_UINT(chat_help_send, chsc)
  RECORD_UINT(chat_help_get, chgc)
  RECORD_UINT(global_top_player, gtp)
  RECORD_UINT(global_top_team, gtt)
  RECORD_INT(bank_buy_count, bbc)
  RECORD_INT(bank_full_activate_count, bfac)
  RECORD_INT(bank_activate_count, bac)
  RECORD_INT(bank_cycle_count, bcc)
  RECORD_INT(bank_levels_count_onfull, blcf)
  RECORD_INT(bank_levels_count, blc)

 private:
  int32_t lwl = 0;
  int32_t lwe = 0;
  int32_t lwn = 0;
  int32_t lco = 0;
  int32_t lpl = 0;
  int32_t lpe = 0;
  int32_t lpn = 0;
  // Starts at 5 rather than 0, so a record without this key reads as the SocialPlatform value
  // numbered 5.
  int32_t st = 5;
  std::string sid;
  int32_t gf = 0;
  int32_t rs = 0;  // kept and copied; no property
  uint32_t crid = 0;
  uint32_t cmc = 0;
  uint32_t chsc = 0;
  uint32_t chgc = 0;
  uint32_t gtp = 0;
  uint32_t gtt = 0;
  int32_t bbc = 0;
  int32_t bfac = 0;
  int32_t bac = 0;
  // Starts at 1 while the other bank counters start at 0, so a new record is already in cycle 1.
  int32_t bcc = 1;
  int32_t blcf = 0;
  int32_t blc = 0;
  FIELDS_FRIEND(PlayerStatisticInfo, F(lwl), F(lwe), F(lwn), F(lco), F(lpl), F(lpe), F(lpn), F(st), F(sid), F(gf),
                F(rs), F(crid), F(cmc), F(chsc), F(chgc), F(gtp), F(gtt), F(bbc), F(bfac), F(bac), F(bcc),
                F(blcf), F(blc));
};

// Kept in the player file; this build does not fill it.
class PlayerAdsInfo : public BaseDataT<PlayerAdsInfo> {
 public:
  RECORD_INT(ads_life_time, lt)
  RECORD_INT(ads_coins_time, ct)
  RECORD_INT(ads_check_coins_time, cct)
  RECORD_INT(ads_interstitial_time, it)

 private:
  int32_t lt = 0;
  int32_t ct = 0;
  int32_t cct = 0;
  int32_t it = 0;
  FIELDS_FRIEND(PlayerAdsInfo, F(lt), F(ct), F(cct), F(it));
};

// Kept in the player file and written back unchanged.
class PlayerAttributionData : public BaseDataT<PlayerAttributionData> {
 public:
  // The key sd is session_day here but surpriceday in PlayerGeneralInfo: a key has a meaning only
  // within its own record.
  RECORD_INT(session_day, sd)
  RECORD_INT(session_time_sum, sts)
  RECORD_INT(session_last_time, slt)
  RECORD_FLAG(fist_buy_wild_coins, fbwc)
  RECORD_FLAG(fist_buy_undo_coins, fbuc)
  RECORD_FLAG(fist_buy_replay_coins, fbrc)
  RECORD_FLAG(fist_buy_plus5_coins, fbp5c)
  RECORD_FLAG(fist_buy_wild_real, fbwr)
  RECORD_FLAG(fist_buy_undo_real, fbur)
  RECORD_FLAG(fist_buy_plus5_real, fbp5r)
  RECORD_FLAG(fist_buy_level_real, fblr)
  RECORD_FLAG(got_fist_jackpot, gfjc)

 private:
  int32_t sd = 0;
  int32_t sts = 0;
  int32_t slt = 0;
  int32_t fbwc = 0;
  int32_t fbuc = 0;
  int32_t fbrc = 0;
  int32_t fbp5c = 0;
  int32_t fbwr = 0;
  int32_t fbur = 0;
  int32_t fbp5r = 0;
  int32_t fblr = 0;
  int32_t gfjc = 0;
  // The table is what carries these values through a load and a save; an entry removed here would
  // drop its key from the file at the next write.
  FIELDS_FRIEND(PlayerAttributionData, F(sd), F(sts), F(slt), F(fbwc), F(fbuc), F(fbrc), F(fbp5c), F(fbwr), F(fbur),
                F(fbp5r), F(fblr), F(gfjc));
};

// A record declared here needs its RECORD_INSTANTIATE line in GeneralRecords.cpp, or code that
// uses its JSON functions has nothing to link against.
RECORD_EXTERN(PlayerGeneralInfo)
RECORD_EXTERN(PlayerStatisticInfo)
RECORD_EXTERN(PlayerAdsInfo)
RECORD_EXTERN(PlayerAttributionData)
