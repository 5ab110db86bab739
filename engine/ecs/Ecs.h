#pragma once
// The engine's entity-component-system framework: World (entities, components, delayed updates),
// Filter (ordered entity lists), Systems. Semantics: World.h, Filter.h, Systems.h.
#include "engine/ecs/Entity.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
