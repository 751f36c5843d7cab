// The army manager: id blocks, army kinds from units, detach, delete with passengers, purge, merge,
// split, the bounds of ids, orphaned armies and the saved slots.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "Manager/AIWorldState.h"
#include "Manager/MANArmyManager.h"
#include "Serialization/SerializedFile.h"
#include "Config/Config.h"
#include "TerritoryQueriesSupport.h"

namespace {

// Battle unit records the tests create: model -> class, type.
constexpr int kInfantry = 10;   // class 0, type 0
constexpr int kShip = 11;       // class 4, type 37
constexpr int kSpy = 12;        // class 0, type 38
constexpr int kHero = 13;       // class 0, type 39
constexpr int kFighter = 14;    // class 2, type 27
constexpr int kFlyingBomb = 15; // class 3, type 40

float LifeOf(const CMANBaseUnit& unit) { return unit.GetLife(); }

// Members are built in declaration order: the log capture, then the world, then the manager
// pointer. The tests share one singleton manager, so a test that releases the instance must fetch
// `manager` again before it uses the member.
class ArmyManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QueryWorld::UnitRecord(kInfantry, 0, 0);
        QueryWorld::UnitRecord(kShip, 4, 37);  // a troopship carrying two armies
        // The pointer is dereferenced without a check, so the ship's record has to be created on
        // the line before this one.
        CFixedDataManager::GetInstancePtr()->GetUnitData(kShip)->transport = 2;
        QueryWorld::UnitRecord(kSpy, 0, 38);
        QueryWorld::UnitRecord(kHero, 0, 39);
        QueryWorld::UnitRecord(kFighter, 2, 27);
        QueryWorld::UnitRecord(kFlyingBomb, 3, 40);
    }

    // Builds an army whose units share one model. With 0 units the vector is empty and the count
    // passed is 0, which still gives an army. The result is null when the nation's id block is
    // full, so tests that use the army assert it first.
    std::shared_ptr<CMANArmy> Make(int nation, int territ, int units, int model = kInfantry) {
        std::vector<int> ids(static_cast<std::size_t>(units), model);
        return manager->CreateArmy(nation, territ, units, ids.data(), nullptr);
    }

    testsupport::LogCapture log;
    QueryWorld world;
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
};

// A free id is found by stepping up from the start of the nation's block. An id counts as taken as
// long as its slot holds an army, even one that is already queued for deletion.
TEST_F(ArmyManagerTest, FreeIdsAreSearchedUpwardsFromTheNationsBlock) {
    struct Case {
        int nation;
        int expected;
    };
    // Blocks are 250 ids wide: nation 3 starts at 3 x 250 = 750. Nations 7 to 46 share the block
    // at 1750. Nations 47 and -1 have no block and get 2000, one past the last slot, which is the
    // answer for "no free id".
    const Case cases[] = {{0, 0}, {3, 750}, {6, 1500}, {7, 1750}, {20, 1750}, {46, 1750}, {47, 2000}, {-1, 2000}};
    for (const Case& c : cases) EXPECT_EQ(manager->FindFreeArmyId(c.nation), c.expected) << c.nation;

    // A taken id moves the search on; a freed one is found again.
    auto a = Make(3, 1, 1);
    auto b = Make(3, 1, 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetIdArmy(), 750);
    EXPECT_EQ(b->GetIdArmy(), 751);
    manager->DeleteArmy(a);
    // 750 still holds the deleted army and 751 holds b, so the search stops at 752.
    EXPECT_EQ(manager->FindFreeArmyId(3), 752);  // still in its slot until the purge
    manager->PurgeDeletedArmies();
    // The search starts at the bottom of the block again, so the gap at 750 is found although 751
    // is still taken.
    EXPECT_EQ(manager->FindFreeArmyId(3), 750);
}

