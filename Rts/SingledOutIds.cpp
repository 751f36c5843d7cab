/*
 * A single constant table gathers the ids that the header's rules name one by one, with the class
 * and type the unit and weapon tables must give them. Its one function returns the table by
 * reference, so listings and checks read the same rows.
 */
#include "Rts/SingledOutIds.h"

namespace unit_ids {

// The table is static, so the returned reference stays valid after the call. The size is part of
// the type: a row beyond 23 does not compile, while a missing one would leave a zeroed row with a
// null text at the end.
const std::array<T_SpecialId, 23>& GetSpecialIds() {
    // Unit classes: 0 infantry, 1 vehicle, 4 ship. Types: 11 general, 22 reconnaissance car, 23 tank,
    // 24 amphibious carrier, 32 battleship, 33 cruiser. Weapon classes: 3 cannon, 5 anti-aircraft.
    static const std::array<T_SpecialId, 23> kIds = {{
        {68, false, "jeep", 1, 22},
        {167, false, "jeep", 1, 22},
        {267, false, "jeep", 1, 22},
        {332, false, "tank with a steady running blend", 1, 23},
        {360, false, "amphibious carrier", 1, 24},
        {361, false, "amphibious carrier", 1, 24},
        {368, false, "jeep", 1, 22},
        {468, false, "jeep", 1, 22},
        {567, false, "jeep", 1, 22},
        {667, false, "jeep", 1, 22},
        {800, false, "battleship, broadside from weapon 3", 4, 32},
        {801, false, "cruiser, broadside from weapon 5", 4, 33},
        {950, false, "general, his jeep 68", 0, 11},
        {951, false, "general without objects, his jeep 167", 0, 11},
        {952, false, "general, his jeep 267", 0, 11},
        {953, false, "general, his jeep 368", 0, 11},
        {954, false, "general, his jeep 468", 0, 11},
        {955, false, "general, his jeep 567", 0, 11},
        {956, false, "general, his jeep 667", 0, 11},
        {15, true, "reference cannon", 3, 1},
        {37, true, "quad anti-aircraft cannon", 5, 4},
        {39, true, "twin anti-aircraft cannon", 5, 2},
        {41, true, "anti-aircraft cannon", 5, 1},
    }};
    return kIds;
}

}  // namespace unit_ids
