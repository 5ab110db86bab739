#pragma once
// How the hand pile changed since a kept list's key, for the kept lists that follow it in place.
#include <cstdint>
#include <vector>

#include "field/GameFieldInfo.h"

namespace pile_changes {

// The pile lost its top card once and may have had cards put on since (a broken ice card takes the
// hand card): the number of cards on top of the key's cards below its old top, or -1. One removal
// and n additions move the change count by n + 1 and the length by n - 1; the cards below stayed in
// their slots unless the removal was lower, which would have slid the old top down a slot.
inline int32_t TopTakenSince(const HandPile& hand, uint64_t key_version, int32_t key_count, const Cell* key_top) {
  const int32_t h = hand.Count();
  if (key_count < 1 || !key_top) return -1;
  const int32_t added = h - (key_count - 1);
  if (key_version == HandPile::kNever) return -1;
  if (added < 0 || hand.version - key_version != static_cast<uint64_t>(added) + 1u) return -1;
  if (key_count >= 2 && hand.arr[static_cast<size_t>(key_count - 2)] == key_top) return -1;
  return added;
}

// Every change since the key, as the pile logged it, put a card on top or took off a card put on since
// (a broken ice card takes the hand card just put on): the key's cards still lie in their slots. The
// number of cards on top of them (the pile's last ones), or -1; `taken` then holds the cards put on
// and taken off again since the key.
// Out of line: the readers' usual path (cards put on top) stays small enough for the compiler to
// keep their inline checks inline.
[[gnu::noinline]] inline int32_t AddedOverKeySince(const HandPile& hand, uint64_t key_version, int32_t key_count, const Cell* key_top,
                                 std::vector<const Cell*>& taken) {
  taken.clear();
  if (key_version == HandPile::kNever) return -1;
  const uint64_t back = hand.version - key_version;
  // A change through the base list is in no log.
  if (back == 0 || back > hand.version - hand.log_from || !hand.LogReaches(hand.version) || key_count < 0) return -1;
  int32_t count = key_count;
  for (size_t p = hand.log.size() - back; p < hand.log.size(); ++p) {
    const HandPile::Change& e = hand.log[p];
    if (!e.removed) {
      if (e.index != count) return -1;
      ++count;
    } else {
      // Slots from key_count up hold only cards put on since the key.
      if (e.index < key_count || e.index >= count) return -1;
      --count;
      taken.push_back(e.cell);
    }
  }
  const int32_t h = hand.Count();
  if (count != h || (key_count > 0 && hand.arr[static_cast<size_t>(key_count - 1)] != key_top)) return -1;
  return h - key_count;
}

}  // namespace pile_changes
