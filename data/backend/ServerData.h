/*
 * Defines the records of the server exchange and lists their fields for the JSON code. Table and
 * reply rows derive from IServerData, whose row_id() gives a row's key: some kinds answer with
 * their own id or contest_id, the others with a constant 0. ServerAdsLevelsComboData gathers six
 * kinds of row from one reply, and WrapServerCasheData keeps four of those kinds for the local
 * cache. A field belongs to the format through the FIELDS or FIELDS_FRIEND list of its type, so a
 * member and its list entry have to change together.
 */
#pragma once
// Records the server exchanges: its copies of the balancing tables, contest stages, leaderboard places,
// team rooms, the cloud copy of the player file and the body of the local cache of server tables
// (cashe_data.data); EnableJemData lives with the progress records. JSON keys are the field names, in declaration order; a reply missing a key leaves
// that field at its default.
#include <cstdint>
#include <string>
#include <vector>

#include "data/records/BaseData.h"
#include "data/records/WrapData.h"
#include "engine/util/Fields.h"

namespace Velk::Utilites {

// A server row and its key.
class IServerData {
 public:
  // Virtual, so that a row deleted through a pointer to this base is destroyed as its real type.
  virtual ~IServerData() = default;
  virtual uint32_t row_id() const = 0;
};

}  // namespace Velk::Utilites

struct ServerCosts : Velk::Utilites::IServerData {
  int32_t os = 0, region = 0, dflt = 0;
  int32_t level = 0, cost_level = 0, card_plus5_1 = 0, card_plus5_2 = 0, card_plus5_3 = 0, wild = 0;
  int32_t reward_level = 0, free_coins = 0, undo1 = 0, undo2 = 0, undo3 = 0, jackpot1 = 0, jackpot2 = 0;
  int32_t jackpot_500 = 0, jackpot_1000 = 0, jackpot_1500 = 0, chest_star_coins = 0, chest_fun_coins = 0;
  int32_t challenge = 0;
  // The same key for each row, so rows of this table can be told apart only by their fields, such
  // as os, region and level.
  uint32_t row_id() const override { return 0; }
};
// The names here are the JSON keys, so renaming a member also renames its key, and data stored
// under the old name is no longer found.
FIELDS(ServerCosts, F(os), F(region), F(dflt), F(level), F(cost_level), F(card_plus5_1), F(card_plus5_2),
       F(card_plus5_3), F(wild), F(reward_level), F(free_coins), F(undo1), F(undo2), F(undo3), F(jackpot1),
       F(jackpot2), F(jackpot_500), F(jackpot_1000), F(jackpot_1500), F(chest_star_coins), F(chest_fun_coins),
       F(challenge));

struct ServerConst : Velk::Utilites::IServerData {
  int32_t os = 0, region = 0, id = 0, amount = 0, dflt = 0;
  // The id field is not the key: row_id() stays 0 whatever id holds.
  uint32_t row_id() const override { return 0; }
};
FIELDS(ServerConst, F(os), F(region), F(id), F(amount), F(dflt));

struct ServerLocLevels : Velk::Utilites::IServerData {
  int32_t os = 0, region = 0, dflt = 0, id = 0, cost = 0;
  uint32_t row_id() const override { return 0; }
};
FIELDS(ServerLocLevels, F(os), F(region), F(dflt), F(id), F(cost));

// One row carries two variants of an offer, with the suffixes 1 and 2. Each has its own amounts,
// sale value, price and store ids, while pack, timing, title and the os and region fields are
// shared.
struct ServerOffer : Velk::Utilites::IServerData {
  int32_t pack = 0, active = 0, playercategory = 0, timeduration = 0, timedelay = 0;
  std::string titletextkey;
  int32_t coins1 = 0, free1 = 0, wild1 = 0, plus1 = 0, undo1 = 0, sale1 = 0;
  double usd1 = 0;
  std::string androidstorid1, iosstorid1, amazonstorid1;
  int32_t coins2 = 0, free2 = 0, wild2 = 0, plus2 = 0, undo2 = 0, sale2 = 0;
  double usd2 = 0;
  std::string androidstorid2, iosstorid2, amazonstorid2;
  int32_t os = 0, region = 0, dflt = 0;
  std::string id1() const { return ""; }
  std::string id2() const { return ""; }
  uint32_t row_id() const override { return 0; }
};
FIELDS(ServerOffer, F(pack), F(active), F(playercategory), F(timeduration), F(timedelay), F(titletextkey),
       F(coins1), F(free1), F(wild1), F(plus1), F(undo1), F(sale1), F(usd1), F(androidstorid1), F(iosstorid1),
       F(amazonstorid1), F(coins2), F(free2), F(wild2), F(plus2), F(undo2), F(sale2), F(usd2), F(androidstorid2),
       F(iosstorid2), F(amazonstorid2), F(os), F(region), F(dflt));

// The enable_ switches are int32_t, so they travel as numbers, unlike the bool in StageRow.
struct ServerAdsSettingsData : Velk::Utilites::IServerData {
  uint32_t id = 0;
  int32_t os = 0, region = 0, enable_dalybonus_rv = 0, dalybonus_reward_count = 0, enable_chest_rv = 0;
  int32_t enable_coins_rv = 0, enable_interstitial = 0, enable_banner = 0, coins_reward_count = 0;
  int32_t chest_reward_count = 0, interstitial_delta_time = 0, base_delta_time = 0, coins_reward_delta_time = 0;
  int32_t interstitial_level_start = 0;
  std::string region_name;
  uint32_t row_id() const override { return id; }
};
FIELDS(ServerAdsSettingsData, F(id), F(os), F(region), F(enable_dalybonus_rv), F(dalybonus_reward_count),
       F(enable_chest_rv), F(enable_coins_rv), F(enable_interstitial), F(enable_banner), F(coins_reward_count),
       F(chest_reward_count), F(interstitial_delta_time), F(base_delta_time), F(coins_reward_delta_time),
       F(interstitial_level_start), F(region_name));

