#pragma once
// The map's two chests. A full chest's window drops the chest in; its open button grants the three
// rewards of the chest's current row and saves at once, then the chest opens and the rewards come out
// one by one; only once they are all out may the window close. A chest that is not full shows how far
// it is from opening. The star chest is here; the level chest (ChestFunOpen.h) differs in its row,
// its coin amount, its tips and its timings.
#include <array>
#include <cstdint>
#include <string_view>

#include "data/records/DataEnums.h"
#include "data/tables/CSVTables.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {
class DataMgr;
class EventMgr;
}  // namespace Velk::Utilites

// What the two full-chest windows share.
class ChestOpenWindow : public BaseWindow {
 public:
  struct Reward {
    PlayerItemType bonus = PlayerItemType::none;
    int32_t amount = 0;
  };
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  engine::Ref<engine::Animator> chest_anim;  // "Center/Cheast"
  engine::Ref<engine::GameObject> item1_go, item2_go, item3_go, open_btn_go, close_btn_go, ads_btn_go;
  bool opened = false;
  bool open_clicked = false;
  bool granted = false;  // the press granted the row (and saved it)

  void Init(bool fistTime) override;
  void OnAfterActive() override;
  bool BeforeCloseCheck() override { return opened; }
  void OnJournalNext() override;
  bool Invoke(std::string_view op, const engine::MsgArg& arg) override;

  void OnChestOpenClick();
  void OnChestCloseClick() { CloseWindow(); }
  void OnAds() { CloseWindow(); }
  // The amounts the items show: a coin slot shows the chest's coin amount, as the grant pays it.
  std::array<int32_t, 3> ShownAmounts() const;
  const std::array<Reward, 3>& Rewards() const { return rewards_; }

 protected:
  // The chest's current row; false without one.
  virtual bool ReadRow(std::array<Reward, 3>& out) = 0;
  virtual int32_t ChestCoins() const = 0;
  virtual void AddAfterCloseTips() {}
  virtual int32_t OpenTipId() const = 0;
  // Grants the row, saves and tells whoever listens; false when nothing was granted.
  virtual bool RewardToPlayer() = 0;
  virtual float WaitBeforeOpen() const = 0;
  virtual float WaitBeforeItems() const = 0;

 private:
  std::array<Reward, 3> rewards_{};
  void InitRewardItems();
  void CoinsToMainPanel();
  engine::Routine OpenChestCor();
};

class ChestStarOpen : public ChestOpenWindow {
 public:
  CVSStarChestData item;

 protected:
  bool ReadRow(std::array<Reward, 3>& out) override;
  int32_t ChestCoins() const override;
  void AddAfterCloseTips() override;
  int32_t OpenTipId() const override { return 6; }
  bool RewardToPlayer() override;
  float WaitBeforeOpen() const override { return 0.2f; }
  float WaitBeforeItems() const override { return 1.6f; }
};

// A star chest that is not full: how many stars open it.
class ChestStarClose : public BaseWindow {
 public:
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  void Init(bool fistTime) override;
  void OnJournalNext() override { CloseWindow(); }
};
