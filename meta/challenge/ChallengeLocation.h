#pragma once
// The challenge mode's own location: a static backdrop behind the lobby, the three challenge tables
// (the challenge, its sets, the streak goals) read through the data system, and every price and
// reward of the challenge mode. A challenge whose tables fail falls back once to challenge 1; when
// that fails too the location still reports ready, leaves the lobby empty and returns the player to
// the map 1.5 s later.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/tables/LocationTables.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "match/MatchMgr.h"
#include "meta/location/BaseLocation.h"

namespace engine {
class Transform;
class SpriteAtlas;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace Velk::Utilites {
class DataMgr;
class TweenMgr;
}  // namespace Velk::Utilites

class ChalLobby;

class ChallengeLocation : public BaseLocation, public Velk::Utilites::IChallengeLocation {
 public:
  static constexpr Velk::Utilites::LocationClass kClass = Velk::Utilites::LocationClass::ChallengeLocation;
  static constexpr const char* kBundle = "Challenge1";
  static constexpr const char* kAtlas = "Windows/Atlas/AtlasChallenge1";
  static constexpr float kBackScale = 1.63f;

  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::TweenMgr* tweenMgr = nullptr;
  engine::Ref<engine::Transform> backTr;      // "BackMeta"
  engine::Ref<engine::Transform> gamebacktr;  // "BackCore"
  engine::Ref<engine::SpriteAtlas> ui_atlas;
  std::unordered_map<std::string, engine::Ref<engine::Sprite>> sprite_dic;
  engine::Ref<ChalLobby> console;
  std::unique_ptr<ChallengeTables> tables;  // structure, set_info_arr, streak_arr, chal_id, the error flag
  std::vector<engine::Ref<engine::SpriteRenderer>> game_back_arr;
  bool is_wait_load = true;
  bool is_unload_loc = false;
  float tmwaitunload = 1.5f;

  // ---- location ----
  void SetSettings() override;
  void Init() override;
  void OnUpdate() override;
  void FistStart() override {}
  void OnUnload() override;
  void OnChangeOrientation(engine::GameObject* sender, const std::any& data) override;
  void ShowPanel() override;
  engine::SpriteRenderer* GetGameFrontSR() override;

  // ---- tables ----
  void StartLoadCSVChallengeTotal(int32_t challenge_id);
  void StartLoadCSVStreak();
  void StartLoadCSVChallengeSet(int32_t set_id);
  bool IsTablesLoaded() const;
  const std::vector<CSVChallengeTotal>& Structure() const;
  const std::vector<ChallengeSetInfo>& SetInfo() const;
  const std::vector<CSVStreak>& Streaks() const;

  // ---- prices and rewards (0 for a set without a row) ----
  static int32_t GetCost(int32_t cost, float factor);
  int32_t GetRowLevelCost(int32_t set_id, int32_t row_num) override;
  int32_t GetRowLevelReward(int32_t set_id, int32_t row_num) override;
  int32_t GetLevelReward(int32_t set_id) override;
  int32_t GetPlus5_1Cost(int32_t set_id) override;
  int32_t GetPlus5_2Cost(int32_t set_id) override;
  int32_t GetPlus5_3Cost(int32_t set_id) override;
  int32_t GetWildCost(int32_t set_id) override;
  int32_t GetUndo1Cost(int32_t set_id) override;
  int32_t GetUndo2Cost(int32_t set_id) override;
  int32_t GetUndo3Cost(int32_t set_id) override;
  int32_t GetJackpot1Reward(int32_t set_id) override;
  int32_t GetJackpot2Reward(int32_t set_id) override;

  const CSVChallengeTotal* GetCSVChallengeTotal(int32_t set_id) const;
  int32_t GetChestNum(int32_t set_id) const;
  int32_t GetSetLevelLimit(int32_t set_id) const;
  bool IsSetByLevelAwalable(int32_t set_id);
  std::vector<GameFieldInfo::StreakCard> GetStreackInfo(int32_t streak_id) override;
  engine::Sprite* GetSpriteChal(const std::string& name);
  int32_t GetChallengeId() const;
  std::string GetLocStr() const { return kBundle; }
  std::string GetAtlasStr() const { return kAtlas; }
  // The challenge backdrop does not change around a match.
  void ShowBack(float) override {}
  void HideBack(float) override {}
  void BeforeStart() override {}

  // The scale of a backdrop for a screen (factor k): landscape stretches with the aspect, portrait
  // holds k down to 9:16 and grows below it.
  static engine::Vector3 BackScale(float width, float height, float k);

 private:
  int32_t Priced(int32_t set_id, int32_t base, float CSVChallengeTotal::*factor);
  void ScaleBacks();
  void RunWait();
  void RunLeave();
};
