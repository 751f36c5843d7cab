// One army's place in a battle: its fighting side, where it starts and where its enemies start.
#pragma once

#include <cstdint>

#include "Comun/Vector.h"

struct T_BattleSide {
    std::int32_t army = -1;  // the army's nation id; -1 for a record of no army
    std::int32_t side = 0;   // 0 defenders, 1 attackers
    vector3<float> position{};
    // The average start of the records of other sides; the map centre when there is none.
    vector3<float> opposite{};
};
