#include "Rts/SingledOutIds.h"

namespace unit_ids {

const std::array<T_SpecialId, 23>& GetSpecialIds() {
    static const std::array<T_SpecialId, 23> kIds = {{
        {68, false, "jeep"},
        {167, false, "jeep"},
        {267, false, "jeep"},
        {332, false, "steady running blend"},
        {360, false, "amphibious"},
        {361, false, "amphibious"},
        {368, false, "jeep"},
        {468, false, "jeep"},
        {567, false, "jeep"},
        {667, false, "jeep"},
        {800, false, "ship, broadside from weapon 3"},
        {801, false, "ship, broadside from weapon 5"},
        {950, false, "crewed gun or general"},
        {951, false, "crewed gun or general without objects"},
        {952, false, "crewed gun or general"},
        {953, false, "crewed gun or general"},
        {954, false, "crewed gun or general"},
        {955, false, "crewed gun or general"},
        {956, false, "crewed gun or general"},
        {15, true, "reference cannon"},
        {37, true, "quad cannon"},
        {39, true, "twin cannon"},
        {41, true, "anti-aircraft cannon"},
    }};
    return kIds;
}

}  // namespace unit_ids
