// A building's doors and window slots: who gets in, who is refused, how doors and windows open and
// what a window may fire at.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Scene/DynamicObject.h"
#include "Rts/Mapa.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitNetwork.h"

namespace {

// AddChild takes the node over as a unique_ptr, so the helper returns ownership rather than a raw
// pointer.
std::unique_ptr<CDynamicObject> BuildingOccupancyLeaf(const char* name, const vector3<float>& at) {
    auto leaf = std::make_unique<CDynamicObject>();
    leaf->SetName(name);
    leaf->SetPosition(at);
    return leaf;
}

class BuildingOccupancyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The map is a single instance shared by the tests, so whatever an earlier one left is
        // dropped before the new grid is made. If the grid can't be made, the fatal assertion
        // keeps the test body from running.
        C_Mapa::GetInstancePtr()->Release();
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(32, 32));
        // The door looks towards -z, window 0 towards +z and window 1 towards +x. The distances,
        // angles and indices expected in the tests below are worked out from these three openings.
        building.AddDoor({5.5f, 0.0f, 4.6f}, {0.0f, 0.0f, -1.0f});
        building.AddWindow({5.5f, 2.0f, 6.0f}, {0.0f, 0.0f, 1.0f}, 2.0f);
        building.AddWindow({6.0f, 2.0f, 5.5f}, {1.0f, 0.0f, 0.0f}, 2.0f);
    }
    void TearDown() override { C_Mapa::GetInstancePtr()->Release(); }
    C_RTSBuilding building;
};

TEST_F(BuildingOccupancyTest, ArmedSoldiersTakeWindowsOthersWaitInsideUntilFull) {
    // Two windows give six places, three for each, and soldiers waiting inside use up the same
    // six.
    EXPECT_EQ(building.GetCapacity(), 6);
    // The fields are id, nation, armed and mortar. The first soldier in also sets the building's
    // nation, which is why soldier 4 of nation 5 is turned away below.
    EXPECT_EQ(building.RequestEntry({1, 2, true, false}), 0);
    EXPECT_EQ(building.GetOccupantNation(), 2);
    EXPECT_EQ(building.RequestEntry({2, 2, false, false}), BUILDING_SLOT_INSIDE);  // unarmed
    EXPECT_EQ(building.RequestEntry({3, 2, true, true}), BUILDING_SLOT_INSIDE);    // a mortar
    EXPECT_EQ(building.RequestEntry({4, 5, true, false}), BUILDING_SLOT_ATTACKER);  // another nation
    // The refused soldier used up no slot, so the next armed one gets window 1.
    EXPECT_EQ(building.RequestEntry({5, 2, true, false}), 1);
    // With both windows taken, armed soldiers wait inside too. Soldiers 1 and 5 at the windows
    // plus 2, 3, 6 and 7 inside make six.
    EXPECT_EQ(building.RequestEntry({6, 2, true, false}), BUILDING_SLOT_INSIDE);
    EXPECT_EQ(building.RequestEntry({7, 2, true, false}), BUILDING_SLOT_INSIDE);
    EXPECT_EQ(building.RequestEntry({8, 2, true, false}), BUILDING_SLOT_NONE);  // the seventh
    EXPECT_EQ(building.GetFreeSlots(), 0);
    // Leaving twice, or from a slot he does not hold, counts once.
    building.LeaveBuilding(0, 1);
    building.LeaveBuilding(0, 1);
    building.LeaveBuilding(1, 2);
    // Only the first call counts, so 6 becomes 5. Soldier 1 has already left by the second, and in
    // the third window 1 belongs to soldier 5, not to soldier 2.
    EXPECT_EQ(building.GetOccupantCount(), 5);
    const std::pair<int, int> leaving[] = {{BUILDING_SLOT_INSIDE, 2}, {BUILDING_SLOT_INSIDE, 3}, {1, 5},
                                           {BUILDING_SLOT_INSIDE, 6}, {BUILDING_SLOT_INSIDE, 7}};
    for (const auto& [slot, id] : leaving) building.LeaveBuilding(slot, id);
    EXPECT_EQ(building.GetOccupantCount(), 0);
    // The last one out clears the nation to -1.
    EXPECT_EQ(building.GetOccupantNation(), -1);
}

