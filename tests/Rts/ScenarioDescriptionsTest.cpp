// The scenario layer in a battle snapshot: elements, bridges and special control objects write
// their head only; a supply point its holder, the units it supplies in unit-number order, its
// capture time and the army alone in range; the wreck manager its wrecks as references to units
// of the unit list. A read replaces the supplied set, keeps the times of the wrecks it keeps,
// times the wrecks it appends as listed now and takes away those no longer listed; a reference
// through a place the read added, or a value no point can hold, fails the read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Rts/BattleConstants.h"
#include "Rts/BattleUnits.h"
#include "Rts/Bridges.h"
#include "Rts/RTSArmy.h"
#include "Rts/ScenarioElements.h"
#include "Rts/SupplyPoints.h"
#include "Rts/Trenches.h"
#include "Rts/VehicleWrecks.h"
#include "Serialization/ArchiveTestSupport.h"
#include "UnitOrdersTestSupport.h"

// The battle object manager's lists as its snapshot writes them, with the wreck manager in place.
class TScenarioSnapshot : public CSerializable<TScenarioSnapshot> {
public:
    std::vector<C_RTSBaseUnit*> units;
    std::vector<C_RTSSpecialControlObject*> specials;
    std::vector<RTSArmy*> armies;
    CRTSSpecialScenElemManager* wrecks = nullptr;
};
ZR_DECLARE_CLASS_DESCRIPTION(TScenarioSnapshot);
ZR_CLASS_DESCRIPTION(TScenarioSnapshot) {
    SetClassName("TScenarioSnapshot");
    AddMember(&TScenarioSnapshot::units);
    AddMember(&TScenarioSnapshot::specials);
    AddMember(&TScenarioSnapshot::armies);
    AddMemberAt<CRTSSpecialScenElemManager>(
        +[](TScenarioSnapshot& s) -> CRTSSpecialScenElemManager& { return *s.wrecks; });
}

// A supply point's stream as a hostile writer would make it.
class TForgedSupplyPoint : public CSerializable<TForgedSupplyPoint> {
public:
    float head[5] = {100.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    RTSArmy* owner = nullptr;
    std::vector<C_RTSTerrainUnit*> supplied;
    float captureTime = 0.0f;
    RTSArmy* occupying = nullptr;
};
ZR_DECLARE_CLASS_DESCRIPTION(TForgedSupplyPoint);
ZR_CLASS_DESCRIPTION(TForgedSupplyPoint) {
    SetClassName("TForgedSupplyPoint");
    AddMember(&TForgedSupplyPoint::head);
    AddMember(&TForgedSupplyPoint::owner);
    AddMember(&TForgedSupplyPoint::supplied);
    AddMember(&TForgedSupplyPoint::captureTime);
    AddMember(&TForgedSupplyPoint::occupying);
}

// A snapshot whose wreck list a hostile writer made: one reference per wreck.
class TForgedWreckSnapshot : public CSerializable<TForgedWreckSnapshot> {
public:
    std::vector<C_RTSBaseUnit*> units;
    std::vector<C_RTSSpecialControlObject*> specials;
    std::vector<RTSArmy*> armies;
    std::vector<C_RTSVehicleUnit*> wrecks;
};
ZR_DECLARE_CLASS_DESCRIPTION(TForgedWreckSnapshot);
ZR_CLASS_DESCRIPTION(TForgedWreckSnapshot) {
    SetClassName("TForgedWreckSnapshot");
    AddMember(&TForgedWreckSnapshot::units);
    AddMember(&TForgedWreckSnapshot::specials);
    AddMember(&TForgedWreckSnapshot::armies);
    AddMember(&TForgedWreckSnapshot::wrecks);
}

namespace {

using Log = CSerializer::ValueLog;
constexpr std::uint32_t kMax = 0xFFFFFFFFu;

std::uint32_t FloatCode(float value) {
    if (value == 0.0f) return 0;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7FFFFFu) + ((bits >> 31) << 23) + (((bits >> 23) & 0xFFu) << 24) + 1u;
}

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

Log HeadLog(float life) {
    return {{FloatCode(life), kMax}, {0, kMax}, {0, kMax}, {0, kMax}, {0, kMax}};
}

class ScenarioDescriptionsTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        m_wait = RTSConstants::WAIT_TIME_REMOVE_DESTROYED_VEHICLES;
        RTSConstants::WAIT_TIME_REMOVE_DESTROYED_VEHICLES = 10000;
        manager->SetBattleTime(5000);
    }
    void TearDown() override {
        RTSConstants::WAIT_TIME_REMOVE_DESTROYED_VEHICLES = m_wait;
        UnitOrdersFixture::TearDown();
    }
    C_RTSVehicleUnit* Tank(float x, float z) { return AddOrdersUnit<C_RTSVehicleUnit>(0, UNIT_TYPE_TANK, x, z); }
    // A point held by the army, supplying the units, with a capture under way by another.
    static void Hold(C_RTSSupplyPoint& point, int owner, std::vector<std::int32_t> units, float captureMs, int capturer) {
        T_SupplyPointState state;
        state.ownerArmy = owner;
        state.suppliedUnits = std::move(units);
        state.captureTime = captureMs;
        state.capturingArmy = capturer;
        point.RestoreSavedState(state);
    }
    static std::vector<int> SuppliedIds(const C_RTSSupplyPoint& point) {
        std::vector<int> ids;
        for (const RTSUnitHandle& handle : point.GetSuppliedUnits()) ids.push_back(handle.id);
        return ids;
    }
    TScenarioSnapshot Snapshot(std::vector<C_RTSBaseUnit*> units, CRTSSpecialScenElemManager* wrecks) {
        TScenarioSnapshot snapshot;
        snapshot.units = std::move(units);
        snapshot.armies = manager->GetArmies();
        snapshot.wrecks = wrecks;
        return snapshot;
    }

    std::int32_t m_wait = 0;
};

