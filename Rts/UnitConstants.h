// The battle units' tuning values of "RTSConstants.xml" with their usual values: the generator
// writes them and the game-folder check holds the shipped table to them. A key missing from the
// table is warned about by its reader, which falls back to its own default.
#pragma once

#include <vector>

struct T_UnitConstantDefault {
    const char* name;
    float value;
};

// Every key the units read, in a fixed order.
const std::vector<T_UnitConstantDefault>& GetUnitConstantDefaults();
