/*
 * Handles the memory of territory records and of the slots that hold them. The lists are replaced
 * whole and each count is set together with its list, so readers can rely on the two agreeing. A
 * pointer taken from a slot lasts until Create replaces that id or Clear runs.
 */
#include "Manager/Tables/TerritoryData.h"

#include <algorithm>
#include <new>
#include <utility>

#include "Services/Log.h"

namespace {
constexpr const char* kSource = "Manager\\Tables\\TerritoryData";
}

void TF_MANTerritory::SetNeighbours(const std::int32_t* ids, std::int32_t count) {
    // The old list is freed before the copy, so ids must not point into this record's own list.
    ReleaseNeighbours();
    if (!ids || count <= 0) return;
    neighbours = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(count));
    std::copy(ids, ids + count, neighbours.get());
    numNeighbours = count;
}

void TF_MANTerritory::ReleaseNeighbours() {
    neighbours.reset();
    numNeighbours = 0;
}

std::int32_t TF_MANTerritory::GetNeighbour(std::int32_t index) const {
    if (!neighbours || index < 0 || index >= numNeighbours) return -1;
    return neighbours[index];
}

void TF_MANTerritory::SetInitialArmies(std::vector<T_MANInitialArmy> armies) {
    initialArmies = std::move(armies);
    numInitialArmies = static_cast<std::int32_t>(initialArmies.size());
}

void TF_MANTerritory::ReleaseInitialArmies() {
    initialArmies.clear();
    initialArmies.shrink_to_fit();
    numInitialArmies = 0;
}

TF_MANTerritory* CTerritoryDataSlots::Create(std::int32_t id) {
    if (!TF_MANTerritory::IsValidId(id)) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CTerritoryDataSlots::Create",
                   "Territory id %d outside 1..600; no record made", static_cast<int>(id));
        return nullptr;
    }
    // The old record goes first; if the allocation then fails, the slot is left null.
    delete m_slots[id];
    m_slots[id] = new (std::nothrow) TF_MANTerritory();
    return m_slots[id];
}

void CTerritoryDataSlots::Clear() {
    for (TF_MANTerritory*& slot : m_slots) {
        delete slot;
        slot = nullptr;
    }
}
