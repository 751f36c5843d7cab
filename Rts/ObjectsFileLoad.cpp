/*
 * Sorts the file's lines into groups once, then walks the groups, calls the sink for each object
 * and returns the tallies. Units come from one source only: the file's lines when
 * options.battleInfo is false, the bought set-up when it is true. Both unit plans are made with
 * the caller's CNavalPlacement. PhaseDone is called after every stage, even one that created
 * nothing.
 */
#include "Rts/ObjectsFileLoad.h"

using namespace battle_objects;

namespace {

void CreateSceneryGroup(const std::vector<T_ObjectLine>& lines, const T_ObjectGroupingOptions& options,
                        IObjectsFileSink& sink, int* count) {
    // The count is added to, not set, so that building groups accumulate: groups of 5 and 3 lines
    // leave load.buildings at 8.
    for (const T_ObjectLine& line : lines) {
        sink.CreateScenarioObject(line, IsInsideGrid(line.x, line.z, options.gridX, options.gridZ));
        ++*count;
    }
}

}  // namespace

T_ObjectsFileLoad RunObjectsFile(const T_ObjectsFile& file, const T_ObjectGroupingOptions& options,
                                 CNavalPlacement& naval, const RTSInfoToLoadManager::T_BattleInfo_Type* bought,
                                 const UnitsPerBoughtUnit& perUnit, IObjectsFileSink& sink) {
    T_ObjectsFileLoad load;
    const T_ObjectGroups groups = GroupObjectLines(file.lines, options);
    load.skippedUnits = groups.skippedUnits;
    load.droppedOutside = groups.droppedOutside;
    sink.PhaseDone("  LvL2 -> Tiempo total para ordenar los objetos en grupos: ");

    if (!options.battleInfo) {
        for (int nation = 0; nation < kNationGroups; ++nation) {
            const auto& group = groups.nations[static_cast<std::size_t>(nation)];
            // A nation without lines opens no packs at all.
            if (group.empty()) continue;
            sink.BeginGroup(IObjectsFileSink::GROUP_UNITS, nation);
            for (const T_PlannedUnit& unit : PlanFileUnits(group, nation, naval)) {
                sink.CreateUnit(unit);
                ++load.units;
            }
            sink.EndGroup(IObjectsFileSink::GROUP_UNITS, nation);
        }
    } else if (bought != nullptr) {
        // A lookup given in the options takes precedence over the one from the fixed data. With
        // battleInfo set and bought null this branch is not entered, and the battle gets no units.
        const UnitModelLookup units = options.units ? options.units : FixedDataUnitLookup();
        const T_BoughtUnitsPlan plan = PlanBoughtUnits(*bought, units, perUnit, naval);
        // Adds to the unit lines that the grouping had already skipped.
        load.skippedUnits += plan.skipped;
        // The faction whose packs are open, -1 for none. Factions 0, 0, 2 give Begin 0, two units,
        // End 0, Begin 2, one unit, End 2.
        int open = -1;
        for (std::size_t i = 0; i < plan.units.size(); ++i) {
            // The factions list runs parallel to the units. Only a change from one entry to the
            // next is noticed, so a faction that came up again later would open its packs a second
            // time.
            if (plan.factions[i] != open) {
                if (open >= 0) sink.EndGroup(IObjectsFileSink::GROUP_UNITS, open);
                open = plan.factions[i];
                sink.BeginGroup(IObjectsFileSink::GROUP_UNITS, open);
            }
            sink.CreateUnit(plan.units[i]);
            ++load.units;
        }
        // The loop closes a group only when the next one starts, so the last is closed here; an
        // empty plan leaves open at -1.
        if (open >= 0) sink.EndGroup(IObjectsFileSink::GROUP_UNITS, open);
    }
    sink.PhaseDone("  LvL2 -> Tiempo total para cargar unidades: ");

    // The tree group is opened and closed even when there are no trees, unlike the other groups.
    sink.BeginGroup(IObjectsFileSink::GROUP_TREES, 0);
    CreateSceneryGroup(groups.trees, options, sink, &load.trees);
    sink.EndGroup(IObjectsFileSink::GROUP_TREES, 0);
    sink.PhaseDone("  LvL2 -> Tiempo total para cargar arboles: ");

    for (int g = 0; g < kBuildingGroups; ++g) {
        const auto& group = groups.buildings[static_cast<std::size_t>(g)];
        if (group.empty()) continue;
        sink.BeginGroup(IObjectsFileSink::GROUP_BUILDINGS, g);
        CreateSceneryGroup(group, options, sink, &load.buildings);
        sink.EndGroup(IObjectsFileSink::GROUP_BUILDINGS, g);
    }
    sink.PhaseDone("  LvL2 -> Tiempo total para cargar edificios: ");

    if (!groups.elements.empty()) {
        sink.BeginGroup(IObjectsFileSink::GROUP_ELEMENTS, 0);
        CreateSceneryGroup(groups.elements, options, sink, &load.elements);
        sink.EndGroup(IObjectsFileSink::GROUP_ELEMENTS, 0);
    }
    sink.PhaseDone("  LvL2 -> Tiempo total para cargar escenario elements: ");
    return load;
}
