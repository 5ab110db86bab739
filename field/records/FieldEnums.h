#pragma once
// The card field's enumerations live in framework/core/, where the tables and windows reach them.
#include "framework/core/FieldEnums.h"
