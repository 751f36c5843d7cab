// Armies: relations, who plays them, unit lists and counts, compound-group slots, the off-map
// point and the squadrons their aircraft fly in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "AircraftTestSupport.h"
#include "Rts/CompoundGroup.h"
#include "Rts/Mapa.h"
#include "Rts/UnitGroup.h"
#include "Rts/UnitNetwork.h"
#include "Services/GameTimer.h"

namespace {

using aircrafttest::AircraftFixture;

// Rifle model ids are this base plus the nation, so nations 0, 1, 3 and 6 get 220, 221, 223 and
// 226. The fixed ids below stay clear of that range, and a new one has to as well.
constexpr int kRifleModel = 220;
constexpr int kGeneralModel = 201;
constexpr int kGunnerModel = 202;
constexpr int kAAGunnerModel = 203;
constexpr int kDriverModel = 204;
constexpr int kParatrooperModel = 205;
constexpr int kTankModel = 210;
constexpr int kHeavyTankModel = 211;

// A formation that only remembers what it was made with.
class StubFormation : public IRTSGroupFormation {
public:
    // The first argument is the number of units the factory was given, which lets a test tell by
    // GetUnitCount which group a formation was made from.
    StubFormation(int units, int type, const vector3<float>& at) : m_units(units), m_type(type), m_at(at) {}
    int GetFormationType() const override { return m_type; }
    int GetLevelState(int) const override { return FORMED; }
    bool HasCommonSpeed() const override { return false; }
    float GetSpeed() const override { return 0.0f; }
    float GetSpeedLimit() const override { return 0.0f; }
    float GetProgress() const override { return 0.0f; }
    int GetUnitCount() const override { return m_units; }
    vector3<float> GetPosition() const override { return m_at; }
    void SetOrder(const AI::Order&) override {}
    void Update() override {}
    int GetTacticalID() const override { return tacticalId; }
    bool IsWaiting() const override { return waiting; }
    // Public so that a test can set them after casting the formation back to this type. The
    // defaults describe a formation without a tactical id that is waiting.
    int tacticalId = -1;
    bool waiting = true;

private:
    int m_units;
    int m_type;
    vector3<float> m_at;
};

// Matches the signature SetFormationFactory expects. The group and the direction vector are left
// unnamed because the stub ignores them.
std::unique_ptr<IRTSGroupFormation> MakeStubFormation(RTSUnitGroup&, int type, const vector3<float>& reference,
                                                      const vector3<float>&, const std::vector<C_RTSTerrainUnit*>& units) {
    // Fewer than two units give no formation. Tests rely on this to make CreateFormation fail, and
    // it is why each side that must set out formed up gets at least two men.
    if (units.size() < 2) return nullptr;
    return std::make_unique<StubFormation>(static_cast<int>(units.size()), type, reference);
}

// The network as a test wants it.
class ArmyNetwork : public IRTSUnitNetwork {
public:
    // The answers are plain public fields, so a test can change them between calls while the same
    // object stays installed. Nations missing from the played set count as not played.
    bool IsNetworkGame() const override { return network; }
    bool IsServer() const override { return server; }
    int GetGameKind() const override { return kind; }
    bool IsNationPlayed(int nation) const override { return played.count(nation) > 0; }
    bool network = false;
    bool server = false;
    int kind = 0;
    std::set<int> played;
};

// Each test starts with unit types on record, a stub formation factory and a fresh 256 by 256
// grid. The manager and the two armies come from the base fixture: home is army 0 of nation 0,
// enemy is army 1 of nation 1.
class RTSArmyTest : public AircraftFixture {
protected:
    void SetUp() override {
        // Has to come first, because the steps below use what the base fixture sets up.
        AircraftFixture::SetUp();
        for (int nation : {0, 1, 3, 6}) {
            AddUnit(kRifleModel + nation, nation, UNIT_CLASS_INFANTRY, kRifleType);
        }
        AddUnit(kGeneralModel, 0, UNIT_CLASS_INFANTRY, UNIT_TYPE_GENERAL);
        AddUnit(kGunnerModel, 0, UNIT_CLASS_INFANTRY, 7);
        AddUnit(kAAGunnerModel, 0, UNIT_CLASS_INFANTRY, 8);
        AddUnit(kDriverModel, 0, UNIT_CLASS_INFANTRY, 9);
        AddUnit(kParatrooperModel, 0, UNIT_CLASS_INFANTRY, UNIT_TYPE_PARATROOPER);
        // The two tanks differ in value so that they differ in strength, which decides their order
        // as targets in the bomber test.
        AddUnit(kTankModel, 1, UNIT_CLASS_VEHICLE, 12)->value = 30;
        AddUnit(kHeavyTankModel, 1, UNIT_CLASS_VEHICLE, 13)->value = 60;
        // The factory is static and outlives the test, so TearDown has to take it out again.
        RTSUnitGroup::SetFormationFactory(&MakeStubFormation);
        // Room for a unit more than 100 from another.
        C_Mapa::GetInstancePtr()->Release();
        C_Mapa::GetInstancePtr()->SetHighLevelCellSize(16);
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(256, 256));
    }
    void TearDown() override {
        // Both settings are static. The network is also a local of the test body and is already
        // gone here, so its pointer must be cleared before the base class tears down the armies.
        RTSUnitGroup::SetFormationFactory(nullptr);
        RTSUnitNetwork::SetNetwork(nullptr);
        AircraftFixture::TearDown();
    }
    static constexpr int kRifleType = 1;

