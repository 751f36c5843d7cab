// Buildings in a battle snapshot: the head, six leaf lists (null where an opening lacks a leaf),
// the sails, the window records with their two soldiers, the occupants, the enemies near, the
// fight inside, the closed openings and the generator; each leaf later as its signed angle. A
// building read from another of the same model comes out writing the same bytes; a stream that
// does not fit the building (its windows, its capacity, soldiers it cannot resolve, an angle that
// is no number) fails the read. The soldiers' building state and window order refuse values the
// walk has no step for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Scene/DynamicObject.h"
#include "Rts/Building.h"
#include "Rts/BuildingDescriptions.h"
#include "Rts/InfantryUnit.h"
#include "Serialization/ArchiveTestSupport.h"
#include "UnitOrdersTestSupport.h"

// A soldier's two walk fields as the infantry's description would carry them.
class TBuildingWalkRecord : public CSerializable<TBuildingWalkRecord> {
public:
    std::int32_t state = 0;
    std::int32_t order = 4;
};
ZR_DECLARE_CLASS_DESCRIPTION(TBuildingWalkRecord);
ZR_CLASS_DESCRIPTION(TBuildingWalkRecord) {
    SetClassName("TBuildingWalkRecord");
    AddMemberAt<std::int32_t>(+[](TBuildingWalkRecord& r) -> std::int32_t& { return r.state; },
                              std::make_unique<CBuildingStateDescriptor>());
    AddMemberAt<std::int32_t>(+[](TBuildingWalkRecord& r) -> std::int32_t& { return r.order; },
                              std::make_unique<CWindowOrderDescriptor>());
}

namespace {

using Log = CSerializer::ValueLog;
constexpr std::uint32_t kMax = 0xFFFFFFFFu;

// The default float code: 0 for either zero, else mantissa + sign x 2^23 + exponent x 2^24 + 1.
std::uint32_t FloatCode(float value) {
    if (value == 0.0f) return 0;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7FFFFFu) + ((bits >> 31) << 23) + (((bits >> 23) & 0xFFu) << 24) + 1u;
}

std::uint32_t IntCode(int value) { return static_cast<std::uint32_t>(value) ^ 0x80000000u; }

template <class T>
Log LogOf(const T& root) {
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive;
    Log log;
    archive.SetValueLog(&log);
    EXPECT_TRUE(archive.WriteObject(coder, root));
    return log;
}

void AppendFloats(Log& log, std::initializer_list<float> values) {
    for (const float v : values) log.emplace_back(FloatCode(v), kMax);
}

std::unique_ptr<CDynamicObject> HouseNode(const char* name, const vector3<float>& at) {
    auto node = std::make_unique<CDynamicObject>();
    node->SetName(name);
    node->SetPosition(at);
    return node;
}

class BuildingDescriptionsTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        // Room for two houses out of each other's reach (enemies are looked for within 200).
        C_Mapa::GetInstancePtr()->Release();
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(512, 512));
        master.SetName("Building0009");
        // Door 0 has only its right leaf; window 0 both panes and both shutters; window 2 only its
        // right pane; shutter 5 (no window of that number) only its left leaf; one sail.
        master.AddChild(HouseNode("PuertaDch00", {0.0f, 0.0f, -3.0f}));
        master.AddChild(HouseNode("VentanaIzq00", {-0.5f, 2.0f, 3.0f}));
        master.AddChild(HouseNode("VentanaDch00", {0.5f, 2.0f, 3.0f}));
        master.AddChild(HouseNode("ContraVentanaIzq00", {-0.5f, 2.0f, 3.1f}));
        master.AddChild(HouseNode("ContraVentanaDch00", {0.5f, 2.0f, 3.1f}));
        master.AddChild(HouseNode("VentanaDch02", {3.0f, 2.0f, 0.0f}));
        master.AddChild(HouseNode("ContraVentanaIzq05", {-3.0f, 2.0f, 0.0f}));
        master.AddChild(HouseNode("Aspas00", {0.0f, 8.0f, 3.5f}));
    }
    // A house of the master, set up as in a battle; its id seeds its generator.
    std::unique_ptr<C_RTSBuilding> House(float x, float z, int id) {
        auto house = std::make_unique<C_RTSBuilding>();
        T_ScenarioInitValues values;
        values.position = {x, 0.0f, z};
        EXPECT_TRUE(house->Init(-1, 9, values, &master));
        house->SetId(id);
        house->SetUpInBattle();
        return house;
    }
    C_RTSInfantryUnit* Soldier(int army, float x, float z) { return AddOrdersUnit(army, 1, x, z, {7}); }
    static T_BuildingEntrant Entrant(C_RTSBaseUnit* unit, bool armed = true) {
        return {unit->GetId(), unit->GetNation(), armed, false, unit};
    }
    // The codes of the house's members up to its generator, the window records given.
    static Log HouseHead(const C_RTSBuilding& house, const Log& windows, int occupants, bool fight, bool closed,
                         const Log& inside = {}, const Log& enemies = {}, const Log& intruders = {}) {
        Log log;
        AppendFloats(log, {100.0f, 0.0f, 0.0f, 0.0f, 0.0f});
        // Door leaves: left none, right new (2); panes: left 3 and none, right 4 and 5; shutters:
        // left 6 and 7, right 8 and none.
        log.insert(log.end(), {{1, kMax}, {0, 2}, {1, kMax}, {2, 2}, {2, kMax}, {3, 3}, {0, 4}, {2, kMax}, {4, 4},
                               {5, 5}, {2, kMax}, {6, 6}, {7, 7}, {2, kMax}, {8, 8}, {0, 9}});
        // The sail: its presence flag, its local position and rotation.
        log.emplace_back(1, kMax);
        log.emplace_back(1, 1);
        AppendFloats(log, {0.0f, 8.0f, 3.5f, 0.0f, 0.0f, 0.0f, 1.0f});
        log.emplace_back(2, kMax);
        log.insert(log.end(), windows.begin(), windows.end());
        log.emplace_back(IntCode(occupants), kMax);
        log.emplace_back(static_cast<std::uint32_t>(inside.size()), kMax);
        log.insert(log.end(), inside.begin(), inside.end());
        log.emplace_back(static_cast<std::uint32_t>(enemies.size()), kMax);
        log.insert(log.end(), enemies.begin(), enemies.end());
        log.emplace_back(fight ? 1u : 0u, 1u);
        log.emplace_back(static_cast<std::uint32_t>(intruders.size()), kMax);
        log.insert(log.end(), intruders.begin(), intruders.end());
        log.emplace_back(closed ? 1u : 0u, 1u);
        (void)house;
        return log;
    }
    // The generator's words and the seven leaves' signed angles, in the order they were met.
    static Log HouseTail(C_RTSBuilding& house) {
        Log log;
        log.insert(log.end(), {{house.GetRandomizer().GetA(), kMax}, {house.GetRandomizer().GetB(), kMax},
                               {house.GetRandomizer().GetC(), kMax}});
        const float pane0 = house.GetWindow(0)->angle, pane1 = house.GetWindow(1)->angle;
        const float shutter0 = house.GetWindow(0)->shutterAngle;
        // Door (right leaf, positive), pane 0 left (+) and right (-), pane 1 right (-), shutter 0
        // left (+), the lone shutter 5 (closed), shutter 0 right (-).
        AppendFloats(log, {0.0f, pane0, -pane0, -pane1, shutter0, 0.0f, -shutter0});
        return log;
    }

    CDynamicObject master;
};

