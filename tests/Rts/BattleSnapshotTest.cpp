// The battle snapshot's root: the countdown and its steering of the game speed, the lists, the
// refusals, and the class ids of the battle descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleSnapshot.h"
#include "Rts/ObjectManager.h"
#include "Rts/TimeSynch.h"
#include "Rts/UnitAIModel.h"
#include "Serialization/Serialization.h"
#include "Services/GameTimer.h"

namespace {

// The second half of every pair the value log is expected to hold: all 32 bits set.
constexpr std::uint32_t kFull = 0xFFFFFFFFu;

// Saves and restores the process's countdown and game speed around a test.
class SnapshotClockTest : public ::testing::Test {
protected:
    // Countdown and speed belong to the process, not to a manager, so a test that changes them
    // would otherwise affect those run after it.
    void SetUp() override {
        m_countdown = GetBattleTimeLeft();
        m_speed = GetGameSpeed();
    }
    void TearDown() override {
        SetBattleTimeLeft(m_countdown);
        SetGameSpeed(m_speed);
    }

    static std::vector<unsigned char> Bytes(const BitStream& stream) {
        return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
    // Writes the manager through a fresh archive and returns the logged values in writing order.
    // It uses EXPECT because the ASSERT macros work only in functions that return void.
    static CSerializer::ValueLog LogOf(const RTSObjectManager& manager) {
        BitStream stream;
        CBitCoder coder(stream);
        CSerializer archive(CSerializer::ELife::OneRun);
        CSerializer::ValueLog log;
        archive.SetValueLog(&log);
        EXPECT_TRUE(archive.WriteObject(coder, manager));
        return log;
    }

private:
    float m_countdown = 0.0f;
    float m_speed = 1.0f;
};

TEST(TimeSynchTest, TheSpeedFactorClosesTheGapToTheSender) {
    struct Case {
        float own, sender, factor;
    };
    // Times are milliseconds left, so the side with more time left is behind. The factor fits 1 +
    // (own - sender) / 1500, held between 0 and 30: 3000 behind gives 3, 1500 ahead gives 0, 43500
    // behind gives 30. A missing or non-finite countdown on either side gives the normal speed 1.
    const Case cases[] = {
        {1800000.0f, 1800000.0f, 1.0f},  // in step
        {1803000.0f, 1800000.0f, 3.0f},  // 3 s behind: three times as fast
        {1798500.0f, 1800000.0f, 0.0f},  // 1.5 s ahead: stopped
        {1797000.0f, 1800000.0f, 0.0f},  // 3 s ahead: still stopped
        {1843500.0f, 1800000.0f, 30.0f}, // 43.5 s behind: the most
        {1900000.0f, 1800000.0f, 30.0f},
        {0.0f, 0.0f, 1.0f},              // a battle without a countdown
        {timesynch::kNoCountdown, 1800000.0f, 1.0f},
        {1800000.0f, timesynch::kNoCountdown, 1.0f},
        {1800000.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {std::numeric_limits<float>::infinity(), 1800000.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(timesynch::SpeedFactor(c.own, c.sender), c.factor, 1e-3f) << c.own << " against " << c.sender;
    // Half of 1500 ms behind adds half the normal speed, so the factor is not rounded to whole
    // steps.
    EXPECT_NEAR(timesynch::SpeedFactor(1800750.0f, 1800000.0f), 1.5f, 1e-3f);
}

TEST_F(SnapshotClockTest, AnEmptyManagerIsTheCountdownFourEmptyListsAndAnEmptyWreckList) {
    SetBattleTimeLeft(1800000.0f);
    RTSObjectManager manager;
    const CSerializer::ValueLog log = LogOf(manager);
    // The list is compared as a whole, so it pins the order of the values too. A new or moved
    // field in the snapshot has to be matched here.
    const CSerializer::ValueLog expected = {
        {TDefaultQuantizer<float>::Quantize(1800000.0f), kFull},
        {0u, kFull}, {0u, kFull}, {0u, kFull}, {0u, kFull},  // units, buildings, special objects, armies
        {0u, kFull},                                         // wrecks
    };
    EXPECT_EQ(log, expected);
}

TEST_F(SnapshotClockTest, WritingChangesNeitherTheCountdownNorTheSpeed) {
    SetBattleTimeLeft(1234567.0f);
    // Not the normal speed 1, so a write that reset the speed would be noticed.
    SetGameSpeed(2.0f);
    RTSObjectManager manager;
    BitStream stream;
    ASSERT_TRUE(battlesnapshot::Write(manager, stream));
    EXPECT_EQ(GetBattleTimeLeft(), 1234567.0f);
    EXPECT_EQ(GetGameSpeed(), 2.0f);
}

TEST_F(SnapshotClockTest, ReadingSetsTheSpeedFromBothCountdownsAndLeavesTheOwnCountdown) {
    RTSObjectManager server, client;
    SetBattleTimeLeft(1800000.0f);
    BitStream stream;
    ASSERT_TRUE(battlesnapshot::Write(server, stream));
    const std::vector<unsigned char> bytes = Bytes(stream);
    // Server and client share the one countdown of this process, so the test plays the client by
    // changing it between Write and Read. The client now has 3000 ms more left than the snapshot
    // says, which calls for speed 3.
    SetBattleTimeLeft(1803000.0f);
    SetGameSpeed(1.0f);
    ASSERT_TRUE(battlesnapshot::Read(client, bytes.data(), bytes.size(), true));
    EXPECT_NEAR(GetGameSpeed(), 3.0f, 1e-3f);
    // The gap is closed by running faster, not by jumping: the client's own countdown stays as it
    // was.
    EXPECT_EQ(GetBattleTimeLeft(), 1803000.0f);
    // A player's chosen speed is replaced too.
    SetGameSpeed(0.5f);
    SetBattleTimeLeft(1800000.0f);
    ASSERT_TRUE(battlesnapshot::Read(client, bytes.data(), bytes.size(), true));
    EXPECT_NEAR(GetGameSpeed(), 1.0f, 1e-6f);
}

TEST_F(SnapshotClockTest, ANetworkGamesSnapshotsReadInTurnThroughTheArchivesBothSidesKeep) {
    RTSObjectManager server, client;
    // One pair of archives serves all three messages, so whatever they remember between messages
    // must stay in step on both sides. That is why the messages are read in the order written,
    // none left out.
    CSerializer written(CSerializer::ELife::LongLived), read(CSerializer::ELife::LongLived);
    // The last value repeats the one before, so an unchanged countdown goes through the kept
    // archives as well.
    const float countdowns[] = {1800000.0f, 1799000.0f, 1799000.0f};
    for (const float countdown : countdowns) {
        SetBattleTimeLeft(countdown);
        BitStream stream;
        ASSERT_TRUE(battlesnapshot::Write(server, written, stream));
        const std::vector<unsigned char> bytes = Bytes(stream);
        BitStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
        SetBattleTimeLeft(countdown);
        // Starts away from 1, so the 1 expected below can only come from Read.
        SetGameSpeed(0.5f);
        ASSERT_TRUE(battlesnapshot::Read(client, read, in)) << countdown;
        EXPECT_NEAR(GetGameSpeed(), 1.0f, 1e-6f) << "in step with the server";
    }
    EXPECT_FALSE(read.IsBroken());
}

TEST_F(SnapshotClockTest, RefusedSnapshotsChangeNothing) {
    RTSObjectManager server, client;
    SetBattleTimeLeft(1800000.0f);
    BitStream stream;
    ASSERT_TRUE(battlesnapshot::Write(server, stream));
    const std::vector<unsigned char> bytes = Bytes(stream);
    SetBattleTimeLeft(1803000.0f);
    SetGameSpeed(1.0f);
    // Only the server sends snapshots.
    EXPECT_FALSE(battlesnapshot::Read(client, bytes.data(), bytes.size(), false));
    EXPECT_EQ(GetGameSpeed(), 1.0f);
    // A list of another length than this battle's refuses the whole snapshot, the speed included.
    client.GetBuildings().push_back(nullptr);
    EXPECT_FALSE(battlesnapshot::Read(client, bytes.data(), bytes.size(), true));
    EXPECT_EQ(GetGameSpeed(), 1.0f);
    // Puts the lists back in step; otherwise the length would refuse the reads below and hide what
    // they test.
    client.GetBuildings().clear();
    // Truncated: every prefix is refused, never a crash, even one cut inside the end marker the
    // archive's reader takes only the first bits of.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // Set anew each round, so a prefix that changed the speed is reported for its own size and
        // not for those after it.
        SetGameSpeed(1.0f);
        EXPECT_FALSE(battlesnapshot::Read(client, bytes.data(), size, true)) << size;
        EXPECT_EQ(GetGameSpeed(), 1.0f) << size;
    }
    // One byte too many is refused too: the data must end where the snapshot ends.
    std::vector<unsigned char> longer = bytes;
    longer.push_back(0x5A);
    EXPECT_FALSE(battlesnapshot::Read(client, longer.data(), longer.size(), true));
    EXPECT_EQ(GetGameSpeed(), 1.0f);
    // A network game's snapshot through its long-lived archive: the same.
    CSerializer written(CSerializer::ELife::LongLived), read(CSerializer::ELife::LongLived);
    BitStream message;
    // This message carries 1803000, set further up, not the 1800000 of the first stream. The
    // client's countdown is the same, hence speed 1 at the end.
    ASSERT_TRUE(battlesnapshot::Write(server, written, message));
    const std::vector<unsigned char> whole = Bytes(message);
    BitStream cut(whole.data(), static_cast<std::uint32_t>(whole.size() - 1), false);
    EXPECT_FALSE(battlesnapshot::Read(client, read, cut));
    EXPECT_EQ(GetGameSpeed(), 1.0f);
    // The refused message has left the reading archive partway through. Restart brings it back to
    // the beginning, which suits this message, the first its writer made.
    read.Restart();
    BitStream in(whole.data(), static_cast<std::uint32_t>(whole.size()), false);
    SetGameSpeed(0.5f);
    EXPECT_TRUE(battlesnapshot::Read(client, read, in)) << "the whole one reads";
    EXPECT_NEAR(GetGameSpeed(), 1.0f, 1e-6f) << "in step with the server";
}

TEST_F(SnapshotClockTest, ANonFiniteCountdownLeavesTheSpeedAlone) {
    RTSObjectManager server, client;
    SetBattleTimeLeft(std::numeric_limits<float>::infinity());
    BitStream stream;
    ASSERT_TRUE(battlesnapshot::Write(server, stream));
    const std::vector<unsigned char> bytes = Bytes(stream);
    SetBattleTimeLeft(1800000.0f);
    SetGameSpeed(2.0f);
    // The snapshot itself is accepted; just the steering is left out. Applying SpeedFactor would
    // have set 1 here, as it does for a non-finite time, so the 2 shows that the speed was not
    // touched.
    EXPECT_TRUE(battlesnapshot::Read(client, bytes.data(), bytes.size(), true));
    EXPECT_EQ(GetGameSpeed(), 2.0f);
}

TEST(BattleClassIdsTest, TheAIModelDescriptionSortsFirstWhateverTheRegistrationOrder) {
    IDescriptorBase* const model = CClassDescriptor<AI::UnitAIModel>::GetInstancePtr();
    IDescriptorBase* const object = CClassDescriptor<CRTSBaseObject>::GetInstancePtr();
    IDescriptorBase* const unit = CClassDescriptor<C_RTSBaseUnit>::GetInstancePtr();
    IDescriptorBase* const manager = CClassDescriptor<RTSObjectManager>::GetInstancePtr();
    // The registered name differs from the C++ type's name, and ids follow the registered name.
    // "class AI::" sorts before "class C", which puts this description first.
    EXPECT_EQ(model->GetTypeName(), "class AI::AIModel");
    EXPECT_EQ(model->GetClassId(), 1);
    EXPECT_EQ(CClassRegistry::GetInstancePtr()->GetClassId(model), 1);

    // Two registries of the same descriptions in opposite orders hand out the same ids; "class"
    // names come before "struct" ones; one registered after the first request comes last.
    IDescriptorBase* const randomizer = CClassDescriptor<CRandomizer>::GetInstancePtr();
    // Deliberately not in sorted order, so neither registry gets the right order for free.
    const std::vector<IDescriptorBase*> set = {unit, manager, object, randomizer, model};
    CClassRegistry forward, backward;
    for (IDescriptorBase* d : set) forward.Register(d);
    for (auto it = set.rbegin(); it != set.rend(); ++it) backward.Register(*it);
    // The ids are compared by description, as both sides must give a class the same number without
    // agreeing on an order of registration.
    for (IDescriptorBase* d : set) EXPECT_EQ(forward.GetClassId(d), backward.GetClassId(d)) << d->GetTypeName();
    EXPECT_EQ(forward.GetClassId(model), 1);

    struct Late : public CSerializable<Late> {};
    CPrimitiveDescriptor<std::vector<unsigned int>>* primitive = CPrimitiveDescriptor<std::vector<unsigned int>>::GetInstancePtr();
    // The ids above have been handed out by now, so this one may not be sorted in among them: five
    // descriptions are registered, and it gets 6.
    forward.Register(primitive);
    EXPECT_EQ(forward.GetClassId(primitive), static_cast<std::int32_t>(set.size()) + 1);
    // A data description has no id.
    CFloatingDataDescriptor floating;
    // Class ids start at 1, which leaves 0 free to mean none.
    EXPECT_EQ(floating.GetClassId(), 0);
}

}  // namespace