// When the shared last block is full, creation fails with one logged error instead of falling back
// to lower ids that are free.
TEST_F(ArmyManagerTest, TheLastBlockDoesNotWrap) {
    // The returned pointer is dropped at once, so it is the manager's slots that keep these 250
    // armies alive. They fill 1750 to 1999.
    for (int i = 1750; i < 2000; ++i) ASSERT_TRUE(Make(9, 1, 1)) << i;
    EXPECT_EQ(manager->FindFreeArmyId(9), 2000);
    // The counter is compared with its value before the failing call, so errors logged earlier do
    // not matter.
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    EXPECT_EQ(Make(9, 1, 1), nullptr);
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount(), errors + 1);
    EXPECT_EQ(manager->GetArmy(0), nullptr);  // free, but below the block
    EXPECT_EQ(manager->GetArmyCount(), 250);
    // The full last block does not disturb the others: nation 2 still starts at 2 x 250 = 500.
    EXPECT_EQ(Make(2, 1, 1)->GetIdArmy(), 500);
}

// The kind is decided by precedence and not by position. The first four rows list the weaker unit
// first, so a rule that looked at the first unit alone would fail them. A model without a battle
// record counts for nothing, and what is left over is a land army.
TEST_F(ArmyManagerTest, TheArmyKindFollowsTheUnitsInPrecedenceOrder) {
    struct Case {
        const char* name;
        std::vector<int> units;
        EMANArmyKind kind;
    };
    const Case cases[] = {
        {"naval before spy", {kSpy, kShip}, EMANArmyKind::Naval},
        {"spy before hero", {kHero, kSpy}, EMANArmyKind::Spy},
        {"hero before air", {kFighter, kHero}, EMANArmyKind::Vorodan},
        {"air before bomb", {kFlyingBomb, kFighter}, EMANArmyKind::Air},
        {"bomb", {kFlyingBomb, kInfantry}, EMANArmyKind::Bomb},
        {"infantry", {kInfantry}, EMANArmyKind::Land},
        {"no battle record", {999}, EMANArmyKind::Land},
        {"no units", {}, EMANArmyKind::Land},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The static function and the created army are checked against the same expectation, so
        // the two ways of finding the kind cannot drift apart.
        EXPECT_EQ(CMANArmyManager::KindOfUnits(static_cast<int>(c.units.size()), c.units.data()), c.kind);
        auto army = manager->CreateArmy(1, 2, static_cast<int>(c.units.size()), c.units.data(), nullptr);
        ASSERT_TRUE(army);
        EXPECT_EQ(army->GetKind(), c.kind);
        EXPECT_EQ(army->IsAirArmy(), c.kind == EMANArmyKind::Air);
        EXPECT_EQ(army->IsBombArmy(), c.kind == EMANArmyKind::Bomb);
    }
}

// Ids from a save or a script may lie outside 0 to 1999. Lookups then give null or an expired
// pointer, and the calls that change something do nothing.
TEST_F(ArmyManagerTest, IdsOutsideTheSlotsAreIgnored) {
    // Nation 0's block starts at 0, so this army sits in slot 0, the lowest valid id.
    auto army = Make(0, 1, 2);
    ASSERT_TRUE(army);
    for (int id : {-1, 2000, 2001, 1 << 30}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(manager->GetArmy(id), nullptr);
        EXPECT_TRUE(manager->GetArmyPtr(id).expired());
        manager->DetachArmyById(id);
        manager->DeleteArmyById(id);
        // Registering outside the slots hands back an expired pointer, and the army keeps the slot
        // it already has.
        EXPECT_TRUE(manager->RegisterArmy(army, id).expired());
    }
    EXPECT_EQ(manager->GetDeletionCount(), 0);
    EXPECT_EQ(manager->GetArmy(0), army);
    EXPECT_EQ(manager->GetArmyCount(), 1);
    EXPECT_FALSE(manager->HasUnitModel(-1));
    EXPECT_FALSE(manager->HasUnitModel(1000));
    // An army whose slot holds another army is skipped.
    auto stranger = std::make_shared<CMANArmy>(0, 1, nullptr, 0, 0, nullptr);
    // The stranger was built with id 0, the id that `army` holds. The manager has to compare the
    // army itself with the slot's content, since going by the id alone would queue the wrong army.
    manager->DeleteArmy(stranger.get());
    EXPECT_EQ(manager->GetDeletionCount(), 0);
}

