// What the campaign benchmarks share: a world of territories built in memory on a ring, each with
// four neighbours, and the release of it with the campaign managers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/Tables/TerritoryData.h"

namespace campaignbench {

class TerritoryRing {
public:
    explicit TerritoryRing(int count) : m_count(count) {}
    TerritoryRing(const TerritoryRing&) = delete;
    TerritoryRing& operator=(const TerritoryRing&) = delete;

    // Places the territory of data in its slot, linked to the ids 1 and 7 either side of it on
    // the ring and owned by its nation, whose faction must exist.
    void Add(std::unique_ptr<TF_MANTerritory> data) {
        const int id = data->id;
        const int count = m_count;
        const auto wrap = [count](int n) { return (n + count - 1) % count + 1; };
        const std::int32_t neighbours[] = {wrap(id - 1), wrap(id + 1), wrap(id + 7), wrap(id - 7)};
        data->SetNeighbours(neighbours, 4);
        auto territory = std::make_unique<C_MANTerritory>(id);
        territory->SetData(data.get());
        territory->SetOwner(data->idNation, true);
        territory->InitFromData();
        CMANGlobeTerritories::GetInstancePtr()->GetTerritorySlots()[id] = territory.get();
        CMANFactionManager::GetInstancePtr()->GetFaction(data->idNation)->GainTerritory(territory.get(), false, false);
        m_data.push_back(std::move(data));
        m_territories.push_back(std::move(territory));
    }

    // Drops the armies first, then the territories and the campaign managers.
    void Release(std::vector<std::shared_ptr<CMANArmy>>& armies) {
        armies.clear();
        CMANArmyManager::ReleaseInstance();
        C_MANTerritory** slots = CMANGlobeTerritories::GetInstancePtr()->GetTerritorySlots();
        for (int id = 0; id <= m_count; ++id) slots[id] = nullptr;
        m_territories.clear();
        m_data.clear();
        CMANGlobeTerritories::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        CMANBuildingManager::ReleaseInstance();
        CMANUnitDataManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
    }

private:
    int m_count;
    std::vector<std::unique_ptr<TF_MANTerritory>> m_data;
    std::vector<std::unique_ptr<C_MANTerritory>> m_territories;
};

}  // namespace campaignbench
