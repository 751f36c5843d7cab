// A map cell: integer x and z, one cell a metre. Battle paths, zones and the planners' positions
// share it.
#pragma once

#include <cstdint>

struct T_MpPto {
    std::int32_t x = 0;
    std::int32_t z = 0;
    bool operator==(const T_MpPto&) const = default;
};
