/*
 * Makes the campaign's buildings usable from Lua through one class that carries an instance
 * method, the numbers of the building kinds and four functions called on the class itself.
 * Installing only stores the registration function; the binding happens when that function is run
 * on a script state. Kind numbers pass between script and manager as plain integers.
 */
#include "Shell/BuildingScriptBindings.h"

#include <luabind/luabind.hpp>

#include "Manager/MANBuildingManager.h"
#include "Script/ScriptBindings.h"

namespace {

// The scripts ask for kinds they know to have a record; any other answers -1.
int GetBuildingConstructionCost(int kind) {
    // A free function that fetches the manager itself, so scripts can ask for a cost by kind
    // without holding a manager object.
    return CMANBuildingManager::GetInstancePtr()->GetBuildingtConstructionCost(kind);
}

}  // namespace

void RegisterBuildingScriptBindings(lua_State* state) {
    // The enumeration's numbers are written out by hand and have gaps, such as 3 to 5 and 8 to 10,
    // so they must be kept in step with the kinds the manager uses.
    if (state == nullptr) return;
    // The lists inside a subscript are parenthesised: C++20 deprecates a bare comma there.
    luabind::module(state)[
        luabind::class_<CMANBuilding>("MANBuilding")
            .def("GetKind", &CMANBuilding::GetKind)
            .enum_("ManBuildingType")[(
                luabind::value("REGULAR_BARRACKS", 0),
                luabind::value("ELITE_BARRACKS", 1),
                luabind::value("CANNON_FACTORY", 2),
                luabind::value("LIGHT_VEHICLE_FACTORY", 3),
                luabind::value("HEAVY_VEHICLE_FACTORY", 5),
                luabind::value("AIRCRAFT_FACTORY", 6),
                luabind::value("ROCKET_FACTORY", 7),
                luabind::value("NUCLEAR_WEAPONS_FACTORY", 8),
                luabind::value("DOCK", 10),
                luabind::value("AIRFIELD", 11),
                luabind::value("MILITARY_RESEARCH_CENTRE", 15)
            )]
            .scope[(
                luabind::def("IsFactory", &CMANBuildingManager::IsFactory),
                luabind::def("IsAirfield", &CMANBuildingManager::IsAirfield),
                luabind::def("IsResearchCentre", &CMANBuildingManager::IsResearchCentre),
                luabind::def("GetBuildingtConstructionCost", &GetBuildingConstructionCost)
            )]
    ];
}

void InstallBuildingScriptBindings() { AddMANScriptBindings(&RegisterBuildingScriptBindings); }
