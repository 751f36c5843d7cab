/*
 * Exposes campaign armies, factions and a faction's economy record to Lua through luabind, with
 * thin free functions standing between the scripts and the C++ classes where the types do not
 * match. These wrappers turn vectors into Lua tables counted from 1, check ids and null pointers
 * that come from a script, and turn negative results into 0. InstallFactionScriptBindings only
 * hands the registration function to the campaign's binding list; the classes come into being when
 * that function runs with a real state. A trailing lua_State* parameter is filled in by luabind,
 * so a script does not pass it.
 */
#include "Shell/FactionScriptBindings.h"

#include <luabind/luabind.hpp>

#include "Comun/FixedDataManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANTerritory.h"
#include "Script/ScriptBindings.h"
#include "Services/Log.h"

namespace {

// Published to the scripts as MAX_MAN_UNIT_TYPES at the end of the registration; nothing else here
// reads it.
constexpr int kMaxManUnitTypes = 10;

// Copies the numbers into a new table shifted by one, because Lua lists start at 1: {7, 9} becomes
// t[1] = 7 and t[2] = 9. An empty vector gives an empty table rather than nil, so a script can
// loop over the result without a test.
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

// The entries are the territory objects themselves, not ids, and keep the positions of the
// faction's own list. The table is a copy, so a script that changes it leaves the faction's list
// alone.
luabind::object TerritoryList(const CMANFaction& faction, lua_State* state) {
    luabind::object table = luabind::newtable(state);
    const std::vector<C_MANTerritory*>& territories = faction.GetTerritoryList();
    for (std::size_t i = 0; i < territories.size(); ++i) table[i + 1] = territories[i];
    return table;
}

// The trading queries: each list goes to the script as a table, its count being the table's length.
luabind::object NonAvailableRawMaterials(CMANFaction& faction, lua_State* state) {
    // The query insists on an output for the count. It is dropped here because the script reads
    // the length of the table instead.
    int count = 0;
    return IntTable(state, faction.GetNonAvailableRawMaterials(count));
}

luabind::object NonAvailableTechnologies(CMANFaction& faction, lua_State* state) {
    int count = 0;
    return IntTable(state, faction.GetNonAvailableTechnologies(count));
}

// The kind goes through unchecked to the faction, which decides what an unknown value yields.
luabind::object NationsToNegotiate(CMANFaction& faction, int kind, lua_State* state) {
    int count = 0;
    return IntTable(state, faction.GetNationsToNegotiateDiplomaticTreaty(kind, count));
}

// Hands out the address of the record and not a copy, so a script that keeps the object reads the
// current figures, and must not keep it longer than the faction lives.
MANFactionData* FactionData(CMANFaction& faction) { return &faction.GetFactionData(); }

// The path a script may hand in is a table of territory ids; nil (or an empty table) lets the army
// find its own way. A table with anything but ids of the globe is refused.
bool MoveArmy(CMANArmy& army, int territory, const luabind::object& path) {
    // An object that was never bound to a value is tested first, since asking for its type needs a
    // valid one. Both cases mean that no route was given, which the army is told with a null
    // pointer.
    if (!path.is_valid() || luabind::type(path) == LUA_TNIL) return army.MoveArmy(territory, nullptr);
    if (luabind::type(path) != LUA_TTABLE) {
        ZR_LOG(LOG_LEVEL_WARNING, "MANArmy:MoveArmy", "army %d: the path is neither a table nor nil", army.GetIdArmy());
        return false;
    }
    // The route is built up completely before the army hears of it, so a bad entry halfway through
    // leaves the army without any order.
    MANArmyPath route;
    for (luabind::iterator it(path), end; it != end; ++it) {
        const luabind::object step = *it;
        // The type is tested before the cast because object_cast throws when the value cannot be
        // converted.
        if (luabind::type(step) != LUA_TNUMBER) return false;
        const int id = luabind::object_cast<int>(step);
        // Both ends are allowed: 1 and 600 pass, 0 and 601 refuse the whole move, not just that
        // step.
        if (id < 1 || id > 600) {
            ZR_LOG(LOG_LEVEL_WARNING, "MANArmy:MoveArmy", "army %d: territory %d in the path is outside 1..600",
                   army.GetIdArmy(), id);
            return false;
        }
        route.push_back(id);
    }
    // The address of the local route is passed, so it is valid only during this call. An empty
    // table ends up as the same null pointer as nil.
    return army.MoveArmy(territory, route.empty() ? nullptr : &route);
}
// A separate overload for scripts that leave the path out: luabind picks between the two by the
// number and type of the arguments, and does not know C++ default arguments.
bool MoveArmyNoPath(CMANArmy& army, int territory) { return army.MoveArmy(territory, nullptr); }
float ArmyPotencial(const CMANArmy& army, bool forInfluence) { return army.GetPotencial(forInfluence); }

// The scripts name an army by its object or by its id; nil or an unknown id is no army of theirs.
bool IsArmyInFaction(const CMANFaction& faction, const CMANArmy* army) { return faction.IsArmyInFaction(army); }
bool IsArmyIdInFaction(const CMANFaction& faction, int armyId) {
    // The id comes straight from a script, so the range is tested before it is used as a slot:
    // valid ids run from 0 to kArmySlots - 1. Without an army manager the answer is false too.
    if (armyId < 0 || armyId >= CMANArmyManager::kArmySlots || !CMANArmyManager::IsCreated()) return false;
    // The result stays in a local while its raw pointer is being used, so the handle outlives the
    // question put to the faction.
    const auto army = CMANArmyManager::GetInstancePtr()->GetArmy(armyId);
    return army && faction.IsArmyInFaction(army.get());
}

// The territory as an object, as the scripts hold it, or by its id; nil owns nothing.
bool IsTerritOwner(const CMANFaction& faction, const C_MANTerritory* territory) {
    return territory != nullptr && faction.IsTerritOwner(territory->GetId());
}
bool IsTerritIdOwner(const CMANFaction& faction, int territoryId) { return faction.IsTerritOwner(territoryId); }

// Unlike IntTable this leaves out null entries, and the index advances only when something is
// stored. {A, null, B} becomes t[1] = A and t[2] = B, without the hole at which a Lua loop over
// the list would stop.
luabind::object TerritoryTable(lua_State* state, const std::vector<C_MANTerritory*>& territories) {
    luabind::object table = luabind::newtable(state);
    int index = 1;
    for (C_MANTerritory* territory : territories)
        if (territory != nullptr) table[index++] = territory;
    return table;
}

// Goes through TerritoryTable, so a script gets territory objects it can pass straight back to
// BuildUnit.
luabind::object WhereUnitCanBeBuild(const CMANFaction& faction, int model, lua_State* state) {
    return TerritoryTable(state, faction.WhereUnitCanBeBuild(model));
}

luabind::object WhereBuildingCanBeBuild(CMANFaction& faction, int kind, int filter, lua_State* state) {
    return TerritoryTable(state, faction.WhereBuildingCanBeBuild(kind, filter));
}

// A null territory orders nothing.
unsigned BuildUnit(CMANFaction& faction, int model, C_MANTerritory* territory) {
    if (territory == nullptr) return 0;
    const int made = faction.BuildUnit(model, territory);
    // The result is unsigned for the script, so a negative answer has to become 0 first; cast
    // directly, -1 would arrive as 4294967295 and look like a huge success.
    return made > 0 ? static_cast<unsigned>(made) : 0u;
}

// Follows the same rules as BuildUnit: a nil territory and a negative result both come back as 0.
unsigned BuildBuilding(CMANFaction& faction, int kind, C_MANTerritory* territory) {
    if (territory == nullptr) return 0;
    const int made = faction.BuildBuilding(kind, territory);
    return made > 0 ? static_cast<unsigned>(made) : 0u;
}

// The price in credits of a unit id; 0 for an id without a battle table entry.
int GetUnitConstructionCost(int unitId) {
    // Rejects ids outside 0 to kUnitSlots - 1 before the data manager is asked, so a script can
    // probe any number. A cost of 0 can therefore mean that there is no such unit.
    if (unitId < 0 || unitId >= CFixedDataManager::kUnitSlots) return 0;
    const TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(unitId);
    return record != nullptr ? record->value : 0;
}

}  // namespace

