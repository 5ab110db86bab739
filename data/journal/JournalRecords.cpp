/*
 * Converts the journal's resource list between item types and their stored int values, and empties
 * the gathered snapshot parts.
 */
#include "data/journal/JournalRecords.h"

using Velk::Utilites::PlayerItemType;

std::vector<PlayerItemType> PlayerJournalData::player_resources() const {
  std::vector<PlayerItemType> out;
  out.reserve(res.size());
  for (int32_t v : res) out.push_back(static_cast<PlayerItemType>(v));
  return out;
}

void PlayerJournalData::set_player_resources(const std::vector<PlayerItemType>& v) {
  // Cleared first, so the new list replaces the old one instead of adding to it.
  res.clear();
  res.reserve(v.size());
  for (PlayerItemType t : v) res.push_back(static_cast<int32_t>(t));
}

void WrapJournal::ClearTmp() {
  tmp_screen.clear();
  tmp_loc_keys.clear();
  tmp_level_screen.clear();
}

RECORD_INSTANTIATE(PlayerJournalData)
RECORD_INSTANTIATE(WrapJournal)
