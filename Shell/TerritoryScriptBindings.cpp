#include "Shell/TerritoryScriptBindings.h"

#include <luabind/luabind.hpp>

#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Script/ScriptBindings.h"

void RegisterTerritoryScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    luabind::module(state)[
        // The territory methods the scripts call that exist so far, in their registration order.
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
            .def("GetTaxRate", &C_MANTerritory::GetTaxRate)
            .def("IsSeaTerritory", &C_MANTerritory::IsSeaTerritory)
            .def("GetOwnerArmiesPower", &C_MANTerritory::GetOwnerArmiesPower)
            .def("IsEmptyTheBuildingConstructionQueue", &C_MANTerritory::IsEmptyTheBuildingConstructionQueue)
            .def("IsAutomaticBuildingConstruction", &C_MANTerritory::IsAutomaticBuildingConstruction)
            .def("IsAutomaticUnitConstruction", &C_MANTerritory::IsAutomaticUnitConstruction)
            .def("IsAutomaticTaxesControl", &C_MANTerritory::IsAutomaticTaxesControl)
            .def("GetOriginalNation", &C_MANTerritory::GetOriginalNation)
            .def("IsCapitalTerritory", &C_MANTerritory::IsCapitalTerritory)
    ];
    luabind::module(state)[
        luabind::class_<CMANGlobeTerritories>("MANGlobeTerritories")
            .def("GetTerritPtr", &CMANGlobeTerritories::GetTerritPtr)
            .def("HasEnemyNeighbourTerritory", &CMANGlobeTerritories::HasEnemyNeighbourTerritory)
    ];
    luabind::globals(state)["MANGlobeTerritories"] = CMANGlobeTerritories::GetInstancePtr();
}

void InstallTerritoryScriptBindings() { AddMANScriptBindings(&RegisterTerritoryScriptBindings); }
