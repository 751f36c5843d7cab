// A building set up on the battle map from its model's nodes: doors, windows and their shutters,
// chimneys given to the manager, the sails that turn, and the description lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/Building.h"
#include "Rts/ModelMasters.h"
#include "UnitOrdersTestSupport.h"

namespace {

std::unique_ptr<CDynamicObject> BuildingSetUpNode(const char* name, const vector3<float>& at) {
    auto node = std::make_unique<CDynamicObject>();
    node->SetName(name);
    node->SetPosition(at);
    return node;
}

class BuildingSetUpTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        const char texts[] = "TXT12500 = \"A house|nOf stone\"\nTXT12501 = \"A bunker\"\nTXT6509 = \"Soldiers: \"\n";
        // The length leaves out the terminating null. In the first text "|n" marks a line break,
        // which the description test expects as two separate lines.
        CTexto::GetInstancePtr()->LoadBuffer(texts, std::strlen(texts), "building set-up");
        master.SetName("Building0009");
        master.AddChild(BuildingSetUpNode("PuertaIzq00", {0.0f, 0.0f, -3.0f}));
        master.AddChild(BuildingSetUpNode("VentanaIzq00", {-0.5f, 2.0f, 3.0f}));
        master.AddChild(BuildingSetUpNode("VentanaDch00", {0.5f, 2.0f, 3.0f}));
        master.AddChild(BuildingSetUpNode("ContraVentanaIzq00", {-0.5f, 2.0f, 3.1f}));
        master.AddChild(BuildingSetUpNode("ContraVentanaDch00", {0.5f, 2.0f, 3.1f}));
        master.AddChild(BuildingSetUpNode("VentanaDch02", {3.0f, 2.0f, 0.0f}));
        master.AddChild(BuildingSetUpNode("Chimenea00", {1.0f, 6.0f, 0.0f}));
        master.AddChild(BuildingSetUpNode("Chimenea03", {-1.0f, 6.0f, 0.0f}));
        master.AddChild(BuildingSetUpNode("Aspas00", {0.0f, 8.0f, 3.5f}));
    }
    void TearDown() override {
        // The manager's list holds raw pointers to houses owned by the test body, which are
        // already destroyed here. It is emptied before the base class tears down, so nothing there
        // can follow them.
        manager->GetBuildings().clear();
        CTexto::GetInstancePtr()->Clear();
        UnitOrdersFixture::TearDown();
    }
    // The house of the master at (20.5, 20.5), set up as the manager's creation does.
    std::unique_ptr<C_RTSBuilding> Place(T_BuildingMaster* record) {
        auto house = std::make_unique<C_RTSBuilding>();
        house->SetMaster(record);
        T_ScenarioInitValues values;
        values.position = {20.5f, 0.0f, 20.5f};
        // This is EXPECT because gtest's fatal assertions need a function that returns void.
        EXPECT_TRUE(house->Init(-1, 9, values, &master));
        // The id is the house's index in the list, so it has to be taken before the push. The
        // house is registered before SetUpInBattle runs.
        house->SetId(static_cast<int>(manager->GetBuildings().size()));
        manager->GetBuildings().push_back(house.get());
        house->SetUpInBattle();
        return house;
    }

    CDynamicObject master;
    // The default record describes an ordinary house; the bunker test makes its own.
    T_BuildingMaster record;
};

