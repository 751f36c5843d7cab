/*
 * Makes the territories in id order, so id n sits at index n − 1. Building again deletes the old
 * objects and leaves earlier pointers dangling.
 */
#include "Manager/GlobeTerritories.h"

void CMANGlobeTerritories::Build() {
    m_territories.clear();
    m_territories.reserve(kTerritoryCount);
    for (int id = 1; id <= kTerritoryCount; ++id) m_territories.push_back(std::make_unique<C_MANTerritory>(id));
}

C_MANTerritory* CMANGlobeTerritories::GetTerritory(std::int32_t id) const {
    if (id < 1 || id > static_cast<std::int32_t>(m_territories.size())) return nullptr;
    return m_territories[static_cast<std::size_t>(id - 1)].get();
}
