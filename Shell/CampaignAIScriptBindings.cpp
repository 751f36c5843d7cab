/*
 * Gives the campaign's Lua scripts the faction AI: the world state with its influence lists, free
 * armies, budgets and treaties, the parameters of plans, and the tasks that carry out orders. Most
 * calls pass through small wrappers that check the script's numbers and pointers, then forward to
 * the C++ object, answering a bad argument with an empty table, zero, false or nil. Installing
 * sets the parameter exporters and stores the registration function, which binds the classes in an
 * order that matters, since some depend on earlier ones.
 */
#include "Shell/CampaignAIScriptBindings.h"

#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include <luabind/luabind.hpp>

#include "Ai/AIResource.h"
#include "Ai/Parameter.h"
#include "Ai/ParameterScript.h"
#include "Manager/AIWorldState.h"
#include "Manager/CampaignPlanParameters.h"
#include "Manager/FactionAIModel.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANTerritory.h"
#include "Script/ScriptBindings.h"
#include "Services/Log.h"

namespace {

using AI::CMANFactionAIData;
using AI::CMANWorldState;
using TerritoryInfluence = CMANFactionAIData::TerrytoryInfluence;

// Scripts pass nations and maps as plain numbers, so the wrappers test them here before casting
// them or handing them to the world state. The upper bound is excluded: with a count of N the last
// valid number is N - 1.
bool IsNation(int nation) { return nation >= 0 && nation < CMANWorldState::kNationCount; }
bool IsMap(int map) { return map >= 0 && map < CMANFactionAIData::INF_MAP_COUNT; }

// The world state answers lists from buffers the next query overwrites: the scripts get tables
// of their own.
luabind::object InfluenceTable(lua_State* state, const std::vector<TerritoryInfluence>& list) {
    luabind::object table = luabind::newtable(state);
    // Lua lists start at 1, so the first entry goes to index 1 and the script can walk the table
    // with the usual list functions.
    int index = 1;
    for (const TerritoryInfluence& entry : list) table[index++] = entry;
    return table;
}

using InfluenceQuery = std::vector<TerritoryInfluence>& (CMANWorldState::*)(int, CMANWorldState::MANInfluenceMapType,
                                                                           bool);

// The query is a template argument, so each of the four influence lists gets its own plain
// function with the same checks. The world comes first and so becomes the object the script calls
// the method on. Luabind fills in the lua_State itself; the script passes only nation, map and
// order.
template <InfluenceQuery Query>
luabind::object Influences(CMANWorldState& world, int nation, int map, bool ascending, lua_State* state) {
    // Bad numbers, or a nation without AI data, give an empty table and not nil, so a script can
    // loop over the answer without testing it.
    if (!IsNation(nation) || !IsMap(map) || world.GetFactionAIData(nation) == nullptr) return luabind::newtable(state);
    return InfluenceTable(state, (world.*Query)(nation, static_cast<CMANWorldState::MANInfluenceMapType>(map), ascending));
}

// The table is new but its entries are pointers to the campaign's own resources, so a lock set by
// a script acts on the real resource. The target is passed on unchecked, and a nil one reaches the
// world state as null.
luabind::object FreeArmyAIResources(CMANWorldState& world, int nation, C_MANTerritory* target, lua_State* state) {
    luabind::object table = luabind::newtable(state);
    if (!IsNation(nation)) return table;
    int index = 1;
    for (AI::CMANArmyAIResource* resource : world.GetFreeArmyAIResources(nation, target)) table[index++] = resource;
    return table;
}

float TerritoryInfluenceMapValue(const CMANWorldState& world, int nation, int territory, int map) {
    // Territories count from 1 to 600 inclusive: 1 and 600 are looked up, while 0 and 601 answer
    // 0. A script can't tell that answer from a real influence of zero.
    if (!IsNation(nation) || !IsMap(map) || territory < 1 || territory > 600) return 0.0f;
    return world.GetTerritoryInfluenceMapValue(nation, territory, static_cast<CMANWorldState::MANInfluenceMapType>(map));
}

// The campaign's resources are the only ones a campaign script holds; the battle group binds their
// base class later in the same state, so the resource is taken as what it is.
bool IsValidResource(const CMANWorldState& world, int nation, int resourceClass, const AI::CMANArmyAIResource* resource) {
    // The null test stands before the world state's own check, so a script may ask about a
    // resource variable that is nil and simply gets false.
    return IsNation(nation) && resource != nullptr && world.IsValidResource(nation, resourceClass, resource);
}

// A copy: the script keeps it past the next budget update.
AI::CMANFactionBudget FactionBudget(const CMANWorldState& world, int nation) {
    // A nation without AI data gets a default-constructed budget, so the script still receives an
    // object whose getters it can call.
    if (!IsNation(nation) || world.GetFactionAIData(nation) == nullptr) return {};
    return world.GetFactionBudget(nation);
}

AI::CMANAITreatyManager* FactionTreatyManager(CMANWorldState& world, int nation) {
    // A null manager reaches the script as nil, which it must test before asking for a treaty.
    return IsNation(nation) ? world.GetFactionTreatyManager(nation) : nullptr;
}

AI::CMANAITreaty* CreateTreatyForFaction(AI::CMANAITreatyManager& manager, CMANFaction* proposer, int nation) {
    // Both parties are checked before the manager is called; a nil proposer or a nation out of
    // range gives nil and no treaty.
    if (proposer == nullptr || !IsNation(nation)) return nullptr;
    return manager.CreateTreatyForFaction(proposer, nation);
}

// The three rigor tests are static in C++. The unused world argument lets scripts call them as
// methods of the world object, like its other queries.
bool IsHighHistoricRigor(const CMANWorldState&) { return CMANWorldState::IsHighHistoricRigor(); }
bool IsMediumHistoricRigor(const CMANWorldState&) { return CMANWorldState::IsMediumHistoricRigor(); }
bool IsLowHistoricRigor(const CMANWorldState&) { return CMANWorldState::IsLowHistoricRigor(); }

// These take the campaign resource itself, not its base class, so luabind can bind them even in a
// state that does not know the base. The registration below uses the last three only in that case.
CMANArmy* ResourceData(const AI::CMANArmyAIResource& resource) { return resource.GetResourceData(); }
bool ResourceIsLocked(const AI::CMANArmyAIResource& resource) { return resource.IsLocked(); }
void ResourceSetLock(AI::CMANArmyAIResource& resource, bool lock) { resource.SetLock(lock); }
bool ResourceIsValid(const AI::CMANArmyAIResource& resource) { return resource.IsValid(); }

// The built-in tasks as services of the planner's scripts: the scripts decide when and where, these
// carry the orders out. A nil faction or territory does nothing.
int TaskControlTaxes(CMANFaction* faction) { return faction ? CMANFactionTaskModel::ControlTaxes(*faction) : 0; }
// The turn is handed on as the script gives it; only the faction is tested. The counts returned by
// these tasks are 0 for a nil faction, the same as for a task that did nothing.
int TaskOrderUnits(CMANFaction* faction, int turn) {
    return faction ? CMANFactionTaskModel::OrderUnits(*faction, turn) : 0;
}
int TaskOrderResearch(CMANFaction* faction) { return faction ? CMANFactionTaskModel::OrderResearch(*faction) : 0; }
int TaskOrderBuildings(CMANFaction* faction, float spent) {
    return faction ? CMANFactionTaskModel::OrderBuildings(*faction, spent) : 0;
}
// Builds a fresh table on each call, holding pointers to the territories in the order the task
// model lists them. A nil faction gives an empty table.
luabind::object TaskAttackTargets(CMANFaction* faction, lua_State* state) {
    luabind::object table = luabind::newtable(state);
    if (faction == nullptr) return table;
    int index = 1;
    for (C_MANTerritory* territory : CMANFactionTaskModel::AttackTargets(*faction)) table[index++] = territory;
    return table;
}
// Both pointers are needed because the task model takes references, so neither may be null when it
// is called.
int TaskAttackTerritory(CMANFaction* faction, C_MANTerritory* target) {
    return faction && target ? CMANFactionTaskModel::AttackTerritory(*faction, *target) : 0;
}
float TaskEnemyStrength(CMANFaction* faction, C_MANTerritory* territory) {
    return faction && territory ? CMANFactionTaskModel::EnemyStrength(*faction, *territory) : 0.0f;
}
// A nil on either side answers false, so a script must not read false as proof that the territory
// is friendly.
bool TaskIsEnemyTerritory(CMANFaction* faction, C_MANTerritory* territory) {
    return faction && territory && CMANFactionTaskModel::IsEnemyTerritory(*faction, *territory);
}

}  // namespace