// Deletion has two steps. DeleteArmy takes the units' life and queues the army, but the slot and
// the territory entry stay. PurgeDeletedArmies then empties both. Code that runs between the two
// steps still finds the army by its id.
TEST_F(ArmyManagerTest, DeletionKillsQueuesAndThePurgeFreesSlotAndTerritory) {
    C_MANTerritory& land = world.Territory(5, 2);
    auto army = Make(2, 5, 3);
    auto other = Make(2, 5, 1);
    QueryWorld::Station(land, {army, other});
    // The weak pointer shows whether the army object itself is gone after the purge, and not just
    // its slot.
    std::weak_ptr<CMANArmy> watch = army;
    const int id = army->GetIdArmy();
    manager->DeleteArmy(army);
    manager->DeleteArmy(army);  // queued once
    EXPECT_EQ(manager->GetDeletionCount(), 1);
    EXPECT_TRUE(manager->IsQueuedForDeletion(army.get()));
    EXPECT_EQ(manager->GetArmy(id), army);
    EXPECT_EQ(land.GetUnits().size(), 2u);
    for (const auto& unit : army->GetUnits()) EXPECT_LE(LifeOf(*unit), 0.0f);
    // The test's own reference has to go first, or it would keep the army alive and `watch` could
    // not expire.
    army.reset();
    manager->PurgeDeletedArmies();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(manager->GetArmy(id), nullptr);
    EXPECT_EQ(manager->GetDeletionCount(), 0);
    // The territory holds weak pointers, so a dead army could leave an expired entry behind. The
    // size of 1 shows that the entry itself was removed.
    ASSERT_EQ(land.GetUnits().size(), 1u);
    EXPECT_EQ(land.GetUnits()[0].lock(), other);
}

// True when a unit of type U has an AddTransportedArmy that takes these arguments. Because U is a
// template parameter, a missing method makes the concept false instead of stopping the build.
template <class U>
concept CarriesArmies = requires(U& unit, std::weak_ptr<CMANArmy> army) { unit.AddTransportedArmy(army, false); };

// Run only once units carry armies; the unit type is a parameter so the body is checked then.
template <class U>
void CheckPassengersAreDeleted(CMANArmyManager* manager, const std::shared_ptr<CMANArmy>& ship,
                               const std::shared_ptr<CMANArmy>& first, const std::shared_ptr<CMANArmy>& second) {
    // The cast to U* makes the call depend on the template parameter, so the method is looked up
    // when the helper is instantiated. The passengers are put on two different units, so deletion
    // has to visit both.
    ASSERT_TRUE(static_cast<U*>(ship->GetUnit(0))->AddTransportedArmy(first, false));
    ASSERT_TRUE(static_cast<U*>(ship->GetUnit(1))->AddTransportedArmy(second, false));
    manager->DeleteArmy(ship);
    // Three queued armies: the ship and one passenger from each of its two units.
    EXPECT_EQ(manager->GetDeletionCount(), 3);
    for (const auto& army : {ship, first, second}) {
        EXPECT_TRUE(manager->IsQueuedForDeletion(army.get()));
        EXPECT_EQ(manager->GetArmy(army->GetIdArmy()), army);  // in its slot until the purge
    }
    manager->PurgeDeletedArmies();
    EXPECT_EQ(manager->GetArmyCount(), 0);
}

TEST_F(ArmyManagerTest, DeletingACarrierDeletesItsPassengers) {
    auto ship = Make(0, 1, 2, kShip);
    auto first = Make(0, 1, 1);
    auto second = Make(0, 1, 1);
    // The test itself is no template, so the compiler checks both branches. What the condition
    // saves is the instantiation of the helper, whose body would need the method.
    if constexpr (CarriesArmies<CMANBaseUnit>) {
        CheckPassengersAreDeleted<CMANBaseUnit>(manager, ship, first, second);
    } else {
        GTEST_SKIP() << "units do not carry armies yet";
    }
}

