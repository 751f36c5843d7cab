// AI groups: recipes read from their table, requests shared out among an army's free units type by
// type with substitutes of the same class, the resource pools they are drawn from, and the world
// state's and the army model's use of the distributor.
#include <gtest/gtest.h>

#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
#include <luabind/luabind.hpp>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "LuaTestSupport.h"
#include "Comun/DataFileTestSupport.h"
#include "Rts/Ai/AIGroups.h"
#include "Rts/Ai/AIResource.h"
#include "Rts/Ai/GroupAIModels.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/BaseUnit.h"
#include "Rts/UnitTypeNames.h"

namespace aigroupstest {

using AI::AIResource;
using AI::AIResourceManager;
using AI::CRTSAIGroupsDistributor;
using AI::CRTSAIGroupsManager;
using AI::CRTSUnitAIResource;
using AI::RTSAIGroup;

// The Lua text in the script test writes this type as the literal 23, so a change of the number
// has to be made there as well.
constexpr int kTank = 23;
constexpr int kRegular = 0;
constexpr int kSniper = 3;
constexpr int kRecon = 22;
constexpr int kFighter = 27;
// The script test passes 1 to the pool's GetFreeResources and expects the five tanks filled under
// this class, so it relies on the value being 1.
constexpr int kTerrain = AI::RTS_TERRAIN_UNIT_AI_RESOURCE;
constexpr int kAir = AI::RTS_AIR_UNIT_AI_RESOURCE;

// Gives a pool something with an id, an army and a type, with no unit table or Init call behind
// it.
class TypedUnit : public C_RTSBaseUnit {
public:
    // The unit class does not follow from the type: a soldier type made with the default is still
    // of the vehicle class. That matters where ground units are told from aircraft, and there the
    // caller passes the class itself.
    TypedUnit(int id, int type, int unitClass = UNIT_CLASS_VEHICLE) : C_RTSBaseUnit(unitClass) {
        SetId(id);
        SetArmyId(0);
        SetUnitType(type);
    }
    const char* GetClassName() const override { return "TypedUnit"; }
    void ControlDead(std::uint32_t) override {}
};

// Units kept alive for a test, added to a pool by type.
class Units {
public:
    // Ids run from 1, because the size is read before the new unit is pushed. The returned pointer
    // stays good while more units are made: growing the vector moves the owning pointers, not the
    // units.
    C_RTSBaseUnit* Make(int type, int unitClass = UNIT_CLASS_VEHICLE) {
        m_units.push_back(std::make_unique<TypedUnit>(static_cast<int>(m_units.size()) + 1, type, unitClass));
        return m_units.back().get();
    }
    // The resource class is taken as the caller gives it and not checked against the type, which
    // lets a test put units of unknown types into the terrain class.
    void Fill(AIResourceManager& pool, int resourceClass, int type, int count) {
        for (int i = 0; i < count; ++i) pool.AddResource(resourceClass, Make(type));
    }

private:
    std::vector<std::unique_ptr<TypedUnit>> m_units;
};

// The size is separate from the sum of the numbers. It is what calls for substitutes: a request of
// size 3 naming no type still gets three units of the class, while one of size 0 that misses two
// tanks gets nothing in their place.
RTSAIGroup Request(int resourceClass, float size, std::initializer_list<std::pair<int, float>> types) {
    RTSAIGroup group(resourceClass, size);
    for (const auto& [type, number] : types) group.SetUnitsOfType(type, number);
    return group;
}

// ---- Sharing out

struct ShareCase {
    const char* name;
    std::vector<std::pair<int, int>> free;  // type, count (terrain class)
    std::vector<RTSAIGroup> requests;
    // Matched to the requests by position. The length of each inner list is compared too, so a
    // type that was asked for and granted nothing has to be listed with 0.
    std::vector<std::vector<std::pair<int, float>>> expected;  // per request: type, granted
};

TEST(AIGroupsDistributorTest, SharesFollowTheRequestedNumbers) {
    // Three requests for 2 tanks each meet 5 free ones: one tank each leaves two over, and these
    // go to the requests that were added first, hence 2, 2 and 1. In the case with soldiers and no
    // tanks, two soldiers stay unused although two tanks are missing, because the size is 0.
    const ShareCase cases[] = {
        {"two requests of 3 tanks share 4 tanks 2 and 2, with nothing else of the class to fill in",
         {{kTank, 4}},
         {Request(kTerrain, 3, {{kTank, 3}}), Request(kTerrain, 3, {{kTank, 3}})},
         {{{kTank, 2}}, {{kTank, 2}}}},
        {"2.5 of 10 free gives the whole number above",
         {{kTank, 10}},
         {Request(kTerrain, 0, {{kTank, 2.5f}})},
         {{{kTank, 3}}}},
        {"the extra pass gives the first short requests one more each",
         {{kTank, 5}},
         {Request(kTerrain, 0, {{kTank, 2}}), Request(kTerrain, 0, {{kTank, 2}}), Request(kTerrain, 0, {{kTank, 2}})},
         {{{kTank, 2}}, {{kTank, 2}}, {{kTank, 1}}}},
        {"a type with nothing free grants nothing",
         {{kRegular, 3}},
         {Request(kTerrain, 0, {{kTank, 2}, {kRegular, 1}})},
         {{{kTank, 0}, {kRegular, 1}}}},
        {"more free than asked gives what was asked",
         {{kTank, 9}, {kRegular, 9}},
         {Request(kTerrain, 4, {{kTank, 3}, {kRegular, 1}})},
         {{{kTank, 3}, {kRegular, 1}}}},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the pool that points at them, so the units are destroyed after it.
        Units units;
        AIResourceManager pool;
        for (const auto& [type, count] : c.free) units.Fill(pool, kTerrain, type, count);
        // The expected numbers leave no room for a substitute, so the seed has no bearing on them.
        CRTSAIGroupsDistributor distributor(7);
        std::vector<unsigned> ids;
        for (const RTSAIGroup& request : c.requests) ids.push_back(distributor.AddResourceRequest(request));
        // Called once, after all the requests are in, since the free units are divided among those
        // pending together. Served one by one, the first of the two requests for 3 of 4 tanks
        // would get all 3 instead of 2.
        distributor.Process(&pool);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const RTSAIGroup result = distributor.GetRequestResult(ids[i]);
            // Catches a substitute type slipping into the answer, which the check of the expected
            // types alone would not notice.
            EXPECT_EQ(result.GetUnitTypes().size(), c.expected[i].size()) << "request " << i;
            for (const auto& [type, granted] : c.expected[i])
                EXPECT_FLOAT_EQ(result.GetNumUnitsOfType(type), granted) << "request " << i << " type " << type;
        }
    }
}