TEST_F(ScenarioDescriptionsTest, ElementsBridgesTrenchesAndSpecialObjectsWriteTheirHeadOnly) {
    T_ScenarioInitValues values;
    values.position = {10.5f, 0.0f, 10.5f};
    values.life = 80.0f;
    C_RTSScenarioElement element;
    CRTSBridge bridge;
    CRTSTrench trench(0);
    C_RTSSpecialControlObject flag;
    for (C_RTSBaseScenarioObject* object : std::vector<C_RTSBaseScenarioObject*>{&element, &bridge, &trench, &flag})
        ASSERT_TRUE(object->Init(-1, 1, values, nullptr));
    EXPECT_EQ(LogOf(element), HeadLog(80.0f));
    EXPECT_EQ(LogOf(bridge), LogOf(element));
    EXPECT_EQ(LogOf(trench), LogOf(element));
    EXPECT_EQ(LogOf(flag), HeadLog(80.0f));
    EXPECT_EQ(bridge.GetClassDescription(), CClassDescriptor<C_RTSScenarioElement>::GetInstancePtr());
    EXPECT_EQ(flag.GetClassDescription(), CClassDescriptor<C_RTSSpecialControlObject>::GetInstancePtr());
    EXPECT_EQ(CClassDescriptor<CRTSSpecialScenElemManager::DESTROYED_VEHICLE>::GetInstancePtr()->GetClassName(),
              "CRTSSpecialScenElemManager::DESTROYED_VEHICLE");
}

// Nobody entered: the head, the holder's reference, no units, no time, nobody alone in range.
TEST_F(ScenarioDescriptionsTest, ASupplyPointNobodyEnteredWritesItsHolderAndNothingElse) {
    C_RTSSupplyPoint point;
    point.SetOwner(manager->GetArmy(0));
    Log expected = HeadLog(0.0f);
    expected.insert(expected.end(), {{2, 2}, {0, kMax}, {0, kMax}, {0, 3}});
    EXPECT_EQ(LogOf(point), expected);
    EXPECT_EQ(point.GetClassDescription(), CClassDescriptor<C_RTSSupplyPoint>::GetInstancePtr());
}

