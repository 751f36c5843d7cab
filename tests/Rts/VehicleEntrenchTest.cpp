// A vehicle digging in: the trench model by its length, digging and leaving over the trench's
// transition with the events and the armour, a missing trench model, a blocked place, and the
// network's say.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Win32/Win32.h"
#include "Rts/ScenarioElements.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/Trenches.h"
#include "Services/GameTimer.h"
#include "Rts/UnitNetwork.h"
#include "Rts/VehicleWeapons.h"
#include "VehicleWeaponsTestSupport.h"

namespace {

constexpr int kEntrenchTankModel = 150;

// Moved on by hand, so fades take an exact number of frames. It is a global because the time
// source is a plain function, which cannot reach the fixture's members.
DWORD g_entrenchNow = 5000;
DWORD EntrenchClock() { return g_entrenchNow; }

// Stands in for the network and keeps the orders sent. Clearing server turns the same recorder
// from the server's side to a client's.
class EntrenchNetworkRecorder : public IRTSUnitNetwork {
public:
    bool IsNetworkGame() const override { return true; }
    bool IsServer() const override { return server; }
    // Keeps the id, the order and the heading; the position and the float after it are dropped.
    void SendEntrench(int objectId, bool entrench, const vector3<float>&, float, float heading) override {
        sent.push_back({objectId, entrench, heading});
    }
    struct Sent {
        int id;
        bool entrench;
        float heading;
    };
    bool server = true;
    std::vector<Sent> sent;
};

class VehicleEntrenchTest : public vehicleweaponstest::VehicleWeaponsFixture {
protected:
    // The network, the time source and the timer are global, so they are put back for the next
    // test. The source goes first, as InitGameTimer is to start from the real clock again.
    void TearDown() override {
        RTSUnitNetwork::SetNetwork(nullptr);
        Platform::SetTimeSourceForTesting(nullptr);
        InitGameTimer();
        VehicleWeaponsFixture::TearDown();
    }
    // Battle frames of 100 ms on the battle clock the trench fades by.
    void EntrenchFrames(int frames) {
        // The clock moves first, then the timer reads it, then the battle runs, so each frame sees
        // its own 100 ms. Adding the whole time at once would skip the steps in between.
        for (int frame = 0; frame < frames; ++frame) {
            g_entrenchNow += 100;
            UpdateGameTimer();
            manager->Control(100);
        }
    }
    // The source must be in place before InitGameTimer, or the timer would start from real time
    // and the first step would be a jump.
    void EntrenchBattleClock() {
        Platform::SetTimeSourceForTesting(&EntrenchClock);
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
    }
    // The three trench models of the element table.
    void EntrenchWriteTrenches() {
        // Each model needs both its file and its master record. A test that leaves this call out
        // has no trench to dig.
        for (int model : {690, 691, 692}) {
            WriteModel(modelmasters::ElementFile(model, 0), "trench" + std::to_string(model), {-3, -1, -3}, {3, 0.5f, 3});
            manager->NewScenarioElementMasterRecord(model);
        }
    }
    // The length is set before placing because it picks the trench: the default of 5 gives model
    // 691.
    C_RTSVehicleUnit* EntrenchTank(float x, float z, float length = 5.0f) {
        MakeVehicleModel(kEntrenchTankModel, UNIT_TYPE_TANK, {}, {"Torreta"})->dimz = length;
        return PlaceVehicle(0, kEntrenchTankModel, x, z);
    }
    static std::vector<int> EntrenchEvents(const C_RTSBaseUnit* unit) { return SpineEventTypes(unit); }
    // Sees only the events the unit holds at this moment, so a test that runs frames has to ask
    // between them.
    static bool EntrenchHasEvent(const C_RTSBaseUnit* unit, int type) {
        const std::vector<int> events = SpineEventTypes(unit);
        return std::find(events.begin(), events.end(), type) != events.end();
    }
};

// The rows lie on and just beside the limits: below 5 gives 690, from 5 up to but not including 7
// gives 691, and from 7 on 692.
TEST_F(VehicleEntrenchTest, TheTrenchModelFollowsTheVehiclesLength) {
    const struct {
        float dimz;
        int model;
    } cases[] = {{4.9f, 690}, {5.0f, 691}, {6.99f, 691}, {7.0f, 692}, {12.0f, 692}};
    for (const auto& c : cases) EXPECT_EQ(C_RTSVehicleUnit::TrenchModelFor(c.dimz), c.model) << c.dimz;
}

// Walks through the states in order: 1 while digging, 0 when dug in, 2 while leaving and 3 without
// a trench. Zero therefore does not mean "not entrenched".
TEST_F(VehicleEntrenchTest, AVehicleDigsInRaisesItsArmourAndLeavesItsTrenchAgain) {
    EntrenchWriteTrenches();
    EntrenchBattleClock();
    C_RTSVehicleUnit* tank = EntrenchTank(30.5f, 30.5f, 5.0f);
    ASSERT_NE(tank, nullptr);
    const float armour = tank->GetArmour();
    ASSERT_TRUE(tank->EntrenchMP(0.5f));
    EXPECT_TRUE(tank->IsEntrenched());
    EXPECT_EQ(tank->GetEntrenchState(), 1);
    ASSERT_NE(tank->GetTrench(), nullptr);
    EXPECT_EQ(static_cast<C_RTSBaseScenarioObject*>(tank->GetTrench())->GetModelNumber(), 691);
    EXPECT_EQ(tank->GetTrench()->GetTrenchOwner(), tank);
    EXPECT_TRUE(EntrenchHasEvent(tank, AI::Event::ENTRENCHED));
    EXPECT_GT(tank->GetArmour(), armour) << "the trench shelters from the start of the digging";

    // GetTrench returns a base object; the cast is needed to reach the trench's own state and its
    // model. It already counts as dug while it is still fading in.
    const auto* trench = dynamic_cast<const CRTSTrench*>(tank->GetTrench());
    ASSERT_NE(trench, nullptr);
    EXPECT_TRUE(trench->IsDug());
    // 140 frames of 100 ms are 14000 of the 15000 ms, so the opacity stands at about 0.933.
    EntrenchFrames(140);
    EXPECT_EQ(tank->GetEntrenchState(), 1) << "still digging after 14 seconds";
    EXPECT_NEAR(trench->GetModel()->GetOpacity(), 14000.0f / 15000.0f, 1e-3f);
    // Brings the total to 16 seconds, one past the end, where the opacity must stop at 1.
    EntrenchFrames(20);
    EXPECT_EQ(tank->GetEntrenchState(), 0) << "dug in after 15 seconds";
    EXPECT_FLOAT_EQ(trench->GetModel()->GetOpacity(), 1.0f);

    ASSERT_TRUE(tank->StartUnentrench());
    EXPECT_EQ(tank->GetEntrenchState(), 2);
    // The vehicle counts as entrenched until the trench has faded out, not just until it starts to
    // leave.
    EXPECT_TRUE(tank->IsEntrenched());
    // Looked for after every frame, because the event may no longer be held when the 16 seconds
    // are over.
    bool left = false;
    for (int frame = 0; frame < 160; ++frame) {
        EntrenchFrames(1);
        left = left || EntrenchHasEvent(tank, AI::Event::UNENTRENCHED);
    }
    EXPECT_EQ(tank->GetEntrenchState(), 3);
    EXPECT_FALSE(tank->IsEntrenched());
    EXPECT_EQ(tank->GetTrench(), nullptr);
    EXPECT_TRUE(left);
    EXPECT_FLOAT_EQ(tank->GetArmour(), armour);
    EXPECT_FALSE(tank->StartUnentrench()) << "no trench, nothing to leave";
}

// The refusal leaves the state at 3, as if nothing had been ordered, but the unit's AI is told by
// an event.
TEST_F(VehicleEntrenchTest, WithoutTrenchModelsTheVehicleCannotEntrench) {
    C_RTSVehicleUnit* tank = EntrenchTank(30.5f, 30.5f);
    ASSERT_NE(tank, nullptr);
    EXPECT_FALSE(tank->EntrenchMP(0.0f));
    EXPECT_FALSE(tank->IsEntrenched());
    EXPECT_EQ(tank->GetEntrenchState(), 3);
    EXPECT_TRUE(EntrenchHasEvent(tank, AI::Event::CANT_ENTRENCH));
}

// The trench model reaches 3 to each side, from 27.5 to 33.5 around the tank, so the neighbour at
// 31.5 stands inside it.
TEST_F(VehicleEntrenchTest, ABlockedPlaceRefusesTheTrenchAndSuggestsAFreeOne) {
    EntrenchWriteTrenches();
    C_RTSVehicleUnit* tank = EntrenchTank(30.5f, 30.5f);
    C_RTSBaseUnit* neighbour = SpineAddUnit(0, unitspinetest::kSpineRifleModel, 31.5f, 31.5f);
    ASSERT_TRUE(tank && neighbour);
    // On the battle clock the refusal says why; before it (placement) the order is dropped.
    const int context = GetTimeContext();
    SetTimeContext(TIME_CONTEXT_BATTLE);
    EXPECT_FALSE(tank->EntrenchMP(0.0f));
    SetTimeContext(context);
    EXPECT_FALSE(tank->IsEntrenched());
    // The list can hold null entries, so its size alone would count empty places; taking the nulls
    // off leaves the elements that exist.
    EXPECT_EQ(manager->GetScenarioElements().size() - static_cast<std::size_t>(std::count(
                  manager->GetScenarioElements().begin(), manager->GetScenarioElements().end(), nullptr)),
              0u)
        << "the refused trench is gone";
    const AI::Event* refused = nullptr;
    for (const AI::Event& event : tank->GetAIModel()->GetEvents())
        if (event.type == AI::Event::CANT_ENTRENCH) refused = &event;
    ASSERT_NE(refused, nullptr);
    EXPECT_FLOAT_EQ(refused->number, 0.0f);
}

// Entrench and Unentrench go through the network, unlike EntrenchMP in the tests above. The server
// acts and sends; a client does neither.
TEST_F(VehicleEntrenchTest, TheServerTellsTheClientsAndAClientWaitsForIt) {
    EntrenchWriteTrenches();
    EntrenchNetworkRecorder network;
    RTSUnitNetwork::SetNetwork(&network);
    C_RTSVehicleUnit* tank = EntrenchTank(30.5f, 30.5f);
    ASSERT_NE(tank, nullptr);
    EXPECT_FALSE(tank->Unentrench()) << "no trench: nothing is sent";
    EXPECT_TRUE(network.sent.empty());
    ASSERT_TRUE(tank->Entrench());
    ASSERT_EQ(network.sent.size(), 1u);
    EXPECT_TRUE(network.sent[0].entrench);
    EXPECT_EQ(network.sent[0].id, tank->GetId());
    // No frame has run since Entrench, so this also covers leaving while the digging is still
    // going on.
    ASSERT_TRUE(tank->Unentrench());
    ASSERT_EQ(network.sent.size(), 2u);
    EXPECT_FALSE(network.sent[1].entrench);

    network.server = false;
    // Placed well away from the first tank, so a refusal cannot come from that one's trench.
    C_RTSVehicleUnit* other = EntrenchTank(10.5f, 50.5f);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->Entrench()) << "a client follows the server";
    EXPECT_FALSE(other->IsEntrenched());
    EXPECT_EQ(network.sent.size(), 2u);
}

TEST_F(VehicleEntrenchTest, AVehicleLeavingTheBattleTakesItsTrenchAlong) {
    EntrenchWriteTrenches();
    C_RTSVehicleUnit* tank = EntrenchTank(30.5f, 30.5f);
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(tank->EntrenchMP(0.0f));
    // Kept only to compare addresses: once the unit is removed the trench may no longer exist and
    // must not be read through this pointer.
    const CRTSBaseObject* trench = tank->GetTrench();
    ASSERT_NE(trench, nullptr);
    manager->RemoveUnit(tank->GetId());
    // Null entries pass as well, since trench itself was checked not to be null.
    for (const C_RTSScenarioElement* element : manager->GetScenarioElements())
        EXPECT_NE(static_cast<const CRTSBaseObject*>(element), trench);
    // The cells it stood on no longer ask a vehicle that is gone.
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->IsCellPassable(30, 30, false, nullptr, true, false, false));
}

}  // namespace