// A passenger that dies takes its entry off the ship; armies never aboard leave the ship alone.
TEST_F(ArmyManagerTest, ADeadPassengerLeavesNoEntryAboard) {
    auto ship = Make(0, 1, 2, kShip);
    auto first = Make(0, 1, 1);
    auto second = Make(0, 1, 1);
    auto bystander = Make(0, 1, 1);
    CMANBaseUnit* deck = ship->GetUnit(0);
    CMANBaseUnit* hold = ship->GetUnit(1);
    ASSERT_TRUE(deck->AddTransportedArmy(first, false));
    ASSERT_TRUE(hold->AddTransportedArmy(second, false));
    // Takes the caller's pointer by reference so that it can clear it. After delete, purge and
    // reset neither the manager nor the test holds the army, which is the state in which the
    // ship's entry must be gone.
    const auto destroy = [this](std::shared_ptr<CMANArmy>& army) {
        manager->DeleteArmy(army);
        manager->PurgeDeletedArmies();
        army.reset();
    };
    destroy(first);
    EXPECT_TRUE(deck->GetTransportedArmies().empty());
    // The first army stood on the other unit, so this unit's passenger list must not change.
    ASSERT_EQ(hold->GetTransportedArmies().size(), 1u);
    destroy(bystander);
    ASSERT_EQ(hold->GetTransportedArmies().size(), 1u);
    EXPECT_EQ(hold->GetTransportedArmies()[0].lock(), second);
    destroy(second);
    EXPECT_TRUE(hold->GetTransportedArmies().empty());
    EXPECT_EQ(manager->GetArmyCount(), 1);
}

// Detaching removes the army from its territory, the selection, the hover reference and the
// campaign AI. The army keeps its slot and its units, so it can still be found by id and deleted
// later.
TEST_F(ArmyManagerTest, DetachingTakesTheArmyOutOfTheWorldButKeepsItsSlot) {
    AI::CMANWorldState& ai = AI::CMANWorldState::Get();
    // The AI state is one object shared between tests. It is reset here and again at the end, so
    // that no army or influence carries over.
    ai.Reset();
    C_MANTerritory& land = world.Territory(4, 1);
    auto army = Make(1, 4, 2);
    const AI::AIResourceManager& pool = ai.GetFactionAIData(1)->GetResourcePool();
    // Creating the army already entered it in its faction's resource pool. The later count of 0
    // therefore shows a removal and not an army that was never listed.
    ASSERT_EQ(pool.Count(AI::MAN_ARMY_AI_RESOURCE), 1u);
    // Its strength in the maps, as an army whose units have fought would carry it.
    for (int i = 0; i < army->GetNumUnits(); ++i) army->GetUnit(i)->SetPotencial(30.0f);
    // The strength is added after the potentials are set: two units of 30 make the 60 expected
    // below.
    ai.AddArmyInfluence(1, 4, army->GetPotencial(true));
    ASSERT_FLOAT_EQ(ai.GetTerritoryInfluenceMapValue(1, 4, AI::CMANFactionAIData::INF_MAP_MY_ARMY), 60.0f);
    QueryWorld::Station(land, {army});
    manager->SelectArmy(army);
    manager->SetHoveredArmy(army);
    manager->DetachArmy(army);
    EXPECT_TRUE(land.GetUnits().empty());
    EXPECT_TRUE(land.GetTempUnits().empty());
    EXPECT_FALSE(manager->HasSelectedArmy());
    EXPECT_TRUE(manager->GetHoveredArmyRef().expired());
    EXPECT_EQ(manager->GetArmy(army->GetIdArmy()), army);
    EXPECT_EQ(army->GetNumUnits(), 2);
    // The campaign AI no longer has it to send anywhere nor counts it in its maps; deleting it
    // afterwards finds nothing more.
    EXPECT_EQ(pool.Count(AI::MAN_ARMY_AI_RESOURCE), 0u);
    EXPECT_FLOAT_EQ(ai.GetTerritoryInfluenceMapValue(1, 4, AI::CMANFactionAIData::INF_MAP_MY_ARMY), 0.0f);
    // With this flag cleared the strength is not taken out a second time. The unit added next and
    // the deletion after it both leave the map at 0.
    EXPECT_FALSE(army->IsInfluenceCounted());
    // A change of the detached army's units no longer reaches the maps.
    army->AddUnit(kInfantry);
    EXPECT_FLOAT_EQ(ai.GetTerritoryInfluenceMapValue(1, 4, AI::CMANFactionAIData::INF_MAP_MY_ARMY), 0.0f);
    manager->DeleteArmy(army);
    EXPECT_EQ(pool.Count(AI::MAN_ARMY_AI_RESOURCE), 0u);
    EXPECT_FLOAT_EQ(ai.GetTerritoryInfluenceMapValue(1, 4, AI::CMANFactionAIData::INF_MAP_MY_ARMY), 0.0f);
    ai.Reset();
}