TEST_F(BuildingOccupancyTest, DoorsOpenWithinTheirBandAndWindowsWithABodyStayOpen) {
    EXPECT_FALSE(building.IsDoorOpen(0));
    // A step returns true once the leaf is at its limit. After 0.5 the door is still short of a
    // quarter of pi; the second step would make 1.0 and is cut back to 0.7853982.
    EXPECT_FALSE(building.OpenDoorStep(0, 0.5f));
    EXPECT_TRUE(building.OpenDoorStep(0, 0.5f));
    EXPECT_FLOAT_EQ(building.GetDoor(0)->angle, 0.7853982f);
    EXPECT_TRUE(building.CloseDoorStep(0, 1.0f));
    EXPECT_FALSE(building.IsDoorOpen(0));
    // An index without a door answers closed.
    EXPECT_FALSE(building.IsDoorOpen(5));
    EXPECT_TRUE(building.OpenWindowStep(0, 1.0f));
    building.SetSlotBody(0, 9);
    // The body in slot 0 blocks the closing, yet the step still reports that it is finished, so a
    // caller that repeats it until true doesn't wait forever. The angle stays fully open.
    EXPECT_TRUE(building.CloseWindowStep(0, 0.1f));
    EXPECT_FLOAT_EQ(building.GetWindow(0)->angle, 0.7853982f);
    EXPECT_EQ(building.GetSlotBody(0), 9);
    EXPECT_EQ(building.GetSlotBody(-2), -1);
}

TEST_F(BuildingOccupancyTest, AWindowFiresAheadButNeverStraightDown) {
    // Window 0 is at z 6, so this target lies 14 units straight ahead at the same height.
    EXPECT_TRUE(building.IsInWindowFireArc(0, {5.5f, 2.0f, 20.0f}));
    // Only 0.5 ahead but 7 below: too steep, although it is on the window's open side.
    EXPECT_FALSE(building.IsInWindowFireArc(0, {5.5f, -5.0f, 6.5f}));
    EXPECT_FALSE(building.IsInWindowFireArc(0, {5.5f, 2.0f, 1.0f}));
    // A soldier waiting inside has no window, so even the target accepted above is refused.
    EXPECT_FALSE(building.IsInWindowFireArc(BUILDING_SLOT_INSIDE, {5.5f, 2.0f, 20.0f}));
    building.SetOpeningsClosed(true);
    EXPECT_FALSE(building.IsInWindowFireArc(0, {5.5f, 2.0f, 20.0f}));
}

