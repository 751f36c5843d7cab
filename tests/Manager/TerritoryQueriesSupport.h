// A small campaign world built by the query tests: territories with data records in the table's
// slots, factions with relations, and armies of given nations and strengths.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/Tables/TerritoryData.h"

struct TerritoryQueryTestAccess {
    static void AddBuilding(C_MANTerritory& territory, int kind) {
        territory.m_buildings.resize(C_MANTerritory::kBuildingKinds, nullptr);
        territory.m_buildings[static_cast<std::size_t>(kind)] =
            CMANBuildingManager::GetInstancePtr()->GetBuildingPtr(CMANBuildingManager::kFirstBuildingId + kind);
    }
    static void QueueBuilding(C_MANTerritory& territory, int kind, int turns, int serial) {
        territory.m_buildingQueue.push_back(Element(kind, turns, serial, false, territory.m_data ? territory.GetId() : 0));
    }
    static void QueueUnit(C_MANTerritory& territory, int model, int turns, int serial) {
        territory.m_unitQueue.push_back(Element(model, turns, serial, true, territory.m_data ? territory.GetId() : 0));
    }
    static std::deque<ConstructElem>& UnitQueue(C_MANTerritory& territory) { return territory.m_unitQueue; }
    static void SetPaidUnitType(C_MANTerritory& territory, int model) { territory.m_paidUnitType = model; }
    static void SetBuildable(C_MANTerritory& territory, std::vector<std::int32_t> units, std::vector<std::int32_t> kinds) {
        territory.m_buildableUnitTypes = std::move(units);
        territory.m_buildableBuildingKinds = std::move(kinds);
    }
    static void SetOwnerAffinity(C_MANTerritory& territory, int value) {
        territory.m_affinity.resize(C_MANTerritory::kNationCount, 0);
        territory.m_affinity[static_cast<std::size_t>(territory.m_owner)] = value;
    }
    // Takes the slot of the table; null empties it (the test keeps ownership).
    static void PutInTable(int id, C_MANTerritory* territory) {
        CMANGlobeTerritories::GetInstancePtr()->GetTerritorySlots()[id] = territory;
    }
    static bool IsIsolatedFlag(const C_MANTerritory& territory) { return territory.m_isolated; }
    static void SetIsolatedFlag(C_MANTerritory& territory, bool isolated) { territory.m_isolated = isolated; }

private:
    static ConstructElem Element(int kind, int turns, int serial, bool unit, int territoryId) {
        ConstructElem element;
        element.m_territoryId = territoryId;
        element.m_name = (unit ? "Unit" : "Building") + std::to_string(kind);
        element.m_kind = kind;
        element.m_turns = turns;
        element.m_orderId = serial;
        element.m_isUnit = unit;
        return element;
    }
};

class QueryWorld {
public:
    QueryWorld() = default;
    QueryWorld(const QueryWorld&) = delete;
    QueryWorld& operator=(const QueryWorld&) = delete;
    ~QueryWorld() {
        m_armies.clear();
        CMANArmyManager::ReleaseInstance();
        if (CMANGlobeTerritories::IsCreated()) {
            for (int id = 0; id < CMANGlobeTerritories::kSlotCount; ++id) TerritoryQueryTestAccess::PutInTable(id, nullptr);
        }
        m_territories.clear();
        m_data.clear();
        CMANGlobeTerritories::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        CMANBuildingManager::ReleaseInstance();
        CMANUnitDataManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
    }

    // A territory with its data record, placed in the table's slot id.
    C_MANTerritory& Territory(int id, int owner, bool sea = false, std::vector<std::int32_t> neighbours = {}) {
        auto data = std::make_unique<TF_MANTerritory>();
        data->id = id;
        data->idNation = owner;
        data->type = sea ? TERRITORY_TYPE_SEA : TERRITORY_TYPE_LAND;
        data->SetNeighbours(neighbours.data(), static_cast<std::int32_t>(neighbours.size()));
        auto territory = std::make_unique<C_MANTerritory>(id);
        territory->SetData(data.get());
        // The table's order: the start-date owner, then the start state.
        territory->SetOwner(owner, true);
        territory->InitFromData();
        TerritoryQueryTestAccess::PutInTable(id, territory.get());
        m_data.push_back(std::move(data));
        m_territories.push_back(std::move(territory));
        return *m_territories.back();
    }

    // A territory object without a data record; in the table's slot id when id is 1..600.
    C_MANTerritory& Bare(int id = 0, int owner = 46) {
        m_territories.push_back(std::make_unique<C_MANTerritory>(id));
        m_territories.back()->SetOwner(owner, true);
        if (id >= 1 && id <= 600) TerritoryQueryTestAccess::PutInTable(id, m_territories.back().get());
        return *m_territories.back();
    }

    // An army of the nation whose potential is the given value (one unit carries it all), kept
    // alive by the world until Kill.
    std::shared_ptr<CMANArmy> Army(int nation, float potential, EMANArmyKind kind = EMANArmyKind::Land, int units = 1,
                                   int model = 0) {
        std::vector<int> models(static_cast<std::size_t>(units), model);
        auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(nation, -1, units, models.data(), nullptr, kind);
        if (army && units > 0) {
            for (int i = 0; i < units; ++i) army->GetUnit(i)->SetPotencial(i == 0 ? potential : 0.0f);
        }
        m_armies.push_back(army);
        return army;
    }

    // Puts armies into both of the territory's lists, in order.
    static void Station(C_MANTerritory& territory, std::initializer_list<std::shared_ptr<CMANArmy>> armies) {
        for (const auto& army : armies) {
            territory.GetTempUnits().push_back(army);
            territory.GetUnits().push_back(army);
        }
    }

    // Destroys the army: every reference to it goes dead.
    void Kill(std::shared_ptr<CMANArmy>& army) {
        for (auto& held : m_armies)
            if (held == army) held.reset();
        CMANArmyManager::GetInstancePtr()->DeleteArmy(army);
        CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
        army.reset();
    }

    // A battle unit record of the model number with that class and type.
    static void UnitRecord(int model, int unitClass, int unitType) {
        TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(model);
        record->idclase = unitClass;
        record->idtipo = unitType;
    }

private:
    std::vector<std::unique_ptr<TF_MANTerritory>> m_data;
    std::vector<std::unique_ptr<C_MANTerritory>> m_territories;
    std::vector<std::shared_ptr<CMANArmy>> m_armies;
};