// The supplied units go in unit-number order, not in the order the stream met them; a read
// replaces the set the reader had.
TEST_F(ScenarioDescriptionsTest, TheSuppliedUnitsGoInUnitNumberOrderAndReplaceTheReadersSet) {
    std::vector<C_RTSBaseUnit*> mine, theirs;
    for (int i = 0; i < 4; ++i) mine.push_back(AddOrdersUnit(0, 1, 10.5f + i, 10.5f));
    for (int i = 0; i < 4; ++i) theirs.push_back(AddOrdersUnit(0, 1, 30.5f + i, 10.5f));
    C_RTSSupplyPoint written, read;
    Hold(written, 0, {mine[3]->GetId(), mine[1]->GetId()}, 1234.5f, 1);
    Hold(read, 1, {theirs[0]->GetId()}, 0.0f, -1);
    // The unit list met backwards: unit 3 takes code 2, unit 1 code 4.
    TScenarioSnapshot snapshot = Snapshot({mine[3], mine[2], mine[1], mine[0]}, nullptr);
    CRTSSpecialScenElemManager noWrecks;
    noWrecks.Clear();
    snapshot.wrecks = &noWrecks;
    snapshot.specials = {&written};
    const Log log = LogOf(snapshot);
    // Root: 4 unit codes, the point (6), two armies (7, 8), no wrecks; then the units, then the
    // point: head, holder (army 0, code 7), two units by number (unit 1, code 4; unit 3, code 2),
    // the time and the capturer (army 1, code 8); then what the units refer to (their AI models).
    const Log head = HeadLog(0.0f);
    std::size_t at = log.size();
    for (std::size_t i = 0; i + head.size() + 6 <= log.size() && at == log.size(); ++i)
        if (Log(log.begin() + i, log.begin() + i + head.size()) == head && log[i + head.size()].first == 7) at = i;
    ASSERT_LT(at, log.size());
    const Log tail(log.begin() + at, log.begin() + at + 11);
    const std::uint32_t bound = tail[5].second;
    EXPECT_GE(bound, 9u);
    Log pointLog = HeadLog(0.0f);
    pointLog.insert(pointLog.end(),
                    {{7, bound}, {2, kMax}, {4, bound}, {2, bound}, {FloatCode(1234.5f), kMax}, {8, bound}});
    EXPECT_EQ(tail, pointLog);

    TScenarioSnapshot reader = Snapshot({theirs[3], theirs[2], theirs[1], theirs[0]}, nullptr);
    CRTSSpecialScenElemManager otherWrecks;
    otherWrecks.Clear();
    reader.wrecks = &otherWrecks;
    reader.specials = {&read};
    ASSERT_TRUE(archivetest::ReadBytes(archivetest::Bytes(snapshot), reader));
    EXPECT_EQ(SuppliedIds(read), (std::vector<int>{theirs[1]->GetId(), theirs[3]->GetId()}));
    EXPECT_EQ(read.GetOwnerArmy(), 0);
    EXPECT_EQ(read.GetNationId(), manager->GetArmy(0)->GetFaction());
    EXPECT_FLOAT_EQ(read.GetCaptureTime(), 1234.5f);
    EXPECT_EQ(read.GetCapturingArmy(), 1);
    EXPECT_EQ(archivetest::Bytes(reader), archivetest::Bytes(snapshot));
}

