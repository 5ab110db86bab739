#pragma once
// The CSV reader is a general helper: it lives in framework/utils/, where the localisation reaches it.
#include "framework/utils/CSVUtillity.h"
