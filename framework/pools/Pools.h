#pragma once
// The pool family in one include.
#include "framework/pools/IlPool.h"
#include "framework/pools/PoolCache.h"
#include "framework/pools/cPoolInfo.h"
#include "framework/pools/dPoolInfo.h"
#include "framework/pools/lPoolInfo.h"
#include "framework/pools/lPoolInfoView.h"
#include "framework/pools/sPoolInfo.h"
