// The order in which a battle map's objects file becomes battle objects: the lines sorted into their
// pack groups, then the units (the file's, nation group by nation group, or the ones bought in the
// menus), the trees, the buildings group by group and the scenario elements, each group between the
// opening and closing of its packs. The object manager does the creating through the sink.
#pragma once

#include "Rts/BattleObjectsFile.h"
#include "Rts/BattleSetupData.h"

namespace RTSInfoToLoadManager {
class T_BattleInfo_Type;
}

class IObjectsFileSink {
public:
    enum EGroup { GROUP_UNITS, GROUP_TREES, GROUP_BUILDINGS, GROUP_ELEMENTS };

    virtual ~IObjectsFileSink() = default;
    // A group's packs open and close around its objects: units by nation (or, for bought units, by
    // faction), buildings by building group 0..3; trees and elements as one group each (index 0).
    virtual void BeginGroup(EGroup group, int index) {
        (void)group;
        (void)index;
    }
    virtual void EndGroup(EGroup group, int index) {
        (void)group;
        (void)index;
    }
    virtual void CreateUnit(const T_PlannedUnit& unit) = 0;
    // insideGrid false: the line lies outside the map's grid and becomes a landscape object.
    virtual void CreateScenarioObject(const T_ObjectLine& line, bool insideGrid) = 0;
    // A phase ended; label is its timing line's text ("  LvL2 -> Tiempo total para ...: ").
    virtual void PhaseDone(const char* label) { (void)label; }
};

struct T_ObjectsFileLoad {
    int units = 0;
    int trees = 0;
    int buildings = 0;
    int elements = 0;
    int skippedUnits = 0;    // unit lines and bought units left out (logged where the Parts allow)
    int droppedOutside = 0;  // scenario objects outside the grid, dropped
};

// Runs the whole order. bought: the menus' set-up when the battle comes from it (options.battleInfo),
// else null; perUnit gives the battle units of a bought unit's type.
T_ObjectsFileLoad RunObjectsFile(const T_ObjectsFile& file, const T_ObjectGroupingOptions& options,
                                 CNavalPlacement& naval, const RTSInfoToLoadManager::T_BattleInfo_Type* bought,
                                 const UnitsPerBoughtUnit& perUnit, IObjectsFileSink& sink);