TEST_F(BuildingOccupancyTest, WalkingTimesAndStandPoints) {
    EXPECT_FLOAT_EQ(building.GetDoorToWindowDistance(0, BUILDING_SLOT_INSIDE), 2.0f);
    // From the door to window 0 the offsets are 0, 2 and 1.4, so d is about 2.44 and the expected
    // value about 1.72.
    const float d = std::sqrt(0.0f + 4.0f + 1.4f * 1.4f);
    EXPECT_FLOAT_EQ(building.GetDoorToWindowDistance(0, 0), (d + 1.0f) * 0.5f);
    const vector3<float> p = building.GetWindowStandPoint(0, 0.5f);
    // The stand point is 0.5 behind the window, against its direction: 6.0 - 0.5 = 5.5.
    EXPECT_FLOAT_EQ(p.z, 5.5f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
}

TEST_F(BuildingOccupancyTest, DoorsAndWindowsComeFromTheModelsDummies) {
    CDynamicObject model;
    model.SetName("building");
    model.AddChild(BuildingOccupancyLeaf("PuertaIzq00", {4.0f, 0.0f, 3.0f}));
    model.AddChild(BuildingOccupancyLeaf("PuertaDch00", {5.0f, 0.0f, 3.0f}));
    model.AddChild(BuildingOccupancyLeaf("PuertaDch02", {8.0f, 0.0f, 3.0f}));
    model.AddChild(BuildingOccupancyLeaf("VentanaIzq03", {4.0f, 3.0f, 7.0f}));
    model.AddChild(BuildingOccupancyLeaf("VentanaDch03", {5.0f, 3.0f, 7.0f}));
    C_RTSBuilding house;
    house.BuildOpeningsFrom(&model);
    // Leaves are paired by the number in their names. Pair 00 makes one door midway between 4 and
    // 5, and the lone right leaf 02 makes another.
    ASSERT_EQ(house.GetDoorCount(), 2);
    EXPECT_FLOAT_EQ(house.GetDoor(0)->point.x, 4.5f);
    EXPECT_FLOAT_EQ(house.GetDoor(0)->point.z, 3.0f);
    // Numbers needn't start at 0 or be contiguous: pair 03 becomes window 0, as wide as the
    // distance between its leaves.
    ASSERT_EQ(house.GetWindowCount(), 1);
    EXPECT_FLOAT_EQ(house.GetWindow(0)->position.x, 4.5f);
    EXPECT_FLOAT_EQ(house.GetWindow(0)->width, 1.0f);
    // Window leaves face inwards: the slot looks the other way.
    EXPECT_FLOAT_EQ(house.GetWindow(0)->direction.z, -1.0f);
    EXPECT_EQ(house.GetCapacity(), 3);
}

TEST_F(BuildingOccupancyTest, TheNearestDoorWithAFreeCellInFrontServes) {
    building.AddDoor({5.5f, 0.0f, 20.0f}, {0.0f, 0.0f, 1.0f});
    vector3<float> point;
    int x = -1, z = -1;
    // From z 25 the new door is 5 away and the fixture's about 20, so index 1 wins; from z 1 the
    // order is reversed.
    EXPECT_EQ(building.GetDoorToEnter({5.5f, 0.0f, 25.0f}, nullptr, &x, &z, &point, nullptr), 1);
    EXPECT_EQ(z, 20);
    EXPECT_EQ(building.GetDoorToEnter({5.5f, 0.0f, 1.0f}, nullptr, &x, &z, &point, nullptr), 0);
    vector3<float> exit, normal;
    EXPECT_EQ(building.GetDoorToExit({5.5f, 0.0f, 30.0f}, &exit, &point, &normal), 1);
    EXPECT_FLOAT_EQ(exit.z, 20.5f);
    C_RTSBuilding doorless;
    // Without doors the result is -1, so the caller must check it before using the points.
    EXPECT_EQ(doorless.GetDoorToExit({1.0f, 0.0f, 1.0f}, &exit, &point, &normal), -1);
}


// Records the camouflage requests instead of sending them.
class CamouflageNet : public IRTSUnitNetwork {
public:
    bool IsNetworkGame() const override { return network; }
    bool IsServer() const override { return server; }
    void SendBuildingCamouflage(int buildingId, bool on) override { sent.emplace_back(buildingId, on); }
    // With both flags false the net stands for single play.
    bool network = false;
    bool server = false;
    std::vector<std::pair<int, bool>> sent;
};

TEST_F(BuildingOccupancyTest, ACamouflageAskedOnANetworkClientGoesToTheServerAndTheServerTellsTheClients) {
    struct Case {
        const char* name;
        bool network, server, notify;
        bool camouflaged;  // afterwards, here
        bool sent;
    };
    // The rows follow two rules. The state changes here unless a client is asking (notify true),
    // and a message goes out from a server in either case or from a client that asks.
    const Case cases[] = {
        {"single play", false, false, true, true, false},
        {"client, the player asks", true, false, true, false, true},
        {"client, the server's answer", true, false, false, true, false},
        {"server, its player asks", true, true, true, true, true},
        {"server, a client's request", true, true, false, true, true},
    };
    for (const Case& c : cases) {
        C_RTSBuilding fresh;
        CamouflageNet net;
        net.network = c.network;
        net.server = c.server;
        RTSUnitNetwork::SetNetwork(&net);
        fresh.SetCamouflaged(true, c.notify);
        // The net is a local object, so it is unhooked before the fatal assertion below can leave
        // the test and destroy it while still registered.
        RTSUnitNetwork::SetNetwork(nullptr);
        EXPECT_EQ(fresh.IsCamouflaged(), c.camouflaged) << c.name;
        ASSERT_EQ(net.sent.size(), c.sent ? 1u : 0u) << c.name;
        if (c.sent) {
            EXPECT_EQ(net.sent[0], std::make_pair(fresh.GetId(), true)) << c.name;
        }
    }
}

TEST_F(BuildingOccupancyTest, ACamouflageMessageForNoBuildingIsRefused) {
    CamouflageNet net;
    net.network = true;
    RTSUnitNetwork::SetNetwork(&net);
    // Neither an unknown id nor -1 finds a building; both calls return false and pass nothing on.
    EXPECT_FALSE(RTSUnitNetwork::ReceiveBuildingCamouflage({true, -1}, 12345, true));
    EXPECT_FALSE(RTSUnitNetwork::ReceiveBuildingCamouflage({true, -1}, -1, false));
    RTSUnitNetwork::SetNetwork(nullptr);
    EXPECT_TRUE(net.sent.empty());
}

}  // namespace
