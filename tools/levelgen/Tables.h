#pragma once
// The balancing tables of the whole game, written in the columns their readers expect.
#include <string>
#include <vector>

namespace levelgen {

struct TreasureRow {
  int number = 0;  // level file number
  double win_rate = 0;
};

// Writes every table under `tables` (Tables/, Tables/LocNN/, Tables/Challenge/); returns the files
// that could not be written.
std::vector<std::string> WriteTables(const std::string& tables, const std::vector<TreasureRow>& treasures);

// Player-level price bands of Costs, exposed for the economy report.
struct CostBand {
  int level, cost_level, plus5_1, plus5_2, plus5_3, wild, reward_level;
};
const std::vector<CostBand>& CostBands();
const CostBand& BandFor(int player_level);
// The star coins of Const (levelCompleteStar0..3).
int StarCoins(int stars);

}  // namespace levelgen
