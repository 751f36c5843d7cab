// The battle object root (blink, interactions, identity) and the scenario object base (placing,
// turning, destroying), with trees and the landscape's decoration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ObjectManagerTestSupport.h"
#include "Rts/BattleObjectsFile.h"
#include "Rts/Building.h"
#include "Rts/LandscapeObjects.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/Trees.h"

namespace {

using objmantest::ObjectManagerFixture;

// A scenario object that records the footprint calls.
class BaseScoProbe : public C_RTSBaseScenarioObject {
public:
    // The scenario-element type is a neutral choice: the probe stands for no building or tree, so
    // what the tests see comes from the shared base class.
    BaseScoProbe() : C_RTSBaseScenarioObject(SCO_TYPE_SCENARIO_ELEMENT) {}
    // Notes the flag first and then forwards to the base, so a test can check both the sequence of
    // calls and the map cells that the base really changes.
    void SetFootprint(bool add) override {
        calls.push_back(add);
        C_RTSBaseScenarioObject::SetFootprint(add);
    }
    // One entry per call in call order, true for laying the footprint and false for clearing it. A
    // move therefore reads {false, true}.
    std::vector<bool> calls;
};

// Helpers for the blink and placement tests. The tree and landscape fixtures further down derive
// from this one and so share its manager and map.
class ScenarioObjectBaseTest : public ObjectManagerFixture {
protected:
    // Compares four consecutive floats with an absolute tolerance of 1e-5, since blink colours are
    // interpolated and need not be bit-exact. The pointer must lead to at least four floats.
    static bool ColourIs(const float* c, float r, float g, float b, float a) {
        return std::fabs(c[0] - r) < 1e-5f && std::fabs(c[1] - g) < 1e-5f && std::fabs(c[2] - b) < 1e-5f &&
               std::fabs(c[3] - a) < 1e-5f;
    }
    // Counts the matches instead of stopping at the first, so an object entered twice is noticed:
    // the expectation fails and the function returns false, because 2 is not 1.
    bool IsInBlinkSet(const CRTSBaseObject* o) const {
        int n = 0;
        for (const CRTSBaseObject* b : manager->GetBlinkingObjects()) n += b == o ? 1 : 0;
        EXPECT_LE(n, 1);
        return n == 1;
    }
};

// Peak colour of the test blinks. Against the default of four ones, red climbs from 1 to 8 and
// alpha from 1 to 4, while green and blue stay level.
constexpr float kBaseBlinkColour[4] = {8.0f, 1.0f, 1.0f, 4.0f};

// Samples the ramp at fixed times through the calls that take the clock as an argument, so the
// result does not hang on real time.
TEST_F(ScenarioObjectBaseTest, ABlinkPulsesFromTheDefaultColourToItsOwnAndBack) {
    // Duration 2 s from real time 10000: default, halfway, blink colour, halfway, then over.
    struct Case {
        std::uint32_t now;
        bool running;
        float r, g, b, a;
    };
    // At 10500, 500 of 2000 ms have passed, which is half of the rising half: red is 1 + 7 * 0.5 =
    // 4.5 and alpha 1 + 3 * 0.5 = 2.5. The end is inclusive: 12000 still counts as running, 12001
    // does not.
    const Case cases[] = {
        {10000, true, 1.0f, 1.0f, 1.0f, 1.0f},   // 0
        {10500, true, 4.5f, 1.0f, 1.0f, 2.5f},   // 1/4
        {11000, true, 8.0f, 1.0f, 1.0f, 4.0f},   // 1/2
        {11500, true, 4.5f, 1.0f, 1.0f, 2.5f},   // 3/4
        {12000, true, 1.0f, 1.0f, 1.0f, 1.0f},   // the end itself
        {12001, false, 1.0f, 1.0f, 1.0f, 1.0f},  // past it
    };
    for (const Case& c : cases) {
        // A new object per case, so a blink that ended in one row cannot colour the next.
        BaseScoProbe object;
        object.StartBlinkAt(10000, kBaseBlinkColour);
        ASSERT_TRUE(IsInBlinkSet(&object));
        // The clock is in milliseconds but the duration is in seconds: 2.0f here means 2000 ticks
        // of the first argument.
        EXPECT_EQ(object.UpdateBlinkAt(c.now, 2.0f), c.running) << c.now;
        EXPECT_TRUE(ColourIs(object.GetCurrentColour(), c.r, c.g, c.b, c.a)) << c.now;
        // The return value, the manager's set and IsBlinking have to agree; an ended blink left in
        // the set would go on being stepped by the manager.
        EXPECT_EQ(IsInBlinkSet(&object), c.running) << c.now;
        EXPECT_EQ(object.IsBlinking(), c.running) << c.now;
    }
}

// Follows the blink colour from the object into its drawn model, which the probe tests cannot show
// because a probe has no model.
TEST_F(ScenarioObjectBaseTest, TheModelIsDrawnWithTheBlinkColourUntilItEnds) {
    // The model file and the master record for model 1 are set up before the object that is built
    // from them.
    WriteModel(modelmasters::BuildingFile(1, "", 0), "farmhouse", {-3, 0, -3}, {3, 4, 3});
    manager->NewBuildingMasterRecord(1);
    T_NewScenarioObjectInfo info;
    info.model = 1;
    info.type = SCO_TYPE_BUILDING;
    info.values.position = {20.0f, 0.0f, 20.0f};
    // The returned id is 0 because this is the first building; the lookup below uses that id
    // together with the type.
    ASSERT_EQ(manager->NewScenarioObject(info), 0);
    CRTSBaseObject* house = manager->GetScenarioObject(0, SCO_TYPE_BUILDING);
    ASSERT_NE(house, nullptr);
    CDynamicObject* model = house->GetModel();
    ASSERT_NE(model, nullptr);
    house->StartBlinkAt(0, kBaseBlinkColour);
    // 1000 of 2000 ms is the midpoint, so the peak colour is expected unmixed.
    house->UpdateBlinkAt(1000, 2.0f);
    EXPECT_TRUE(ColourIs(model->GetColour(), 8.0f, 1.0f, 1.0f, 4.0f));
    // Guards the GetChild(0) below. The child is checked as well because a colour set on the
    // parent alone would leave the other parts of the model unchanged.
    ASSERT_GT(model->GetChildCount(), 0u);
    EXPECT_TRUE(ColourIs(model->GetChild(0)->GetColour(), 8.0f, 1.0f, 1.0f, 4.0f));
    // 2500 ms lies past the 2000 ms duration. This step has to paint the model back to the
    // default, or the house would keep the last blink colour.
    house->UpdateBlinkAt(2500, 2.0f);
    EXPECT_TRUE(ColourIs(model->GetColour(), 1.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(ScenarioObjectBaseTest, ABlinkRestartsAndEndsOnABackwardClockOrNoDuration) {
    BaseScoProbe object;
    object.StartBlinkAt(1000, kBaseBlinkColour);
    const float second[4] = {4.0f, 4.0f, 4.0f, 4.0f};
    // Starting again while the blink runs replaces start time and colour but must not add a second
    // entry to the set.
    object.StartBlinkAt(3000, second);
    EXPECT_EQ(manager->GetBlinkingObjects().size(), 1u) << "in the set once";
    EXPECT_EQ(object.GetBlinkStart(), 3000u);
    // 4000 is 1000 ms after the second start, the midpoint. Measured from the first start it would
    // be 3000 ms, past the end, so this also proves that the old start is gone.
    EXPECT_TRUE(object.UpdateBlinkAt(4000, 2.0f));
    EXPECT_TRUE(ColourIs(object.GetCurrentColour(), 4.0f, 4.0f, 4.0f, 4.0f)) << "the new colour at the middle";

    // A clock behind the start: the unsigned difference is huge.
    object.StartBlinkAt(5000, kBaseBlinkColour);
    // 4999 - 5000 wraps to 4294967295 ms in unsigned arithmetic, far beyond 2 s, so the blink ends
    // instead of running on with a negative time.
    EXPECT_FALSE(object.UpdateBlinkAt(4999, 2.0f));
    EXPECT_FALSE(IsInBlinkSet(&object));
    // Across the wrap of the 32-bit clock the difference stays right.
    object.StartBlinkAt(0xFFFFFC18u, kBaseBlinkColour);  // 1000 ms before the wrap
    // 0 - 0xFFFFFC18 is 1000 modulo 2^32, again the midpoint, so the peak colour follows. A
    // comparison of now with start would take this for a clock running backwards.
    EXPECT_TRUE(object.UpdateBlinkAt(0u, 2.0f));
    EXPECT_TRUE(ColourIs(object.GetCurrentColour(), 8.0f, 1.0f, 1.0f, 4.0f));
    // No duration ends the blink at once.
    for (float duration : {0.0f, -1.0f, std::nanf("")}) {
        object.StartBlinkAt(100, kBaseBlinkColour);
        // Now equals the start, so no time has passed and the duration alone decides. NaN is in
        // the list because every ordered comparison with it is false; a check for "duration <= 0"
        // by itself would let it through.
        EXPECT_FALSE(object.UpdateBlinkAt(100, duration)) << duration;
        EXPECT_TRUE(ColourIs(object.GetCurrentColour(), 1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_FALSE(IsInBlinkSet(&object));
    }
}

TEST_F(ScenarioObjectBaseTest, TheManagerStepsBlinksWithTheConstantAndForgetsDeletedObjects) {
    // With a duration of 0 the blink ends at the first step whatever the clock says, so StartBlink
    // can use its own time here.
    manager->GetConstants().Set("BLINK_SPEED", 0.0f);
    BaseScoProbe ended;
    ended.StartBlink(8.0f, 1.0f, 1.0f, 4.0f);
    manager->Control(16);
    EXPECT_FALSE(IsInBlinkSet(&ended)) << "BLINK_SPEED 0 ends the blink in the frame's step";
    {
        // The inner scope destroys the object while it still blinks. The set holds plain pointers,
        // so the destruction has to take the entry out or the next step would read a dead object.
        BaseScoProbe gone;
        gone.StartBlinkAt(0, kBaseBlinkColour);
        EXPECT_TRUE(IsInBlinkSet(&gone));
    }
    EXPECT_TRUE(manager->GetBlinkingObjects().empty()) << "a deleted object leaves the set";
    BaseScoProbe kept;
    kept.StartBlinkAt(0, kBaseBlinkColour);
    // The probe lives on the stack and was not created by the manager, yet the reset stops its
    // blink too: both the set and the object's own state are cleared.
    manager->Reset();
    EXPECT_TRUE(manager->GetBlinkingObjects().empty());
    EXPECT_FALSE(kept.IsBlinking());
    // Drops the BLINK_SPEED of 0 set at the top, so that it does not outlast this test.
    manager->GetConstants().Reset();
}

TEST_F(ScenarioObjectBaseTest, InteractionsOfAnObjectGoTogetherAndTheOthersKeepTheirOrder) {
    // The target is never a starter in the cases below, which makes it the object without a match.
    BaseScoProbe target, a, b;
    struct Case {
        std::vector<CRTSBaseObject*> starters;
        CRTSBaseObject* removed;
        std::vector<CRTSBaseObject*> left;
    };
    // The second row has matches at the front, in the middle and at the end, so a removal that
    // skips an element after erasing would leave one behind. A null argument matches no record.
    const Case cases[] = {
        {{&a, &b}, &target, {&a, &b}},      // no match: unchanged
        {{&a, &b, &a, &b, &a}, &a, {&b, &b}},  // every match goes
        {{}, &a, {}},
        {{&a}, nullptr, {&a}},
    };
    for (const Case& c : cases) {
        BaseScoProbe object;
        std::uint32_t t = 0;
        // The start times count up from 0 in the order of adding; only the object pointer should
        // matter for the removal.
        for (CRTSBaseObject* s : c.starters) object.AddInteraction(UnitInteraction(3, s, t++, 1.0f, 2.0f));
        object.RemoveInteractionsWith(c.removed);
        ASSERT_EQ(object.GetInteractions().size(), c.left.size());
        // Comparing index by index checks the order of the remaining records, not just their
        // number.
        for (std::size_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(object.GetInteractions()[i].object, c.left[i]);
    }
    // Distinct numbers in each argument, so that two swapped constructor parameters would show.
    const UnitInteraction record(5, &a, 77, 1.5f, 2.5f);
    EXPECT_EQ(record.kind, 5);
    EXPECT_EQ(record.startTime, 77u);
    EXPECT_FLOAT_EQ(record.value, 1.5f);
    EXPECT_FLOAT_EQ(record.value2, 2.5f);
    EXPECT_EQ(UnitInteraction{}.kind, INTER_TYPE_NONE);
}

// Covers identity and the values an object has before any Init.
TEST_F(ScenarioObjectBaseTest, AnObjectIsOnlyItself) {
    BaseScoProbe a, b;
    EXPECT_FALSE(a.IsSameObject(nullptr));
    EXPECT_TRUE(a.IsSameObject(&a));
    EXPECT_FALSE(a.IsSameObject(&b));
    // -1 stands for no nation; 0 is a valid id, as the armies in other tests show.
    EXPECT_EQ(a.GetNationId(), -1);
    EXPECT_EQ(a.GetLife(), 0.0f) << "life comes with the creation";
    // The description is null until the first line is added, so a reader has to test the pointer
    // before using it.
    EXPECT_EQ(a.GetDescription(), nullptr);
    a.AddDescriptionLine("Granja");
    ASSERT_NE(a.GetDescription(), nullptr);
    EXPECT_EQ(a.GetDescription()->front(), "Granja");
}

TEST_F(ScenarioObjectBaseTest, TheFirstPlacementClearsNoFootprintAndLaterOnesMoveIt) {
    BaseScoProbe object;
    // Init itself lays no footprint: the list of calls holds a single entry after the SetPosition
    // that follows. GetLife then answers 100 although the last argument given here is 50.
    ASSERT_TRUE(object.Init(4, 0, vector3<float>{}, 0.0f, 50.0f));
    EXPECT_EQ(object.GetLife(), 100.0f);
    // 10.2 and 20.9 fall into cell (10, 20): the fraction is cut off, not rounded, or z would give
    // 21.
    object.SetPosition({10.2f, 3.0f, 20.9f}, true, false);
    EXPECT_EQ(object.calls, (std::vector<bool>{true}));
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetCell(10, 20)->HasObject(&object));
    object.SetPosition({30.0f, 3.0f, 30.0f}, true, false);
    // The order matters: the old footprint is cleared before the new one is laid, and the cells
    // checked below show that the clearing reached the old position, not the new one.
    EXPECT_EQ(object.calls, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(C_Mapa::GetInstancePtr()->GetCell(10, 20)->HasObject(&object));
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetCell(30, 30)->HasObject(&object));
    // SetPos leaves the footprint alone; Translate in a battle moves it.
    object.calls.clear();
    object.SetPos({31.0f, 3.0f, 30.0f}, false);
    EXPECT_TRUE(object.calls.empty());
    // From x = 31, where SetPos left the object, to 32. Translate clears and lays the footprint
    // like SetPosition.
    object.Translate({1.0f, 0.0f, 0.0f}, false);
    EXPECT_EQ(object.calls, (std::vector<bool>{false, true}));
    EXPECT_FLOAT_EQ(object.GetPositionVector().x, 32.0f);
    // Destroyed once: the footprint is cleared once.
    object.calls.clear();
    object.Destroy();
    // The second call must do nothing; a repeated clearing would add another false to the list.
    object.Destroy();
    EXPECT_EQ(object.calls, (std::vector<bool>{false}));
    EXPECT_TRUE(object.IsDestroyed());
    EXPECT_EQ(object.GetLife(), 0.0f);
    EXPECT_TRUE(object.ReleaseModel()) << "also without a model";
}

TEST_F(ScenarioObjectBaseTest, HeightAndCellFollowTheFlags) {
    BaseScoProbe object;
    ASSERT_TRUE(object.Init(0, 0, vector3<float>{}, 0.0f, 100.0f));
    // The ground is sampled at the same x and z as the placement, so the test does not depend on
    // the shape of the terrain.
    const float ground = C_Mapa::GetInstancePtr()->GetTerrainHeight(10.2f, 20.9f);
    // 7 units above the ground are asked for, but without the keep-height flag the terrain's
    // height replaces them.
    object.SetPosition({10.2f, ground + 7.0f, 20.9f}, false, true);
    EXPECT_FLOAT_EQ(object.GetPositionVector().y, ground) << "on the terrain";
    EXPECT_TRUE(object.SetKeepHeight(true));
    object.SetPosition({10.2f, ground + 7.0f, 20.9f}, false, true);
    EXPECT_FLOAT_EQ(object.GetPositionVector().y, ground + 7.0f) << "keeps the height given";
    object.SetSnapToCell(true);
    // Snapping moves the object to the middle of its cell: 10.2 becomes 10 + 0.5 and 20.9 becomes
    // 20 + 0.5.
    object.SetPosition({10.2f, 1.0f, 20.9f}, false, false);
    EXPECT_FLOAT_EQ(object.GetPositionVector().x, 10.5f);
    EXPECT_FLOAT_EQ(object.GetPositionVector().z, 20.5f);
    EXPECT_EQ(object.GetCellX(), 10);
    EXPECT_EQ(object.GetCellZ(), 20);
    object.SetYaw(0.5f);
    object.RotateY(0.25f);
    object.RotateX(0.25f);
    EXPECT_FLOAT_EQ(object.GetYaw(), 0.5f) << "relative turns leave the yaw";
    EXPECT_FLOAT_EQ(*object.GetRotationAngle(), 0.5f);
    // A turn of 0.5 about the y axis has sin(0.5 / 2) as the y part of its quaternion. The result
    // matches the yaw alone, so GetRotation leaves out the relative turns too.
    EXPECT_NEAR(object.GetRotation().y, std::sin(0.25f), 1e-6f);
}

// ---- Trees

class TreeTest : public ScenarioObjectBaseTest {
protected:
    // Creates a tree through the manager as the battle does. The id returned is the index into the
    // manager's tree list; a negative id means failure and becomes null, so callers assert before
    // using the result.
    C_RTSTree* PlantTree(int type, float x, float z) {
        T_NewScenarioObjectInfo info;
        info.model = type;
        info.type = SCO_TYPE_TREE;
        info.values.position = {x, 0.0f, z};
        const int id = manager->NewScenarioObject(info);
        return id < 0 ? nullptr : manager->GetTrees()[static_cast<std::size_t>(id)];
    }
    // Scans the whole grid rather than the neighbourhood, so a cell marked in the wrong place
    // changes the count as well.
    static int TreeCellsHolding(const CRTSBaseObject* tree) {
        int n = 0;
        C_Mapa* map = C_Mapa::GetInstancePtr();
        for (int x = 0; x < map->GetSizeX(); ++x)
            for (int z = 0; z < map->GetSizeZ(); ++z) n += map->GetCell(x, z)->HasObject(tree) ? 1 : 0;
        return n;
    }
};

TEST_F(TreeTest, ATreeBlocksTheThreeByThreeCellsAroundItsOwn) {
    // The fractions put the tree off the middle of cell (20, 30); the blocked square still has to
    // be aligned to whole cells.
    C_RTSTree* tree = PlantTree(3, 20.4f, 30.6f);
    ASSERT_NE(tree, nullptr);
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // Walks 5 x 5 cells: the inner nine must be blocked, and the ring around them must stay free.
    for (int x = 18; x <= 22; ++x)
        for (int z = 28; z <= 32; ++z) {
            const bool inside = std::abs(x - 20) <= 1 && std::abs(z - 30) <= 1;
            EXPECT_EQ(map->GetCell(x, z)->HasObject(tree), inside) << x << "," << z;
            EXPECT_EQ(map->GetCell(x, z)->IsBlocked(), inside) << x << "," << z;
        }
    EXPECT_EQ(map->GetCell(20, 30)->GetTree(), tree);
    // The border: only the cells inside the map.
    EXPECT_EQ(TreeCellsHolding(PlantTree(3, 0.5f, 0.5f)), 4);
    // Column 63 is the last one, so columns 62 and 63 remain, with three rows each: 6 cells.
    EXPECT_EQ(TreeCellsHolding(PlantTree(3, 63.5f, 10.5f)), 6);
}

TEST_F(TreeTest, BlastsLeaveTreesAloneAndTheyStopNoShots) {
    C_RTSTree* tree = PlantTree(3, 20.5f, 30.5f);
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->IsBlastDamageable());
    // The blast is centred on the tree itself, so distance cannot be the reason for the unchanged
    // life.
    tree->ApplyExplosion(tree->GetPositionVector(), 1000.0f, 0.5f, 10);
    EXPECT_EQ(tree->GetLife(), 100.0f);
    EXPECT_FALSE(tree->IsDestroyed());
    EXPECT_FALSE(tree->IsFireBlocker());
}

TEST_F(TreeTest, AWalkableTypeBlocksNothingExceptTheListedTypesOnTheMaps50To99) {
    struct Case {
        int type;
        int map;
        bool blocks;
    };
    // 50 and 99 are in the range, 0 and 100 outside it. Type 115 on map 60 shows that the map
    // alone is not enough: the type has to be listed too.
    const Case cases[] = {{116, 0, false}, {116, 50, true}, {131, 99, true}, {116, 100, false}, {115, 60, false}};
    for (const Case& c : cases) {
        // Clears the tree of the previous case, which stood on the same cells and could have left
        // them blocked.
        ResetBattleObjects();
        C_Mapa::GetInstancePtr()->SetMapNumber(c.map);
        // The type's master has to exist here, because the next line writes through GetTreeMaster
        // without a null check.
        ASSERT_TRUE(manager->SolicitarEscalaTreeMaster(c.type, 1.0f));
        manager->GetTreeMaster(c.type)->walkable = 1;
        // Planted after the map number and the walkable flag are set, since both decide the
        // footprint laid at this moment.
        C_RTSTree* tree = PlantTree(c.type, 20.5f, 20.5f);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(TreeCellsHolding(tree), c.blocks ? 9 : 0) << c.type << " on map " << c.map;
        EXPECT_EQ(C_Mapa::GetInstancePtr()->GetCell(20, 20)->IsBlocked(), c.blocks);
        // The exception for the listed types is worked out per tree; writing it into the shared
        // record would change later trees of the type on other maps.
        EXPECT_EQ(manager->GetTreeMaster(c.type)->walkable, 1) << "the type's record stays as it is";
    }
    // The map is a singleton, so the number of the last case would otherwise stay set.
    C_Mapa::GetInstancePtr()->SetMapNumber(0);
}

TEST_F(TreeTest, ATreeGoingUnblocksOnlyWhatItBlocked) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    map->GetCell(19, 19)->flags |= mapcell::kBlocked;  // steep ground, say
    C_RTSTree* first = PlantTree(3, 20.5f, 20.5f);
    // The first tree covers x 19 to 21 and the second x 20 to 22, both z 19 to 21. Column 19
    // belongs to the first alone; columns 20 and 21 are shared.
    C_RTSTree* second = PlantTree(3, 21.5f, 20.5f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Calls SetFootprint directly, so the tree leaves its cells without being destroyed.
    first->SetFootprint(false);
    EXPECT_TRUE(map->GetCell(19, 19)->IsBlocked()) << "blocked before the tree";
    EXPECT_FALSE(map->GetCell(19, 20)->IsBlocked());
    EXPECT_TRUE(map->GetCell(20, 20)->IsBlocked()) << "the second tree still stands there";
    EXPECT_FALSE(map->GetCell(20, 20)->HasObject(first));
}

// ---- The landscape

class LandscapeObjectsTest : public TreeTest {
protected:
    // The landscape manager is a singleton that the base fixture does not know of. It goes first,
    // while the map and the battle's manager are still up.
    void TearDown() override {
        CRTSLandscapeObjectManager::ReleaseInstance();
        TreeTest::TearDown();
    }
    static bool AnyCellHolds(const CRTSBaseObject* object) { return TreeCellsHolding(object) > 0; }
};

TEST_F(LandscapeObjectsTest, LandscapeObjectsTouchNoCellAndCountIdsPerList) {
    WriteModel(modelmasters::BuildingFile(1, "", 0), "farmhouse", {-3, 0, -3}, {3, 4, 3});
    manager->NewBuildingMasterRecord(1);
    CRTSLandscapeObjectManager* landscape = CRTSLandscapeObjectManager::GetInstancePtr();
    // Inside the grid too, on purpose: still no cell.
    EXPECT_EQ(landscape->NewScenarioObject(3, CRTSLandscapeObjectManager::KIND_TREE, {30.5f, 2.0f, 30.5f}, 0.3f, 1.0f), 0);
    EXPECT_EQ(landscape->NewScenarioObject(3, CRTSLandscapeObjectManager::KIND_TREE, {-40.0f, 2.0f, 5.0f}, 0.0f, 1.0f), 1);
    EXPECT_EQ(landscape->NewScenarioObject(1, CRTSLandscapeObjectManager::KIND_BUILDING, {31.0f, 9.0f, 31.0f}, 0.0f, 1.0f), 0);
    ASSERT_EQ(landscape->GetTrees().size(), 2u);
    ASSERT_EQ(landscape->GetBuildings().size(), 1u);
    const C_RTSTree* tree = landscape->GetTrees()[0];
    const C_RTSBuilding* building = landscape->GetBuildings()[0];
    EXPECT_FALSE(AnyCellHolds(tree));
    EXPECT_FALSE(AnyCellHolds(building));
    EXPECT_FALSE(C_Mapa::GetInstancePtr()->GetCell(30, 30)->IsBlocked());
    EXPECT_FLOAT_EQ(building->GetPositionVector().y, 9.0f) << "the position as given";
    EXPECT_EQ(building->GetNationId(), -1);
    EXPECT_EQ(building->GetLife(), 100.0f);
    EXPECT_EQ(ModelName(building), "farmhouse");
    EXPECT_TRUE(manager->GetBuildings().empty() && manager->GetTrees().empty()) << "not the battle's objects";

    // 7 is neither the tree nor the building kind. Such a request yields -1 and a log line, not an
    // abort, and so does a building model without a master.
    EXPECT_EQ(landscape->NewScenarioObject(1, 7, {31.0f, 9.0f, 31.0f}, 0.0f, 1.0f), -1);
    EXPECT_NE(LogText().find("Skipped landscape scenario object (or failed to create) [Model: 1]"), std::string::npos);
    EXPECT_EQ(landscape->NewScenarioObject(250, CRTSLandscapeObjectManager::KIND_BUILDING, {}, 0.0f, 1.0f), -1);
    EXPECT_NE(LogText().find("Failed to get master for landscape building [250]"), std::string::npos);

    landscape->SetObjectsVisible(false);
    EXPECT_FALSE(building->IsVisible());
    // The release empties the lists that tree and building were taken from, so neither pointer is
    // used after this line.
    landscape->ReleaseObjects();
    EXPECT_EQ(landscape->GetObjectCount(), 0u);
}

TEST_F(LandscapeObjectsTest, TheObjectsFileSendsWhatLiesOutsideTheGridToTheLandscape) {
    // One line object is reused: push_back stores a copy, and only x changes between the three
    // trees. 20.5 lies on the grid, -30 before its edge and 100 beyond it.
    T_ObjectGroups groups;
    T_ObjectLine line;
    line.kind = 1;
    line.type = 2;
    line.model = 3;
    line.x = 20.5f, line.z = 20.5f;
    groups.trees.push_back(line);
    line.x = -30.0f;
    groups.trees.push_back(line);
    line.x = 100.0f;
    groups.trees.push_back(line);
    const T_MapObjectsCount count = manager->CreateMapObjects(groups);
    // The two counts are separate: a tree handed to the landscape is not counted among the
    // battle's trees.
    EXPECT_EQ(count.trees, 1);
    EXPECT_EQ(count.landscape, 2);
    EXPECT_EQ(manager->GetTrees().size(), 1u);
    // Asked before GetInstancePtr, which could make the instance by itself and hide that
    // CreateMapObjects had not.
    ASSERT_TRUE(CRTSLandscapeObjectManager::IsCreated());
    EXPECT_EQ(CRTSLandscapeObjectManager::GetInstancePtr()->GetTrees().size(), 2u);
    // The battle's release takes them.
    manager->Reset();
    // The landscape manager itself outlives the reset; just its objects are gone.
    EXPECT_EQ(CRTSLandscapeObjectManager::GetInstancePtr()->GetObjectCount(), 0u);
}

}  // namespace
