#pragma once
// The local file operations are general helpers: they live in framework/utils/, where the loader reaches them.
#include "framework/utils/LocalFileIo.h"