TEST_F(ScenarioDescriptionsTest, ASupplyPointStreamNoPointCanHoldFailsTheRead) {
    C_RTSBaseUnit* unit = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    struct Case {
        const char* name;
        float captureTime;
        bool unitNotMetBefore;
        const char* reason;
    };
    const Case cases[] = {
        {"a time", 250.0f, false, nullptr},
        {"no number", std::numeric_limits<float>::quiet_NaN(), false, "a supply point's capture time is not a time"},
        {"negative", -1.0f, false, "a supply point's capture time is not a time"},
        {"a unit first met in the set", 0.0f, true, "a pointer code lies beyond the object table"},
    };
    for (const Case& c : cases) {
        TForgedSupplyPoint forged;
        forged.captureTime = c.captureTime;
        if (c.unitNotMetBefore) forged.supplied.push_back(dynamic_cast<C_RTSTerrainUnit*>(unit));
        C_RTSSupplyPoint point;
        std::string error;
        const bool ok = archivetest::Read(archivetest::Write(forged), point, &error);
        EXPECT_EQ(ok, c.reason == nullptr) << c.name;
        if (c.reason) {
            EXPECT_EQ(error, c.reason) << c.name;
        } else {
            EXPECT_FLOAT_EQ(point.GetCaptureTime(), c.captureTime);
        }
    }
}

// An empty list writes its count; reading it empties the reader's, whose wrecks then go.
TEST_F(ScenarioDescriptionsTest, AnEmptyWreckListEmptiesTheReadersAndItsWrecksGo) {
    CRTSSpecialScenElemManager empty, full;
    empty.Clear();
    full.Clear();
    C_RTSVehicleUnit* tank = Tank(20.5f, 20.5f);
    full.AddWreck(tank);
    ASSERT_TRUE(tank->IsWreckPending());
    EXPECT_EQ(LogOf(Snapshot({}, &empty)), (Log{{0, kMax}, {0, kMax}, {2, kMax}, {2, 2}, {3, 3}, {0, kMax}}));
    TScenarioSnapshot writer = Snapshot({}, &empty);
    TScenarioSnapshot reader = Snapshot({}, &full);
    ASSERT_TRUE(archivetest::ReadBytes(archivetest::Bytes(writer), reader));
    EXPECT_TRUE(full.GetWrecks().empty());
    EXPECT_FALSE(tank->IsWreckPending());
    EXPECT_FALSE(tank->IsVisible());
}

// Two records into three: the first two keep their times and take the vehicles read (references
// into the unit list); the third is dropped and its wreck goes.
TEST_F(ScenarioDescriptionsTest, TwoWrecksReadIntoThreeKeepTheirTimesAndDropTheThird) {
    std::vector<C_RTSBaseUnit*> mine, theirs;
    for (int i = 0; i < 3; ++i) mine.push_back(Tank(10.5f + 3.0f * i, 10.5f));
    for (int i = 0; i < 3; ++i) theirs.push_back(Tank(10.5f + 3.0f * i, 40.5f));
    CRTSSpecialScenElemManager written, read;
    written.Clear();
    read.Clear();
    written.AddWreck(RTSCasts::GetVehicleUnit(mine[1]));
    written.AddWreck(RTSCasts::GetVehicleUnit(mine[0]));
    for (int i : {2, 0, 1}) read.AddWreck(RTSCasts::GetVehicleUnit(theirs[static_cast<std::size_t>(i)]));
    const std::uint64_t time0 = read.GetWrecks()[0].removalTime, time1 = read.GetWrecks()[1].removalTime;
    TScenarioSnapshot writer = Snapshot(mine, &written);
    // Each wreck is the code of a unit the list met: unit 1 is 3, unit 0 is 2.
    const Log log = LogOf(writer);
    const Log head(log.begin(), log.begin() + 11);
    EXPECT_EQ(head, (Log{{3, kMax}, {2, 2}, {3, 3}, {4, 4}, {0, kMax}, {2, kMax}, {5, 5}, {6, 6}, {2, kMax},
                         {3, 7}, {2, 7}}));
    TScenarioSnapshot reader = Snapshot(theirs, &read);
    ASSERT_TRUE(archivetest::ReadBytes(archivetest::Bytes(writer), reader));
    ASSERT_EQ(read.GetWrecks().size(), 2u);
    EXPECT_TRUE(read.GetWrecks()[0].vehicle.Refers(theirs[1]));
    EXPECT_TRUE(read.GetWrecks()[1].vehicle.Refers(theirs[0]));
    EXPECT_EQ(read.GetWrecks()[0].removalTime, time0);
    EXPECT_EQ(read.GetWrecks()[1].removalTime, time1);
    const auto* dropped = RTSCasts::GetVehicleUnit(theirs[2]);
    EXPECT_FALSE(dropped->IsWreckPending());
    EXPECT_FALSE(dropped->IsVisible());
    EXPECT_TRUE(RTSCasts::GetVehicleUnit(theirs[1])->IsWreckPending());
    EXPECT_EQ(archivetest::Bytes(reader), archivetest::Bytes(writer));
}

