// The order an objects file is created in: units (the crew of a gun just before it) before trees,
// buildings by pack group and scenario elements, each group between its packs; a battle set up in
// the menus takes its bought units instead of the file's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Rts/BattleInfoFile.h"
#include "Rts/ObjectsFileLoad.h"

namespace {

// Turns each call of the loader into a short text, so that a test compares one list of strings and
// sees both what was created and in which order.
class CObjectsLoadRecorder : public IObjectsFileSink {
public:
    void BeginGroup(EGroup group, int index) override { events.push_back("begin " + Name(group) + std::to_string(index)); }
    void EndGroup(EGroup group, int index) override { events.push_back("end " + Name(group) + std::to_string(index)); }
    void CreateUnit(const T_PlannedUnit& unit) override {
        events.push_back("unit " + std::to_string(unit.model) + (unit.crew ? " crew" : ""));
    }
    void CreateScenarioObject(const T_ObjectLine& line, bool insideGrid) override {
        events.push_back("object " + std::to_string(line.type) + " " + std::to_string(line.model) +
                         (insideGrid ? "" : " outside"));
    }
    void PhaseDone(const char* label) override { events.push_back(std::string("phase") + label); }
    // The names end in a blank because the group index is appended directly, as in "units 0".
    static std::string Name(EGroup group) {
        switch (group) {
            case GROUP_UNITS: return "units ";
            case GROUP_TREES: return "trees ";
            case GROUP_BUILDINGS: return "buildings ";
            default: return "elements ";
        }
    }
    std::vector<std::string> events;
};

// The first number of an entry is the index of the unit group its model is created in: 5 goes to
// group 0, 68 and 950 to group 1, 17 to group 2. An unknown model returns false and leaves the
// output alone, and a null output just asks whether the model exists. The table is static because
// the returned function outlives this call.
UnitModelLookup ObjectsLoadUnits() {
    static const std::map<int, T_UnitModelInfo> table{{5, {0, 1, 3}}, {68, {1, 0, 1}}, {950, {1, 2, 23}}, {17, {2, 1, 3}}};
    return [](int model, T_UnitModelInfo* out) {
        const auto it = table.find(model);
        if (it == table.end()) return false;
        if (out) *out = it->second;
        return true;
    };
}

// The leading 8 is the count of lines. The kinds are mixed on purpose: created in file order, the
// objects would not match the expected events. Objects at x = -5 lie outside the 64 x 64 grid.
const char kObjectsLoadFile[] =
    "8\r\n"
    "1 9 1 40 1 2 40 0 0\r\n"       // a bridge: a scenario element
    "1 0 60 10 0 0 10 0 0\r\n"      // building group 1
    "1 2 90 5 0 0 5 0 0\r\n"        // a tree
    "0 11 950 12 0 0 40 1.57 0\r\n"  // a gun of nation 1
    "1 0 3 11 0 0 11 0 0\r\n"       // building group 0
    "0 11 5 3 0 0 4 0 0\r\n"        // nation 0
    "1 2 91 -5 0 0 5 0 0\r\n"       // a tree outside: a landscape object
    "1 0 4 -5 0 0 5 0 0\r\n";       // a building outside

}  // namespace

TEST(ObjectsFileLoad, CreationOrderFollowsTheGroups) {
    // The array's size includes the terminating zero, which is not part of the file's text.
    const T_ObjectsFile file = ParseObjectsFile(kObjectsLoadFile, sizeof kObjectsLoadFile - 1);
    ASSERT_EQ(file.lines.size(), 8u);
    T_ObjectGroupingOptions options;
    options.interfaceMode = 1;
    options.gridX = options.gridZ = 64;
    options.renderExteriorObjects = true;
    options.units = ObjectsLoadUnits();
    CRandomizer random(1, 2, 3);
    CNavalPlacement naval({}, 64, &random);
    CObjectsLoadRecorder recorder;
    // The battle info is null and the count function empty, which fits a load whose units come
    // from the file.
    const T_ObjectsFileLoad load = RunObjectsFile(file, options, naval, nullptr, {}, recorder);
    // Model 68 has no line in the file: it is the crew made for gun 950, and it comes before its
    // gun. It counts as a unit, so load.units is 3 although the file names two. The tree and the
    // building outside are counted in their groups as well.
    const std::vector<std::string> expected{
        "phase  LvL2 -> Tiempo total para ordenar los objetos en grupos: ",
        "begin units 0", "unit 5", "end units 0",
        "begin units 1", "unit 68 crew", "unit 950", "end units 1",
        "phase  LvL2 -> Tiempo total para cargar unidades: ",
        "begin trees 0", "object 2 90", "object 2 91 outside", "end trees 0",
        "phase  LvL2 -> Tiempo total para cargar arboles: ",
        "begin buildings 0", "object 0 3", "object 0 4 outside", "end buildings 0",
        "begin buildings 1", "object 0 60", "end buildings 1",
        "phase  LvL2 -> Tiempo total para cargar edificios: ",
        "begin elements 0", "object 9 1", "end elements 0",
        "phase  LvL2 -> Tiempo total para cargar escenario elements: ",
    };
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(load.units, 3);
    EXPECT_EQ(load.trees, 2);
    EXPECT_EQ(load.buildings, 3);
    EXPECT_EQ(load.elements, 1);

    // Without exterior objects the outside lines are dropped.
    options.renderExteriorObjects = false;
    CObjectsLoadRecorder inside;
    // The two lines dropped are tree 91 and building 4, both at x = -5.
    EXPECT_EQ(RunObjectsFile(file, options, naval, nullptr, {}, inside).droppedOutside, 2);
}

TEST(ObjectsFileLoad, MenuBattleTakesTheBoughtUnits) {
    const T_ObjectsFile file = ParseObjectsFile(kObjectsLoadFile, sizeof kObjectsLoadFile - 1);
    T_ObjectGroupingOptions options;
    options.interfaceMode = 1;
    options.battleInfo = true;
    options.gridX = options.gridZ = 64;
    options.units = ObjectsLoadUnits();
    RTSInfoToLoadManager::T_BattleInfo_Type info;
    // The first number is the nation and the second the model. Models 5 and 950 of the file must
    // not be taken from there: 950 appears below because it was bought.
    const std::vector<RTSInfoToLoadManager::T_UnitsInfo_Type> bought{{2, 17, 1}, {2, 17, 0}, {1, 950, 3}};
    info.SetUnits(bought.begin(), bought.end());
    CRandomizer random(1, 2, 3);
    CNavalPlacement naval({}, 64, &random);
    CObjectsLoadRecorder recorder;
    // The count function answers 2, so each bought entry becomes two units: the two entries of
    // model 17 give four.
    const T_ObjectsFileLoad load = RunObjectsFile(file, options, naval, &info, [](int) { return 2; }, recorder);
    // Event 0 is the sorting phase. Events 1 to 11 run from the first group's begin to the last
    // gun, and event 12 closes that group.
    const std::vector<std::string> units(recorder.events.begin() + 1, recorder.events.begin() + 12);
    // Group 2 comes before group 1, as in the list of bought units and not by number. Each of the
    // two guns gets its own crew just before it.
    const std::vector<std::string> expected{"begin units 2", "unit 17",      "unit 17", "unit 17",      "unit 17",
                                            "end units 2",   "begin units 1", "unit 68 crew", "unit 950", "unit 68 crew",
                                            "unit 950"};
    EXPECT_EQ(units, expected);
    EXPECT_EQ(recorder.events[12], "end units 1");
    // Four of model 17, two guns and two crews.
    EXPECT_EQ(load.units, 8);
}
