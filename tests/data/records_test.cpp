/*
 * Checks the JSON form of the stored player, settings, save envelope and replay records, and the
 * rules their accessors keep. A typed suite fills a record type with distinct values and compares
 * the text written, read back and copied, so key order and number format count as well as content.
 * The plain tests then pin what a generic pass cannot know: exact key order, default texts, array
 * replacement, failed reads, and getters or setters that do more than return or store a field.
 * Comparisons are made on the text of ToJson, so a changed default, key name or key position shows
 * up as a failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/local/LocalSaveData.h"
#include "data/records/SettingsData.h"
#include "data/records/WrapData.h"
#include "data/records/WrapUserAction.h"

using RecordJson::Json;

namespace {

// Gives every key of a record's default JSON a distinct value of its kind.
Json DistinctValues(const Json& defaults) {
  // Starting as an object rather than null keeps the result "{}" even for a record without keys.
  Json out = Json::object();
  // The counter is raised before use, so the first key gets 3: 3.5 for a float, 21 for an integer,
  // "text3" for a string, [3,4] for an array and {"x":3.25,"y":-3.75} for an object. The fractions
  // are exact in binary, so they read back the same from a float or a double member.
  int n = 2;
  for (const auto& [key, value] : defaults.items()) {
    ++n;
    if (value.is_number_float()) out[key] = n + 0.5;
    else if (value.is_number_integer()) out[key] = n * 7;  // fits signed and unsigned keys
    else if (value.is_string()) out[key] = "text" + std::to_string(n);
    else if (value.is_array()) out[key] = Json::array({n, n + 1});
    else if (value.is_object()) out[key] = Json{{"x", n + 0.25}, {"y", -n - 0.75}};
    else out[key] = value;
  }
  return out;
}

// The body is empty because each test makes its own records; the template exists to carry the
// record type. A type in the list below must be default constructible and offer ToJson, FromJson
// and CreateCopy.
template <class T>
class PlayerRecordTest : public ::testing::Test {};

using PlayerRecords =
    ::testing::Types<PlayerItemInfo, PlayerLevelInfo, PlayerEntityInfo, PlayerLocInfo, PlayerLocScheme, PlayerTaskInfo,
                     PlayerLevelTaskInfo, PlayerFogInfo, PlayerPurchaseInfo, PlayerPurchasePackInfo,
                     PlayerLocSurpriceInfo, PlayerBankItem, PlayerAchievInfo, PlayerCustomTipsInfo, PlayerGeneralInfo,
                     PlayerStatisticInfo, PlayerAdsInfo, PlayerAttributionData, PlayerStarChestInfo,
                     PlayerLevelChestInfo, PlayerFreeCoinsInfo, PlayerChallengeInfo, PlayerChallengeSetLevel,
                     PlayerContestInfo, PlayerContestReward, PlayerTotalStat, PlayerLevelStat, PlayerEntityTaskInfo,
                     PlayerObstacleInfo, PlayerPathTaskInfo, PlayerResTaskInfo, SettingsData, CellActInfo,
                     TimeActInfo>;
TYPED_TEST_SUITE(PlayerRecordTest, PlayerRecords);

// Every stored key survives write, read and copy unchanged (settings flags are 0/1 here, see below).
TYPED_TEST(PlayerRecordTest, RoundTripAndCopyKeepEveryKey) {
  TypeParam fresh;
  Json defaults = Json::parse(fresh.ToJson());
  Json values = DistinctValues(defaults);
  // CreateCopy turns these three flags into 0 or 1. DistinctValues would give "se" 21, which
  // survives FromJson and ToJson but comes out of the copy as 1, so the last comparison would
  // fail.
  if constexpr (std::is_same_v<TypeParam, SettingsData>) {
    for (const char* flag : {"se", "me", "eng"}) values[flag] = 1;
  }
  const std::string text = values.dump();

  TypeParam rec;
  // Asserted rather than expected, since the comparisons below mean nothing after a failed read.
  ASSERT_TRUE(rec.FromJson(text));
  EXPECT_EQ(rec.ToJson(), text);
  TypeParam copy = rec.CreateCopy();
  EXPECT_EQ(copy.ToJson(), text);
}

// A read from an empty object keeps the constructor's values; unknown keys are ignored.
TYPED_TEST(PlayerRecordTest, OverwriteReadKeepsMissingAndIgnoresUnknown) {
  TypeParam fresh;
  const std::string defaults = fresh.ToJson();
  TypeParam rec;
  ASSERT_TRUE(rec.FromJson("{}"));
  EXPECT_EQ(rec.ToJson(), defaults);
  ASSERT_TRUE(rec.FromJson(R"({"zz_unknown":5,"another":[1,2]})"));
  EXPECT_EQ(rec.ToJson(), defaults);
}

struct KeyOrderCase {
  std::string json;
  std::string expectedKeys;
};

// Joins the top-level keys with commas in the order they are parsed. This needs a Json type that
// keeps insertion order; one that sorts its keys would report "cmp,dt,en,si,v" for the envelope
// instead of "v,si,cmp,en,dt".
std::string Keys(const std::string& json) {
  std::string keys;
  const Json parsed = Json::parse(json);
  for (const auto& [k, v] : parsed.items()) keys += (keys.empty() ? "" : ",") + k;
  return keys;
}

// Default records are enough here, since a default record writes its empty and zero members too. A
// new key has to be added to the expected list at the place where it is written.
TEST(Records, KeyOrderIsTheStoredOrder) {
  const std::vector<KeyOrderCase> cases = {
      {LocalSaveData().ToJson(), "v,si,cmp,en,dt"},
      {WrapData().ToJson(),
       "v,pi,li,ei,ls,lsh,ti,lt,fi,pp,ppp,pg,pads,pafa,si,bi,ai,ct,psi,pci,pcr,psc,plc,pfc,pcli,pcll"},
      {SettingsData().ToJson(), "se,me,eng,ne,sl,or,gc,idfa,gcc,lel,lee,le,orc"},
      {PlayerEntityInfo().ToJson(), "lc,en,act,gos,li,wc,los,tpn,pset,pos,ord,ps,nbh"},
      {PlayerLevelInfo().ToJson(), "lc,en,id,wc,tlos,los,alos"},
      {PlayerStatisticInfo().ToJson(),
       "lwl,lwe,lwn,lco,lpl,lpe,lpn,st,sid,gf,rs,crid,cmc,chsc,chgc,gtp,gtt,bbc,bfac,bac,bcc,blcf,blc"},
      {PlayerGeneralInfo().ToJson(),
       "ac,ast,apt,dbd,dbct,dbcc,dbsct,dbscc,hrt,cl,locc,twc,tlc,tri,tll1,tll2,tll3,tsc1,tsc2,tsc3,tcc1,tcc2,tcc3,"
       "tss,sc,sd,se,ruv,rusc,rud,rul1,rul2,rul3,tn,ps,bi,bot,bt,bdt,ftj,pn,cs,fcs,das,os,op,oit,opt,ooc,oac,pw,"
       "plos,pex,ppay,pti,d2dti,pp,ml,lmid,li,eli,llc,lcc,fbl"},
      {PlayerChallengeInfo().ToJson(),
       "cid,ct,ds,d,cc,cr,rc_1,rc_2,rc_3,rc_4,rc_5,rr_1,rr_2,rr_3,rr_4,rr_5,sws,si,alpcsl"},
      {PlayerChallengeSetLevel().ToJson(), "si,r,li,c,s,cs,lc,stc,stnw,nws,nwsl"},
      {PlayerPathTaskInfo().ToJson(), "lc,ie,se,cmp,ml,num"},
      {WrapUserAction().ToJson(), "date_time,level,ai,ti"},
  };
  for (const auto& c : cases) EXPECT_EQ(Keys(c.json), c.expectedKeys);
}

// Unlike the key lists, these texts also fix the default values and their kinds: a zero position
// is written as 0.0, a zero counter as 0, and an empty node list as [].
TEST(Records, DefaultTexts) {
  EXPECT_EQ(LocalSaveData().ToJson(), R"({"v":0,"si":0,"cmp":0,"en":0,"dt":""})");
  EXPECT_EQ(SettingsData().ToJson(),
            R"({"se":1,"me":1,"eng":0,"ne":1,"sl":"","or":0,"gc":0,"idfa":0,"gcc":1,"lel":0,"lee":0,"le":"","orc":0})");
  EXPECT_EQ(PlayerEntityInfo().ToJson(),
            R"({"lc":0,"en":0,"act":0,"gos":0,"li":0,"wc":0,"los":0,"tpn":[],"pset":0,"pos":{"x":0.0,"y":0.0},"ord":0,"ps":0,"nbh":0})");
}

TEST(Records, WrapDataArraysRoundTrip) {
  WrapData body;
  // An empty array is written as [] and not left out. That matters because a missing key keeps the
  // reader's old array, while [] replaces it.
  EXPECT_EQ(Json::parse(body.ToJson())["pcll"], Json::array());
  WrapData empty;
  ASSERT_TRUE(empty.FromJson(body.ToJson()));
  EXPECT_TRUE(empty.pi.empty());

  body.v = WrapData::kVersion;
  body.pi.resize(2);
  body.pi[0].set_playerType(Velk::Utilites::PlayerItemType::coins);
  body.pi[0].set_count(1500);
  body.pi[1].set_playerType(Velk::Utilites::PlayerItemType::happy);
  body.pi[1].set_islock(true);
  body.ei.resize(1);
  body.ei[0].set_taponpointnode({7, 9});
  // -0.1f has no exact binary form. Widened to double it would print as about -0.10000000149, so
  // it shows whether the writer works from the float itself.
  body.ei[0].set_position({1.5f, -0.1f});
  body.pg.resize(1);
  // Quotes need escaping in JSON and the two last bytes are one UTF-8 letter, so both escaping and
  // non-ASCII text go through the round trip.
  body.pg[0].set_playername("Anna \"A\" \xC3\xA9");
  body.pg[0].set_ppaycount(4.99);
  body.pcll.resize(3);
  // Only the last of the three elements differs from its default; the size check after reading
  // shows that default elements are written as well.
  body.pcll[2].set_row(2);

  const std::string text = body.ToJson();
  WrapData back;
  ASSERT_TRUE(back.FromJson(text));
  EXPECT_EQ(back.ToJson(), text);
  EXPECT_EQ(back.pi[0].count(), 1500);
  EXPECT_TRUE(back.pi[1].islock());
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(back.ei[0].taponpointnode(), (std::vector<int32_t>{7, 9}));
  EXPECT_FLOAT_EQ(back.ei[0].position().y, -0.1f);
  EXPECT_EQ(back.pg[0].playername(), "Anna \"A\" \xC3\xA9");
  EXPECT_EQ(back.pcll.size(), 3u);
  // Floats are written in their shortest form.
  EXPECT_NE(text.find(R"("pos":{"x":1.5,"y":-0.1})"), std::string::npos);

  // A key present replaces the whole array; a missing key keeps it.
  ASSERT_TRUE(back.FromJson(R"({"pi":[{"pt":31}]})"));
  ASSERT_EQ(back.pi.size(), 1u);
  // The new element starts from its defaults, so the missing "c" gives 0 and not the 1500 that
  // stood at this index before.
  EXPECT_EQ(back.pi[0].count(), 0);
  EXPECT_EQ(back.pcll.size(), 3u);
}

TEST(Records, InvalidJsonFailsAndLeavesTheRecord) {
  PlayerItemInfo rec;
  rec.set_count(3);
  std::string error;
  // "[1,2]" and "5" are valid JSON but not objects, and fail like the broken texts do.
  for (const char* bad : {"", "{", "[1,2]", "5", "{\"c\":}", "nul"}) {
    // Cleared on each pass, so a message left by the previous text cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(rec.FromJson(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(rec.count(), 3);
  // A key of the wrong kind is skipped.
  ASSERT_TRUE(rec.FromJson(R"({"c":"many","l":1})"));
  EXPECT_EQ(rec.count(), 3);
  // Skipping "c" does not end the read: the key after it is still taken.
  EXPECT_TRUE(rec.islock());
}

TEST(Records, FlagsAndProperties) {
  EXPECT_TRUE(BaseData::GetBool(5));
  EXPECT_TRUE(BaseData::GetBool(-1));
  EXPECT_FALSE(BaseData::GetBool(0));
  EXPECT_EQ(BaseData::GetInt(false), 0);
  EXPECT_EQ(BaseData::GetInt(true), 1);

  // A stored 7 reads as true and is written back as 7 until the flag is set.
  PlayerItemInfo item;
  ASSERT_TRUE(item.FromJson(R"({"pt":30,"c":2,"l":7})"));
  EXPECT_TRUE(item.islock());
  EXPECT_EQ(item.ToJson(), R"({"pt":30,"c":2,"l":7})");
  item.set_islock(true);
  EXPECT_EQ(item.ToJson(), R"({"pt":30,"c":2,"l":1})");

  PlayerEntityInfo entity;
  EXPECT_FALSE(entity.isposset());
  entity.set_order(4);
  EXPECT_TRUE(entity.isposset());
  ASSERT_TRUE(entity.FromJson(R"({"lc":1})"));
  EXPECT_TRUE(entity.taponpointnode().empty());
  PlayerEntityInfo withNodes;
  withNodes.set_taponpointnode({1});
  PlayerEntityInfo copy = withNodes.CreateCopy();
  // The list is copied out, grown and set on the copy; the original still having one node shows
  // that the two records share no storage.
  auto nodes = copy.taponpointnode();
  nodes.push_back(2);
  copy.set_taponpointnode(nodes);
  EXPECT_EQ(withNodes.taponpointnode().size(), 1u);

  PlayerGeneralInfo general;
  EXPECT_TRUE(general.mainlist());
  EXPECT_EQ(general.appstartcount(), 0);
  EXPECT_FALSE(general.issurprice());
  // Only a positive entity counts as a surprise: -3 does not, 2 does.
  general.set_surpriseentity(-3);
  EXPECT_FALSE(general.issurprice());
  general.set_surpriseentity(2);
  EXPECT_TRUE(general.issurprice());
  // The setter looks at the value already stored, not at the new one. The limit, 0x7FFFFFF6, is 9
  // below the largest int32_t, and a counter that has reached it restarts at 10 whatever is passed
  // in.
  general.set_appstartcount(7);
  general.set_appstartcount(PlayerGeneralInfo::kCounterLimit);  // stored 7: taken as given
  EXPECT_EQ(general.appstartcount(), 0x7FFFFFF6);
  general.set_appstartcount(5);  // stored value at the limit: 10 instead
  EXPECT_EQ(general.appstartcount(), 10);

  PlayerStatisticInfo stat;
  EXPECT_EQ(stat.social_type(), SocialPlatform::GPG);
  EXPECT_EQ(stat.bank_cycle_count(), 1);

  PlayerContestInfo contest;
  // A negative score is stored as 0.
  contest.set_score_count(-5);
  EXPECT_EQ(contest.score_count(), 0);

  PlayerChallengeInfo chal;
  // The two flags are read independently, so a reward can be set on a challenge that is not
  // complete.
  ASSERT_TRUE(chal.FromJson(R"({"cc":0,"cr":1})"));
  EXPECT_TRUE(chal.is_reward());
  EXPECT_FALSE(chal.is_complete());

  PlayerPathTaskInfo path;
  // The copy starts with a score of 0. The round trip above covers this type too and expects a
  // copy to write the same text, so the score is not one of the stored keys.
  path.set_scorecount(12);
  EXPECT_EQ(path.CreateCopy().scorecount(), 0);
  EXPECT_TRUE(path.ismainlist());
  PlayerResTaskInfo res;
  res.set_scorecount(3);
  EXPECT_EQ(res.CreateCopy().scorecount(), 0);
}

TEST(Records, SettingsDefaultsAndCopy) {
  SettingsData s;
  // "gcc" and "orc" are missing, so they keep their defaults of 1 and 0. With "orc" at 0 the
  // stored orientation is not used and vertical is returned.
  ASSERT_TRUE(s.FromJson(R"({"se":0,"or":0})"));
  EXPECT_TRUE(s.gamecenterConnect());
  EXPECT_FALSE(s.soundEnable());
  EXPECT_EQ(s.orientation(), Velk::Utilites::OrientationType::vertical) << "an older file's 0 was never chosen";
  ASSERT_TRUE(s.FromJson(R"({"or":0,"orc":1})"));
  EXPECT_EQ(s.orientation(), Velk::Utilites::OrientationType::horizontal) << "a chosen orientation is kept";
  s.set_orientation(Velk::Utilites::OrientationType::auto_);
  EXPECT_EQ(Json::parse(s.CreateCopy().ToJson())["orc"], 1);
  EXPECT_EQ(s.CreateCopy().orientation(), Velk::Utilites::OrientationType::auto_);

  // The copy reduces "se", "me" and "eng" to 0 or 1, where any nonzero value, even -1, becomes 1.
  // The record itself still holds 5, 2 and -1.
  ASSERT_TRUE(s.FromJson(R"({"se":5,"me":2,"eng":-1,"ne":3,"or":2})"));
  const std::string copied = s.CreateCopy().ToJson();
  EXPECT_EQ(Json::parse(copied)["se"], 1);
  EXPECT_EQ(Json::parse(copied)["me"], 1);
  EXPECT_EQ(Json::parse(copied)["eng"], 1);
  EXPECT_EQ(Json::parse(copied)["ne"], 3);  // copied as it is
  EXPECT_EQ(Json::parse(copied)["or"], 2);
}

TEST(Records, TypeNameForLogs) {
  EXPECT_EQ(WrapData().TypeName(), "WrapData");
  EXPECT_EQ(RecordJson::TypeNameOf<SettingsData>(), "SettingsData");
}

}  // namespace