TEST_F(BuildingDescriptionsTest, ABuildingWithoutOpeningsWritesEmptyListsAndNoOccupants) {
    C_RTSBuilding shed;
    T_ScenarioInitValues values;
    values.position = {40.5f, 0.0f, 40.5f};
    ASSERT_TRUE(shed.Init(-1, 10, values, nullptr));
    shed.SetId(3);
    shed.SetUpInBattle();
    Log expected;
    AppendFloats(expected, {100.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    for (int list = 0; list < 8; ++list) expected.emplace_back(0, kMax);  // six leaf lists, sails, windows
    expected.emplace_back(IntCode(0), kMax);
    expected.emplace_back(0, kMax);
    expected.emplace_back(0, kMax);
    expected.emplace_back(0, 1);
    expected.emplace_back(0, kMax);
    expected.emplace_back(0, 1);
    expected.insert(expected.end(), {{shed.GetRandomizer().GetA(), kMax},
                                     {shed.GetRandomizer().GetB(), kMax},
                                     {shed.GetRandomizer().GetC(), kMax}});
    EXPECT_EQ(LogOf(shed), expected);
    EXPECT_EQ(shed.GetClassDescription(), CClassDescriptor<C_RTSBuilding>::GetInstancePtr());
    EXPECT_EQ(CClassDescriptor<C_RTSBuilding>::GetInstancePtr()->GetClassName(), "C_RTSBuilding");
    EXPECT_EQ(CClassDescriptor<INF_VENTANA>::GetInstancePtr()->GetClassName(), "INF_VENTANA");
    EXPECT_EQ(CClassDescriptor<PUERTA_VENTANA>::GetInstancePtr()->GetClassName(), "PUERTA_VENTANA");
}

// An empty house: null on the left of the door that has only a right leaf, null soldiers in
// every window, then each leaf's angle once.
TEST_F(BuildingDescriptionsTest, AnEmptyHouseWritesItsLeavesSailsAndEmptyWindows) {
    std::unique_ptr<C_RTSBuilding> house = House(20.5f, 20.5f, 0);
    ASSERT_EQ(house->GetDoorCount(), 1);
    ASSERT_EQ(house->GetWindowCount(), 2);
    ASSERT_EQ(house->GetLeafListSize(C_RTSBuilding::LEAVES_LEFT_SHUTTERS), 2);
    EXPECT_EQ(house->GetLeafObject(C_RTSBuilding::LEAVES_LEFT_DOORS, 0), nullptr);
    ASSERT_NE(house->GetLeafObject(C_RTSBuilding::LEAVES_RIGHT_DOORS, 0), nullptr);
    // Opened panes and shutters: their angles travel signed.
    house->OpenWindowStep(0, 0.25f);
    house->OpenWindowStep(1, 0.5f);
    ASSERT_GT(house->GetWindow(0)->shutterAngle, 0.0f);
    Log expected = HouseHead(*house, {{0, 9}, {0, 9}, {0, 9}, {0, 9}}, 0, false, false);
    const Log tail = HouseTail(*house);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(LogOf(*house), expected);
}

// The soldier posted at window 0 whose body also hangs there: a new reference, then his index;
// his own stream follows the leaves once.
TEST_F(BuildingDescriptionsTest, ASoldierPostedAndHangingInTheSameWindowIsWrittenOnce) {
    std::unique_ptr<C_RTSBuilding> house = House(20.5f, 20.5f, 0);
    C_RTSInfantryUnit* soldier = Soldier(0, 22.5f, 22.5f);
    const int slot = house->RequestEntry(Entrant(soldier));
    ASSERT_GE(slot, 0);
    house->SetSlotBody(slot, soldier->GetId());
    Log windows = {{0, 9}, {0, 9}, {0, 9}, {0, 9}};
    windows[static_cast<std::size_t>(slot) * 2] = {9, 9};
    windows[static_cast<std::size_t>(slot) * 2 + 1] = {9, 10};
    for (std::size_t i = static_cast<std::size_t>(slot) * 2 + 2; i < windows.size(); ++i) windows[i].second = 10;
    Log expected = HouseHead(*house, windows, 1, false, false);
    const Log tail = HouseTail(*house);
    expected.insert(expected.end(), tail.begin(), tail.end());
    const Log log = LogOf(*house);
    ASSERT_GT(log.size(), expected.size());
    // The leaves took entries 2..8, the soldier 9.
    const Log head(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(head, expected);
    // What follows is the soldier's own stream, once.
    const Log alone = LogOf(*soldier);
    EXPECT_EQ(log.size() - expected.size(), alone.size());
}

// A house with a soldier at a window (and his body), one inside, an enemy near and an intruder,
// its openings closed: read into a house of the same model with its own soldiers, it writes the
// same bytes, and holds the same state through its own soldiers.
TEST_F(BuildingDescriptionsTest, AHouseReadIntoAnotherOfTheSameModelWritesTheSameBytes) {
    manager->GetConstants().Set("TIME_REFRESH_VECTOR_ENEMYS", 1000.0f);
    struct Side {
        std::unique_ptr<C_RTSBuilding> house;
        C_RTSInfantryUnit* atWindow = nullptr;
        C_RTSInfantryUnit* inside = nullptr;
        C_RTSInfantryUnit* intruder = nullptr;
    };
    const auto build = [&](float x, float z, int id) {
        Side side;
        side.house = House(x, z, id);
        AddOrdersUnit(1, 1, x + 40.0f, z + 40.0f);
        side.atWindow = Soldier(0, x + 2.0f, z + 2.0f);
        side.inside = Soldier(0, x + 2.0f, z - 2.0f);
        side.intruder = Soldier(1, x - 2.0f, z - 2.0f);
        EXPECT_EQ(side.house->RequestEntry(Entrant(side.atWindow)), 0);
        side.house->SetSlotBody(0, side.atWindow->GetId());
        EXPECT_EQ(side.house->RequestEntry(Entrant(side.inside, false)), BUILDING_SLOT_INSIDE);
        side.house->AddAttacker(Entrant(side.intruder));
        EXPECT_TRUE(side.house->SetOpeningsClosed(true, false));
        side.house->FindBetterWindow(0);
        return side;
    };
    Side a = build(20.5f, 20.5f, 0);
    Side b = build(400.5f, 400.5f, 1);
    ASSERT_NE(a.house->GetRandomizer().GetA(), b.house->GetRandomizer().GetA());
    const std::vector<unsigned char> bytes = archivetest::Bytes(*a.house);
    ASSERT_TRUE(archivetest::ReadBytes(bytes, *b.house));
    EXPECT_EQ(archivetest::Bytes(*b.house), bytes);
    // Through the reader's own soldiers.
    EXPECT_EQ(b.house->GetWindow(0)->occupant, b.atWindow->GetId());
    EXPECT_EQ(b.house->GetSlotBody(0), b.atWindow->GetId());
    EXPECT_EQ(b.house->GetOccupantCount(), 2);
    EXPECT_EQ(b.house->GetOccupantNation(), b.atWindow->GetNation());
    EXPECT_TRUE(b.house->IsUnderAssault());
    EXPECT_TRUE(b.house->AreOpeningsClosed());
    EXPECT_TRUE(b.house->IsActive());
    EXPECT_EQ(b.house->GetAttackerUnits(), std::vector<C_RTSBaseUnit*>{b.intruder});
    const std::vector<C_RTSBaseUnit*> occupants = b.house->GetOccupantUnits();
    EXPECT_EQ(occupants, (std::vector<C_RTSBaseUnit*>{b.atWindow, b.inside}));
    EXPECT_FLOAT_EQ(b.house->GetWindow(0)->angle, a.house->GetWindow(0)->angle);
    EXPECT_FLOAT_EQ(b.house->GetWindow(1)->angle, a.house->GetWindow(1)->angle);
    EXPECT_FLOAT_EQ(b.house->GetWindow(0)->shutterAngle, a.house->GetWindow(0)->shutterAngle);
    EXPECT_EQ(b.house->GetRandomizer().GetA(), a.house->GetRandomizer().GetA());
}

// Leaves and sails gone with the writer's model: the reader keeps its own; the reader's turned
// leaves follow the angles read.
TEST_F(BuildingDescriptionsTest, AWriterWithoutLeavesLeavesTheReadersAlone) {
    std::unique_ptr<C_RTSBuilding> a = House(20.5f, 20.5f, 0);
    std::unique_ptr<C_RTSBuilding> b = House(60.5f, 60.5f, 1);
    a->ReleaseLeaves();
    ASSERT_EQ(a->GetLeafListSize(C_RTSBuilding::LEAVES_RIGHT_DOORS), 0);
    ASSERT_TRUE(archivetest::ReadBytes(archivetest::Bytes(*a), *b));
    EXPECT_EQ(b->GetLeafListSize(C_RTSBuilding::LEAVES_RIGHT_DOORS), 1);
    EXPECT_EQ(b->GetBladeCount(), 1);
    EXPECT_EQ(b->GetRandomizer().GetA(), a->GetRandomizer().GetA());
}

TEST_F(BuildingDescriptionsTest, AReadTurnsTheLeavesToTheAnglesRead) {
    std::unique_ptr<C_RTSBuilding> a = House(20.5f, 20.5f, 0);
    std::unique_ptr<C_RTSBuilding> b = House(60.5f, 60.5f, 1);
    a->OpenDoorStep(0, 0.5f);
    a->CloseWindowStep(0, 2.0f);
    a->OpenWindowStep(0, 0.6f);
    b->CloseWindowStep(0, 2.0f);
    ASSERT_TRUE(archivetest::ReadBytes(archivetest::Bytes(*a), *b));
    EXPECT_FLOAT_EQ(b->GetDoor(0)->angle, 0.5f);
    EXPECT_FLOAT_EQ(b->GetWindow(0)->angle, 0.6f);
    const auto turn = [](const T_BuildingLeaf& leaf) { return leaf.node->GetAffineParts().q; };
    for (const auto& [qa, qb] : {std::pair{turn(a->GetDoor(0)->leaves[1]), turn(b->GetDoor(0)->leaves[1])},
                                 std::pair{turn(a->GetWindow(0)->leaves[0]), turn(b->GetWindow(0)->leaves[0])},
                                 std::pair{turn(a->GetWindow(0)->shutters[1]), turn(b->GetWindow(0)->shutters[1])}}) {
        EXPECT_FLOAT_EQ(qa.y, qb.y);
        EXPECT_FLOAT_EQ(qa.w, qb.w);
        EXPECT_GT(std::fabs(qb.y), 0.2f);
    }
}

// Streams that do not fit the reader's building fail the read, each with its reason.
TEST_F(BuildingDescriptionsTest, AStreamThatDoesNotFitTheBuildingFailsTheRead) {
    std::string error;
    // A reader whose capacity is below the occupants written.
    {
        std::unique_ptr<C_RTSBuilding> a = House(20.5f, 20.5f, 0);
        std::unique_ptr<C_RTSBuilding> b = House(60.5f, 60.5f, 1);
        for (int i = 0; i < 3; ++i) ASSERT_GE(a->RequestEntry(Entrant(Soldier(0, 22.5f, 22.5f + i), false)), BUILDING_SLOT_INSIDE);
        b->SetCapacity(2);
        EXPECT_FALSE(archivetest::Read(archivetest::Write(*a), *b, &error));
        EXPECT_EQ(error, "a building's occupant count lies outside 0..its capacity");
    }
    // More intruders than the reader's capacity.
    {
        std::unique_ptr<C_RTSBuilding> a = House(20.5f, 20.5f, 0);
        std::unique_ptr<C_RTSBuilding> b = House(60.5f, 60.5f, 1);
        ASSERT_EQ(a->RequestEntry(Entrant(Soldier(0, 22.5f, 22.5f))), 0);
        ASSERT_EQ(b->RequestEntry(Entrant(Soldier(0, 62.5f, 62.5f))), 0);
        for (int i = 0; i < 3; ++i) a->AddAttacker(Entrant(Soldier(1, 18.5f, 18.5f + i)));
        b->SetCapacity(2);
        EXPECT_FALSE(archivetest::Read(archivetest::Write(*a), *b, &error));
        EXPECT_EQ(error, "more soldiers inside a building than its capacity");
    }
    // A soldier inside that the reader has no place for: the entry the read adds holds nobody.
    {
        std::unique_ptr<C_RTSBuilding> a = House(20.5f, 20.5f, 0);
        std::unique_ptr<C_RTSBuilding> b = House(60.5f, 60.5f, 1);
        ASSERT_EQ(a->RequestEntry(Entrant(Soldier(0, 22.5f, 22.5f), false)), BUILDING_SLOT_INSIDE);
        ASSERT_EQ(a->RequestEntry(Entrant(Soldier(0, 22.5f, 23.5f), false)), BUILDING_SLOT_INSIDE);
        ASSERT_EQ(b->RequestEntry(Entrant(Soldier(0, 62.5f, 62.5f), false)), BUILDING_SLOT_INSIDE);
        EXPECT_FALSE(archivetest::Read(archivetest::Write(*a), *b, &error));
        EXPECT_EQ(error, "a pointer code lies beyond the object table");
    }
    // Other windows than the reader's.
    {
        C_RTSBuilding a, b;
        a.AddWindow({1.0f, 2.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, 2.0f);
        a.AddWindow({2.0f, 2.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, 2.0f);
        b.AddWindow({1.0f, 2.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, 2.0f);
        EXPECT_FALSE(archivetest::Read(archivetest::Write(a), b, &error));
        EXPECT_EQ(error, "a building's windows differ from the stream's");
    }
    // Other leaves than the reader's.
    {
        std::unique_ptr<C_RTSBuilding> a = House(20.5f, 20.5f, 0);
        master.AddChild(HouseNode("PuertaIzq01", {1.0f, 0.0f, -3.0f}));
        std::unique_ptr<C_RTSBuilding> b = House(60.5f, 60.5f, 1);
        ASSERT_EQ(b->GetDoorCount(), 2);
        EXPECT_FALSE(archivetest::Read(archivetest::Write(*a), *b, &error));
        EXPECT_EQ(error, "a building's door, window or shutter leaves differ from the stream's");
    }
    // A leaf angle that is no number.
    {
        std::unique_ptr<C_RTSBuilding> a = House(20.5f, 20.5f, 0);
        std::unique_ptr<C_RTSBuilding> b = House(60.5f, 60.5f, 1);
        const_cast<T_BuildingWindow*>(a->GetWindow(1))->angle = std::numeric_limits<float>::quiet_NaN();
        EXPECT_FALSE(archivetest::Read(archivetest::Write(*a), *b, &error));
        EXPECT_EQ(error, "a door or window leaf's angle is not a number");
    }
}

// Out-of-range finite angles are taken to the opening's range.
TEST_F(BuildingDescriptionsTest, ALeafAngleBeyondItsRangeIsTakenToTheRange) {
    std::unique_ptr<C_RTSBuilding> house = House(20.5f, 20.5f, 0);
    PUERTA_VENTANA* pane = house->GetLeafObject(C_RTSBuilding::LEAVES_RIGHT_WINDOWS, 1);
    ASSERT_NE(pane, nullptr);
    house->SetLeafAngle(*pane, -5.0f);
    EXPECT_FLOAT_EQ(house->GetWindow(1)->angle, buildingopenings::kLeafOpen);
    house->SetLeafAngle(*pane, 5.0f);
    EXPECT_FLOAT_EQ(house->GetWindow(1)->angle, 0.0f);
    PUERTA_VENTANA* lone = house->GetLeafObject(C_RTSBuilding::LEAVES_LEFT_SHUTTERS, 1);
    ASSERT_NE(lone, nullptr);
    house->SetLeafAngle(*lone, 2.0f);
    EXPECT_FLOAT_EQ(house->GetLeafAngle(*lone), buildingopenings::kShutterOpen);
}

TEST_F(BuildingDescriptionsTest, TheBuildingStateAndWindowOrderRefuseValuesWithoutAStep) {
    struct Case {
        std::int32_t state;
        std::int32_t order;
        const char* reason;  // null: read back
    };
    const Case cases[] = {
        {0, 0, nullptr},
        {C_RTSInfantryUnit::EBS_WAIT_BODY_REMOVED, C_RTSInfantryUnit::WO_NONE, nullptr},
        {18, 4, "a soldier's building state lies beyond 17"},
        {-1, 4, "a soldier's building state lies beyond 17"},
        {7, 5, "a soldier's window order lies beyond 4"},
        {7, -1, "a soldier's window order lies beyond 4"},
    };
    for (const Case& c : cases) {
        TBuildingWalkRecord written;
        written.state = c.state;
        written.order = c.order;
        const Log log = LogOf(written);
        EXPECT_EQ(log, (Log{{static_cast<std::uint32_t>(c.state), kMax}, {static_cast<std::uint32_t>(c.order), kMax}}));
        TBuildingWalkRecord read;
        read.state = 3;
        read.order = 2;
        std::string error;
        const bool ok = archivetest::Read(archivetest::Write(written), read, &error);
        if (c.reason) {
            EXPECT_FALSE(ok) << c.state << " " << c.order;
            EXPECT_EQ(error, c.reason);
        } else {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(read.state, c.state);
            EXPECT_EQ(read.order, c.order);
        }
    }
}

}  // namespace
