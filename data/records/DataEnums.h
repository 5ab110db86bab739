#pragma once
// The player records' enumerations live in framework/core/, where the widgets and windows reach them.
#include "framework/core/DataEnums.h"
