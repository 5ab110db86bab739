#pragma once
// How the hand pile changed since a kept list's key, for the kept lists that follow it in place.
#include <cstdint>

#include "field/GameFieldInfo.h"

namespace pile_changes {

// The pile lost its top card once and may have had cards put on since (a broken ice card takes the
// hand card): the number of cards on top of the key's cards below its old top, or -1. One removal
// and n additions move the change count by n + 1 and the length by n - 1; the cards below stayed in
// their slots unless the removal was lower, which would have slid the old top down a slot.
inline int32_t TopTakenSince(const HandPile& hand, uint32_t key_version, int32_t key_count, const Cell* key_top) {
  const int32_t h = hand.Count();
  if (key_count < 1 || !key_top) return -1;
  const int32_t added = h - (key_count - 1);
  if (added < 0 || hand.version - key_version != static_cast<uint32_t>(added) + 1u) return -1;
  if (key_count >= 2 && hand.arr[static_cast<size_t>(key_count - 2)] == key_top) return -1;
  return added;
}

}  // namespace pile_changes
