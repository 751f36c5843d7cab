// The combined-arms battle on map 0, headless through the game's start-up functions, as a server
// that writes a snapshot every 500 ms of battle for a minute; then the same battle again as its
// twin, which scrambles what the snapshots carry and reads each snapshot at the same battle time.
// A snapshot cut short leaves the twin as it was. After every read the twin's described state
// equals the server's, and its speed factor follows
// the two countdowns (the twin's runs 300 ms behind the server's).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleSnapshot.h"
#include "Rts/Building.h"
#include "Rts/ObjectManager.h"
#include "Rts/TimeSynch.h"
#include "Serialization/Serialization.h"
#include "Services/GameTimer.h"
#include "Support/CombinedBattleSetup.h"

namespace {

namespace cb = combinedbattle;

// 250 ms of battle a frame at the test speed: a snapshot every second frame, for 60 s.
constexpr int kTwinTicks = 240;
constexpr int kTwinSnapshotEvery = 2;
constexpr int kTwinPressEvery = 20;
constexpr float kTwinCountdownLag = 300.0f;

struct T_Snapshot {
    std::vector<unsigned char> bytes;
    std::uint32_t described = 0;
    float countdown = 0.0f;
};

// The network game's state hash: every value a snapshot of the manager writes but the countdown,
// the described state of the whole battle.
std::uint32_t DescribedStateHash() { return battlesnapshot::StateHash(*RTSObjectManager::GetInstancePtr()); }

// What the snapshot carries, scrambled: the read must put all of it back.
void ScrambleDescribedState(std::uint32_t salt) {
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    for (C_RTSBaseUnit* unit : manager->GetUnits()) {
        if (unit == nullptr) continue;
        unit->GetRandomizer().SetState(salt, salt * 3u + 1u, salt * 7u + 5u);
        unit->auxValue = static_cast<float>(salt);
        unit->auxVector = {1.0f, 2.0f, static_cast<float>(salt)};
    }
    for (C_RTSBuilding* building : manager->GetBuildings())
        if (building != nullptr) building->auxValue = static_cast<float>(salt);
}

cb::Options TwinOptions() {
    cb::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.tallies = false;
    return options;
}

std::vector<T_Snapshot> RunServer() {
    std::vector<T_Snapshot> snapshots;
    cb::CombinedBattle battle(TwinOptions());
    EXPECT_TRUE(battle.Start()) << battle.Error();
    if (!battle.InBattle()) return snapshots;
    // Both runs restart the countdown from the same point, the twin's a little later.
    SetBattleTimeLeft(GetBattleTimeLeft());
    battle.OpenUnderTestOrders();
    for (int i = 1; i <= kTwinTicks && battle.InBattle(); ++i) {
        battle.Tick();
        if (i % kTwinPressEvery == 0) battle.PressOnUnderTestOrders();
        if (i % kTwinSnapshotEvery != 0) continue;
        T_Snapshot snapshot;
        BitStream stream;
        EXPECT_TRUE(battlesnapshot::Write(*RTSObjectManager::GetInstancePtr(), stream));
        snapshot.bytes.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        snapshot.described = DescribedStateHash();
        snapshot.countdown = GetBattleTimeLeft();
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

TEST(SnapshotTwinRunTest, ATwinReadingEverySnapshotHoldsTheServersStateForAMinute) {
    const std::vector<T_Snapshot> snapshots = RunServer();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(snapshots.size(), static_cast<std::size_t>(kTwinTicks / kTwinSnapshotEvery));
    EXPECT_GT(snapshots.front().bytes.size(), 1000u);

    const cb::Options options = TwinOptions();
    cb::CombinedBattle twin(options);
    ASSERT_TRUE(twin.Start()) << twin.Error();
    SetBattleTimeLeft(GetBattleTimeLeft() + kTwinCountdownLag);
    twin.OpenUnderTestOrders();
    std::size_t next = 0;
    int equal = 0;
    for (int i = 1; i <= kTwinTicks && twin.InBattle(); ++i) {
        twin.Tick();
        if (i % kTwinPressEvery == 0) twin.PressOnUnderTestOrders();
        if (i % kTwinSnapshotEvery != 0) continue;
        ASSERT_LT(next, snapshots.size());
        const T_Snapshot& snapshot = snapshots[next++];
        ScrambleDescribedState(static_cast<std::uint32_t>(i));
        EXPECT_NE(DescribedStateHash(), snapshot.described) << "the scrambling shows";
        if (next == 5) {
            // A snapshot cut short is found bad only after much of it was read into the
            // battle: the battle is put back as it was.
            const std::uint32_t before = DescribedStateHash();
            EXPECT_FALSE(battlesnapshot::Read(*RTSObjectManager::GetInstancePtr(), snapshot.bytes.data(),
                                              snapshot.bytes.size() * 3 / 4, true));
            EXPECT_EQ(DescribedStateHash(), before) << "a refused snapshot changes nothing";
        }
        const float own = GetBattleTimeLeft();
        ASSERT_TRUE(battlesnapshot::Read(*RTSObjectManager::GetInstancePtr(), snapshot.bytes.data(), snapshot.bytes.size(), true))
            << "snapshot " << next;
        EXPECT_NEAR(GetGameSpeed(), timesynch::SpeedFactor(own, snapshot.countdown), 1e-6f);
        EXPECT_NEAR(GetGameSpeed(), 1.0f + kTwinCountdownLag / 1500.0f, 1e-3f);
        // The twin keeps the test's pace: only the factor's computation is under test here.
        SetGameSpeed(options.gameSpeed);
        const std::uint32_t described = DescribedStateHash();
        EXPECT_EQ(described, snapshot.described) << "after snapshot " << next;
        if (described == snapshot.described) ++equal;
    }
    EXPECT_EQ(next, snapshots.size());
    EXPECT_EQ(equal, static_cast<int>(snapshots.size()));
}

}  // namespace
