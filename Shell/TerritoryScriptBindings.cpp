/*
 * Binds the campaign territories to Lua through luabind. RegisterTerritoryScriptBindings names the
 * territory class, then the class of the territory table, and last stores the table's instance in
 * a global from which scripts reach single territories. SetTaxRate and the two functions that take
 * an id stand between script and game, so that a bad number is answered here and does not reach
 * the game code.
 */
#include "Shell/TerritoryScriptBindings.h"

#include <algorithm>
#include <cmath>

#include <luabind/luabind.hpp>

#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Script/ScriptBindings.h"
#include "Services/Log.h"

namespace {

// A rate outside 0..1 is brought into it; one that is not a number is refused.
void SetTaxRate(C_MANTerritory& territory, float rate) {
    // Must come before the clamp: std::clamp only compares, and comparisons with NaN are false, so
    // NaN would pass through it. Infinity is refused here too and not brought to 1, while a finite
    // 1.4 becomes 1.0.
    if (!std::isfinite(rate)) {
        ZR_LOG(LOG_LEVEL_WARNING, "MANTerritory:SetTaxRate", "territory %d: the rate is not a number", territory.GetId());
        return;
    }
    territory.SetTaxRate(std::clamp(rate, 0.0f, 1.0f));
}

// Ids the scripts give outside 1..600 answer nil and false.
C_MANTerritory* GetTerritPtr(CMANGlobeTerritories& table, int id) {
    // Ids 0 and 601 never reach the table. luabind hands a null pointer to the script as nil.
    return id >= 1 && id <= 600 ? table.GetTerritPtr(id) : nullptr;
}

bool HasEnemyNeighbourTerritory(CMANGlobeTerritories& table, int id, bool flag) {
    // The order matters: the range guards the lookup and the lookup guards the question, which is
    // asked only about a territory that exists.
    return id >= 1 && id <= 600 && table.GetTerritPtr(id) != nullptr && table.HasEnemyNeighbourTerritory(id, flag);
}

}  // namespace

void RegisterTerritoryScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    // The strings are the names the scripts call, so they stay as they are when a C++ member is
    // renamed. A free function such as SetTaxRate receives the territory as its first argument:
    // territory:SetTaxRate(0.3).
    luabind::module(state)[
        // The territory methods in their registration order.
        luabind::class_<C_MANTerritory>("MANTerritory")
            .def("GetId", &C_MANTerritory::GetId)
            .def("GetTurnsToBuildUnits", &C_MANTerritory::GetTurnsToBuildUnits)
            .def("GetTurnsToBuildBuildings", &C_MANTerritory::GetTurnsToBuildBuildings)
            .def("IsArmyInQueue", &C_MANTerritory::IsArmyInQueue)
            .def("IsBuildingInQueue", &C_MANTerritory::IsBuildingInQueue)
            .def("GetArmiesPotencial", &C_MANTerritory::GetArmiesPotencial)
            .def("IsPossibleToBuildUnit", &C_MANTerritory::IsPossibleToBuildUnit)
            .def("IsPossibleToBuildBuilding", &C_MANTerritory::IsPossibleToBuildBuilding)
            .def("GetOwnerAffinity", &C_MANTerritory::GetOwnerAffinity)
            .def("SetTaxRate", &SetTaxRate)
            .def("GetTaxRate", &C_MANTerritory::GetTaxRate)
            .def("IsSeaTerritory", &C_MANTerritory::IsSeaTerritory)
            .def("GetOwnerArmiesPower", &C_MANTerritory::GetOwnerArmiesPower)
            .def("IsEmptyTheBuildingConstructionQueue", &C_MANTerritory::IsEmptyTheBuildingConstructionQueue)
            .def("GetBestBuildingToBuild", &C_MANTerritory::GetBestBuildingToBuild)
            .def("IsAutomaticBuildingConstruction", &C_MANTerritory::IsAutomaticBuildingConstruction)
            .def("IsAutomaticUnitConstruction", &C_MANTerritory::IsAutomaticUnitConstruction)
            .def("IsAutomaticTaxesControl", &C_MANTerritory::IsAutomaticTaxesControl)
            .def("GetOriginalNation", &C_MANTerritory::GetOriginalNation)
            .def("IsCapitalTerritory", &C_MANTerritory::IsCapitalTerritory)
    ];
    luabind::module(state)[
        luabind::class_<CMANGlobeTerritories>("MANGlobeTerritories")
            .def("GetTerritPtr", &GetTerritPtr)
            .def("HasEnemyNeighbourTerritory", &HasEnemyNeighbourTerritory)
    ];
    // A module without a name puts the class itself under this global, so the instance has to be
    // stored after it; from then on the name means the object. It is handed over as a bare
    // pointer, which Lua does not own or delete.
    luabind::globals(state)["MANGlobeTerritories"] = CMANGlobeTerritories::GetInstancePtr();
}

void InstallTerritoryScriptBindings() { AddMANScriptBindings(&RegisterTerritoryScriptBindings); }