TEST_F(BuildingSetUpTest, OpeningsShuttersChimneysAndSailsComeFromTheNodes) {
    std::unique_ptr<C_RTSBuilding> house = Place(&record);
    ASSERT_NE(house->GetModel(), nullptr);
    // A single left leaf is enough for a door.
    EXPECT_EQ(house->GetDoorCount(), 1);
    ASSERT_EQ(house->GetWindowCount(), 2);
    // The shutter is matched to the window by number: both pairs are 00.
    EXPECT_EQ(house->GetWindow(0)->shutterIndex, 0);
    EXPECT_TRUE(house->GetWindow(0)->shutters[0].IsPresent());
    EXPECT_TRUE(house->GetWindow(0)->leaves[1].IsPresent());
    // The lone right leaf of window 2 keeps its window; no shutter of that number.
    EXPECT_EQ(house->GetWindow(1)->shutterIndex, -1);
    EXPECT_FALSE(house->GetWindow(1)->leaves[0].IsPresent());
    EXPECT_EQ(house->GetCapacity(), 6);
    // Chimneys 00 and 03 both count; the gap in their numbers doesn't end the search.
    EXPECT_EQ(manager->GetChimneySmokes().size(), 2u);
    ASSERT_EQ(house->GetBladeCount(), 1);
    // 100 degrees a second for 900 ms turn the sails by 90 degrees about their axis.
    CDynamicObject* sails = house->GetModel()->FindChild("Aspas00");
    ASSERT_NE(sails, nullptr);
    house->RotateBlades(100.0f, 900);
    const _TQUATERNION q = sails->GetAffineParts().q;
    // A quaternion's w is the cosine of half the angle: 90 degrees gives cos(45), about 0.7071.
    // The absolute value is taken because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(q.w), std::cos(0.25f * 3.14159265f), 1e-4f);
    // A window opens its panes and shutters to their limits.
    int steps = 0;
    while (!house->OpenWindowStep(0, 0.1f) && steps < 100) ++steps;
    // The loop ends when a step reports completion, or after 100 steps so that a window which
    // never finishes fails here instead of hanging. Both angles must then be exactly at their
    // limits, whatever the last step of 0.1 would have added.
    EXPECT_FLOAT_EQ(house->GetWindow(0)->angle, buildingopenings::kLeafOpen);
    EXPECT_FLOAT_EQ(house->GetWindow(0)->shutterAngle, buildingopenings::kShutterOpen);
    // The model replaced, the leaves are gone with it.
    house->ReleaseLeaves();
    EXPECT_FALSE(house->GetWindow(0)->leaves[1].IsPresent());
    // The sails are dropped together with the leaves, so no blade is left pointing into the old
    // model.
    EXPECT_EQ(house->GetBladeCount(), 0);
}

TEST_F(BuildingSetUpTest, TheDescriptionCountsOccupantsAgainstTheCapacity) {
    std::unique_ptr<C_RTSBuilding> house = Place(&record);
    const std::vector<std::string>* lines = house->GetDescription();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(*lines, (std::vector<std::string>{"A house", "Of stone", "Soldiers: 0/6"}));
    ASSERT_EQ(house->RequestEntry({40, 1, true, false}), 0);
    // The description is fetched again after the entry, and its count must follow the occupants:
    // 0/6 becomes 1/6.
    EXPECT_EQ(house->GetDescription()->at(2), "Soldiers: 1/6");
    T_BuildingMaster bunker;
    bunker.isBunker = 1;
    std::unique_ptr<C_RTSBuilding> pillbox = Place(&bunker);
    // The same two windows hold two soldiers each in a bunker, 4 in all, against three each in a
    // house.
    EXPECT_EQ(pillbox->GetCapacity(), 4);
    EXPECT_EQ(pillbox->GetDescription()->at(0), "A bunker");
    // Without windows nobody gets in and nothing is described.
    CDynamicObject bare;
    bare.SetName("Building0010");
    C_RTSBuilding shed;
    T_ScenarioInitValues values;
    values.position = {40.5f, 0.0f, 40.5f};
    ASSERT_TRUE(shed.Init(-1, 10, values, &bare));
    shed.SetUpInBattle();
    EXPECT_EQ(shed.GetCapacity(), 0);
    // The null result means callers must test the pointer before reading lines.
    EXPECT_EQ(shed.GetDescription(), nullptr);
    // Even with no openings the shed still takes up cells on the map.
    EXPECT_FALSE(shed.GetCells().empty());
}

TEST_F(BuildingSetUpTest, EachBuildingDrawsItsOwnNumbersFromTheBattleSeed) {
    manager->SetBattleSeed(1234u);
    std::unique_ptr<C_RTSBuilding> a = Place(&record);
    // Both houses share master, record and position; the id is what Place makes different, so it
    // has to be enough to separate their numbers.
    std::unique_ptr<C_RTSBuilding> b = Place(&record);
    a->SeedRandomizer();
    b->SeedRandomizer();
    const std::uint32_t first = a->GetRandomizer().Mix();
    EXPECT_NE(first, b->GetRandomizer().Mix());
    // Seeding again restarts the sequence, so the first draw repeats even though b has drawn in
    // between.
    a->SeedRandomizer();
    EXPECT_EQ(a->GetRandomizer().Mix(), first);
}

}  // namespace