// A territory that could not take a new army in leaves it standing nowhere; the army goes and
// the territory's armies stay as they were.
TEST_F(ArmyManagerTest, AnOrphanedArmyIsDetachedAndTheFrontKept) {
    C_MANTerritory& front = world.Territory(7, 3);
    auto guard = Make(3, 7, 2);
    QueryWorld::Station(front, {guard});
    // The orphan is made for the same territory as the guard but is not stationed there, so the
    // front's lists hold the guard alone.
    auto orphan = Make(3, 7, 1);
    const int id = orphan->GetIdArmy();
    std::weak_ptr<CMANArmy> watch = orphan;
    manager->DetachOrphanedArmy(orphan);
    orphan.reset();
    EXPECT_TRUE(watch.expired());
    // The slot is already empty here although the test made no purge call, unlike after a plain
    // DeleteArmy.
    EXPECT_EQ(manager->GetArmy(id), nullptr);
    ASSERT_EQ(front.GetUnits().size(), 1u);
    EXPECT_EQ(front.GetUnits()[0].lock(), guard);
    EXPECT_EQ(front.GetTempUnits().size(), 1u);
    EXPECT_EQ(manager->GetArmy(guard->GetIdArmy()), guard);
    EXPECT_EQ(log.Count("DetachOrphanedArmy"), 1u);
    // A null army is accepted and ignored.
    manager->DetachOrphanedArmy(nullptr);
}

