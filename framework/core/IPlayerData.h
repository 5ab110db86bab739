#pragma once
// What the framework reads and writes of the player's data: the language setting, the sound switches,
// item counts for labels, the bank. The data manager implements it; the framework finds it with
// WorldModelLocator::GetModelInterface<IPlayerData>() and never includes the data layer.
#include <cstdint>
#include <string>

#include "framework/core/DataEnums.h"

// Tells the item labels that the count of `itemtype` changed (read and removed by the window system).
struct UIDataRefreshComponent {
  Velk::Utilites::PlayerItemType itemtype = Velk::Utilites::PlayerItemType::none;
};

namespace Velk::Utilites {

class IPlayerData {
 public:
  // The happiness scale's top.
  static constexpr int32_t kMaxHappy = 5;

  virtual ~IPlayerData() = default;
  virtual const std::string& GetSelectedLang() const = 0;
  virtual void SaveSettings() = 0;
  virtual void SetSoundEnable(bool enable) = 0;
  virtual void SetMusicEnable(bool enable) = 0;
  virtual int32_t GetPlayerItemCount(PlayerItemType type) = 0;
  // Whether a piggy bank is assigned.
  virtual bool IsBankStart() = 0;
  // The player's sex as SexType stores it (DataMgr::GetSex).
  virtual int32_t GetPlayerSex() const = 0;
};

}  // namespace Velk::Utilites