struct ServerChallenge : Velk::Utilites::IServerData {
  int32_t os = 0, region = 0, sday = 0, dur = 0, id = 0, chal_id = 0, dflt = 0;
  std::string datestart;  // "yy_MM_dd"
  int32_t timeduration = 0;
  // sday = whole days from 1970-01-01 to datestart; dur = timeduration. A date that does not read
  // leaves sday as it was (logged).
  void AfterCSV();
  uint32_t row_id() const override { return 0; }
};
// The computed sday and dur are listed too, so a row read from JSON brings its own values for
// them, and AfterCSV() replaces them from datestart and timeduration.
FIELDS(ServerChallenge, F(os), F(region), F(sday), F(dur), F(id), F(chal_id), F(dflt), F(datestart),
       F(timeduration));

// One reply bundling six row arrays.
struct ServerAdsLevelsComboData {
  // A key missing from the reply leaves its array empty, which looks the same here as an empty
  // array that was sent.
  std::vector<ServerAdsSettingsData> ads_settings;
  std::vector<ServerLocLevels> level_settings;
  std::vector<ServerCosts> costs_settings;
  std::vector<ServerConst> const_settings;
  std::vector<ServerOffer> offer1_settings;
  std::vector<ServerChallenge> challenge_settings;
};
FIELDS(ServerAdsLevelsComboData, F(ads_settings), F(level_settings), F(costs_settings), F(const_settings),
       F(offer1_settings), F(challenge_settings));

struct RoomData : Velk::Utilites::IServerData {
  uint32_t id = 0;
  int32_t score = 0;
  uint32_t row_id() const override { return id; }
};
FIELDS(RoomData, F(id), F(score));

// The key is the row's id; account is a separate number and is not used by row_id().
struct RoomMembersData : Velk::Utilites::IServerData {
  uint32_t id = 0;
  uint32_t account = 0;
  std::string name;
  int32_t score = 0;
  uint32_t row_id() const override { return id; }
};
FIELDS(RoomMembersData, F(id), F(account), F(name), F(score));

namespace Velk::Utilites {

// ReadStageRows() insists on contest_id and stage; the other fields keep the defaults below when
// the reply leaves them out. The key is contest_id alone, so two stages of one contest have the
// same key.
struct StageRow : IServerData {
  uint32_t contest_id = 0;
  uint32_t stage = 0;
  bool completed = false;
  std::string title;
  int64_t begin_at = 0;
  int64_t end_at = 0;
  uint32_t range = 0;
  // Writes the field that row_id() returns, so this changes the row's key.
  void set_edit_id(uint32_t v) { contest_id = v; }
  uint32_t row_id() const override { return contest_id; }
};
FIELDS(StageRow, F(contest_id), F(stage), F(completed), F(title), F(begin_at), F(end_at), F(range));

struct WrapServerTop : IServerData {
  uint32_t id = 0;
  std::string leaderboard;
  uint32_t spot = 0;  // the place
  // An exact, case-sensitive comparison; for another leaderboard name both this and IsTopTeam()
  // are false. A row read from {"leaderboard":"top_users","spot":3} is a user place with spot 3
  // and, as id was left out, key 0.
  bool IsTopUser() const { return leaderboard == "top_users"; }
  bool IsTopTeam() const { return leaderboard == "top_rooms"; }
  uint32_t row_id() const override { return id; }
};
FIELDS(WrapServerTop, F(id), F(leaderboard), F(spot));

// A part of WrapServerData, written as the object under its sw key. It is no row of its own and so
// has no row_id().
struct ServerSwap {
  std::string pn;
  int32_t lc = 0;
  uint32_t rid = 0;
  int32_t sc = 0;
  int32_t str = 0;
  std::string sid;
  int32_t st = 0;
};
FIELDS(ServerSwap, F(pn), F(lc), F(rid), F(sc), F(str), F(sid), F(st));

// The cloud copy of the progress.
class WrapServerData : public BaseDataT<WrapServerData> {
 public:
  // The progress record is nested whole, so a change to the fields of WrapData changes the cloud
  // format as well.
  WrapData md;
  ServerSwap sw;
  int32_t gf = 0;
  FIELDS_FRIEND(WrapServerData, F(md), F(sw), F(gf));
};

// The body of the local cache file of server tables.
class WrapServerCasheData : public BaseDataT<WrapServerCasheData> {
 public:
  // Costs, constants, offers and challenges have a list here; the ads and level rows of
  // ServerAdsLevelsComboData have none, so they are not part of the cache body.
  std::vector<ServerCosts> cs;
  std::vector<ServerConst> cns;
  std::vector<ServerOffer> ofr;
  std::vector<ServerChallenge> sc;
  FIELDS_FRIEND(WrapServerCasheData, F(cs), F(cns), F(ofr), F(sc));
};

// Not serialised.
struct ServerQueryInfo {
  std::string pname;
  int32_t tmcomplete = 0;
  int32_t deltatime = 0;
};

}  // namespace Velk::Utilites

// Request records nothing in this build creates.
struct DisconnectComponent {};

// Each of these lines pairs with a RECORD_INSTANTIATE in ServerData.cpp; keep the two lists the
// same.
RECORD_EXTERN(Velk::Utilites::WrapServerData)
RECORD_EXTERN(Velk::Utilites::WrapServerCasheData)