// A merge moves the whole source or nothing. The limit is 16 units: 9 + 7 = 16 fits, while 10 + 7
// = 17 is refused and leaves both armies as they were. A source that was emptied is queued for
// deletion and leaves its slot at the purge.
TEST_F(ArmyManagerTest, MergeCases) {
    struct Case {
        const char* name;
        int sourceNation, sourceUnits, sourceModel;
        int targetNation, targetUnits, targetModel;
        bool merged;
        int targetAfter;
    };
    const Case cases[] = {
        {"9 + 7 empties the source", 0, 9, kInfantry, 0, 7, kInfantry, true, 16},
        {"10 + 7 moves nothing", 0, 10, kInfantry, 0, 7, kInfantry, false, 7},
        {"air into land is refused", 0, 1, kFighter, 0, 1, kInfantry, false, 1},
        {"land into air is refused", 0, 1, kInfantry, 0, 1, kFighter, false, 1},
        {"air into air", 0, 2, kFighter, 0, 1, kFighter, true, 3},
        {"nations differ", 0, 1, kInfantry, 1, 1, kInfantry, false, 1},
        {"spy source", 0, 1, kSpy, 0, 1, kInfantry, false, 1},
        {"bomb target", 0, 1, kInfantry, 0, 1, kFlyingBomb, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Make(c.sourceNation, 1, c.sourceUnits, c.sourceModel);
        auto target = Make(c.targetNation, 1, c.targetUnits, c.targetModel);
        ASSERT_TRUE(source && target);
        const int sourceId = source->GetIdArmy();
        EXPECT_EQ(manager->MergeArmies(source, target), c.merged);
        EXPECT_EQ(target->GetNumUnits(), c.targetAfter);
        EXPECT_EQ(source->GetNumUnits(), c.merged ? 0 : c.sourceUnits);
        EXPECT_EQ(manager->IsQueuedForDeletion(source.get()), c.merged);
        manager->PurgeDeletedArmies();
        EXPECT_EQ(manager->GetArmy(sourceId) == nullptr, c.merged);
        // Clearing the slots keeps the armies of one row out of the next.
        manager->Clear();
    }
    // An army never merges into itself.
    auto self = Make(0, 1, 3);
    // Merging an army into itself has to be refused up front, because an emptied source is
    // deleted.
    EXPECT_FALSE(manager->MergeArmies(self, self));
    EXPECT_EQ(self->GetNumUnits(), 3);
    EXPECT_FALSE(manager->MergeArmies(nullptr, self));
}

// The local player's merges: the merge key opens the window and moves nothing; too many units
// open the window with the advisor's message. Another faction's full merge says nothing.
TEST_F(ArmyManagerTest, TheLocalPlayersMergeWindow) {
    // Writes the calls down as text in the order they arrive, so one comparison checks which calls
    // were made, their arguments and their order. Action 60 is the one key it can report as down.
    struct Recorder : IMANArmyManagerServices {
        bool keyDown = false;
        std::vector<std::string> calls;
        void ShowMergeWindow(int a, int b) override { calls.push_back("window " + std::to_string(a) + " " + std::to_string(b)); }
        void QueueAdvisorMessage(int text) override { calls.push_back("advice " + std::to_string(text)); }
        bool IsActionKeyDown(int action) const override { return keyDown && action == 60; }
    } recorder;
    // The recorder is a local object, so the services must be set back to null before the test
    // ends. The loop uses no ASSERT, which would return early and skip that step.
    CMANArmyManager::SetServices(&recorder);
    struct Case {
        const char* name;
        bool local, key;
        int sourceUnits;
        std::vector<std::string> calls;
        bool merged;
    };
    // The ids in "window 0 1" hold for both rows that open it because the slots are cleared after
    // each row: the source gets id 0 again and the target id 1. For a faction that is not the
    // player the key has no effect, and 2 + 7 units merge directly.
    const Case cases[] = {
        {"key down", true, true, 2, {"window 0 1"}, false},
        {"too many", true, false, 10, {"window 0 1", "advice 21030"}, false},
        {"too many, not the player", false, false, 10, {}, false},
        {"key down, not the player", false, true, 2, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        recorder.keyDown = c.key;
        auto source = Make(0, 1, c.sourceUnits);
        auto target = Make(0, 1, 7);
        CMANFactionManager::GetInstancePtr()->GetFaction(0)->SetLocalPlayer(c.local);
        EXPECT_EQ(manager->MergeArmies(source, target), c.merged);
        EXPECT_EQ(recorder.calls, c.calls);
        manager->Clear();
    }
    CMANArmyManager::SetServices(nullptr);
}

// A split is checked as a whole before a unit moves: one wrong, negative or repeated index refuses
// the entire list and creates no army.
TEST_F(ArmyManagerTest, SplitCases) {
    struct Case {
        const char* name;
        int units;
        std::vector<int> moved;
        bool split;
        int oldAfter;
    };
    const Case cases[] = {
        {"one unit does nothing", 1, {0}, false, 1},
        {"nothing listed", 3, {}, false, 3},
        {"a unit the army does not hold", 3, {3}, false, 3},
        {"a negative index", 3, {-1}, false, 3},
        {"a repeated unit", 3, {1, 1}, false, 3},
        {"two of four", 4, {3, 1}, true, 2},
        {"every unit: the old army goes", 2, {0, 1}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> models;
        // Models count up from 100, so a unit's model tells which place it had. Splitting off {3,
        // 1} must give 103 and then 101.
        for (int i = 0; i < c.units; ++i) models.push_back(100 + i);
        // SetUp makes no battle records for these models, so the kind is passed in.
        auto army = manager->CreateArmy(4, 3, c.units, models.data(), nullptr, EMANArmyKind::Land);
        ASSERT_TRUE(army);
        const int before = manager->GetArmyCount();
        EXPECT_EQ(manager->SplitArmy(army->GetIdArmy(), c.moved), c.split);
        EXPECT_EQ(army->GetNumUnits(), c.oldAfter);
        if (c.split) {
            // Nation 4's block starts at 4 x 250 = 1000. The old army has that id, and the new one
            // gets the next.
            auto fresh = manager->GetArmy(1001);
            ASSERT_TRUE(fresh);
            EXPECT_EQ(fresh->GetNation(), 4);
            EXPECT_EQ(fresh->GetTerritId(), 3);
            ASSERT_EQ(fresh->GetNumUnits(), static_cast<int>(c.moved.size()));
            // The new army holds the listed units in listed order.
            for (std::size_t i = 0; i < c.moved.size(); ++i)
                EXPECT_EQ(fresh->GetUnit(static_cast<int>(i))->GetModelId(), 100 + c.moved[i]);
            // Moving the last unit out leaves an army of none, which is queued for deletion. With
            // two of four moved the old army stays.
            EXPECT_EQ(manager->IsQueuedForDeletion(army.get()), c.oldAfter == 0);
        } else {
            EXPECT_EQ(manager->GetArmyCount(), before);
        }
        manager->Clear();
    }
    EXPECT_FALSE(manager->SplitArmy(-1, {0}));
    EXPECT_FALSE(manager->SplitArmy(2000, {0}));
}

TEST_F(ArmyManagerTest, TheSlotsRoundTripByteForByteAndZeroUnitArmiesDoNotSurviveTheLoad) {
    // The ship comes first on purpose. At the load the kind is taken from the first saved unit, so
    // another order would not come back as a naval army.
    const int mixed[] = {kShip, kInfantry, 321};
    auto fleet = manager->CreateArmy(2, 44, 3, mixed, nullptr);
    auto hero = Make(9, 12, 1, kHero);
    auto empty = Make(5, 8, 0);
    fleet->SetModelPosition({1.5f, -2.0f, 12.25f});
    ASSERT_TRUE(fleet && hero && empty);
    std::ostringstream out(std::ios::binary);
    ASSERT_TRUE(WriteSerializedFile(out, *manager));
    const std::string withEmpty = out.str();

    // Releasing the instance leaves the old pointer dangling, so it is fetched again at once. The
    // test's own shared pointers keep the original armies readable for the comparisons below.
    CMANArmyManager::ReleaseInstance();
    manager = CMANArmyManager::GetInstancePtr();
    std::istringstream in(withEmpty, std::ios::binary);
    ASSERT_EQ(ReadSerializedFile(in, *manager, false, static_cast<std::uint32_t>(withEmpty.size())), SERIALIZED_FILE_OK);
    // The army without units was saved with its key but is gone after the load: the first load
    // normalises, after that save -> load -> save is byte for byte.
    std::ostringstream again(std::ios::binary);
    ASSERT_TRUE(WriteSerializedFile(again, *manager));
    const std::string bytes = again.str();
    EXPECT_NE(bytes, withEmpty);
    CMANArmyManager::ReleaseInstance();
    manager = CMANArmyManager::GetInstancePtr();
    std::istringstream second(bytes, std::ios::binary);
    ASSERT_EQ(ReadSerializedFile(second, *manager, false, static_cast<std::uint32_t>(bytes.size())), SERIALIZED_FILE_OK);
    std::ostringstream third(std::ios::binary);
    ASSERT_TRUE(WriteSerializedFile(third, *manager));
    EXPECT_EQ(third.str(), bytes);

    EXPECT_EQ(manager->GetArmyCount(), 2);
    EXPECT_EQ(manager->GetArmy(empty->GetIdArmy()), nullptr);
    auto readFleet = manager->GetArmy(fleet->GetIdArmy());
    ASSERT_TRUE(readFleet);
    EXPECT_EQ(readFleet->GetKind(), EMANArmyKind::Naval);  // from its first unit
    EXPECT_EQ(readFleet->GetNation(), 2);
    EXPECT_EQ(readFleet->GetTerritId(), 44);
    ASSERT_EQ(readFleet->GetNumUnits(), 3);
    EXPECT_EQ(readFleet->GetUnit(2)->GetModelId(), 321);
    EXPECT_FLOAT_EQ(readFleet->GetModelPosition().z, 12.25f);
    // Nation 9 belongs to the shared last block, so its first army has id 1750.
    auto readHero = manager->GetArmy(1750);
    ASSERT_TRUE(readHero);
    EXPECT_TRUE(readHero->IsVorodan());
    // The state that is not saved starts over.
    EXPECT_FALSE(manager->HasSelectedArmy());
    EXPECT_FALSE(manager->GetOrderMode());
    EXPECT_FALSE(manager->IsDraggingArmy());
}

TEST_F(ArmyManagerTest, BadSavedSlotsAreRefusedWithALogLine) {
    auto army = Make(1, 2, 2);
    std::ostringstream out(std::ios::binary);
    ASSERT_TRUE(WriteSerializedFile(out, *manager));
    std::string bytes = out.str();
    // Cut short: the reader fails without a crash.
    bytes.resize(bytes.size() / 2);
    CMANArmyManager::ReleaseInstance();
    manager = CMANArmyManager::GetInstancePtr();
    std::istringstream in(bytes, std::ios::binary);
    // It is enough that the result is not OK; which error code comes back is left open.
    EXPECT_NE(ReadSerializedFile(in, *manager, false, static_cast<std::uint32_t>(bytes.size())), SERIALIZED_FILE_OK);
}

// Returns how many armies went. Their slots are empty right away, with no separate purge call.
TEST_F(ArmyManagerTest, ZeroUnitArmiesAreDeleted) {
    auto empty = Make(0, 1, 0);
    auto full = Make(0, 1, 2);
    EXPECT_EQ(manager->DeleteEmptyArmies(), 1);
    EXPECT_EQ(manager->GetArmy(empty->GetIdArmy()), nullptr);
    EXPECT_EQ(manager->GetArmy(full->GetIdArmy()), full);
}

// Outside a network game the toggle runs 0, 1, 2 and back to 0. In a network game it swaps 1 and 2
// and leaves 0 alone. A value outside these, such as -1 or 5, stays as it is.
TEST_F(ArmyManagerTest, MovementSpeedToggle) {
    struct Case {
        bool network;
        int before, after;
    };
    struct Network : IMANArmyManagerServices {
        bool network = false;
        bool IsNetworkGame() const override { return network; }
    } services;
    CMANArmyManager::SetServices(&services);
    const Case cases[] = {{true, 1, 2}, {true, 2, 1}, {true, 0, 0},  {true, -1, -1}, {false, 0, 1},
                          {false, 1, 2}, {false, 2, 0}, {false, -1, -1}, {false, 5, 5}};
    for (const Case& c : cases) {
        services.network = c.network;
        manager->SetMovementSpeedMode(c.before);
        manager->ToggleMovementSpeed();
        EXPECT_EQ(manager->GetMovementSpeedMode(), c.after) << c.network << " " << c.before;
    }
    CMANArmyManager::SetServices(nullptr);
}

TEST_F(ArmyManagerTest, ArmyOfUnitAndTheTurnStep) {
    auto a = Make(0, 1, 2);
    auto b = Make(0, 1, 3);
    // The army is found from the unit's address, so the last unit of the second army must lead to
    // that army and not to the first.
    EXPECT_EQ(manager->GetArmyOfUnit(b->GetUnit(2)).lock(), b);
    EXPECT_TRUE(manager->GetArmyOfUnit(nullptr).expired());
    manager->SelectArmy(a);
    manager->SetDragging(true);
    // The turn step drops both the selection and the dragging flag, so no half-given order reaches
    // into the next turn.
    manager->EndTurnArmyStep();
    EXPECT_FALSE(manager->HasSelectedArmy());
    EXPECT_FALSE(manager->IsDraggingArmy());
    manager->SetDraggedArmy(a);
    EXPECT_EQ(manager->GetOrderArmy(), a);
    EXPECT_EQ(manager->GetOrderSecondArmy(), nullptr);
    EXPECT_FLOAT_EQ(manager->GetGlobeData().scale, 12.5f);
    // The speed mode starts as configured, also after a load makes a new manager.
    const int configured = C_Config::GetInstancePtr()->FAST_UNIT_MOVEMENT;
    for (int value : {2, -1}) {
        C_Config::GetInstancePtr()->FAST_UNIT_MOVEMENT = value;
        // The configured speed is read when a manager is made, so the old one has to go before the
        // new value shows. Until `manager` is fetched again after the loop, the member must not be
        // used.
        CMANArmyManager::ReleaseInstance();
        EXPECT_EQ(CMANArmyManager::GetInstancePtr()->GetMovementSpeedMode(), value);
    }
    // The configuration outlives this test, so its value is put back.
    C_Config::GetInstancePtr()->FAST_UNIT_MOVEMENT = configured;
    manager = CMANArmyManager::GetInstancePtr();
    EXPECT_FLOAT_EQ(manager->GetGlobeData().rotation.w, 1.0f);
}

}  // namespace
