// A small world for the air and naval army tests: a unit table with one id per kind of unit the
// tests need, territories on the globe sphere with free squares, factions, and recording services.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Manager/ArmyMovementSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFaction.h"
#include "Manager/PathManager.h"
#include "TerritoryQueriesSupport.h"

namespace airnaval {

// Unit ids of the test's battle table: class, type and how many armies the unit carries.
enum : int {
    // The values here are only ids. Class, type and carrying capacity come from the table in
    // AirNavalTest::SetUp, so a new id needs a row there too.
    kRifles = 500,
    kParatroopers = 501,
    kTank = 502,
    kGeneral = 503,
    kSpy = 504,
    kFighter = 505,
    kLevelBomber = 506,
    kAirTransport = 507,
    kTacticalBomber = 508,
    kReconPlane = 509,
    kFlyingBomb = 510,
    kRocket = 511,
    kAtomicBomb = 512,
    kBattleship = 513,
    kCruiser = 514,
    kCarrier = 515,
    kDestroyer = 516,
    kSubmarine = 517,
    kTroopship = 518,
    kHero = 519,
};

// Surface scales each direction to this length, so centres and squares all lie on one sphere.
constexpr float kGlobeRadius = 12.68f;

// Stands in for the air and naval service: calls that would act on the game are appended to public
// vectors in call order, and the const queries answer from fields a test sets beforehand.
class RecordingAirNaval : public ICampaignAirNaval {
public:
    std::vector<std::pair<int, int>> alerts;
    // Each entry holds transport id, territory id and army id, in that order.
    std::vector<std::vector<int>> unloads;
    std::vector<std::string> debug;
    std::vector<int> effects;
    std::vector<int> sounds;
    bool animates = false;
    int frameMs = 20;
    std::vector<std::pair<int, float>> influence;  // territory, value for every nation
    void QueueAlert(int textId, int territoryId) override { alerts.emplace_back(textId, territoryId); }
    void SendUnloadArmy(int transportId, int territId, int armyId) override {
        unloads.push_back({transportId, territId, armyId});
    }
    void AIDebugText(const std::string& text) override { debug.push_back(text); }
    bool AnimatesMoves() const override { return animates; }
    int GetFrameTimeMs() const override { return frameMs; }
    void StartEffect(int kind, float, float, float) override { effects.push_back(kind); }
    void PlaySound3D(int sound, float, float, float) override { sounds.push_back(sound); }
    // The nation is ignored and the first matching entry wins, so a second value pushed for the
    // same territory has no effect. A territory without an entry gives 0.
    float GetInfluence(int, int territId) const override {
        for (const auto& [id, value] : influence)
            if (id == territId) return value;
        return 0.0f;
    }
};

// Time stands still until a test writes to now, which makes waits and timeouts repeatable.
class SteppedClock : public ICampaignPresentation {
public:
    std::uint64_t now = 0;
    std::uint64_t GetClockMs() const override { return now; }
};

class PeerNetwork : public ICampaignNetwork {
public:
    // Peer n plays nation n; peer 99 plays none.
    int GetPeerNation(std::uint32_t peer) const override { return peer == 99 ? -1 : static_cast<int>(peer); }
};

class AirNavalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The columns are id, class, type and armies carried: the kCarrier row gives class 4, type
        // 34 and room for 2 armies.
        const int table[][4] = {
            {kRifles, 0, 0, 0},        {kParatroopers, 0, 4, 0}, {kTank, 1, 23, 0},       {kGeneral, 0, 11, 0},
            {kSpy, 0, 38, 0},          {kFighter, 2, 27, 0},     {kLevelBomber, 2, 29, 0}, {kAirTransport, 2, 31, 1},
            {kTacticalBomber, 2, 28, 0}, {kReconPlane, 2, 30, 0}, {kFlyingBomb, 3, 40, 0}, {kRocket, 3, 41, 0},
            {kAtomicBomb, 3, 42, 0},   {kBattleship, 4, 32, 0},  {kCruiser, 4, 33, 0},    {kCarrier, 4, 34, 2},
            {kDestroyer, 4, 35, 0},    {kSubmarine, 4, 36, 1},   {kTroopship, 4, 37, 2},  {kHero, 0, 39, 0},
        };
        for (const auto& row : table) {
            QueryWorld::UnitRecord(row[0], row[1], row[2]);
            // UnitRecord takes no capacity, so it is written afterwards into the record that call
            // has just made.
            CFixedDataManager::GetInstancePtr()->GetUnitData(row[0])->transport = row[3];
        }
        armymove::SetHost(&host);
        CampaignServices::SetAirNaval(&service);
        CampaignServices::SetPresentation(&clock);
        CampaignServices::SetNetwork(&network);
    }
    // The host and services registered in SetUp are members of this fixture, which is destroyed
    // after each test, so the global pointers to them must be dropped here.
    void TearDown() override {
        armymove::SetHost(nullptr);
        CampaignServices::Reset();
        CampaignServices::SetAirNaval(nullptr);
        AI::MANPathManager::GetInstancePtr()->Release();
    }

    // A territory on the sphere (its direction from the id) with free squares around its centre.
    C_MANTerritory& Place(int id, int owner, bool sea, std::vector<std::int32_t> neighbours, int squares = 3) {
        C_MANTerritory& t = world.Territory(id, owner, sea, std::move(neighbours));
        const float a = 0.3f * static_cast<float>(id);
        // The angle passes a full turn after about 21 ids, so the height varies as well: ids 1 and
        // 22 point almost the same way round, but their heights before scaling are 0.2 and 0.4.
        const vector3<float> centre = Surface({std::cos(a), 0.2f * static_cast<float>(id % 5), std::sin(a)});
        t.SetCenter3DLocation(centre);
        // Offsets start at 0.01, so no square coincides with the centre. Passing 0 squares adds
        // none, for tests that need a territory without room.
        for (int i = 0; i < squares; ++i)
            t.GetData()->squares.push_back(square{Surface(centre + vector3<float>{0.01f * (i + 1), 0.0f, 0.0f}), false});
        return t;
    }

    static vector3<float> Surface(vector3<float> direction) {
        direction.SafeNormalize();
        return direction * kGlobeRadius;
    }

    static C_MANTerritory* T(int id) { return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id); }

    // An army of the units' kind, standing in the territory (-1: in none).
    std::shared_ptr<CMANArmy> Army(int nation, std::vector<int> ids, int territ) {
        // The army is created with territory -1 and no experience values; the block below places
        // it by hand.
        auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(nation, -1, static_cast<int>(ids.size()), ids.data(),
                                                                  nullptr);
        EXPECT_TRUE(army);
        // EXPECT_TRUE does not stop the function, and gtest's ASSERT macros cannot be used in one
        // that returns a value, so null is handed back explicitly.
        if (!army) return army;
        if (territ > 0) {
            army->SetTerritId(territ);
            army->SetPreviousTerritId(territ);
            // Cleared before AddArmy, so that the army enters with no order territory left over.
            army->SetDestination(-1);
            EXPECT_TRUE(T(territ)->AddArmy(army, *T(territ)->GetCenter(), true));
            T(territ)->RebuildArmyIndex();
        }
        return army;
    }

    // Entries are weak pointers, and an expired one locks to null, so pass a live army: a null one
    // would match any expired entry.
    static bool Lists(int territ, const std::shared_ptr<CMANArmy>& army) {
        for (const auto& weak : T(territ)->GetTempUnits())
            if (weak.lock() == army) return true;
        return false;
    }

    // Members are destroyed in reverse order, so the services and host outlive the world declared
    // after them.
    RecordingAirNaval service;
    SteppedClock clock;
    PeerNetwork network;
    IMANArmyOrderHost host;
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
};

}  // namespace airnaval
