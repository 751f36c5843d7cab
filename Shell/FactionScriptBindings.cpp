#include "Shell/FactionScriptBindings.h"

#include <luabind/luabind.hpp>

#include "Comun/FixedDataManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANTerritory.h"
#include "Script/ScriptBindings.h"

namespace {

constexpr int kMaxManUnitTypes = 10;

luabind::object IntTable(lua_State* state, const std::vector<int>& values) {
    luabind::object table = luabind::newtable(state);
    for (std::size_t i = 0; i < values.size(); ++i) table[i + 1] = values[i];
    return table;
}

luabind::object FactionArmiesNumber(const CMANFaction& faction, lua_State* state) {
    return IntTable(state, faction.GetFactionArmiesNumber());
}

luabind::object PossibleUnitTypes(const CMANFaction& faction, lua_State* state) {
    return IntTable(state, faction.GetPossibleUnitTypesToBuild());
}

luabind::object PossibleFactories(CMANFaction& faction, lua_State* state) {
    return IntTable(state, faction.GetPossibleFactoriesToBuild());
}

luabind::object TerritoryList(const CMANFaction& faction, lua_State* state) {
    luabind::object table = luabind::newtable(state);
    const std::vector<C_MANTerritory*>& territories = faction.GetTerritoryList();
    for (std::size_t i = 0; i < territories.size(); ++i) table[i + 1] = territories[i];
    return table;
}

// The trading queries: each list goes to the script as a table, its count being the table's length.
luabind::object NonAvailableRawMaterials(CMANFaction& faction, lua_State* state) {
    int count = 0;
    return IntTable(state, faction.GetNonAvailableRawMaterials(count));
}

luabind::object NonAvailableTechnologies(CMANFaction& faction, lua_State* state) {
    int count = 0;
    return IntTable(state, faction.GetNonAvailableTechnologies(count));
}

luabind::object NationsToNegotiate(CMANFaction& faction, int kind, lua_State* state) {
    int count = 0;
    return IntTable(state, faction.GetNationsToNegotiateDiplomaticTreaty(kind, count));
}

MANFactionData* FactionData(CMANFaction& faction) { return &faction.GetFactionData(); }
bool MoveArmy(CMANArmy& army, int territory) { return army.MoveArmy(territory, nullptr); }
float ArmyPotencial(const CMANArmy& army) { return army.GetPotencial(false); }

// The price in credits of a unit id; 0 for an id without a battle table entry.
int GetUnitConstructionCost(int unitId) {
    if (unitId < 0 || unitId >= CFixedDataManager::kUnitSlots) return 0;
    const TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(unitId);
    return record != nullptr ? record->value : 0;
}

}  // namespace

void RegisterFactionScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    // The faction operations the scripts call that exist so far, in their registration order.
    luabind::module(state)[
        luabind::class_<CMANFaction>("MANFaction")
            .def("GetFactionData", &FactionData)
            .def("GetFactionArmiesNumber", &FactionArmiesNumber)
            .def("GetTerritoryList", &TerritoryList)
            .def("GetTerritoryNumber", &CMANFaction::GetTerritoryNumber)
            .def("IsTerritOwner", &CMANFaction::IsTerritOwner)
            .def("GetNation", &CMANFaction::GetNation)
            .def("GetPotencialAroundTerritory", &CMANFaction::GetPotencialAroundTerritory)
            .def("IsArmyInFaction", &CMANFaction::IsArmyInFaction)
            .def("CanBuildArmies", &CMANFaction::CanBuildArmies)
            .def("GetPossibleFactoriesToBuild", &PossibleFactories)
            .def("GetPossibleUnitTypesToBuild", &PossibleUnitTypes)
            .def("GetIdResearchBuilding", &CMANFaction::GetIdResearchBuilding)
            .def("SetResearchLevelRate", &CMANFaction::SetResearchLevelRate)
            .def("GetSpyUnitModel", &CMANFaction::GetSpyUnitModel)
            .def("GetNumSpies", &CMANFaction::GetNumSpies)
            .def("GetNonAvailableRawMaterials", &NonAvailableRawMaterials)
            .def("GetNonAvailableTechnologies", &NonAvailableTechnologies)
            .def("GetNationsToNegotiateDiplomaticTreaty", &NationsToNegotiate)
            .def("GetTerritoryToBuy", &CMANFaction::GetTerritoryToBuy)
            .def("HasRawMaterial", &CMANFaction::HasRawMaterial)
            .def("HasTechnology", &CMANFaction::HasTechnology)
            .def("GetMoneyNeededFromOtherNations", &CMANFaction::GetMoneyNeededFromOtherNations)
            .def("GetPetroleumNeededFromOtherNations", &CMANFaction::GetPetroleumNeededFromOtherNations)
            .def("IsControledByOnePlayer", &CMANFaction::IsControledByOnePlayer)
            .def("GetArmiesNumber", &CMANFaction::GetArmiesNumber)
            .def("IsMainNation", &CMANFaction::IsMainNation)
            .def("IsDefeated", &CMANFaction::IsDefeated)
            .def("IsGlobalAutomaticTechResearch", &CMANFaction::IsGlobalAutomaticTechResearch)
            .def("GetRandomFloat", &CMANFaction::GetRandomFloat)
            .def("IsMultiplayerActive", &CMANFaction::IsMultiplayerActive)
    ];
    luabind::globals(state)["MAX_MAN_UNIT_TYPES"] = kMaxManUnitTypes;
    luabind::module(state)[
        luabind::class_<MANFactionData>("MANFactionData")
            .def_readwrite("taxIncomes", &MANFactionData::taxIncomes)
            .def_readwrite("rawMaterialsIncomes", &MANFactionData::rawMaterialsIncomes)
            .def_readwrite("tradingIncomes", &MANFactionData::tradingIncomes)
            .def_readwrite("loansIncomes", &MANFactionData::loansIncomes)
            .def_readwrite("conquestIncomes", &MANFactionData::conquestIncomes)
            .def_readwrite("buildingConstructionCost", &MANFactionData::buildingConstructionCost)
            .def_readwrite("unitsConstructionCost", &MANFactionData::unitsConstructionCost)
            .def_readwrite("buildingMaintenanceCost", &MANFactionData::buildingMaintenanceCost)
            .def_readwrite("unitsMaintenanceCost", &MANFactionData::unitsMaintenanceCost)
            .def_readwrite("researchCost", &MANFactionData::researchCost)
            .def_readwrite("tradingCost", &MANFactionData::tradingCost)
            .def_readwrite("loansCost", &MANFactionData::loansCost)
            .def_readwrite("territoryLosesCost", &MANFactionData::territoryLosesCost)
            .def_readwrite("propagandaCost", &MANFactionData::propagandaCost)
            .def_readwrite("maneuversCost", &MANFactionData::maneuversCost)
            .def_readwrite("totalIncomes", &MANFactionData::totalIncomes)
            .def_readwrite("totalExpenses", &MANFactionData::totalExpenses)
            .def_readwrite("financialBalance", &MANFactionData::financialBalance)
            .def_readwrite("initialCash", &MANFactionData::initialCash)
            .def_readwrite("cashFlowForecast", &MANFactionData::cashFlowForecast)
            .def_readwrite("oilProduction", &MANFactionData::oilProduction)
            .def_readwrite("oilConsum", &MANFactionData::oilConsum)
            .def_readwrite("oilBalance", &MANFactionData::oilBalance)
            .def_readwrite("oilTurnForecast", &MANFactionData::oilTurnForecast)
            .def_readwrite("credits", &MANFactionData::credits)
    ];
    luabind::module(state)[
        luabind::class_<CMANArmy>("MANArmy")
            .def("GetIdArmy", &CMANArmy::GetIdArmy)
            .def("GetTerritId", &CMANArmy::GetTerritId)
            .def("MoveArmy", &MoveArmy)
            .def("CanMoveArmy", &CMANArmy::CanMoveArmy)
            .def("HavePath", &CMANArmy::HavePath)
            .def("GetPotencial", &ArmyPotencial)
            .def("IsSpy", &CMANArmy::IsSpy)
            .def("IsVorodan", &CMANArmy::IsVorodan)
            .def("IsNavalArmy", &CMANArmy::IsNavalArmy)
            .def("IsAirArmy", &CMANArmy::IsAirArmy)
    ];
    luabind::module(state)[luabind::def("GetUnitConstructionCost", &GetUnitConstructionCost)];
}

void InstallFactionScriptBindings() { AddMANScriptBindings(&RegisterFactionScriptBindings); }