// Wrecks the read appends are timed as listed now: neither gone at once nor there for ever.
TEST_F(ScenarioDescriptionsTest, AppendedWrecksAreTimedAsListedNow) {
    std::vector<C_RTSBaseUnit*> mine, theirs;
    for (int i = 0; i < 2; ++i) mine.push_back(Tank(10.5f + 3.0f * i, 10.5f));
    for (int i = 0; i < 2; ++i) theirs.push_back(Tank(10.5f + 3.0f * i, 40.5f));
    CRTSSpecialScenElemManager written, read;
    written.Clear();
    read.Clear();
    for (C_RTSBaseUnit* unit : mine) written.AddWreck(RTSCasts::GetVehicleUnit(unit));
    manager->SetBattleTime(20000);
    TScenarioSnapshot writer = Snapshot(mine, &written);
    TScenarioSnapshot reader = Snapshot(theirs, &read);
    ASSERT_TRUE(archivetest::ReadBytes(archivetest::Bytes(writer), reader));
    ASSERT_EQ(read.GetWrecks().size(), 2u);
    for (const CRTSSpecialScenElemManager::DESTROYED_VEHICLE& wreck : read.GetWrecks()) {
        EXPECT_GE(wreck.removalTime, 20000u + 9000u);
        EXPECT_LE(wreck.removalTime, 20000u + 12000u);
    }
    EXPECT_TRUE(RTSCasts::GetVehicleUnit(theirs[0])->IsWreckPending());
    read.Update();
    EXPECT_EQ(read.GetWrecks().size(), 2u);
    manager->SetBattleTime(20000 + 12001);
    read.Update();
    EXPECT_TRUE(read.GetWrecks().empty());
}

TEST_F(ScenarioDescriptionsTest, AWreckListNoManagerCanHoldFailsTheRead) {
    C_RTSBaseUnit* tank = Tank(10.5f, 10.5f);
    C_RTSBaseUnit* other = Tank(20.5f, 10.5f);
    std::string error;
    // A wreck whose vehicle the stream did not meet before: the record the read adds holds none.
    {
        CRTSSpecialScenElemManager written, read;
        written.Clear();
        read.Clear();
        written.AddWreck(RTSCasts::GetVehicleUnit(tank));
        TScenarioSnapshot writer = Snapshot({}, &written);
        TScenarioSnapshot reader = Snapshot({}, &read);
        EXPECT_FALSE(archivetest::Read(archivetest::Write(writer), reader, &error));
        EXPECT_EQ(error, "a pointer code lies beyond the object table");
    }
    // One vehicle listed twice.
    {
        CRTSSpecialScenElemManager read;
        read.Clear();
        TForgedWreckSnapshot writer;
        writer.units = {tank, other};
        writer.armies = manager->GetArmies();
        writer.wrecks = {RTSCasts::GetVehicleUnit(tank), RTSCasts::GetVehicleUnit(tank)};
        TScenarioSnapshot reader = Snapshot({tank, other}, &read);
        EXPECT_FALSE(archivetest::Read(archivetest::Write(writer), reader, &error));
        EXPECT_EQ(error, "a wreck is listed twice");
    }
}

}  // namespace
