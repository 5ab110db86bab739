#pragma once
// The player file of the benchmarks that start the whole game, written as the game writes it.
#include <cstdint>
#include <memory>
#include <string>

#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/records/WrapData.h"
#include "engine/device/SystemClock.h"

namespace benchplayer {

// A player at `levelIndex` who started today: the map opens without the new day's windows.
inline std::shared_ptr<WrapData> Today(int32_t levelIndex) {
  auto player = std::make_shared<WrapData>();
  player->pg.emplace_back();
  player->pg[0].set_level_index(levelIndex);
  player->pg[0].set_appstarttime(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()));
  return player;
}

// Writes `player` enciphered as "player.data" in `data`, the cipher set up from the resources `res`.
inline bool Save(const std::string& res, const std::string& data, std::shared_ptr<WrapData> player) {
  Cipher::ResetForTests();
  if (!Cipher::LoadSettings(res)) return false;
  LocalSaveFileJobItem save;
  save.path = data + "/player.data";
  save.data = std::move(player);
  save.encrypt = true;
  save.Execute();
  return save.success;
}

}  // namespace benchplayer
