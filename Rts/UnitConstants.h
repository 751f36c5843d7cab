// The battle units' tuning values of "RTSConstants.xml" with the values a battle runs with when
// the table does not name them (the constants loader starts from these).
#pragma once

#include <vector>

struct T_UnitConstantDefault {
    const char* name;
    float value;
};

// Every key the units read, in a fixed order.
const std::vector<T_UnitConstantDefault>& GetUnitConstantDefaults();
