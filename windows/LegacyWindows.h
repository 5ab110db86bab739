/*
 * Declares windows that plug into the shared window base by overriding hooks such as Init and
 * Invoke. The level result, the location window and the rating window keep their scene parts as
 * engine::Ref handles and their managers as plain pointers that start at null, so a new window has
 * nothing to work with until it has been set up. The level result also takes its numbers from
 * outside through SetResults, and the location window is set up in two stages, the second entered
 * by a click.
 */
#pragma once
// Older windows kept beside the current ones: a level result with a piggy bank bar, a location
// complete window with the location's statistics, a star rating window, and three classes without
// behaviour. No step of the play flow requests them; they are built to be opened.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/core/DataEnums.h"
#include "framework/windows/BaseHoleWindow.h"
#include "framework/windows/BaseWindow.h"
#include "framework/windows/WndTypes.h"

namespace Velk::Utilites {
// The windows hold these managers by pointer, so a declaration is enough here; code that calls
// through the pointers needs the full headers.
class DataMgr;
class MatchMgr;
class LocationMgr;
class EventMgr;
}  // namespace Velk::Utilites
class MainLocation;
struct CSVStageData;

class LevelCompleteOld : public BaseHoleWindow {
 public:
  static constexpr float kSliderWait = 1.8f;

  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  engine::Ref<engine::Transform> starDis1, starDis2, starDis3, starEn1, starEn2, starEn3;
  engine::Ref<engine::GameObject> starAnimMain, starAnim1GO, starAnim2GO, starAnim3GO, particleCoinsGO;
  engine::Ref<engine::RectTransform> curcenterrec;
  engine::Ref<engine::GameObject> mainrewgo, notfullgo, fullgo, overfullgo;
  engine::Ref<engine::Text> timer_text, slider_text, level_text;
  engine::Ref<engine::Slider> slider;
  // slider_val below is a float beside these whole counts, so it can hold a position between two
  // whole values while the bar moves.
  int32_t max_count = 0, player_count = 0, slider_start = 0, slider_add_val = 1;
  float slider_val = 0.0f;
  // The wait is a member initialised from the constant, so it can be changed for one window alone;
  // a new window starts at 0 of 1.8.
  float tmwaitslider = kSliderWait, curtmwaitslider = 0.0f;
  bool show_slider = false;
  int32_t play_level_num = 0, star = 0, rescount = 0;
  Velk::Utilites::PlayerItemType resreward = Velk::Utilites::PlayerItemType::none;
  bool init = false;
  float lastTimeShow = -1.0f;

  // The parameters share their names with fields. A definition that keeps these names hides the
  // fields and must assign through this->, since a bare star = star would leave the window
  // unchanged.
  void SetResults(Velk::Utilites::PlayerItemType resreward, int32_t rescount, int32_t star, int32_t play_level_num);
  void Init(bool fistTime) override;
  void OnUpdate() override;
  void OnAfterActive() override;
  void OnClose() override;
  void OnJournalNext() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
  void OnBtnContinue();
  void InitBank();
  void InitNoBank();
  void ShowReward();
  void ShowStars();
  void OnStar(int32_t k);
  void StartPigAnimation(int32_t k);
  void CheckIdlAnimPigFull();
  // The coins star k (1 to 3) adds to the bank.
  int32_t StarCoins(int32_t k) const;
  // One frame of the bar's filling.
  void StepSlider(float dt);

 private:
  void Mimic();
  void StarEndMove(engine::Transform* s);
  void ShowCoinsParticle();
  engine::Transform* PigOf(engine::GameObject* group);
};

class StageCompleteOld : public BaseWindow {
 public:
  engine::Ref<engine::GameObject> sate1go, sate2go, sate3go, sate4go;
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::LocationMgr* locMgr = nullptr;
  // A plain pointer, unlike the Ref handles above: nothing in it tells whether the object still
  // exists.
  MainLocation* locobj = nullptr;
  const CSVStageData* csvdata = nullptr;
  Velk::Utilites::LocType loctype = Velk::Utilites::LocType::none, nextLoc = Velk::Utilites::LocType::none;
  engine::Ref<engine::Transform> pc;  // the character circle "Pers/_Pers"
  bool wait_gettop = true;

  void Init(bool fistTime) override;
  void OnUpdate() override;
  void OnShow() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
  void Stage1Init();
  void Stage2Init();
  // Runs the second stage's setup directly and tests no flag, so each call runs that setup again.
  void OnState1Click() { Stage2Init(); }
  void OnNextLocClick();
  void OnPlayClick();

 private:
  void ShowPlace();
  void OnlyState(int32_t n);
  void AddPersGO(const std::string& path, float x, float y, float scale, engine::Transform* parent);
};

class RateUsOld : public BaseWindow {
 public:
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  std::vector<engine::Ref<engine::Transform>> starttrarr, starttrbarr;
  engine::Ref<engine::Transform> pc;
  // -1 is not a valid vector index, so test for it before using the value as a subscript.
  int32_t selectedinex = -1;

  void Init(bool fistTime) override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;
  void OnStarClick(int32_t i);
  // Closes without looking at selectedinex, so the journal can move on whether or not a star was
  // chosen.
  void OnJournalNext() override { CloseWindow(); }

 private:
  void InitStarBtn();
  void StarPass();
};

class BankOld : public BaseWindow {};
class Offer1_Old : public BaseWindow {};

// A banner record nothing creates or reads yet.
struct CrossLinkComponent {
  engine::Ref<engine::RectTransform> banner_rt;
  float tmMove = 0.6f;
  float tmCur = 0.0f;
  Velk::Utilites::WndActType actType = Velk::Utilites::WndActType::none;
};