// Registers into one Lua state and has to run again for each new one. Names given twice, such as
// MoveArmy, IsTerritOwner and IsArmyInFaction, are overloads told apart by their arguments.
// GetUnitConstructionCost sits in the scope of the army class, so it is called as
// MANArmy.GetUnitConstructionCost(id), without an army object.
void RegisterFactionScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    luabind::module(state)[
        luabind::class_<CMANArmy>("MANArmy")
            .def("GetIdArmy", &CMANArmy::GetIdArmy)
            .def("GetTerritId", &CMANArmy::GetTerritId)
            .def("MoveArmy", &MoveArmy)
            .def("MoveArmy", &MoveArmyNoPath)
            .def("CanMoveArmy", &CMANArmy::CanMoveArmy)
            .def("HavePath", &CMANArmy::HavePath)
            .def("GetPotencial", &ArmyPotencial)
            .def("IsSpy", &CMANArmy::IsSpy)
            .def("IsVorodan", &CMANArmy::IsVorodan)
            .def("IsNavalArmy", &CMANArmy::IsNavalArmy)
            .def("IsAirArmy", &CMANArmy::IsAirArmy)
            .scope[luabind::def("GetUnitConstructionCost", &GetUnitConstructionCost)]
    ];
    // The lists go to the scripts as tables (copies), their counts being the tables' lengths.
    luabind::module(state)[
        luabind::class_<CMANFaction>("MANFaction")
            .def("GetFactionData", &FactionData)
            .def("GetFactionArmiesNumber", &FactionArmiesNumber)
            .def("GetTerritoryList", &TerritoryList)
            .def("GetTerritoryNumber", &CMANFaction::GetTerritoryNumber)
            .def("BuildUnit", &BuildUnit)
            .def("GetRandomUnitId", &CMANFaction::GetRandomUnitId)
            .def("IsTerritOwner", &IsTerritOwner)
            .def("IsTerritOwner", &IsTerritIdOwner)
            .def("GetNation", &CMANFaction::GetNation)
            .def("GetPotencialAroundTerritory", &CMANFaction::GetPotencialAroundTerritory)
            .def("IsArmyInFaction", &IsArmyInFaction)
            .def("IsArmyInFaction", &IsArmyIdInFaction)
            .def("CanBuildArmies", &CMANFaction::CanBuildArmies)
            .def("WhereUnitCanBeBuild", &WhereUnitCanBeBuild)
            .def("UnitCanBeBuild", &CMANFaction::UnitCanBeBuild)
            .def("GetPossibleFactoriesToBuild", &PossibleFactories)
            .def("GetPossibleUnitTypesToBuild", &PossibleUnitTypes)
            .def("WhereBuildingCanBeBuild", &WhereBuildingCanBeBuild)
            .def("BuildingCanBeBuild", &CMANFaction::BuildingCanBeBuild)
            .def("BuildBuilding", &BuildBuilding)
            .def("GetIdResearchBuilding", &CMANFaction::GetIdResearchBuilding)
            .def("GetNumTerritoriesCanBuildUnits", &CMANFaction::GetNumTerritoriesCanBuildUnits)
            .def("GetSpyUnitModel", &CMANFaction::GetSpyUnitModel)
            .def("GetNumSpies", &CMANFaction::GetNumSpies)
            .def("GetBestUnitIdToBuild", &CMANFaction::GetBestUnitIdToBuild)
            .def("GetTerritoryToBuildUnit", &CMANFaction::GetTerritoryToBuildUnit)
            .def("CanBuildAnyResearchCentre", &CMANFaction::CanBuildAnyResearchCentre)
            .def("GetArmiesNumber", &CMANFaction::GetArmiesNumber)
            .def("BuildOneResearchCenter", &CMANFaction::BuildOneResearchCenter)
            .def("GetNumTransportShips", &CMANFaction::GetNumTransportShips)
            .def("GetNeighborWithOnlyEnemyAircraft", &CMANFaction::GetNeighborWithOnlyEnemyAircraft)
            .def("GetNeighborEnemyCapital", &CMANFaction::GetNeighborEnemyCapital)
            .def("CalculateResearchCostPerTurn", &CMANFaction::CalculateResearchCostPerTurn)
            .def("SetResearchLevelRate", &CMANFaction::SetResearchLevelRate)
            .def("GetNonAvailableRawMaterials", &NonAvailableRawMaterials)
            .def("GetNonAvailableTechnologies", &NonAvailableTechnologies)
            .def("GetNationsToNegotiateDiplomaticTreaty", &NationsToNegotiate)
            .def("GetTerritoryToBuy", &CMANFaction::GetTerritoryToBuy)
            .def("HasRawMaterial", &CMANFaction::HasRawMaterial)
            .def("HasTechnology", &CMANFaction::HasTechnology)
            .def("GetMoneyNeededFromOtherNations", &CMANFaction::GetMoneyNeededFromOtherNations)
            .def("GetPetroleumNeededFromOtherNations", &CMANFaction::GetPetroleumNeededFromOtherNations)
            .def("IsControledByOnePlayer", &CMANFaction::IsControledByOnePlayer)
            .def("IsMainNation", &CMANFaction::IsMainNation)
            .def("IsDefeated", &CMANFaction::IsDefeated)
            .def("IsGlobalAutomaticTechResearch", &CMANFaction::IsGlobalAutomaticTechResearch)
            .def("GetRandomFloat", &CMANFaction::GetRandomFloat)
            .def("IsMultiplayerActive", &CMANFaction::IsMultiplayerActive)
            .def("AIMustGiveMoneyToAllied", &CMANFaction::AIMustGiveMoneyToAllied)
    ];
    // A plain global and not a class member; being an ordinary Lua variable, it can be overwritten
    // by a script, which changes nothing on the C++ side.
    luabind::globals(state)["MAX_MAN_UNIT_TYPES"] = kMaxManUnitTypes;
    // The economy record is read-only to the scripts.
    luabind::module(state)[
        luabind::class_<MANFactionData>("MANFactionData")
            .def_readonly("taxIncomes", &MANFactionData::taxIncomes)
            .def_readonly("rawMaterialsIncomes", &MANFactionData::rawMaterialsIncomes)
            .def_readonly("tradingIncomes", &MANFactionData::tradingIncomes)
            .def_readonly("loansIncomes", &MANFactionData::loansIncomes)
            .def_readonly("conquestIncomes", &MANFactionData::conquestIncomes)
            .def_readonly("buildingConstructionCost", &MANFactionData::buildingConstructionCost)
            .def_readonly("unitsConstructionCost", &MANFactionData::unitsConstructionCost)
            .def_readonly("buildingMaintenanceCost", &MANFactionData::buildingMaintenanceCost)
            .def_readonly("unitsMaintenanceCost", &MANFactionData::unitsMaintenanceCost)
            .def_readonly("researchCost", &MANFactionData::researchCost)
            .def_readonly("tradingCost", &MANFactionData::tradingCost)
            .def_readonly("loansCost", &MANFactionData::loansCost)
            .def_readonly("territoryLosesCost", &MANFactionData::territoryLosesCost)
            .def_readonly("propagandaCost", &MANFactionData::propagandaCost)
            .def_readonly("maneuversCost", &MANFactionData::maneuversCost)
            .def_readonly("totalIncomes", &MANFactionData::totalIncomes)
            .def_readonly("totalExpenses", &MANFactionData::totalExpenses)
            .def_readonly("financialBalance", &MANFactionData::financialBalance)
            .def_readonly("initialCash", &MANFactionData::initialCash)
            .def_readonly("cashFlowForecast", &MANFactionData::cashFlowForecast)
            .def_readonly("oilProduction", &MANFactionData::oilProduction)
            .def_readonly("oilConsum", &MANFactionData::oilConsum)
            .def_readonly("oilBalance", &MANFactionData::oilBalance)
            .def_readonly("oilTurnForecast", &MANFactionData::oilTurnForecast)
            .def_readonly("credits", &MANFactionData::credits)
    ];
}

// Needs no Lua state, since it passes on a function pointer and registers nothing itself.
void InstallFactionScriptBindings() { AddMANScriptBindings(&RegisterFactionScriptBindings); }
