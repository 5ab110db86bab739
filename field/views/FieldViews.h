#pragma once
// Every view record the field model appends.
#include "field/views/CardMoveViews.h"
#include "field/views/CardViews.h"
#include "field/views/ConsoleViews.h"
#include "field/views/EditorViews.h"
#include "field/views/ModifierViews.h"
#include "field/views/TipsViews.h"
