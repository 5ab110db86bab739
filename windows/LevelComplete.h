#pragma once
// The result of a won story level, shown over the field: the level's title, the coins of the match
// broken down, the won stars flying into their slots and the chest opening. Its button closes it; the
// close leaves the won stars on the root canvas (for the stars window that follows) and moves the
// exit on to its check for the first levels.
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/scene/Transform.h"
#include "framework/windows/BaseWindow.h"
#include "match/flow/IResultWindows.h"

namespace Velk::Utilites {
class DataMgr;
class MatchMgr;
class EventMgr;
class ILocationMgr;
}  // namespace Velk::Utilites
class TweenSeqComponent;

class LevelComplete : public BaseWindow, public ILevelCompleteWindow {
 public:
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::ILocationMgr* locMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;

  engine::Ref<engine::Transform> starDis1, starDis2, starDis3;
  engine::Ref<engine::Transform> starEn1, starEn2, starEn3;
  engine::Ref<engine::Animator> chest_anim;

  int32_t play_level_num = 0;
  int32_t star = 0;
  int32_t game_coins = 0;
  int32_t star_coins = 0;
  int32_t level_coins = 0;
  uint32_t star_seq_id = 0;

  // Called right after the window is requested, before it initialises.
  void SetResults(int32_t star, int32_t star_coins, int32_t game_coins, int32_t level_coins,
                  int32_t play_level_num) override;

  void InitUIComponents() override;
  void Init(bool fistTime) override;
  void OnAfterActive() override;
  void OnClose() override;
  void OnJournalNext() override { CloseWindow(); }

  void OnBtnContinue() { CloseWindow(); }

 private:
  void ShowStars();
  void StartSequence(TweenSeqComponent* seq, engine::Transform* en, engine::Transform* dis, float delay);
  void StarEndMove(engine::Transform* star);
  void PrepareStars();
  void PrepareStar(engine::Transform* en, engine::Transform* dis);

  bool closing_ = false;
};
