// The model masters: quality letters and their fall-back, detail levels, vehicle placement kinds,
// bunkers, tree scales and the release.
#include <gtest/gtest.h>

#include "ObjectManagerTestSupport.h"

namespace {

using objmantest::ObjectManagerFixture;

class ModelMastersTest : public ObjectManagerFixture {};

// A file name is the number padded to four digits, then the variant, then the quality letter: 5,
// "sdest" and 'c' give building0005sdestc. A letter of 0 adds nothing, which is why qualities 0
// and 1 both lead to the plain file.
TEST_F(ModelMastersTest, FileNamesCarryTheQualityLetter) {
    EXPECT_EQ(modelmasters::BuildingFile(5, "", 'b'), "RTS\\Models\\Buildings\\building0005b.e3d");
    EXPECT_EQ(modelmasters::BuildingFile(5, "sdest", 'c'), "RTS\\Models\\Buildings\\building0005sdestc.e3d");
    EXPECT_EQ(modelmasters::UnitFile(105, "", 'c'), "RTS\\Models\\Units\\unit0105c.e3d");
    EXPECT_EQ(modelmasters::ElementFile(7, 0), "RTS\\Models\\Scenario Elements\\scnelm0007.e3d");
    EXPECT_EQ(modelmasters::SCODetailFile(0, 'b'), "RTS\\Textures\\Special Control Objects\\sco0000b.e3d");
    const struct {
        int quality;
        char letter;
    } letters[] = {{0, 0}, {1, 0}, {2, 'b'}, {3, 'c'}, {4, 'd'}};
    for (const auto& l : letters) EXPECT_EQ(modelmasters::QualityLetter(l.quality), l.letter) << l.quality;
}

// The same quality setting leads to different letters: buildings stop at 'b' where units go on to
// 'c'. The files carry different model names, so GetName shows which of them was read.
TEST_F(ModelMastersTest, QualityThreeReadsTheBFileOfABuildingAndTheCFileOfAUnit) {
    C_Config::GetInstancePtr()->MODEL_QUALITY = 3;
    WriteModel(modelmasters::BuildingFile(5, "", 0), "plain", {0, 0, 0}, {4, 3, 4});
    WriteModel(modelmasters::BuildingFile(5, "", 'b'), "quality-b", {0, 0, 0}, {4, 3, 4});
    WriteModel(modelmasters::BuildingFile(5, "", 'c'), "quality-c", {0, 0, 0}, {4, 3, 4});
    // The record has to exist before the load; LoadBuildingMaster fails without one.
    ASSERT_TRUE(manager->NewBuildingMasterRecord(5));
    ASSERT_TRUE(manager->LoadBuildingMaster(5));
    EXPECT_EQ(manager->GetBuildingMaster(5)->model->GetName(), "quality-b");

    AddUnit(105, 1, 1, 23);
    WriteModel(modelmasters::UnitFile(105, "", 'c'), "unit-c", {0, 0, 0}, {2, 2, 2});
    ASSERT_TRUE(manager->LoadUnitMaster(105));
    EXPECT_EQ(manager->GetUnitMaster(105)->model->GetName(), "unit-c");
    // The log must stay free of the fall-back warning for the two files that exist. Otherwise a
    // load that went through the plain file first could go unnoticed.
    EXPECT_EQ(LogText().find("'RTS\\Models\\Buildings\\building0005b.e3d' with model quality"), std::string::npos);
    EXPECT_EQ(LogText().find("unit0105c.e3d' with model quality"), std::string::npos);
    // The damaged variants that have no 'b' file fall back the same way.
    EXPECT_NE(LogText().find("'RTS\\Models\\Buildings\\building0005sdestb.e3d' with model quality"), std::string::npos);
}

// A missing quality file is not a failure: the load logs a warning, reads the plain file that
// AddUnit provided and still returns true. The message is compared word for word, so a change to
// its text has to be made here too.
TEST_F(ModelMastersTest, AMissingQualityFallsBackToThePlainFileWithTheWarning) {
    C_Config::GetInstancePtr()->MODEL_QUALITY = 3;
    AddUnit(105, 1, 1, 23);
    ASSERT_TRUE(manager->LoadUnitMaster(105));
    EXPECT_EQ(manager->GetUnitMaster(105)->model->GetName(), "unit105");
    EXPECT_NE(LogText().find("Warning : Error loading 'RTS\\Models\\Units\\unit0105c.e3d' with model quality MEDIUM or LOW"),
              std::string::npos)
        << LogText();
    // A second creation reads nothing again.
    EXPECT_TRUE(manager->LoadUnitMaster(105));
}

// The first two loads differ in one thing, the record made between them, so the second failure is
// about the missing file. The rest use numbers outside the tables, negative ones included: making
// a record gives null and loading gives false, with no table entry touched.
TEST_F(ModelMastersTest, MissingModelsRecordsOrNumbersOutsideTheTablesFail) {
    EXPECT_FALSE(manager->LoadBuildingMaster(5)) << "no record";
    ASSERT_TRUE(manager->NewBuildingMasterRecord(5));
    EXPECT_FALSE(manager->LoadBuildingMaster(5)) << "no file";
    EXPECT_EQ(manager->NewBuildingMasterRecord(300), nullptr);
    EXPECT_EQ(manager->NewBuildingMasterRecord(-1), nullptr);
    EXPECT_EQ(manager->NewScenarioElementMasterRecord(1000), nullptr);
    EXPECT_FALSE(manager->LoadUnitMaster(1000));
    EXPECT_FALSE(manager->LoadUnitMaster(-3));
    EXPECT_FALSE(manager->LoadSCOMaster(-1));
    EXPECT_FALSE(manager->LoadTreeMaster(150, 1.0f));
}

TEST_F(ModelMastersTest, DetailLevelsFollowTheBaseAndBunkersAreTenTimesBigger) {
    WriteModel(modelmasters::BuildingFile(4, "", 0), "bunker", {0, 0, 0}, {4, 3, 4});
    WriteModel(modelmasters::BuildingFile(4, "", 'b'), "bunker-b", {0, 0, 0}, {4, 3, 4});
    WriteModel(modelmasters::BuildingFile(4, "", 'd'), "bunker-d", {0, 0, 0}, {4, 3, 4});
    WriteModel(modelmasters::BuildingFile(4, "dest", 0), "ruin", {0, 0, 0}, {4, 1, 4});
    T_BuildingMaster* master = manager->NewBuildingMasterRecord(4);
    // Set before the load, because loading is what turns the flag into the size factor of 10.
    master->isBunker = 1;
    // Three levels come from the plain file plus 'b' and 'd'. No "sdest" file was written, and the
    // load succeeds all the same and leaves that model null: damaged variants are optional.
    ASSERT_TRUE(manager->LoadBuildingMaster(4));
    // Quality 0 tries 'a' to 'd'; missing letters are skipped.
    EXPECT_EQ(master->model->GetLODCount(), 3);
    EXPECT_FLOAT_EQ(master->sizeFactor, 10.0f);
    ASSERT_NE(master->destModel, nullptr);
    EXPECT_EQ(master->destModel->GetName(), "ruin");
    EXPECT_EQ(master->sdestModel, nullptr);
    // A viewer's family load makes every building plain size.
    manager->ReloadBuildingMasters(true);
    // The flag isBunker is still 1 here, so the argument of the reload outweighs it. The master
    // pointer taken before the reload stays usable.
    EXPECT_FLOAT_EQ(master->sizeFactor, 1.0f);
}

TEST_F(ModelMastersTest, VehiclePlacementKindsComeFromTheModelNodes) {
    // Tracks come before anchors: the second case has a track node and a single anchor, yet gets
    // kind 3 and no warning. Without tracks one anchor is enough for kind 4, but a missing partner
    // is reported. Four wheels make kind 1, while a single wheel falls to kind 0.
    const struct {
        const char* name;
        std::vector<std::string> nodes;
        int wheels;
        bool steering;
        int kind;
        bool warning;
    } cases[] = {
        {"tracks", {"Chasis", "IniCadIzq"}, 0, false, 2, false},
        {"tracks and steering wheels", {"Chasis", "IniCadIzq", "AnclaIzq"}, 4, true, 3, false},
        {"both anchors", {"AnclaIzq", "AnclaDch"}, 0, false, 4, false},
        {"one anchor", {"AnclaIzq"}, 0, false, 4, true},
        {"wheels", {"Chasis"}, 4, false, 1, false},
        {"one wheel", {"Chasis"}, 1, false, 0, false},
    };
    // The log grows over the whole test, so each case gets its own model number, 200 to 205; the
    // search for "Check model" with that number then cannot find an earlier case's warning.
    int model = 200;
    for (const auto& c : cases) {
        TF_RTSUnit* record = AddUnit(model, 2, 1, 23, c.nodes);
        // Wheels and steering come from the unit's record, not from the model nodes, and must be
        // filled in before the load works out the kind.
        record->nruedas = c.wheels;
        record->swRuedasdir = c.steering ? 1 : 0;
        ASSERT_TRUE(manager->LoadUnitMaster(model)) << c.name;
        EXPECT_EQ(manager->GetUnitMaster(model)->placementKind, c.kind) << c.name;
        const bool warned = LogText().find("Check model " + std::to_string(model)) != std::string::npos;
        EXPECT_EQ(warned, c.warning) << c.name;
        ++model;
    }
}

// The scale belongs to the master that trees of one model share, so a second scale would resize
// trees already standing. The second tree is still placed, with index 1, but the master stays at
// 1.0 and the log gets a warning.
TEST_F(ModelMastersTest, ATreeKeepsTheScaleOfTheFirstTreeWhileOneStands) {
    T_NewScenarioObjectInfo tree;
    tree.model = 3;
    tree.type = SCO_TYPE_TREE;
    tree.values.position = {10.5f, 0.0f, 10.5f};
    tree.scale = 1.0f;
    ASSERT_EQ(manager->NewScenarioObject(tree), 0);
    tree.scale = 2.0f;
    tree.values.position = {20.5f, 0.0f, 20.5f};
    ASSERT_EQ(manager->NewScenarioObject(tree), 1);
    EXPECT_FLOAT_EQ(manager->GetTreeMaster(3)->scale, 1.0f);
    EXPECT_NE(LogText().find("Warning: Trying to change tree scale with a locked master"), std::string::npos);
    // Once no tree of the type stands, the next one sets the scale.
    manager->RemoveScenarioObject(0, SCO_TYPE_TREE);
    manager->RemoveScenarioObject(1, SCO_TYPE_TREE);
    // The description still holds scale 2.0 and the place of the tree just removed. The index is
    // 2, not 0: numbers of removed trees are not handed out again here.
    ASSERT_EQ(manager->NewScenarioObject(tree), 2);
    EXPECT_FLOAT_EQ(manager->GetTreeMaster(3)->scale, 2.0f);
}

TEST_F(ModelMastersTest, ReleaseForgetsSharedModelsAndDeletesTheRest) {
    TF_RTSUnit* soldier = AddUnit(300, 3, 0, 0);
    (void)soldier;
    // Unit 311 gets no model file of its own and ends up with the one of unit 300, as the
    // comparison of the two pointers shows.
    AddUnit(311, 3, 0, 10, {}, false);
    T_NewUnitInfo info;
    info.armyId = 3;
    info.model = 311;
    info.position = {5.5f, 0.0f, 5.5f};
    ASSERT_GE(manager->NewUnit(info), 0);
    EXPECT_EQ(manager->GetUnitMaster(311)->model, manager->GetUnitMaster(300)->model);
    // Two records point to one model, so it may be deleted through one of them only; deleting
    // through both would free it twice. The records themselves outlive the reset, and both model
    // pointers must be null afterwards.
    manager->Reset();
    EXPECT_EQ(manager->GetUnitMaster(311)->model, nullptr);
    EXPECT_EQ(manager->GetUnitMaster(300)->model, nullptr);
}

}  // namespace
