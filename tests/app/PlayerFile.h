#pragma once
// The player file a game run left behind, read back through the data layer's own loader.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/records/WrapData.h"

namespace testplayer {

inline WrapData LoadPlayer(const std::string& resources, const std::string& data) {
  using namespace Velk::Utilites;
  Cipher::ResetForTests();
  EXPECT_TRUE(Cipher::LoadSettings(resources));
  LocalLoadFileJobItem<WrapData> load;
  load.path = data + "/player.data";
  load.Init();
  load.DoWork();
  EXPECT_TRUE(load.success) << load.error;
  return load.success && load.data ? *load.data : WrapData{};
}

inline int32_t Coins(const WrapData& w) {
  for (const auto& item : w.pi)
    if (item.playerType() == Velk::Utilites::PlayerItemType::coins) return item.count();
  return -1;
}

}  // namespace testplayer
