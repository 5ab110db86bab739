// Explicit instantiations of the field model's view pools (part 2 of 3, split for build parallelism).
#include "field/GameFieldInfo.h"

#define FIELD_INSTANTIATE_VIEW_POOL(T) \
  template class lPoolInfo<T>; \
  template class lPoolInfoView<T>;
FIELD_VIEW_TYPES_B(FIELD_INSTANTIATE_VIEW_POOL)
