/*
 * Keeps bonus factors in a vector that is also the class's serialized member. Both accessors check
 * the index against the vector's actual length; a bad write logs a warning, a bad read quietly
 * yields 0.
 */
#include "Comun/Bonus.h"

#include <cstddef>

#include "Serialization/Serialization.h"
#include "Services/Log.h"

void CBonus::SetBonus(int index, float value) {
    if (index < 0 || index >= static_cast<int>(m_values.size())) {
        ZR_LOG(LOG_LEVEL_WARNING, "CBonus::SetBonus", "Bonus index %d outside 0..%d", index, kCount - 1);
        return;
    }
    m_values[static_cast<std::size_t>(index)] = value;
}

float CBonus::GetBonus(int index) const {
    if (index < 0 || index >= static_cast<int>(m_values.size())) return 0.0f;
    return m_values[static_cast<std::size_t>(index)];
}

ZR_CLASS_DESCRIPTION(CBonus) {
    SetClassName("CBonus");
    AddMember(&CBonus::m_values);
}