TEST(AIGroupsDistributorTest, ShortfallIsMadeUpFromTheSameClassAtRandomAndRepeatsWithTheSeed) {
    // Units, pool and distributor are built afresh in each call, so two runs differ in nothing but
    // the seed.
    const auto run = [](std::uint32_t seed) {
        Units units;
        AIResourceManager pool;
        units.Fill(pool, kTerrain, kRegular, 6);
        units.Fill(pool, kTerrain, kSniper, 6);
        units.Fill(pool, kTerrain, kRecon, 6);
        units.Fill(pool, kAir, kFighter, 6);
        CRTSAIGroupsDistributor distributor(seed);
        // An air request puts the free aircraft into the count; none may stand in for a tank.
        distributor.AddResourceRequest(Request(kAir, 0, {{kFighter, 0}}));
        std::vector<unsigned> ids;
        // The pool has no tanks, so the whole size of 5 must come from substitutes. Three such
        // requests take 15 of the 18 free ground units, which leaves enough for every request to
        // be filled completely.
        for (int i = 0; i < 3; ++i) ids.push_back(distributor.AddResourceRequest(Request(kTerrain, 5, {{kTank, 5}})));
        distributor.Process(&pool);
        std::vector<std::vector<float>> picks;
        for (const unsigned id : ids) {
            const RTSAIGroup result = distributor.GetRequestResult(id);
            float total = 0;
            for (const auto& [type, number] : result.GetUnitTypes()) {
                // The tank entry may remain in the answer with 0 granted, because it was asked
                // for; the check after the loop makes sure that it is 0.
                EXPECT_TRUE(type == kTank || AI::GetResourceClassOfUnitType(type) == kTerrain) << type;
                total += number;
            }
            EXPECT_FLOAT_EQ(result.GetNumUnitsOfType(kTank), 0.0f);
            EXPECT_FLOAT_EQ(result.GetNumUnitsOfType(kFighter), 0.0f) << "never from another class";
            EXPECT_FLOAT_EQ(total, 5.0f);
            // Kept type by type: each total is 5 whatever the seed, so comparing totals could not
            // tell two runs apart.
            picks.push_back({result.GetNumUnitsOfType(kRegular), result.GetNumUnitsOfType(kSniper),
                             result.GetNumUnitsOfType(kRecon)});
        }
        // 15 of the 18 free taken, none twice.
        EXPECT_FLOAT_EQ(distributor.GetAvailability(kRegular) + distributor.GetAvailability(kSniper) +
                            distributor.GetAvailability(kRecon),
                        3.0f);
        return picks;
    };
    const auto first = run(1944);
    EXPECT_EQ(first, run(1944));
    bool differs = false;
    // Another seed may happen to give the same split, so up to five are tried and one difference
    // is enough.
    for (std::uint32_t seed = 1; seed < 6 && !differs; ++seed) differs = run(seed) != first;
    EXPECT_TRUE(differs) << "the picks follow the generator";
}

TEST(AIGroupsDistributorTest, SubstitutesFollowTheGeneratorOneDrawPerUnit) {
    Units units;
    AIResourceManager pool;
    units.Fill(pool, kTerrain, kRegular, 4);
    units.Fill(pool, kTerrain, kSniper, 4);
    CRTSAIGroupsDistributor distributor(99);
    // A copy taken before Process, so it starts from the same state as the distributor's own
    // generator. Taken afterwards it would be past the draws it is meant to repeat.
    CRandomizer mirror = distributor.GetRandomizer();
    // No type is named, so all three units come from draws and none from the sharing of requested
    // types.
    const unsigned id = distributor.AddResourceRequest(Request(kTerrain, 3, {}));
    distributor.Process(&pool);
    float expected[2] = {0, 0};
    // The remainder picks among the types that still have free units, in order of type number: 0
    // is the regular, 1 the sniper. With 4 of each and three draws neither runs out, so the
    // divisor stays 2. Draws of even, odd, odd would give 1 regular and 2 snipers.
    for (int i = 0; i < 3; ++i) expected[mirror.Mix() % 2] += 1;
    const RTSAIGroup result = distributor.GetRequestResult(id);
    EXPECT_FLOAT_EQ(result.GetNumUnitsOfType(kRegular), expected[0]);
    EXPECT_FLOAT_EQ(result.GetNumUnitsOfType(kSniper), expected[1]);
}

