#pragma once
// The level records are data records (read and written by the data layer's jobs); they live in data/records/.
#include "data/records/LevelData.h"