// Must run once for each script state, since classes are registered in the state passed in.
// CParameter is only named as a base here and not registered, so it has to be bound in the state
// beforehand.
void RegisterCampaignAIScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::class_;
    using luabind::constructor;
    using luabind::def;
    using luabind::value;
    using AI::CParameter;
    using AI::CPointerParameter;
    // An exception ends the registration at the block where it happens. The blocks finished before
    // it stay bound, the later ones are absent, and the error goes to the log without reaching the
    // caller.
    try {
        // The pointer parameter is listed ahead of the territory parameter derived from it,
        // because luabind looks up a base class when it registers the derived one.
        luabind::module(state)[(
            class_<CPointerParameter<C_MANTerritory>, CParameter>("MANTerritoryPointerParameter")
                .def("GetPointer", &CPointerParameter<C_MANTerritory>::GetPointer),
            class_<AI::CMANTerritoryParameter, CPointerParameter<C_MANTerritory>>("MANTerritoryParameter")
                .def(constructor<std::string, C_MANTerritory*>()))
        ];
        // The resource base is the battle group's; in a state where it is not bound yet the
        // campaign resource carries the base's three methods itself.
        if (IsScriptClassBound(state, typeid(AI::AIResource))) {
            // With the base known, the lock and validity methods are inherited, and a campaign
            // resource can also be passed wherever a script function expects the base.
            luabind::module(state)[class_<AI::CMANArmyAIResource, AI::AIResource>("MANArmyAIResource")
                                       .def("GetResourceData", &ResourceData)];
        } else {
            // Naming an unregistered base would break the registration, so the class stands alone
            // here. Scripts see the same method names in either case.
            luabind::module(state)[class_<AI::CMANArmyAIResource>("MANArmyAIResource")
                                       .def("GetResourceData", &ResourceData)
                                       .def("IsLocked", &ResourceIsLocked)
                                       .def("SetLock", &ResourceSetLock)
                                       .def("IsValid", &ResourceIsValid)];
        }
        // Budgets, treaties and influence entries are returned by these methods but registered
        // further down. That works because luabind needs their classes when a method is called,
        // not when it is declared.
        luabind::module(state)[(
            class_<CMANWorldState>("MANWorldState")
                .def("GetFreeArmyAIResources", &FreeArmyAIResources)
                .def("GetFactionTerritoriesInfluence", &Influences<&CMANWorldState::GetFactionTerritoriesInfluence>)
                .def("GetFactionNeighboursInfluence", &Influences<&CMANWorldState::GetFactionNeighboursInfluence>)
                .def("GetInfluenceForNeighboursWithEnemyArmies",
                     &Influences<&CMANWorldState::GetInfluenceForNeighboursWithEnemyArmies>)
                .def("GetInfluenceForNeighboursWithoutEnemyArmies",
                     &Influences<&CMANWorldState::GetInfluenceForNeighboursWithoutEnemyArmies>)
                .def("GetTerritoryInfluenceMapValue", &TerritoryInfluenceMapValue)
                .def("IsValidResource", &IsValidResource)
                .def("GetFactionBudget", &FactionBudget)
                .def("GetFactionTreatyManager", &FactionTreatyManager)
                .def("IsLowHistoricRigor", &IsLowHistoricRigor)
                .def("IsMediumHistoricRigor", &IsMediumHistoricRigor)
                .def("IsHighHistoricRigor", &IsHighHistoricRigor))
        ];
        // This gives the name of the class just registered to the world state object, so scripts
        // write MANWorldState:GetFactionBudget(nation) on the object directly. It has to follow
        // the class registration, without which luabind could not convert the pointer. The script
        // gets a plain pointer and does not own the world state.
        luabind::globals(state)["MANWorldState"] = &CMANWorldState::Get();
        // Cast to int so that scripts hold an ordinary number, which they pass back as the
        // resource class of IsValidResource.
        luabind::globals(state)["MAN_ARMY_AI_RESOURCE"] = static_cast<int>(AI::MAN_ARMY_AI_RESOURCE);
        // The influence entries are read-only to scripts. The map numbers 0, 1 and 2 are written
        // out here and cast back to the C++ enumeration by the influence wrappers, so the two must
        // agree. An army parameter can be built with or without its resource, and luabind picks
        // the constructor by the arguments.
        luabind::module(state)[(
            class_<TerritoryInfluence>("MANTerritoryInfluence")
                .def_readonly("m_territory", &TerritoryInfluence::m_territory)
                .def_readonly("m_influence", &TerritoryInfluence::m_influence),
            class_<CMANFactionAIData>("MANFactionAIData")
                .enum_("MANInfluenceMapType")[(
                    value("INF_MAP_MY_ARMY", 0),
                    value("INF_MAP_ENEMYS_ARMY", 1),
                    value("INF_MAP_COMBINED", 2))],
            class_<CPointerParameter<CMANArmy>, CParameter>("MANArmyPointerParameter")
                .def("GetPointer", &CPointerParameter<CMANArmy>::GetPointer),
            class_<AI::CMANArmyParameter, CPointerParameter<CMANArmy>>("MANArmyParameter")
                .def(constructor<std::string, CMANArmy*>())
                .def(constructor<std::string, CMANArmy*, AI::CMANArmyAIResource*>()))
        ];
        // CreateTreatyForFaction goes through the checking wrapper, while CreateTreaty and the
        // treaty's own methods are bound directly and get the script's arguments unchecked. No
        // ownership policy is given, so a treaty returned by the wrapper is not deleted when Lua
        // collects the script's reference to it. The action numbers have gaps, such as 8 to 11,
        // and must match those the treaty code expects.
        luabind::module(state)[(
            class_<AI::CMANFactionBudget>("MANFactionBudget")
                .def("GetTurnUnitsMilitaryInvestment", &AI::CMANFactionBudget::GetTurnUnitsMilitaryInvestment)
                .def("GetTurnBuildingsMilitaryInvestment", &AI::CMANFactionBudget::GetTurnBuildingsMilitaryInvestment)
                .def("GetTurnResearchInvestment", &AI::CMANFactionBudget::GetTurnResearchInvestment)
                .def("GetTurnDesirableReserve", &AI::CMANFactionBudget::GetTurnDesirableReserve)
                .def("GetInvestmentLevel", &AI::CMANFactionBudget::GetInvestmentLevel),
            class_<AI::CMANAITreatyManager>("CMANAITreatyManager")
                .def("CreateTreaty", &AI::CMANAITreatyManager::CreateTreaty)
                .def("CreateTreatyForFaction", &CreateTreatyForFaction),
            class_<AI::CMANAITreaty>("CMANAITreaty")
                .def("AddRawMaterial", &AI::CMANAITreaty::AddRawMaterial)
                .def("AddMoney", &AI::CMANAITreaty::AddMoney)
                .def("AddPetroleum", &AI::CMANAITreaty::AddPetroleum)
                .def("AddLoan", &AI::CMANAITreaty::AddLoan)
                .def("AddTechnology", &AI::CMANAITreaty::AddTechnology)
                .def("AddTerritory", &AI::CMANAITreaty::AddTerritory)
                .def("AddDiplomaticAction", &AI::CMANAITreaty::AddDiplomaticAction)
                .enum_("diplomatic_trading_action")[(
                    value("WAR_DECLARATION", 7),
                    value("PEACE_DECLARATION", 8),
                    value("GRANT_TERRITORY", 11),
                    value("TRUCE", 12),
                    value("RIGHT_PASS", 13),
                    value("NON_AGRESSION", 14),
                    value("NON_USE_ATOMIC_BOMB", 18),
                    value("GLOBAL_ALLIANCE", 19),
                    value("GLOBAL_ALLIANCE_CANCELATION", 20),
                    value("RIGHT_PASS_CANCELATION", 21))])
        ];
        // Not a class of the game: the services the faction library's tasks call.
        luabind::module(state)[class_<CMANFactionTaskModel>("MANFactionTasks").scope[(
            def("ControlTaxes", &TaskControlTaxes),
            def("OrderUnits", &TaskOrderUnits),
            def("OrderResearch", &TaskOrderResearch),
            def("OrderBuildings", &TaskOrderBuildings),
            def("AttackTargets", &TaskAttackTargets),
            def("AttackTerritory", &TaskAttackTerritory),
            def("EnemyStrength", &TaskEnemyStrength),
            def("IsEnemyTerritory", &TaskIsEnemyTerritory))]];
    } catch (const std::exception& error) {
        // Only standard exceptions are caught, and the log carries their text alone, without
        // naming the class being bound.
        ZR_LOG(LOG_LEVEL_ERROR, "RegisterCampaignAIScriptBindings", "%s", error.what());
    }
}

void InstallCampaignAIScriptBindings() {
    // Each exporter is instantiated for the concrete parameter type, one of the classes the
    // registration function binds. They are set once for the program, whereas the registration
    // function is stored to be run on script states.
    AI::CMANArmyParameter::SetScriptExport(&AI::ExportParameterToScript<AI::CMANArmyParameter>);
    AI::CMANTerritoryParameter::SetScriptExport(&AI::ExportParameterToScript<AI::CMANTerritoryParameter>);
    AddMANScriptBindings(&RegisterCampaignAIScriptBindings);
}