TEST(AIGroupsDistributorTest, TypesOutsideTheSlotsAreSkipped) {
    testsupport::LogCapture log;
    Units units;
    AIResourceManager pool;
    units.Fill(pool, kTerrain, kTank, 2);
    units.Fill(pool, kTerrain, 99, 3);   // a unit of no known type
    units.Fill(pool, kTerrain, -1, 3);
    CRTSAIGroupsDistributor distributor(3);
    // 43 is the first number past the last slot, and -1 is what an unknown name reads as. The two
    // tanks already fill the size of 2, so no substitute blurs the result.
    const unsigned id = distributor.AddResourceRequest(Request(kTerrain, 2, {{-1, 2}, {43, 5}, {kTank, 2}}));
    distributor.Process(&pool);
    const RTSAIGroup result = distributor.GetRequestResult(id);
    EXPECT_FLOAT_EQ(result.GetNumUnitsOfType(kTank), 2.0f);
    EXPECT_FLOAT_EQ(result.GetNumUnitsOfType(-1), 0.0f);
    EXPECT_FLOAT_EQ(result.GetNumUnitsOfType(43), 0.0f);
    // Once for the request's entry; the three units of type -1 in the pool add no line of their
    // own.
    EXPECT_EQ(log.Count("unit type -1 outside 0..42 skipped"), 1u);
    EXPECT_EQ(log.Count("unit type 43 outside 0..42 skipped"), 1u);
    // The grants are taken off these counts: the tank slot starts at 2 and ends at 0, and no slot
    // may fall below that.
    for (int type = 0; type < AI::kAIGroupUnitTypes; ++type) EXPECT_GE(distributor.GetAvailability(type), 0.0f);
}

TEST(AIGroupsDistributorTest, RequestsAreCopiedSoTheAskersGroupMayGoFirst) {
    Units units;
    AIResourceManager pool;
    units.Fill(pool, kTerrain, kTank, 4);
    CRTSAIGroupsDistributor distributor(5);
    auto group = std::make_unique<RTSAIGroup>(Request(kTerrain, 3, {{kTank, 3}}));
    const unsigned id = distributor.AddResourceRequest(*group);
    // Had the distributor kept a reference, the 1000 would have brought all four free tanks
    // instead of 3, even before the group is destroyed on the next line.
    group->SetUnitsOfType(kTank, 1000);  // later changes are not the request
    group.reset();
    // An added request counts as pending, not as processed, until Process has run with a pool.
    EXPECT_FALSE(distributor.HasBeenProcessed(id));
    EXPECT_TRUE(distributor.HasPendingRequests());
    distributor.Process(&pool);
    EXPECT_FLOAT_EQ(distributor.GetRequestResult(id).GetNumUnitsOfType(kTank), 3.0f);
    // Each answer is the caller's own copy.
    RTSAIGroup answer = distributor.GetRequestResult(id);
    answer.DecrementUnitOfType(kTank);
    EXPECT_FLOAT_EQ(distributor.GetRequestResult(id).GetNumUnitsOfType(kTank), 3.0f);
}

TEST(AIGroupsDistributorTest, IdsGrowAndProcessEmptiesThePendingSet) {
    Units units;
    AIResourceManager pool;
    units.Fill(pool, kTerrain, kTank, 1);
    CRTSAIGroupsDistributor distributor(5);
    EXPECT_FALSE(distributor.HasPendingRequests());
    const unsigned a = distributor.AddResourceRequest(Request(kTerrain, 1, {{kTank, 1}}));
    const unsigned b = distributor.AddResourceRequest(Request(kTerrain, 1, {{kTank, 1}}));
    // Ids begin at 1, which leaves 0 for the world state to return when it has no distributor to
    // ask.
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    // The requests are kept, so a later call with a real pool can still serve them.
    distributor.Process(nullptr);
    EXPECT_TRUE(distributor.HasPendingRequests()) << "a null pool does nothing";
    distributor.Process(&pool);
    // Processed means answered, not satisfied: there is one tank for two requests of one, and both
    // count as processed.
    EXPECT_TRUE(distributor.HasBeenProcessed(a));
    EXPECT_TRUE(distributor.HasBeenProcessed(b));
    EXPECT_FALSE(distributor.HasPendingRequests());
    // The counter goes on after Process instead of starting over, so a new request cannot take the
    // id of an answer that is still kept.
    EXPECT_EQ(distributor.AddResourceRequest(RTSAIGroup()), 3u);
    EXPECT_TRUE(distributor.HasRequestResult(b));
    // An id that was never given out yields a default group, recognisable by its resource type of
    // -1.
    EXPECT_EQ(distributor.GetRequestResult(77).GetResourceType(), -1);
}

TEST(AIGroupsDistributorTest, LockedAndRetiredResourcesAreNotAvailable) {
    Units units;
    AIResourceManager pool;
    units.Fill(pool, kTerrain, kTank, 4);
    pool.GetResources(kTerrain)[0]->SetLock(true);
    CRTSAIGroupsDistributor distributor(5);
    // Asks for more than there are, so that the grant equals the number available: 4 tanks less
    // the locked one. The size of 0 keeps substitutes out.
    const unsigned id = distributor.AddResourceRequest(Request(kTerrain, 0, {{kTank, 9}}));
    distributor.Process(&pool);
    EXPECT_FLOAT_EQ(distributor.GetRequestResult(id).GetNumUnitsOfType(kTank), 3.0f);
}

// ---- Groups

TEST(AIGroupTest, CountsDecrementsAndEmptiness) {
    // Emptiness goes by whole units, not by the sum. Tanks at 1.5 make the group non-empty; one
    // decrement leaves 0.5 and 0.5, which add up to a whole unit, yet the group is empty.
    RTSAIGroup group = Request(kTerrain, 2, {{kTank, 1.5f}, {kRegular, 0.5f}});
    EXPECT_FLOAT_EQ(group.GetNumUnitsOfType(kTank), 1.5f);
    EXPECT_FLOAT_EQ(group.GetNumUnitsOfType(kSniper), 0.0f);
    EXPECT_FALSE(group.Empty());
    group.DecrementUnitOfType(kTank);
    // Taking from a type the group does not hold must not create an entry for it, which the count
    // of 0 below confirms.
    group.DecrementUnitOfType(kSniper);
    EXPECT_FLOAT_EQ(group.GetNumUnitsOfType(kTank), 0.5f);
    EXPECT_EQ(group.GetUnitTypes().count(kSniper), 0u);
    EXPECT_TRUE(group.Empty()) << "every entry below 1";
    EXPECT_TRUE(RTSAIGroup().Empty());
    EXPECT_EQ(RTSAIGroup().GetResourceType(), -1);
}