    // Makes a unit through the manager and looks it up by the new id. The army is chosen apart
    // from the model's nation, so a unit of one nation can stand in another nation's army. Tests
    // that depend on the unit check the result for null.
    C_RTSBaseUnit* Ground(int model, int army, vector3<float> at = {20.0f, 0.0f, 20.0f}) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.position = at;
        info.snapToCell = false;
        return manager->GetUnit(manager->NewUnit(info));
    }
    // A group of n riflemen of the home army.
    std::unique_ptr<RTSUnitGroup> Riflemen(int n, std::vector<C_RTSBaseUnit*>* made = nullptr) {
        // The caller owns the group but not the men, who belong to the manager. Dropping the
        // returned group therefore leaves the riflemen in the home army, which the deployment
        // tests make use of.
        auto group = std::make_unique<RTSUnitGroup>(-1, home);
        for (int i = 0; i < n; ++i) {
            // The men stand one unit apart along x, so three of them are at x = 10, 11 and 12.
            C_RTSBaseUnit* unit = Ground(kRifleModel, 0, {10.0f + static_cast<float>(i), 0.0f, 10.0f});
            group->AddUnit(unit);
            if (made) made->push_back(unit);
        }
        return group;
    }
};

struct Box {
    float length, width;
};

// The model's size across (x) and along (z).
Box BoxOf(C_RTSAirUnit* aircraft) {
    // Writes the sizes into the record before returning them, so a call changes the aircraft's
    // data. The bomber test discards the result and calls it for that effect alone. Length takes
    // the x size, 6, and width the z size, 10.
    TF_RTSUnit* record = aircraft->GetRecord();
    record->dimx = 6.0f;
    record->dimz = 10.0f;
    return {record->dimx, record->dimz};
}

// Free aircraft waiting off the map.
void Ready(const std::vector<C_RTSAirUnit*>& aircraft) {
    // Aircraft in the route phase count as available and off the map, and so can be picked by an
    // air order. This has to be done before the order is sent.
    for (C_RTSAirUnit* a : aircraft) a->SetFlightPhase(C_RTSAirUnit::ACTION_ROUTE, 0.0f);
}

// ---- Relations and players

