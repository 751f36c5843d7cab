/*
 * Exposes CRTSMultipleEnemysController to Lua as the class RTSMEC, through free functions that
 * take the controller as their first argument, which luabind then binds as methods. No constructor
 * is registered, so scripts cannot create a controller and can only work on one that C++ hands
 * them.
 */
#include "Shell/EnemiesControllerScriptBindings.h"

#include <luabind/luabind.hpp>

#include "Rts/BattleUnits.h"
#include "Rts/EnemiesController.h"

namespace {

// Scripts pass any index: outside the lists they get nil or false, never another unit's memory.
CRTSBaseObject* MECScriptGetEnemy(const CRTSMultipleEnemysController& mec, int i) { return mec.GetEnemy(i); }
CRTSBaseObject* MECScriptGetEnemyInRange(const CRTSMultipleEnemysController& mec, int i) {
    return mec.GetEnemyInRange(i);
}
bool MECScriptHasTargetAssigned(const CRTSMultipleEnemysController& mec, int i) { return mec.HasTargetAssigned(i); }
void MECScriptUnassignTarget(CRTSMultipleEnemysController& mec, int i) { mec.UnassignTarget(i); }
int MECScriptGetNumWeapons(const CRTSMultipleEnemysController& mec) { return mec.GetNumWeapons(); }
bool MECScriptReadyToEngage(CRTSMultipleEnemysController& mec) { return mec.ReadyToEngage(); }

}  // namespace

void RegisterEnemiesControllerScriptBindings(lua_State* state) {
    // luabind::open must already have run on this state, because class registration relies on what
    // it sets up there.
    if (state == nullptr) return;
    // With no name given to module, RTSMEC lands in Lua's global table.
    luabind::module(state)[
        luabind::class_<CRTSMultipleEnemysController>("RTSMEC")
            .def("GetEnemy", &MECScriptGetEnemy)
            .def("UnassignTarget", &MECScriptUnassignTarget)
            .def("HasTargetAssigned", &MECScriptHasTargetAssigned)
            .def("GetNumWeapons", &MECScriptGetNumWeapons)
            .def("GetEnemyInRange", &MECScriptGetEnemyInRange)
            .def("ReadyToEngage", &MECScriptReadyToEngage)
    ];
}
