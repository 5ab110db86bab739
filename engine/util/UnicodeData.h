/*
 * Declares constant tables as bare arrays, each paired with a count because sizeof cannot measure
 * an extern array of unknown length.
 */
#pragma once
// Tables behind Unicode.h (generated into UnicodeData.cpp).
#include <cstddef>
#include <cstdint>

namespace engine::unicode::detail {

struct CaseRange {
  uint32_t first;
  uint32_t last;
  int32_t delta;
  uint32_t stride;
};

extern const uint32_t kCategoryRuns[];
extern const size_t kCategoryRunCount;
extern const CaseRange kUpperRanges[];
extern const size_t kUpperRangeCount;
extern const CaseRange kLowerRanges[];
extern const size_t kLowerRangeCount;

}  // namespace engine::unicode::detail
