#pragma once
// The stars of a won story level, shown once the main panel is back: the stars that went into the star
// chest and the piggy bank fly to the main panel as flight records; when every flight has landed the
// window closes itself and the exit takes the match down. Nothing closes it before its show has run.
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/ecs/Ecs.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "framework/windows/BaseHoleWindow.h"
#include "match/flow/IResultWindows.h"

namespace Velk::Utilites {
class DataMgr;
class MatchMgr;
class EventMgr;
class ILocationMgr;
}  // namespace Velk::Utilites

class LevelCompleteStars : public BaseHoleWindow, public ILevelCompleteStarsWindow {
 public:
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::ILocationMgr* locMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;

  int32_t play_level_num = 0;
  int32_t star = 0;
  bool ready_to_close = false;
  engine::Ref<engine::GameObject> star1_go, star2_go, star3_go;
  engine::Ref<engine::GameObject> full_bank_go, not_full_bank_go;
  engine::Ref<engine::Animator> bank_animator;
  engine::Ref<engine::Transform> bank_move_tr;
  engine::ecs::Filter* star_to_mp = nullptr;
  engine::ecs::Filter* bank_to_mp = nullptr;

  // `star`: the stars of this win that went into the star chest.
  void SetResults(int32_t star, int32_t play_level_num) override;
  void WaitClose();

  bool BeforeCloseCheck() override { return ready_to_close; }
  void Init(bool fistTime) override;
  void OnShow() override;
  void OnAfterActive() override;
  void CloseAction(std::function<void()> completion) override;
  void OnClose() override;
  void OnUpdate() override;
  void OnJournalNext() override { WaitClose(); }

 private:
  bool IsBankShow();
  void GetBankMoveVals();
  engine::GameObject* StarGroup() const;
  engine::Routine StarShowCor();
  void ShowStrs();
  void ClearFlyStars();
  void CreateMoveToMPStars(float wait);
  void CreateStarToMainPanel(engine::Transform* child, engine::Animator* animator, int32_t i, float wait);
  void CreateBankToMovePanel(engine::Transform* pig, engine::Animator* animator, float wait);
  void StartBank();
  // Stands in for the main panel's flights while the map has none to play them.
  bool HasMainPanel();
  void PlayFlightsWithoutPanel(float dt);

  bool closing_ = false;
};