// ---- Recipes

class AIGroupsManagerTest : public ::testing::Test {
protected:
    // The manager is shared by the whole process, so recipes read by one test would still be there
    // for the next.
    void TearDown() override { CRTSAIGroupsManager::ReleaseInstance(); }
    // Uses the game's own name converter, so the XML needs real type and class names. An unknown
    // type reads as -1 and an unknown class as RTS_NO_RESOURCE, without the read failing.
    bool Read(const std::string& text) {
        return manager()->InitFromText(text, &CRTSUnitTypeNames::GetInstance(), &CRTSUnitTypeNames::TextToUnitType,
                                       &CRTSUnitTypeNames::TextToAIResource);
    }
    static CRTSAIGroupsManager* manager() { return CRTSAIGroupsManager::GetInstancePtr(); }
    // Plain joining with no escaping, so names must not hold quotes, ampersands or angle brackets.
    static std::string Master(const std::string& name, const std::string& resource, const std::string& types) {
        return "<AIGroupMaster Name=\"" + name + "\" ResourceType=\"" + resource + "\">" + types + "</AIGroupMaster>";
    }
    // The spelling of the Percentaje attribute belongs to the table format and must stay as it is.
    // The percentage is passed as text so that a case can give 39.999 exactly as a table would.
    static std::string Type(const std::string& type, const std::string& percent) {
        return "<UnitType Type=\"" + type + "\" Percentaje=\"" + percent + "\"/>";
    }
};

TEST_F(AIGroupsManagerTest, SharesMustSumToAHundredWithinTheTolerance) {
    // Sums of 99.999 and 100.001 pass while 99.99 and 100.01 are reported, so the tolerance lies
    // between 0.001 and 0.01 of a percent on either side.
    const struct {
        const char* first;
        const char* second;
        bool reported;
    } cases[] = {{"60", "40", false}, {"60", "39.999", false}, {"60", "40.001", false},
                 {"60", "39.99", true}, {"60", "40.01", true},  {"10", "10", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " + " + c.second);
        // A new capture for each case, so the count does not include the messages of the cases
        // before.
        testsupport::LogCapture log;
        ASSERT_TRUE(Read("<AIGroups>" +
                         Master("A", "RTS_TERRAIN_UNIT_AI_RESOURCE",
                                Type("UNIT_TYPE_VEHICLE_TANK", c.first) + Type("UNIT_TYPE_INFANTRY_REGULAR", c.second)) +
                         "</AIGroups>"));
        EXPECT_EQ(log.Count("AI Group configuration does not sum 100%"), c.reported ? 1u : 0u);
        ASSERT_NE(manager()->FindRecipe("A"), nullptr) << "a bad sum is only reported";
    }
}

