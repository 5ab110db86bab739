/*
 * Turns the item columns of a bank bonus row into lists of item and count pairs, parsed anew on
 * each call.
 */
#include "data/tables/CSVTables.h"

#include "data/csv/CSVUtillity.h"

std::vector<CSVBankBonus::ItemInfo> CSVBankBonus::GetItem(int32_t index) const {
  switch (index) {
    case 0: return GetArr(item1);
    case 1: return GetArr(item2);
    case 2: return GetArr(item3);
    case 3: return GetArr(item4);
    // Any index outside 0 to 3, negative ones included, reads the fifth column.
    default: return GetArr(item5);
  }
}

// Empty pieces are skipped before pairing, so "7,3,,5" gives item 7 with count 3, then item 5,
// which keeps the default count because no number follows.
std::vector<CSVBankBonus::ItemInfo> CSVBankBonus::GetArr(const std::string& text) {
  std::vector<ItemInfo> items;
  if (text.empty()) return items;
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',') {
      if (i > start) pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  for (size_t i = 0; i < pieces.size(); i += 2) {
    ItemInfo info;
    const std::string name = CSVUtillity::Trim(pieces[i]);
    int32_t number = 0;
    if (!engine::EnumParse(name, info.item)) {
      // A number names the item too, whether or not it is a defined value.
      info.item = CSVUtillity::TryParseInt(name, number) ? static_cast<PlayerItemType>(number) : PlayerItemType::none;
    }
    if (i + 1 < pieces.size()) CSVUtillity::TryParseInt(CSVUtillity::Trim(pieces[i + 1]), info.count);
    items.push_back(info);
  }
  return items;
}
