#pragma once
// The CSV cell conversion lives in framework/utils/ with the reader.
#include "framework/utils/CSVCell.h"