TEST_F(AIGroupsManagerTest, ReadsTypesClassesAndReplacements) {
    testsupport::LogCapture log;
    ASSERT_TRUE(Read("<AIGroups>" +
                     Master("A", "RTS_AIR_UNIT_AI_RESOURCE",
                            Type("UNIT_TYPE_AIRCRAFT_FIGHTER", "30") + Type("UNIT_TYPE_AIRCRAFT_FIGHTER", "50") +
                                Type("UNIT_TYPE_NOTHING", "50")) +
                     Master("B", "NOT_A_CLASS", Type("UNIT_TYPE_VEHICLE_TANK", "100")) +
                     Master("B", "RTS_NAVAL_UNIT_AI_RESOURCE", Type("UNIT_TYPE_SHIP_CRUISER", "100")) + "</AIGroups>"));
    const RTSAIGroup* a = manager()->FindRecipe("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetResourceType(), kAir);
    EXPECT_FLOAT_EQ(a->GetNumUnitsOfType(kFighter), 0.5f) << "a later share of a type replaces the first";
    EXPECT_FLOAT_EQ(a->GetNumUnitsOfType(-1), 0.5f) << "an unknown name is type -1";
    // A recipe holds shares of one and no size; the numbers of units come when GetAIGroup scales a
    // copy.
    EXPECT_FLOAT_EQ(a->GetSize(), 0.0f);
    const RTSAIGroup* b = manager()->FindRecipe("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetResourceType(), AI::RTS_NAVAL_UNIT_AI_RESOURCE) << "the later recipe of a name wins";
    // The second recipe replaces the first whole and is not merged into it: the tank of the first
    // B is gone.
    EXPECT_EQ(b->GetUnitTypes().size(), 1u);
    // Recipe A lists 30, 50 and 50, yet nothing is reported, because the replaced 30 is left out
    // of the sum. The share of the unknown type does count towards it.
    EXPECT_EQ(log.Count("does not sum"), 0u);

    // The unknown class needs a recipe of its own, since the B that carried it above was replaced.
    ASSERT_TRUE(Read("<AIGroups>" + Master("C", "NOT_A_CLASS", Type("UNIT_TYPE_VEHICLE_TANK", "100")) + "</AIGroups>"));
    EXPECT_EQ(manager()->FindRecipe("C")->GetResourceType(), AI::RTS_NO_RESOURCE);
}

TEST_F(AIGroupsManagerTest, UnitTypesOutsideARecipeAreLoggedAndDropped) {
    testsupport::LogCapture log;
    // Three stray entries: before any recipe, inside a recipe without a name, and after the last
    // recipe has closed. The last one shows that the closing tag ends the recipe; otherwise it
    // would be taken into A unnoticed, with the same share.
    ASSERT_TRUE(Read("<AIGroups>" + Type("UNIT_TYPE_VEHICLE_TANK", "100") +
                     "<AIGroupMaster ResourceType=\"RTS_TERRAIN_UNIT_AI_RESOURCE\">" +
                     Type("UNIT_TYPE_VEHICLE_TANK", "100") + "</AIGroupMaster>" +
                     Master("A", "RTS_TERRAIN_UNIT_AI_RESOURCE", Type("UNIT_TYPE_VEHICLE_TANK", "100")) +
                     Type("UNIT_TYPE_VEHICLE_TANK", "100") + "</AIGroups>"));
    EXPECT_EQ(log.Count("AI::CAIGroupsManager<enum TipoUnidad,class CRTSTypesStringConverter>::ParseUnitTypeInGroup"),
              3u);
    EXPECT_EQ(log.Count("Attempting to add a UnitType without parsing an AIGroup."), 6u) << "log and debug report";
    // The nameless recipe is not stored, so A is the only one left.
    EXPECT_EQ(manager()->GetRecipes().size(), 1u);
    EXPECT_FLOAT_EQ(manager()->FindRecipe("A")->GetNumUnitsOfType(kTank), 1.0f);
}

TEST_F(AIGroupsManagerTest, GetAIGroupScalesACopyAndUnknownNamesGiveTheEmptyGroup) {
    ASSERT_TRUE(Read("<AIGroups>" +
                     Master("A", "RTS_TERRAIN_UNIT_AI_RESOURCE",
                            Type("UNIT_TYPE_VEHICLE_TANK", "25") + Type("UNIT_TYPE_INFANTRY_REGULAR", "75")) +
                     "</AIGroups>"));
    // 25 % of 8 is 2 tanks and 75 % is 6 regulars.
    RTSAIGroup group = manager()->GetAIGroup("A", 8);
    EXPECT_EQ(group.GetResourceType(), kTerrain);
    EXPECT_FLOAT_EQ(group.GetSize(), 8.0f);
    EXPECT_FLOAT_EQ(group.GetNumUnitsOfType(kTank), 2.0f);
    EXPECT_FLOAT_EQ(group.GetNumUnitsOfType(kRegular), 6.0f);
    group.DecrementUnitOfType(kTank);
    // The decrement above touched the copy: the recipe still holds the share 0.25, ready for the
    // next caller.
    EXPECT_FLOAT_EQ(manager()->FindRecipe("A")->GetNumUnitsOfType(kTank), 0.25f);

    testsupport::LogCapture log;
    const RTSAIGroup none = manager()->GetAIGroup("Z", 8);
    EXPECT_EQ(none.GetResourceType(), -1);
    // The size asked for is not carried into the empty group, so a caller cannot mistake it for a
    // group of 8.
    EXPECT_FLOAT_EQ(none.GetSize(), 0.0f);
    EXPECT_TRUE(none.GetUnitTypes().empty());
    EXPECT_EQ(log.Count("Trying to get AI Group from an inexistant AI Group Configuration"), 1u);
}

TEST_F(AIGroupsManagerTest, ANullConverterReadsNothing) {
    testsupport::LogCapture log;
    // The text holds a recipe, so the empty list below shows that the read stopped because of the
    // null pointer and not for want of data.
    EXPECT_FALSE(manager()->InitFromText("<AIGroups>" + Master("A", "", "") + "</AIGroups>", nullptr,
                                         &CRTSUnitTypeNames::TextToUnitType, &CRTSUnitTypeNames::TextToAIResource));
    EXPECT_EQ(log.Count("CAIGroupsManager::Init: Error: NULL pointer received in the conversion helper class pointer"),
              1u);
    EXPECT_TRUE(manager()->GetRecipes().empty());
}

class AIGroupsTableTest : public datatest::DataFileFixture {
protected:
    // The base class prepares the data files first, and TearDown goes the other way round: the
    // recipes are released before the base class clears up.
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    }
    void TearDown() override {
        CRTSAIGroupsManager::ReleaseInstance();
        datatest::DataFileFixture::TearDown();
    }
};

TEST_F(AIGroupsTableTest, TheShippedRecipesLoadFromTheTablesFolderAndEachMakesAHundred) {
    // Opened in binary so that the bytes reach the test's folder unchanged, without any conversion
    // of line ends.
    std::ifstream in(std::string(ZRHAB_SOURCE_DIR) + "/data/Tables/AI/RTSAIGroups.xml", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    // Load takes no path, so the copy must lie under the very name the manager looks for.
    Write("Tables/AI/RTSAIGroups.xml", text.str());
    CRTSAIGroupsManager* manager = CRTSAIGroupsManager::GetInstancePtr();
    ASSERT_TRUE(manager->Load());
    // The log is searched for the two messages that a bad sum and a stray unit type leave, since
    // Load succeeds in spite of either.
    EXPECT_EQ(LogText().find("does not sum"), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find("Attempting"), std::string::npos) << LogText();
    // The number of recipes is compared as well, so a recipe added to the shipped table needs a
    // row here.
    const std::pair<const char*, int> expected[] = {{"ASSAULT", kTerrain},
                                                    {"DEFENCE", kTerrain},
                                                    {"RECONNAISSANCE", kTerrain},
                                                    {"ARTILLERY_SUPPORT", kTerrain},
                                                    {"AIR_SUPPORT", kAir}};
    ASSERT_EQ(manager->GetRecipes().size(), std::size(expected));
    for (const auto& [name, resourceClass] : expected) {
        const RTSAIGroup* recipe = manager->FindRecipe(name);
        ASSERT_NE(recipe, nullptr) << name;
        EXPECT_EQ(recipe->GetResourceType(), resourceClass) << name;
        float sum = 0;
        for (const auto& [type, share] : recipe->GetUnitTypes()) {
            // Substitutes are drawn from the recipe's class, so a type of another class in a
            // recipe would mix two kinds of units in one group.
            EXPECT_EQ(AI::GetResourceClassOfUnitType(type), resourceClass) << name << " type " << type;
            sum += share;
        }
        // The shares are floats, and a sum of fractions such as 0.1 need not come to exactly 1.
        EXPECT_NEAR(sum, 1.0f, 1e-5f) << name;
    }
    manager->ClearRecipes();
    EXPECT_TRUE(manager->GetRecipes().empty());
}

// ---- Pools

TEST(AIResourceManagerTest, RemoveRetireAndPurge) {
    Units units;
    AIResourceManager pool;
    C_RTSBaseUnit* a = units.Make(kTank);
    C_RTSBaseUnit* b = units.Make(kTank);
    C_RTSBaseUnit* c = units.Make(kTank);
    for (C_RTSBaseUnit* unit : {a, b, c}) pool.AddResource(kTerrain, unit);
    // Resources keep the order in which they were added, so index 1 is the one that wraps b. The
    // cast holds because adding a unit wraps it in a CRTSUnitAIResource.
    auto* held = static_cast<CRTSUnitAIResource*>(pool.GetResources(kTerrain)[1].get());
    held->SetLock(true);
    EXPECT_EQ(held->GetLockCount(), 1);
    // The lock decides what retiring does. A locked resource leaves its class but lives on in the
    // retired list with its unit detached, so the pointer kept here may still be read.
    EXPECT_TRUE(pool.RetireResource(kTerrain, b));
    EXPECT_FALSE(held->IsValid());
    EXPECT_EQ(held->GetResourceData(), nullptr) << "a plan holding it sees no unit";
    EXPECT_EQ(pool.GetRetiredCount(), 1u);
    EXPECT_TRUE(pool.RetireResource(kTerrain, c));
    EXPECT_EQ(pool.GetRetiredCount(), 1u) << "an unlocked one is simply deleted";
    EXPECT_FALSE(pool.RetireResource(kTerrain, c));
    // Purging passes over a resource that is still locked, so the holder's pointer survives any
    // number of calls.
    pool.PurgeRetired();
    EXPECT_EQ(pool.GetRetiredCount(), 1u);
    // Once unlocked, the resource is deleted by the next purge, and the pointer must not be used
    // after that.
    held->SetLock(false);
    pool.PurgeRetired();
    EXPECT_EQ(pool.GetRetiredCount(), 0u);
    EXPECT_TRUE(pool.RemoveResource(kTerrain, a));
    EXPECT_FALSE(pool.RemoveResource(kTerrain, a));
    EXPECT_EQ(pool.Count(kTerrain), 0u);
}

TEST(AIResourceManagerTest, FreeResourcesInOrderMoveAllAndMoveUnit) {
    Units units;
    AIResourceManager pool, other;
    std::vector<C_RTSBaseUnit*> made;
    for (int i = 0; i < 4; ++i) {
        made.push_back(units.Make(kTank));
        pool.AddResource(kTerrain, made.back());
    }
    pool.GetResources(kTerrain)[2]->SetLock(true);
    // Starts with one entry, to show that the call appends and does not clear: it returns 3, the
    // number added, while the vector ends up with 4.
    std::vector<AIResource*> free{nullptr};
    EXPECT_EQ(pool.GetFreeResources(kTerrain, free), 3u);
    ASSERT_EQ(free.size(), 4u) << "appended";
    // Index 2 is locked, so the free ones are units 0, 1 and 3. They sit behind the null entry at
    // 1, 2 and 3, hence the shift by one for the first two and none for the last.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(static_cast<CRTSUnitAIResource*>(free[i])->GetUnit(), made[i == 3 ? 3 : i - 1]);
    EXPECT_EQ(pool.CountFree(kTerrain), 3u);

    EXPECT_TRUE(AIResourceManager::MoveUnit(&pool, &other, made[0], kTerrain));
    EXPECT_FALSE(pool.Contains(kTerrain, made[0]));
    EXPECT_TRUE(other.Contains(kTerrain, made[0]));
    // The unit has already left the source, yet the call succeeds, because the target holds it.
    EXPECT_TRUE(AIResourceManager::MoveUnit(&pool, &other, made[0], kTerrain));
    EXPECT_EQ(other.Count(kTerrain), 1u) << "a unit the target holds is not added twice";
    EXPECT_FALSE(AIResourceManager::MoveUnit(nullptr, &other, made[1], kTerrain));

    // Unit 0 has gone, so this is the resource of unit 1. Its address is kept to show that MoveAll
    // hands over the same objects and does not make new ones.
    AIResource* first = pool.GetResources(kTerrain)[0].get();
    pool.MoveAll(kTerrain, &other);
    EXPECT_EQ(pool.Count(kTerrain), 0u);
    // One moved before and three now: the locked resource goes along with the free ones.
    ASSERT_EQ(other.Count(kTerrain), 4u);
    EXPECT_EQ(other.GetResources(kTerrain)[1].get(), first);
    EXPECT_TRUE(other.Contains(kTerrain, first));
}

// A unit a plan still holds can be given to a general: the plan's resource stays alive, retired,
// and sees no unit, while the general's pool gets a fresh one.
TEST(AIResourceManagerTest, MovingAHeldUnitRetiresTheResourceThePlanHolds) {
    Units units;
    AIResourceManager pool, other;
    C_RTSBaseUnit* unit = units.Make(kTank);
    pool.AddResource(kTerrain, unit);
    AIResource* held = pool.GetResources(kTerrain)[0].get();
    held->SetLock(true);
    EXPECT_TRUE(AIResourceManager::MoveUnit(&pool, &other, unit, kTerrain));
    EXPECT_FALSE(pool.Contains(kTerrain, unit));
    EXPECT_TRUE(other.Contains(kTerrain, unit));
    EXPECT_EQ(pool.GetRetiredCount(), 1u);
    EXPECT_EQ(static_cast<CRTSUnitAIResource*>(held)->GetResourceData(), nullptr);
    // The retired resource stays with the pool the unit came from, so that pool has to purge it,
    // and only after the unlock.
    held->SetLock(false);
    pool.PurgeRetired();
    EXPECT_EQ(pool.GetRetiredCount(), 0u);
}

// A resource with no unit behind it, equal to itself alone. It stands for the kinds that a pool
// owns without knowing more about them.
class PlainResource : public AIResource {
public:
    bool Equals(const AIResource& other) const override { return &other == this; }
};

TEST(AIResourceManagerTest, ForeignResourcesAreTakenOverOnceAndNullIsRefused) {
    testsupport::LogCapture log;
    AIResourceManager pool;
    // Never deleted here: the first successful AddResource hands it to the pool.
    auto* resource = new PlainResource;
    EXPECT_TRUE(pool.AddResource(0, resource));
    // Refused although the class is another one, so the check for a resource already owned covers
    // the whole pool and not a single class.
    EXPECT_FALSE(pool.AddResource(2, resource)) << "would be deleted twice";
    // The cast chooses the overload for resources; a bare nullptr would fit the one for units just
    // as well.
    EXPECT_FALSE(pool.AddResource(0, static_cast<AIResource*>(nullptr)));
    EXPECT_EQ(pool.Count(0), 1u);
    EXPECT_EQ(pool.Count(2), 0u);
    EXPECT_EQ(log.Count("refused"), 2u);
}

TEST(AIResourceManagerTest, UnitResourcesEqualByUnitAndRetiredOnesMatchTheEmpty) {
    Units units;
    C_RTSBaseUnit* unit = units.Make(kTank);
    CRTSUnitAIResource a(unit), b(unit), other(units.Make(kTank)), empty(nullptr), retired(unit);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(other));
    retired.Invalidate();
    EXPECT_FALSE(a.Equals(retired));
    // Equality compares the units, and a retired resource has lost its own, so it matches one made
    // with a null unit and no longer matches the one it was equal to before.
    EXPECT_TRUE(empty.Equals(retired));
    PlainResource plain;
    EXPECT_FALSE(a.Equals(plain));
}

// ---- The world state and the army model

class AIGroupsWorldTest : public ::testing::Test {
protected:
    // Both singletons outlive a test, so the armies, pools and recipes of one would be seen by the
    // next.
    void TearDown() override {
        AI::CRTSWorldState::ReleaseInstance();
        CRTSAIGroupsManager::ReleaseInstance();
    }
};

TEST_F(AIGroupsWorldTest, InitMakesTheDistributorAndReleaseDeletesIt) {
    AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
    EXPECT_EQ(world->GetAIGroupsDistributor(), nullptr);
    // Without a distributor the request is dropped and 0 comes back, a number that no accepted
    // request gets.
    EXPECT_EQ(world->AddAIGroupRequest(RTSAIGroup()), 0u);
    ASSERT_TRUE(world->Init(64, 64, 8));
    ASSERT_NE(world->GetAIGroupsDistributor(), nullptr);
    ASSERT_NE(world->CreateArmyData(0), nullptr);
    AIResourceManager* pool = world->CreateResourcePool(0);
    Units units;
    units.Fill(*pool, kTerrain, kTank, 4);
    const unsigned id = world->AddAIGroupRequest(Request(kTerrain, 3, {{kTank, 3}}));
    EXPECT_TRUE(world->HasPendingResourceRequests());
    EXPECT_FALSE(world->HasAIGroupRequestBeenProcessed(id));
    world->ProcessResourceRequests(pool);
    EXPECT_TRUE(world->HasAIGroupRequestBeenProcessed(id));
    EXPECT_FALSE(world->HasPendingResourceRequests());
    EXPECT_FLOAT_EQ(world->GetAIGroupRequestResult(id).GetNumUnitsOfType(kTank), 3.0f);
    world->Release();
    EXPECT_EQ(world->GetAIGroupsDistributor(), nullptr);
    // After Release the question must still be answerable, with no distributor there to ask.
    EXPECT_FALSE(world->HasPendingResourceRequests());
}

TEST_F(AIGroupsWorldTest, FreeResourcesByRecipeCountGroundUnitsOfItsTypes) {
    ASSERT_TRUE(CRTSAIGroupsManager::GetInstancePtr()->InitFromText(
        "<AIGroups><AIGroupMaster Name=\"A\" ResourceType=\"RTS_TERRAIN_UNIT_AI_RESOURCE\">"
        "<UnitType Type=\"UNIT_TYPE_VEHICLE_TANK\" Percentaje=\"100\"/>"
        "<UnitType Type=\"UNIT_TYPE_INFANTRY_SNIPER\" Percentaje=\"0\"/></AIGroupMaster></AIGroups>",
        &CRTSUnitTypeNames::GetInstance(), &CRTSUnitTypeNames::TextToUnitType, &CRTSUnitTypeNames::TextToAIResource));
    AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
    ASSERT_TRUE(world->Init(64, 64, 8));
    ASSERT_NE(world->CreateArmyData(0), nullptr);
    AIResourceManager* pool = world->CreateResourcePool(0);
    Units units;
    units.Fill(*pool, kTerrain, kTank, 3);
    units.Fill(*pool, kTerrain, kSniper, 2);
    pool->AddResource(kTerrain, units.Make(kTank, UNIT_CLASS_AIR));  // not a ground unit
    // The tanks were added first, so index 0 is one of them.
    pool->GetResources(kTerrain)[0]->SetLock(true);
    EXPECT_EQ(world->GetNumFreeUnitAIResourcesByAIGroup(kTerrain, "A"), 0u) << "no current pool";
    world->SetCurrentPool(pool);
    // Three ground tanks less the locked one. The snipers are named by the recipe but with a share
    // of 0, so they do not count, and neither does the tank of the air class.
    EXPECT_EQ(world->GetNumFreeUnitAIResourcesByAIGroup(kTerrain, "A"), 2u);
    EXPECT_EQ(world->GetNumFreeUnitAIResourcesByAIGroup(kTerrain, "Z"), 0u);
    // The class asked for must be the recipe's own: A is a terrain recipe, so for aircraft it
    // gives 0.
    EXPECT_EQ(world->GetNumFreeUnitAIResourcesByAIGroup(kAir, "A"), 0u);
}

// A world whose requests stay pending for a number of passes.
class PendingWorld : public AI::IArmyWorldState {
public:
    // The address serves as a token. The model gets it as an untyped pointer and hands it back
    // with each pass, where the test recognises it.
    void* AddResourceSet(std::int32_t) override { return &set; }
    void SetCurrentResourceSet(void*) override {}
    bool HasPendingResourceRequests() override { return pending > 0; }
    void ProcessResourceRequests(void* served) override {
        // Each pass settles one unit of pending, so the starting value is the number of passes
        // needed before nothing is left.
        --pending;
        sets.push_back(served);
    }
    int set = 0;
    int pending = 0;
    std::vector<void*> sets;
};

// The model owns the planner, so the count is kept outside it, in an int of the test that must
// outlive the model.
class CountingPlanner : public AI::IArmyPlanner {
public:
    explicit CountingPlanner(int* updates) : m_updates(updates) {}
    bool Load(const std::string&) override { return true; }
    void Update(std::uint32_t) override { ++*m_updates; }

private:
    int* m_updates;
};

TEST(AIGroupsArmyModelTest, TheArmyServesItsPlansRequestsFromItsSetAndReplansAfterEachPass) {
    luatest::StartAIScripts(false);
    // A world that never runs dry would hold the army for good. With 1000 pending, Update gives up
    // after kMaxRequestPasses and leaves the rest.
    const struct {
        int pending;
        int passes;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {1000, AI::ArmyAIModel::kMaxRequestPasses}};
    for (const auto& c : cases) {
        PendingWorld world;
        int updates = 0;
        int army = 0;
        AI::ArmyAIModel model(&army, 1, std::make_unique<CountingPlanner>(&updates), &world);
        world.pending = c.pending;
        model.Update(false);
        EXPECT_EQ(world.sets.size(), static_cast<std::size_t>(c.passes)) << c.pending;
        // One update comes before the first pass, because it is the planner that makes requests,
        // and one follows each pass so that it can use the answers: 3 pending give 3 passes and 4
        // updates.
        EXPECT_EQ(updates, 1 + c.passes) << c.pending;
        for (void* served : world.sets) EXPECT_EQ(served, &world.set);
    }
}

// ---- Scripts

TEST(AIGroupsScriptTest, ScriptsAskThroughTheDistributorAndGetCopies) {
    lua_State* L = luatest::StartAIScripts(false);
    ASSERT_NE(L, nullptr);
    AI::RegisterAIGroupsScriptBindings(L);
    ASSERT_TRUE(CRTSAIGroupsManager::GetInstancePtr()->InitFromText(
        "<AIGroups><AIGroupMaster Name=\"A\" ResourceType=\"RTS_TERRAIN_UNIT_AI_RESOURCE\">"
        "<UnitType Type=\"UNIT_TYPE_VEHICLE_TANK\" Percentaje=\"100\"/></AIGroupMaster></AIGroups>",
        &CRTSUnitTypeNames::GetInstance(), &CRTSUnitTypeNames::TextToUnitType, &CRTSUnitTypeNames::TextToAIResource));
    AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
    ASSERT_TRUE(world->Init(64, 64, 8));
    ASSERT_NE(world->CreateArmyData(0), nullptr);
    AIResourceManager* pool = world->CreateResourcePool(0);
    Units units;
    units.Fill(*pool, kTerrain, kTank, 5);
    // The group is dropped and collected before the request is processed, so the answer can come
    // from nothing but the distributor's copy. requestId is left global because the second chunk
    // needs it.
    const char* ask = R"(
        local group = RTSAIGroupsManager:GetAIGroup("A", 3)
        requestId = RTSAIGroupsDistributor.GetInstance():AddResourceRequest(group)
        group = nil
        collectgarbage("collect")
    )";
    // When a chunk fails, Lua leaves the error text on top of the stack, and the message prints it
    // from there.
    ASSERT_EQ(luaL_dostring(L, ask), 0) << lua_tostring(L, -1);
    world->ProcessResourceRequests(pool);
    // The first answer is decremented and the answer is then fetched again, so 3 tanks shows that
    // scripts get copies too. Locking free[1], by contrast, must reach the pool's own resource.
    const char* read = R"(
        local distributor = RTSAIGroupsDistributor.GetInstance()
        processed = distributor:HasBeenProcessed(requestId)
        local result = distributor:GetRequestResult(requestId)
        result:DecrementUnitOfType(23)
        tanks = distributor:GetRequestResult(requestId):GetNumUnitsOfType(23)
        local free = pool:GetFreeResources(1)
        freeCount = #free
        free[1]:SetLock(true)
    )";
    // The chunk reads pool as a global, so it has to be set before the chunk runs.
    luabind::globals(L)["pool"] = pool;
    ASSERT_EQ(luaL_dostring(L, read), 0) << lua_tostring(L, -1);
    lua_getglobal(L, "processed");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_getglobal(L, "tanks");
    EXPECT_EQ(lua_tonumber(L, -1), 3.0);
    lua_getglobal(L, "freeCount");
    // All five are still free although 3 were granted: the distributor only works out numbers, and
    // neither locks nor removes a resource.
    EXPECT_EQ(lua_tonumber(L, -1), 5.0);
    lua_pop(L, 3);
    // Lua counts from 1, so free[1] in the script is the resource at index 0 here.
    EXPECT_TRUE(pool->GetResources(kTerrain)[0]->IsLocked());
    // A plain TEST has no TearDown, so the singletons are released by hand.
    AI::CRTSWorldState::ReleaseInstance();
    CRTSAIGroupsManager::ReleaseInstance();
}

}  // namespace aigroupstest
