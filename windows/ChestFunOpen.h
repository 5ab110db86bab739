#pragma once
// The level chest's windows: the full chest opened as the star chest is (ChestStarOpen.h), and the
// chest that is not full yet, with the level at which it opens.
#include "windows/ChestStarOpen.h"

class ChestFunOpen : public ChestOpenWindow {
 public:
  CSVLevelChestData item;

 protected:
  bool ReadRow(std::array<Reward, 3>& out) override;
  int32_t ChestCoins() const override;
  int32_t OpenTipId() const override { return 8; }
  bool RewardToPlayer() override;
  float WaitBeforeOpen() const override { return 0.8f; }
  float WaitBeforeItems() const override { return 1.2f; }
};

class ChestFunClose : public BaseWindow {
 public:
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  void Init(bool fistTime) override;
  void OnJournalNext() override { CloseWindow(); }
};
