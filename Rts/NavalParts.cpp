/*
 * Finds a part's index by searching the name table in order.
 */
#include "Rts/NavalParts.h"

namespace NavalParts {

int IndexOf(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would match index 0.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (kNames[i] == name) return i;
    return -1;
}

}  // namespace NavalParts