TEST_F(RTSArmyTest, OwnNationIsAlliedNeverEnemyAndAnUnlistedNationIsNeither) {
    // Every unit below is put in army 1, yet the expected answers differ. The relation of a unit
    // thus follows the nation of its model and not the army it serves in. Nation 6 is on neither
    // list and gives false for both questions.
    home->AddAlliedNation(3);
    struct Case {
        int model;
        bool allied, enemy;
    } cases[] = {{kRifleModel, true, false}, {kRifleModel + 1, false, true}, {kRifleModel + 3, true, false},
                 {kRifleModel + 6, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        C_RTSBaseUnit* unit = Ground(c.model, 1);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(home->IsAllied(unit), c.allied);
        EXPECT_EQ(home->IsEnemy(static_cast<const CRTSBaseObject*>(unit)), c.enemy);
    }
    // Between armies the same rule holds, and an army is its own ally.
    EXPECT_TRUE(home->IsEnemyArmy(enemy));
    EXPECT_FALSE(home->IsAlliedArmy(enemy));
    EXPECT_TRUE(home->IsAlliedArmy(home));
}

TEST_F(RTSArmyTest, IsPCFollowsTheKindOfGame) {
    // The kind matters only in a network game: 1 makes every army a player's, while 0 asks the
    // network which nations are played. In the last case only nation 1 is played, so enemy is a
    // player's army and home is not.
    ArmyNetwork net;
    struct Case {
        const char* name;
        bool network;
        int kind;
        std::set<int> played;
        bool home, enemy;
    } cases[] = {
        {"single play: the local player's army only", false, 0, {}, true, false},
        {"network battle: every army", true, 1, {}, true, true},
        {"network campaign: the nations players hold", true, 0, {1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net.network = c.network;
        net.kind = c.kind;
        net.played = c.played;
        RTSUnitNetwork::SetNetwork(&net);
        EXPECT_EQ(home->IsPC(), c.home);
        EXPECT_EQ(enemy->IsPC(), c.enemy);
    }
}

TEST_F(RTSArmyTest, ANationOutsideTheTableIsTakenAsGeneric) {
    // One index below the table and two above it. Each must end up with the generic nation's id
    // and colour while the slot count passed to Init is still honoured.
    for (int nation : {-1, 8, 42}) {
        RTSArmy army;
        army.Init(nation, 9);
        EXPECT_EQ(army.GetNationId(), RTSArmy::kGenericNation);
        EXPECT_EQ(army.GetFlagColour(), 0xFF969696u);
        EXPECT_EQ(army.GetGroupSlots(), 9);
        EXPECT_EQ(army.GetCompoundGroupCount(), 0);
    }
    // A listed nation keeps its own id and colour, which shows that the fallback is not applied to
    // every army.
    RTSArmy italy;
    italy.Init(2, 9);
    EXPECT_EQ(italy.GetNationId(), 2);
    EXPECT_EQ(italy.GetFlagColour(), 0xFFB48618u);
}

// ---- Units

TEST_F(RTSArmyTest, UnitsAreListedOnceCrewsNeverAndGeneralsOnce) {
    C_RTSBaseUnit* rifle = Ground(kRifleModel, 0);
    C_RTSBaseUnit* general = Ground(kGeneralModel, 0);
    std::vector<C_RTSBaseUnit*> crews;
    // Crew members are created for the army like other units but must stay out of its lists. They
    // still report home as their army, as checked further down.
    for (int model : {kGunnerModel, kAAGunnerModel, kDriverModel}) crews.push_back(Ground(model, 0));
    ASSERT_TRUE(rifle && general);
    // Both units were already listed when they were made, so these calls are repeats. The infantry
    // list must stay at two entries, rifleman and general, and not grow to four.
    home->AddUnit(rifle);
    home->AddUnit(general);
    EXPECT_EQ(home->GetInfantryUnits().size(), 2u);
    EXPECT_EQ(home->GetUnitCount(), 2);
    ASSERT_EQ(home->GetGenerals().size(), 1u);
    // The general was entered by the ordinary unit path, so a direct second entry is refused with
    // false. Removing works the same way: true the first time, false once he is gone.
    EXPECT_FALSE(home->AddGeneral(general));
    EXPECT_EQ(home->GetGenerals().size(), 1u);
    EXPECT_EQ(home->GetGeneralsUnitCount(), 1);
    for (C_RTSBaseUnit* crew : crews) {
        ASSERT_NE(crew, nullptr);
        EXPECT_FALSE(home->HasUnit(crew));
        EXPECT_EQ(crew->GetArmy(), home);
    }
    EXPECT_TRUE(home->HasUnit(rifle));
    EXPECT_TRUE(home->RemoveGeneral(general));
    EXPECT_FALSE(home->RemoveGeneral(general));
}

TEST_F(RTSArmyTest, ADeletedUnitLeavesTheListsAndCountsStaySafe) {
    C_RTSBaseUnit* rifle = Ground(kRifleModel, 0);
    C_RTSBaseUnit* general = Ground(kGeneralModel, 0);
    ASSERT_TRUE(rifle && general);
    // The id is read beforehand because the unit must not be touched once the manager has removed
    // it.
    const int generalId = general->GetId();
    EXPECT_EQ(home->GetTerrainUnitCount(), 2);
    manager->RemoveUnit(generalId);
    EXPECT_EQ(home->GetTerrainUnitCount(), 1);
    EXPECT_EQ(home->GetUnitCount(), 1);
    EXPECT_TRUE(home->GetGenerals().empty());
    EXPECT_EQ(home->GetGeneralsUnitCount(), 0);
    // A new unit may take the freed id: the old entries must not find it.
    C_RTSBaseUnit* next = Ground(kRifleModel, 1);
    ASSERT_NE(next, nullptr);
    // The new unit belongs to army 1. If home still held the old id and the manager had given it
    // out again, this would wrongly find the newcomer.
    EXPECT_FALSE(home->HasUnit(next));
    // With the general gone, the army's potential is the scaled value of the one rifleman left.
    EXPECT_NEAR(home->GetTerrainPotential(), rifle->GetExperienceScaledValue(), 1e-4f);
}

TEST_F(RTSArmyTest, CarriedParatroopersCountWhileTheirTransportRunsInOrDrops) {
    // Names the model for nation 0's paratroopers. It comes before the transport is added, and the
    // assertion below confirms that the transport really has its full load.
    manager->SetUnitModel(0, UNIT_TYPE_PARATROOPER, kParatrooperModel);
    Ground(kRifleModel, 0);
    C_RTSAirUnit* transport = AircraftAdd(aircrafttest::kAirTransportModel);
    ASSERT_NE(transport, nullptr);
    ASSERT_EQ(transport->GetParatrooperCount(), C_RTSAirUnit::kParatroopers);
    // The rifleman on the ground is the 1 in every count. The transport itself adds nothing, and
    // its load counts only from run-in to drop: on route or when leaving the total is back to 1.
    const int carried = C_RTSAirUnit::kParatroopers;
    struct Case {
        int phase;
        int count;
    } cases[] = {{C_RTSAirUnit::ACTION_ROUTE, 1},
                 {C_RTSAirUnit::ACTION_RUN_IN, 1 + carried},
                 {C_RTSAirUnit::ACTION_DROP, 1 + carried},
                 {C_RTSAirUnit::ACTION_LEAVING, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        transport->SetFlightPhase(c.phase, 0.0f);
        EXPECT_EQ(home->GetTerrainUnitCount(), c.count);
        EXPECT_EQ(home->GetAliveTerrainUnitCount(), c.count);
    }
}

TEST_F(RTSArmyTest, AnUnknownUnitTypeCountsOnlyWhenThatTypeIsAsked) {
    C_RTSAirUnit* known = AircraftAdd(aircrafttest::kFighterModel);
    C_RTSAirUnit* unknown = AircraftAdd(aircrafttest::kFighterModel);
    ASSERT_TRUE(known && unknown);
    // The aircraft keeps its fighter model but loses its type, so counting must go by the type and
    // not by the model.
    unknown->SetUnitType(-1);
    Ready({known, unknown});
    EXPECT_EQ(home->CountAvailableAirUnits(UNIT_TYPE_FIGHTER), 1);
    EXPECT_EQ(home->CountAirUnitsOffMap(UNIT_TYPE_FIGHTER), 1);
    EXPECT_EQ(home->CountAvailableAirUnits(UNIT_TYPE_BOMBER_LEVEL), 0);
    EXPECT_EQ(home->CountAirUnitsOffMap(UNIT_TYPE_BOMBER_LEVEL), 0);
    // Here -1 is an ordinary type to match and not a wildcard. Asking for it finds the one untyped
    // aircraft; a wildcard would give 2.
    EXPECT_EQ(home->CountAvailableAirUnits(-1), 1);
    known->SetDead(true);
    EXPECT_EQ(home->CountAvailableAirUnits(UNIT_TYPE_FIGHTER), 0);
}

// ---- Compound-group slots

TEST_F(RTSArmyTest, NineFullSlotsAndAFormationMoreAppendATenth) {
    ASSERT_EQ(home->GetGroupSlots(), 9);
    for (int i = 0; i < 9; ++i) {
        // The group goes out of scope at the end of each pass, yet the formations must remain, as
        // the count of nine after the loop shows. Slot -1 leaves the choice of slot to the army.
        auto group = Riflemen(2);
        ASSERT_NE(home->CreateFormation(0, {10, 0, 10}, {0, 0, 1}, group.get(), -1), nullptr) << i;
    }
    EXPECT_EQ(home->GetCompoundGroupCount(), 9);
    auto group = Riflemen(3);
    IRTSGroupFormation* tenth = home->CreateFormation(0, {10, 0, 10}, {1, 0, 0}, group.get(), -1);
    ASSERT_NE(tenth, nullptr);
    // With slots 0 to 8 taken, the army grows by one and the newcomer gets index 9. Its three
    // units tell it apart from the pairs made before.
    EXPECT_EQ(home->GetGroupSlots(), 10);
    EXPECT_EQ(tenth->GetUnitCount(), 3);
    RTSCompoundGroup* holder = home->GetCompoundGroup(9);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(home->GetCompoundGroupId(holder), 9);
    EXPECT_TRUE(home->IsInCompoundGroup(tenth));
    ASSERT_NE(home->FindFormationMember(tenth), nullptr);
    // Detaching takes the formation out of its compound group, after which the army no longer
    // finds it in any.
    home->DetachFormation(tenth);
    EXPECT_FALSE(home->IsInCompoundGroup(tenth));
}

TEST_F(RTSArmyTest, AOneUnitGroupMakesNoFormationAndLeavesTheSlot) {
    // Slot 4 is filled first so that the failed call has something it could destroy. The old group
    // must still be there afterwards, so a formation has to exist before the slot's content is
    // replaced.
    auto pair = Riflemen(2);
    ASSERT_NE(home->CreateFormation(0, {10, 0, 10}, {0, 0, 1}, pair.get(), 4), nullptr);
    RTSCompoundGroup* before = home->GetCompoundGroup(4);
    auto single = Riflemen(1);
    EXPECT_EQ(home->CreateFormation(0, {10, 0, 10}, {0, 0, 1}, single.get(), 4), nullptr);
    EXPECT_EQ(home->GetCompoundGroup(4), before);
    // Letting the army choose must not leave traces either: no empty group is placed and no slot
    // is added.
    EXPECT_EQ(home->CreateFormation(0, {10, 0, 10}, {0, 0, 1}, single.get(), -1), nullptr);
    EXPECT_EQ(home->GetCompoundGroupCount(), 1);
    EXPECT_EQ(home->GetGroupSlots(), 9);
}

TEST_F(RTSArmyTest, AGroupWhoseUnitsDiedIsFreedByTheNextControl) {
    std::vector<C_RTSBaseUnit*> dying, living;
    auto first = Riflemen(2, &dying);
    auto second = Riflemen(2, &living);
    ASSERT_NE(home->CreateFormation(0, {10, 0, 10}, {0, 0, 1}, first.get(), -1), nullptr);
    ASSERT_NE(home->CreateFormation(0, {30, 0, 10}, {0, 0, 1}, second.get(), -1), nullptr);
    // A pass with everyone alive must free nothing. Without it, a Control that cleared groups at
    // random would still satisfy the checks after the deaths.
    home->Control(16);
    EXPECT_EQ(home->GetCompoundGroupCount(), 2);
    // Marking the men dead does not free the group by itself; the army notices on its next
    // Control.
    for (C_RTSBaseUnit* unit : dying) unit->SetDead(true);
    home->Control(16);
    EXPECT_EQ(home->GetCompoundGroup(0), nullptr);
    ASSERT_NE(home->GetCompoundGroup(1), nullptr);
    // The freed slot 0 is the first one on offer again, while the survivors keep slot 1 and are
    // not moved down.
    EXPECT_EQ(home->FindSlot(nullptr, false), 0);
    // The centre is the surviving group's.
    EXPECT_NEAR(home->GetCentre().x, home->GetCompoundGroup(1)->GetCentre().x, 1e-4f);
}

TEST_F(RTSArmyTest, SlotOperationsIgnoreIndexesOutsideTheSlots) {
    auto group = Riflemen(2);
    ASSERT_NE(home->CreateFormation(0, {10, 0, 10}, {0, 0, 1}, group.get(), 2), nullptr);
    RTSCompoundGroup* moved = home->GetCompoundGroup(2);
    // Valid slots are 0 to 8. The pairs cover a move onto itself, a source below the range, a
    // target just past the end and a negative target; none may disturb the group in slot 2.
    for (auto [from, to] : {std::pair{2, 2}, std::pair{-1, 3}, std::pair{2, 9}, std::pair{2, -4}}) {
        home->MoveCompoundGroup(from, to);
        EXPECT_EQ(home->GetCompoundGroup(2), moved);
    }
    // A valid move changes the group's own id along with its slot, so the two stay in step.
    home->MoveCompoundGroup(2, 5);
    EXPECT_EQ(home->GetCompoundGroup(5), moved);
    EXPECT_EQ(moved->GetId(), 5);
    EXPECT_EQ(home->GetCompoundGroup(-1), nullptr);
    EXPECT_EQ(home->GetCompoundGroup(99), nullptr);
    home->DeleteCompoundGroup(-3);
    home->DeleteCompoundGroup(42);
    EXPECT_EQ(home->GetCompoundGroupCount(), 1);
    // An explicit slot beyond the end is refused and adds no slots, unlike -1 with all slots full.
    // The temporary group lives until the call has returned.
    EXPECT_EQ(home->CreateFormation(0, {10, 0, 10}, {0, 0, 1}, Riflemen(2).get(), 12), nullptr);
    EXPECT_EQ(home->GetGroupSlots(), 9);
    // The group starts with id -1 and is given the first free slot. Only slot 5 is taken, so it
    // lands in 0 and its id follows.
    auto* placed = new RTSCompoundGroup(-1, home);
    home->PlaceCompoundGroup(placed);
    EXPECT_EQ(placed->GetId(), 0);
    EXPECT_EQ(home->GetCompoundGroup(0), placed);
}

TEST_F(RTSArmyTest, TheSidesSetOutFormedUpAndTheDeploymentFreesTheirUnits) {
    // The returned group is dropped at once, so the men are loose and the setup has to form them
    // up itself. The two enemies below are the least the stub factory accepts.
    Riflemen(3);
    for (int i = 0; i < 2; ++i) Ground(kRifleModel + 1, 1, {200.0f + static_cast<float>(i), 0.0f, 200.0f});
    C_Mapa* map = C_Mapa::GetInstancePtr();
    std::vector<T_BattleSide> sides;
    int player = -1;
    map->PlayerUnitsInitialSetup(&sides, &player);
    EXPECT_EQ(player, 0);
    ASSERT_EQ(map->GetSetupFormations().size(), 2u);
    for (const auto& record : map->GetSetupFormations()) {
        RTSArmy* army = manager->GetArmy(record.army);
        ASSERT_NE(army, nullptr);
        // Each record names an army and a slot and holds a weak reference to the formation, which
        // must be alive as long as the compound group is in place.
        ASSERT_NE(army->GetCompoundGroup(record.slot), nullptr) << record.army;
        EXPECT_FALSE(record.member.expired()) << record.army;
    }
    // The order of the two records is not assumed, so home's slot is picked by army number.
    const int homeSlot = map->GetSetupFormations()[0].army == 0 ? map->GetSetupFormations()[0].slot
                                                                 : map->GetSetupFormations()[1].slot;
    map->ReleaseSetupFormations();
    EXPECT_TRUE(map->GetSetupFormations().empty());
    EXPECT_EQ(home->GetCompoundGroupCount(), 0);
    EXPECT_EQ(enemy->GetCompoundGroupCount(), 0);
    EXPECT_EQ(home->GetCompoundGroup(homeSlot), nullptr);
    // Twice is once.
    map->ReleaseSetupFormations();
    EXPECT_EQ(home->GetCompoundGroupCount(), 0);
}

TEST_F(RTSArmyTest, ASlotThePlayerReusedKeepsItsGroupWhenTheDeploymentBegins) {
    Riflemen(3);
    C_Mapa* map = C_Mapa::GetInstancePtr();
    std::vector<T_BattleSide> sides;
    int player = -1;
    map->PlayerUnitsInitialSetup(&sides, &player);
    // Only home has units in this test, so there is a single record.
    ASSERT_EQ(map->GetSetupFormations().size(), 1u);
    const int slot = map->GetSetupFormations()[0].slot;
    // Deleting the setup group and forming another in the same slot leaves the record with a slot
    // number that now points at the player's own group. Releasing by slot number alone would
    // delete the wrong one.
    home->DeleteCompoundGroup(slot);
    auto pair = Riflemen(2);
    ASSERT_NE(home->CreateFormation(0, {10, 0, 10}, {0, 0, 1}, pair.get(), slot), nullptr);
    RTSCompoundGroup* players = home->GetCompoundGroup(slot);
    map->ReleaseSetupFormations();
    EXPECT_EQ(home->GetCompoundGroup(slot), players);
    EXPECT_TRUE(map->GetSetupFormations().empty());
}

TEST_F(RTSArmyTest, WaitingAndTacticalIdsAreReadFromTheMemberFormations) {
    // With no formations at all the answer is true, since none is found that is not waiting.
    EXPECT_TRUE(home->AreAllFormationsWaiting());
    auto a = Riflemen(2);
    auto b = Riflemen(2);
    // The cast is valid because the factory installed in SetUp makes nothing but StubFormation
    // objects.
    auto* first = static_cast<StubFormation*>(home->CreateFormation(0, {10, 0, 10}, {0, 0, 1}, a.get(), -1));
    auto* second = static_cast<StubFormation*>(home->CreateFormation(0, {10, 0, 10}, {0, 0, 1}, b.get(), -1));
    ASSERT_TRUE(first && second);
    first->tacticalId = 7;
    second->tacticalId = 7;
    // Two formations share the id 7, and the one in the earlier slot is returned. An id nobody has
    // gives null.
    EXPECT_EQ(home->FindFormationWithTacticalID(7), first);
    EXPECT_EQ(home->FindFormationWithTacticalID(8), nullptr);
    EXPECT_TRUE(home->AreAllFormationsWaiting());
    // One formation on the move is enough to turn the answer to false.
    second->waiting = false;
    EXPECT_FALSE(home->AreAllFormationsWaiting());
}

// ---- Off-map point

TEST_F(RTSArmyTest, TheOffMapPointLiesBeyondTheStartAtTerrainHeight) {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const float w = static_cast<float>(map->GetSizeX()) * 0.5f, h = static_cast<float>(map->GetSizeZ()) * 0.5f;
    const float r = std::sqrt(w * w + h * h);
    // The point lies at distance d from the centre: half the diagonal plus 700, or 1.3 times half
    // the diagonal if that is more. With half sizes of 128, r is about 181, so d is about 881 and
    // the second value, about 235, does not count. The factor takes over once r passes about 2333.
    const float d = std::max(r + 700.0f, r * 1.3f);
    struct Case {
        vector3<float> start;
        float dx, dz;
    } cases[] = {{{w + 10.0f, 0, h}, 1, 0},
                 {{w, 0, h - 3.0f}, 0, -1},
                 {{w - 5.0f, 0, h - 5.0f}, -std::sqrt(0.5f), -std::sqrt(0.5f)},
                 // The centre has no outward direction: +z is taken.
                 {{w, 7.0f, h}, 0, 1}};
    for (const Case& c : cases) {
        // The start gives a direction only. The first case lies 10 from the centre and the second
        // 3, yet both points must end up at the full distance d.
        home->SetOffMapPoint(c.start);
        const vector3<float> p = home->GetOffMapPoint();
        EXPECT_NEAR(p.x, w + c.dx * d, 1e-2f);
        EXPECT_NEAR(p.z, h + c.dz * d, 1e-2f);
        // The height is read from the terrain at the new point, so the start's own height, 7 in
        // the last case, is not carried over.
        EXPECT_FLOAT_EQ(p.y, map->GetTerrainHeight(p.x, p.z));
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    }
}

// ---- Air orders

void ExpectNear(const vector3<float>& a, const vector3<float>& b, const char* what) {
    // Only the ground plane is compared; heights are left to the caller.
    EXPECT_NEAR(a.x, b.x, 1e-2f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-2f) << what;
}

TEST_F(RTSArmyTest, ThreeFightersFlyAsOneSquadronFromTheOffMapPoint) {
    std::vector<C_RTSAirUnit*> fighters;
    for (int i = 0; i < 3; ++i) fighters.push_back(AircraftAdd(aircrafttest::kFighterModel));
    for (C_RTSAirUnit* f : fighters) ASSERT_NE(f, nullptr);
    home->SetOffMapPoint({60.0f, 0.0f, 32.0f});
    // The spacing is worked out from the aircraft's size, so the size has to be set before the
    // order goes out.
    const Box box = BoxOf(fighters[0]);
    Ready(fighters);
    ASSERT_GT(box.length, 0.0f);
    ASSERT_GT(box.width, 0.0f);
    // The spacing is three times the model's size: l is 18 and w is 30.
    const float l = box.length * 3.0f, w = box.width * 3.0f;
    AI::Order order(AI::Order::GOTO_POS);
    order.pos3D = {20.0f, 0.0f, 40.0f};
    home->SendOrderToAirUnits(order, UNIT_TYPE_FIGHTER);

    const vector3<float> off = home->GetOffMapPoint();
    vector3<float> forward = order.pos3D - off;
    // The heading is taken in the ground plane. Without this the height of the off-map point would
    // tilt it and shorten every offset.
    forward.y = 0.0f;
    forward.SafeNormalize();
    const vector3<float> side{-forward.z, 0.0f, forward.x};
    // The first fighter starts at the off-map point itself. The others sit 18 to either side and 4
    // * 30 = 120 behind it.
    const vector3<float> places[3] = {off, off - side * l - forward * (4.0f * w), off + side * l - forward * (4.0f * w)};
    // Targets are shifted sideways only: 4.5 for the first, 4.5 - 18 = -13.5 for the second and
    // 4.5 + 18 = 22.5 for the third. The three keep the 18 between them that they started with.
    const float shifts[3] = {0.25f * l, 0.25f * l - l, 0.25f * l + l};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(fighters[static_cast<std::size_t>(i)]->GetPositionVector(), places[i], "place");
        const AI::UnitAIModel* model = fighters[static_cast<std::size_t>(i)]->GetAIModel();
        ASSERT_NE(model, nullptr);
        ASSERT_FALSE(model->GetOrders().empty());
        // The newest order is last in the list, so that is where the squadron's order is found.
        ExpectNear(model->GetOrders().back().pos3D, order.pos3D + side * shifts[i], "target");
    }
}

TEST_F(RTSArmyTest, TacticalBombersCycleTheSortedTargetsOfTheTargetArmy) {
    // The target, two of its type, two tanks of different strength, one tank too far and one dead.
    C_RTSBaseUnit* target = Ground(kRifleModel + 1, 1, {30.0f, 0.0f, 30.0f});
    C_RTSBaseUnit* sameType = Ground(kRifleModel + 1, 1, {40.0f, 0.0f, 30.0f});
    C_RTSBaseUnit* tank = Ground(kTankModel, 1, {30.0f, 0.0f, 50.0f});
    C_RTSBaseUnit* heavy = Ground(kHeavyTankModel, 1, {50.0f, 0.0f, 50.0f});
    C_RTSBaseUnit* other = Ground(kTankModel, 1, {20.0f, 0.0f, 20.0f});
    C_RTSBaseUnit* far = Ground(kHeavyTankModel, 1, {30.0f, 0.0f, 30.0f});
    C_RTSBaseUnit* dead = Ground(kHeavyTankModel, 1, {31.0f, 0.0f, 31.0f});
    for (C_RTSBaseUnit* u : {target, sameType, tank, heavy, other, far, dead}) ASSERT_NE(u, nullptr);
    // Made beside the target and then moved 150 away, which puts it out of reach. The dead tank
    // stands closest of all, so only its state can keep it off the list.
    far->SetPosition({30.0f + 150.0f, 0.0f, 30.0f});
    dead->SetDead(true);
    // The expected order below rests on this, so the test stops here if the two strengths do not
    // differ.
    ASSERT_GT(heavy->GetStrength(), tank->GetStrength());

    std::vector<C_RTSAirUnit*> bombers;
    for (int i = 0; i < 5; ++i) bombers.push_back(AircraftAdd(aircrafttest::kTacticalBomberModel));
    BoxOf(bombers[0]);
    Ready(bombers);
    home->SetOffMapPoint({60.0f, 0.0f, 32.0f});
    AI::Order order(AI::Order::ATTACK_UNIT);
    order.object = target;
    order.pos3D = target->GetPositionVector();
    home->SendOrderToAirUnits(order, UNIT_TYPE_BOMBER_TACTICAL);

    // Same type first (list order: vehicles, then infantry), then by strength.
    const C_RTSBaseUnit* expected[5] = {target, sameType, heavy, tank, other};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const AI::UnitAIModel* model = bombers[static_cast<std::size_t>(i)]->GetAIModel();
        ASSERT_NE(model, nullptr);
        ASSERT_FALSE(model->GetOrders().empty());
        const AI::Order& got = model->GetOrders().back();
        EXPECT_TRUE(got.object.Refers(expected[i]));
        ExpectNear(got.pos3D, expected[i]->GetPositionVector(), "target position");
    }
}

TEST_F(RTSArmyTest, TheAIModelRunsOnlyForArmiesNoHumanPlays) {
    // The last two fields say whether home's and enemy's model must run. Nation 0 is the played
    // one: its model runs only while player orders are blocked. In a network campaign the server
    // runs enemy's model and a client runs none, and outside the battle context nothing runs.
    struct Case {
        const char* name;
        int context;
        bool network, server, blocked;
        int kind;
        bool home, enemy;
    } cases[] = {
        {"single play", TIME_CONTEXT_BATTLE, false, false, false, 0, false, true},
        {"player orders blocked", TIME_CONTEXT_BATTLE, false, false, true, 0, true, true},
        {"not yet running", TIME_CONTEXT_LOADING, false, false, false, 0, false, false},
        {"network battle server", TIME_CONTEXT_BATTLE, true, true, false, 1, false, false},
        {"network campaign server", TIME_CONTEXT_BATTLE, true, true, false, 0, false, true},
        {"network campaign client", TIME_CONTEXT_BATTLE, true, false, false, 0, false, false},
    };
    // Index 0 counts the updates of home's model and index 1 those of enemy's.
    int steps[2] = {0, 0};
    struct CountingModel : AI::UnitAIModel {
        CountingModel(C_RTSBaseUnit& owner, int* n) : AI::UnitAIModel(owner), count(n) {}
        void Update(bool) override { ++*count; }
        int* count;
    };
    // The lambda below captures nothing, so it reaches the counters and the owner through statics.
    // They are set again on each run because the array is a local of the test.
    static int* s_steps = nullptr;
    static C_RTSBaseUnit* s_owner = nullptr;
    s_steps = steps;
    s_owner = Ground(kRifleModel, 0);
    ASSERT_NE(s_owner, nullptr);
    RTSArmy::SetAIModelFactory([](RTSArmy* army) -> std::unique_ptr<AI::UnitAIModel> {
        // The base class wants a unit as owner, and one rifleman serves both models. The army's
        // nation decides which counter the model gets.
        return std::make_unique<CountingModel>(*s_owner, &s_steps[army->GetNationId() == 0 ? 0 : 1]);
    });
    // The armies were set up before the factory was installed, so they are initialised again to
    // receive a counting model. After that the factory can be taken out, since the models already
    // exist.
    home->Init(0, 9);
    enemy->Init(1, 9);
    RTSArmy::SetAIModelFactory(nullptr);
    ArmyNetwork net;
    net.played = {0};
    RTSUnitNetwork::SetNetwork(&net);
    // The time context is global, so the old value is kept and put back after the last case for
    // the tests that follow.
    const int previous = GetTimeContext();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTimeContext(c.context);
        net.network = c.network;
        net.server = c.server;
        net.kind = c.kind;
        manager->SetPlayerOrdersBlocked(c.blocked);
        // The counters start from zero in each case, so one Control call has to show as exactly 1
        // or 0.
        steps[0] = steps[1] = 0;
        home->Control(16);
        enemy->Control(16);
        EXPECT_EQ(steps[0], c.home ? 1 : 0);
        EXPECT_EQ(steps[1], c.enemy ? 1 : 0);
    }
    SetTimeContext(previous);
}

}  // namespace
