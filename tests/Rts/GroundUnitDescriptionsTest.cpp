/*
 * Checks the stream that ground units write through their class descriptions, code by code, and
 * that a second unit can read it back. A written stream is seen as a list of pairs, each a code
 * and the largest code possible at that place. Object references are codes into a table that grows
 * while writing: 0 is null, 1 the object written first, and a code equal to the bound announces a
 * new object, whose contents follow once the current object is done. The expected lists are put
 * together from a unit head of 14 codes, a terrain part of 15 and the members of the kind. Reading
 * fills objects the reader already has, so a twin must be built with the same links before it
 * reads.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "DescriptionTestSupport.h"
#include "GunsTestSupport.h"
#include "Rts/Mines.h"
#include "Rts/VehicleKinds.h"

using namespace descriptiontest;

// A spelled stream writes its values as they are given.
ZR_CLASS_DESCRIPTION(descriptiontest::SpelledStream) {
    SetClassName("descriptiontest::SpelledStream");
    SetTypeName("struct descriptiontest::SpelledStream");
    // Works on the whole object instead of one field, since the number of values differs from
    // stream to stream. It only needs to write: the spelled bytes are read by the real
    // descriptions.
    struct CValues final : IMemberDescriptor<SpelledStream> {
        void Serialize(const SpelledStream& spelled, CSerializer& archive) const override {
            // Code and bound go out together because the reader must expect the same bound at the
            // same place. This lets a test build streams that no unit would write itself.
            for (const auto& [code, largest] : spelled.values) archive.WriteValue(code, largest);
        }
        using IMemberDescriptor<SpelledStream>::Serialize;
        using IMemberDescriptor<SpelledStream>::Unserialize;
    };
    AddMemberDescriptor(std::make_unique<CValues>());
}

namespace {

// A map cell as a record of its own.
struct GroundTestCell : CSerializable<GroundTestCell> {
    T_MpPto cell;
};

// A weapon control between two ints.
struct GroundTestWeaponControl : CSerializable<GroundTestWeaponControl> {
    // Two different markers around the control: anything it wrote would show up between their
    // codes.
    std::int32_t before = 7;
    T_WeaponControl control;
    std::int32_t after = 9;
};

// Another object named first, then an interaction record.
struct GroundTestInteraction : CSerializable<GroundTestInteraction> {
    // Being written before the interaction, this object already has entry 2 in the reference table
    // when the partner's code is read.
    CRTSBaseObject* other = nullptr;
    UnitInteraction interaction;
};

}  // namespace

ZR_CLASS_DESCRIPTION(GroundTestCell) {
    SetClassName("GroundTestCell");
    AddMember(&GroundTestCell::cell);
}
ZR_CLASS_DESCRIPTION(GroundTestWeaponControl) {
    SetClassName("GroundTestWeaponControl");
    // Members go to the stream in the order in which they are added here, so the two ints must
    // enclose the control.
    AddMember(&GroundTestWeaponControl::before);
    AddMember(&GroundTestWeaponControl::control);
    AddMember(&GroundTestWeaponControl::after);
}
ZR_CLASS_DESCRIPTION(GroundTestInteraction) {
    SetClassName("GroundTestInteraction");
    // Must stay ahead of the interaction; the partner test relies on the mine being entry 2 by
    // then.
    AddMember(&GroundTestInteraction::other);
    AddMember(&GroundTestInteraction::interaction);
}

namespace {

// A signed coordinate is written as its value plus 2147483648: -1 becomes 2147483647, 5 becomes
// 2147483653, and the smallest and largest int become 0 and 4294967295.
TEST(MapPointDescriptorTest, EachCoordinateIsOneFullRangeIntCode) {
    struct {
        // The smallest int is spelled as -2147483647 - 1 because the literal 2147483648 does not
        // fit an int before the minus is applied.
        T_MpPto cell;
        std::uint32_t x, z;
    } const cases[] = {
        {{0, 0}, 2147483648u, 2147483648u},
        {{-1, 5}, 2147483647u, 2147483653u},
        {{-2147483647 - 1, 2147483647}, 0u, 4294967295u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.x << ", " << c.cell.z);
        GroundTestCell written;
        written.cell = c.cell;
        const Written out = Write(written);
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.log, (ValueLog{{c.x, kFull}, {c.z, kFull}}));
        GroundTestCell read;
        // Starts from values that occur in none of the cases, so a reader that leaves the cell
        // alone is noticed.
        read.cell = {123, 456};
        ASSERT_TRUE(Read(out.bytes, read).ok);
        EXPECT_EQ(read.cell, c.cell);
    }
    // A map point takes no quantizer of its own.
    CT_MpPtoDescriptor descriptor;
    EXPECT_FALSE(descriptor.SetQuantizer("integral", nullptr));
    EXPECT_EQ(descriptor.GetSubDescriptors().size(), 1u);
}

TEST(GroundUnitDescriptionTest, AWeaponControlAddsNothingToTheStream) {
    const Written out = Write(GroundTestWeaponControl{});
    ASSERT_TRUE(out.ok);
    // The codes of the two ints stand side by side, with nothing of the control between them,
    // although the control has a description of its own.
    EXPECT_EQ(out.log, (ValueLog{{IntCode(7), kFull}, {IntCode(9), kFull}}));
    EXPECT_EQ(CClassDescriptor<T_WeaponControl>::GetInstancePtr()->GetTypeName(), "struct T_WeaponControl");
}

class GroundUnitDescriptionsTest : public gunstest::GunsFixture {
protected:
    // A unit without an AI model (its stream then ends with its own members) and a known
    // generator state.
    template <class Unit>
    Unit* Make(int type, float x, float z, std::uint32_t seed = 1) {
        auto* unit = AddOrdersUnit<Unit>(0, type, x, z);
        unit->SetAIModel(nullptr);
        // GetA gives the first of the three numbers, so after a read a test can tell by the seed
        // alone whose generator state a unit holds.
        unit->GetRandomizer().SetState(seed, seed + 1, seed + 2);
        return unit;
    }
    // The terrain unit's own members with the values of a unit that has not moved, with the
    // interaction given as its five codes.
    static ValueLog TerrainPart(const C_RTSTerrainUnit& unit, const ValueLog& interaction) {
        // Nine members make 15 codes, as the position takes three and the interaction five: 1 + 3
        // + 1 + 1 + 1 + 1 + 1 + 5 + 1. The tests' offsets are built on this count.
        ValueLog log;
        log.emplace_back(IntCode(unit.GetGameZone()), kFull);
        AddVector(log, {0.0f, 0.0f, 0.0f});  // network position
        AddFloat(log, 0.0f);                 // network heading
        AddFloat(log, 0.0f);                 // its age
        log.emplace_back(unit.IsWaiting() ? 1u : 0u, 1u);
        log.emplace_back(unit.GetWaitMs(), kFull);
        log.emplace_back(0u, kFull);  // wait start
        Append(log, interaction);
        AddFloat(log, unit.GetWantedHeading());
        return log;
    }
    // The kind -1 is written as its plain 32-bit pattern, 4294967295, not with the offset used for
    // the zone. The bound 2 of the null partner holds only while the table contains nothing but
    // null and the unit itself.
    static ValueLog NoInteraction() { return {{4294967295u, kFull}, {0u, 2u}, {0u, kFull}, {0u, kFull}, {0u, kFull}}; }
    // The last code of a head is the reference to the AI model. Its bound depends on how many
    // objects the table holds at that point, so a unit that is not written first needs another one
    // than UnitHead gives.
    static ValueLog Head(const C_RTSBaseUnit& unit, std::uint32_t pointerBound) {
        ValueLog log = UnitHead(unit);
        log.back().second = pointerBound;
        return log;
    }
    // Writes, reads into the twin, writes the twin: the same bytes.
    template <class Unit>
    static void ExpectRoundTrip(const Unit& unit, Unit& twin) {
        // Equal logs show that the reader took every code with the same bound; writing the twin
        // again shows that the values really arrived in it. The twin must be of the same kind and
        // have matching partners, guns or passengers.
        const Written out = Write(unit);
        ASSERT_TRUE(out.ok) << out.error;
        const ReadBack back = Read(out.bytes, twin);
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(back.log, out.log);
        EXPECT_EQ(Write(twin).bytes, out.bytes);
    }
    // The twin reading the spelled stream fails for the reason.
    template <class Unit>
    static void ExpectRefused(const ValueLog& spelled, Unit& twin, const std::string& reason) {
        // The spelled values have to be good up to the one under test, or the read would stop
        // earlier for another reason. Only a fragment of the error text is compared.
        const ReadBack back = Read(Spell(spelled), twin);
        EXPECT_FALSE(back.ok);
        EXPECT_NE(back.error.find(reason), std::string::npos) << back.error;
    }
};

// Not every kind has a description of its own: the recon vehicle answers with the plain vehicle's
// and the supply vehicle with the carrier's. GetClassDescription is called through the base
// pointer, so the answer comes from the object's real kind.
TEST_F(GroundUnitDescriptionsTest, EachKindAnswersItsDescription) {
    struct {
        C_RTSBaseUnit* unit;
        const char* name;
        std::size_t parts;
    } const cases[] = {
        {Make<C_RTSVehicleUnit>(UNIT_TYPE_TANK, 10.5f, 10.5f), "C_RTSVehicleUnit", 1},
        {Make<C_RTSReconVehicleUnit>(22, 12.5f, 10.5f), "C_RTSVehicleUnit", 1},
        {Make<C_RTSGunnedVehicleUnit>(UNIT_TYPE_TANK, 14.5f, 10.5f), "C_RTSGunnedVehicleUnit", 1},
        {Make<C_RTSStaticVehicleUnit>(UNIT_TYPE_ANTITANK_STATIC, 16.5f, 10.5f), "C_RTSStaticVehicleUnit", 8},
        {Make<C_RTSSupplyVehicleUnit>(UNIT_TYPE_SUPPLY, 18.5f, 10.5f), "C_RTSCarrierVehicleUnit", 2},
        {Make<C_RTSTransportVehicleUnit>(UNIT_TYPE_TRANSPORT, 20.5f, 10.5f), "C_RTSTransportVehicleUnit", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IDescriptorBase* description = c.unit->GetClassDescription();
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->GetTypeName(), std::string("class ") + c.name);
    }
    EXPECT_EQ(CClassDescriptor<C_RTSTerrainUnit>::GetInstancePtr()->GetClassName(), "C_RTSTerrainUnit");
    // The inherited description counts as one part: 1 + 9 for the terrain unit, 1 + 7 for the
    // static gun, 1 + 1 for the transport on top of the carrier.
    EXPECT_EQ(CClassDescriptor<C_RTSTerrainUnit>::GetInstancePtr()->GetPartCount(), 10u);
    EXPECT_EQ(CClassDescriptor<C_RTSStaticVehicleUnit>::GetInstancePtr()->GetPartCount(), 8u);
    EXPECT_EQ(CClassDescriptor<C_RTSTransportVehicleUnit>::GetInstancePtr()->GetPartCount(), 2u);
    EXPECT_EQ(CClassDescriptor<UnitInteraction>::GetInstancePtr()->GetTypeName(), "struct UnitInteraction");
    EXPECT_EQ(CClassDescriptor<UnitInteraction>::GetInstancePtr()->GetPartCount(), 5u);
}

TEST_F(GroundUnitDescriptionsTest, ANewTerrainUnitWritesTheHeadThenNineMembersWithoutInteraction) {
    auto* tank = Make<C_RTSVehicleUnit>(UNIT_TYPE_TANK, 10.5f, 10.5f);
    ASSERT_EQ(tank->GetGameZone(), -1);
    ASSERT_EQ(tank->GetInteraction().kind, INTER_TYPE_NONE);
    ValueLog expected = UnitHead(*tank);
    Append(expected, TerrainPart(*tank, NoInteraction()));
    const Written out = Write(*tank);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.log, expected);
    // Index 14 is the first code after the head. Zone -1 gives -1 + 2147483648 = 2147483647.
    EXPECT_EQ(out.log[14], (std::pair<std::uint32_t, std::uint32_t>{2147483647u, kFull})) << "zone -1";
    // The nine codes from zone to wait start fill 14 to 22, so the interaction takes 23 to 27.
    const ValueLog interaction(out.log.begin() + 23, out.log.begin() + 28);
    EXPECT_EQ(interaction, NoInteraction()) << "4294967295, pointer 0, 0, 0.0, 0.0";
}

// The three stand at different places and still give the same log, since the position is not
// written and the network position is zero for all. They also share the default seed, which the
// head would otherwise show.
TEST_F(GroundUnitDescriptionsTest, PlainReconAndGunnedVehiclesAreWrittenAlike) {
    auto* tank = Make<C_RTSVehicleUnit>(UNIT_TYPE_TANK, 10.5f, 10.5f);
    auto* recon = Make<C_RTSReconVehicleUnit>(22, 12.5f, 10.5f);
    auto* gunned = Make<C_RTSGunnedVehicleUnit>(UNIT_TYPE_TANK, 14.5f, 10.5f);
    const Written a = Write(*tank);
    EXPECT_EQ(a.log.size(), 14u + 15u);
    EXPECT_EQ(Write(*recon).log, a.log);
    EXPECT_EQ(Write(*gunned).log, a.log);
}

TEST_F(GroundUnitDescriptionsTest, AStaticGunWritesTheHeadNineTerrainMembersAndSevenOfItsOwn) {
    auto* gun = Make<C_RTSStaticVehicleUnit>(UNIT_TYPE_ANTITANK_STATIC, 30.5f, 30.5f);
    ASSERT_FALSE(gun->HasTowingCarrier());
    ValueLog expected = UnitHead(*gun);
    Append(expected, TerrainPart(*gun, NoInteraction()));
    // From here on the gun's seven members take 11 codes: carrier, arm, offset and height one
    // each, direction and hook point three each, and the factor one.
    expected.emplace_back(0u, 2u);             // no carrier tows it
    AddFloat(expected, gun->GetHookArm());     // 1: the hook 1 ahead without a model
    AddFloat(expected, 0.0f);                  // tow offset
    AddFloat(expected, gun->GetHookHeight());  // 0
    AddVector(expected, {0.0f, 0.0f, 0.0f});   // tow direction
    AddVector(expected, gun->GetHookPoint());
    AddFloat(expected, 1.0f);  // the vehicle factor it keeps
    const Written out = Write(*gun);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.log, expected);
    EXPECT_EQ(out.log.size(), 14u + 15u + 11u);
    EXPECT_FLOAT_EQ(gun->GetHookArm(), 1.0f);

    // Its seed 99 differs from the gun's 1, so the generator check below can only pass if the
    // state was read.
    auto* twin = Make<C_RTSStaticVehicleUnit>(UNIT_TYPE_ANTITANK_STATIC, 40.5f, 30.5f, 99);
    ExpectRoundTrip(*gun, *twin);
    EXPECT_EQ(twin->GetRandomizer().GetA(), 1u) << "the generator read back";
    EXPECT_NE(twin->GetPositionVector().x, gun->GetPositionVector().x) << "the position is not part of the stream";
}

TEST_F(GroundUnitDescriptionsTest, ACarrierAndItsTowedGunReferToEachOtherAndAreWrittenOnceEach) {
    auto* carrier = Make<C_RTSSupplyVehicleUnit>(UNIT_TYPE_SUPPLY, 60.5f, 60.5f);
    ValueLog lone = UnitHead(*carrier);
    Append(lone, TerrainPart(*carrier, NoInteraction()));
    lone.emplace_back(0u, 2u);
    EXPECT_EQ(Write(*carrier).log, lone) << "a carrier without a gun writes a null gun";

    auto* gun = Make<C_RTSStaticVehicleUnit>(UNIT_TYPE_ANTITANK_STATIC, 60.5f, 56.5f, 7);
    // Sets the link on both sides, which the two checks after it confirm; the stream then has a
    // reference in each direction.
    carrier->RestoreTow(*gun);
    ASSERT_EQ(carrier->GetHookedGun(), gun);
    ASSERT_EQ(gun->GetTowingCarrier(), carrier);
    const Written out = Write(*carrier);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.objects, 3u) << "null, the carrier, the gun";
    // The carrier's last code, index 29, is its gun. The gun's record starts at 30, so its AI
    // model is at 30 + 13 and its carrier at 30 + 29.
    const std::size_t carrierCodes = 14 + 15 + 1;
    ASSERT_EQ(out.log.size(), carrierCodes + 14 + 15 + 11);
    EXPECT_EQ(out.log[carrierCodes - 1], (std::pair<std::uint32_t, std::uint32_t>{2u, 2u})) << "the gun, new";
    EXPECT_EQ(out.log[carrierCodes + 13], (std::pair<std::uint32_t, std::uint32_t>{0u, 3u})) << "the gun's AI model";
    // Code 1 points back to the carrier already in the table, so its contents are not written
    // again and the circle ends here.
    EXPECT_EQ(out.log[carrierCodes + 29], (std::pair<std::uint32_t, std::uint32_t>{1u, 3u})) << "its carrier, known";

    // A twin pair built the same way reads it and writes the same bytes.
    auto* twinCarrier = Make<C_RTSSupplyVehicleUnit>(UNIT_TYPE_SUPPLY, 80.5f, 60.5f, 50);
    auto* twinGun = Make<C_RTSStaticVehicleUnit>(UNIT_TYPE_ANTITANK_STATIC, 80.5f, 56.5f, 60);
    // Needed before the read: the stream's gun is read into the gun the twin carrier already tows.
    twinCarrier->RestoreTow(*twinGun);
    ExpectRoundTrip(*carrier, *twinCarrier);
    EXPECT_EQ(twinCarrier->GetHookedGun(), twinGun);
    EXPECT_EQ(twinGun->GetRandomizer().GetA(), 7u) << "the gun's contents were read into the twin's gun";

    // A reader without a gun where the stream has one: the archive refuses, nothing is thrown.
    auto* bare = Make<C_RTSSupplyVehicleUnit>(UNIT_TYPE_SUPPLY, 90.5f, 60.5f);
    // The same bytes that the twin accepted fail here, because this carrier has no gun to take the
    // contents, and the read does not hook one up.
    const ReadBack back = Read(out.bytes, *bare);
    EXPECT_FALSE(back.ok);
    EXPECT_FALSE(bare->GetHookedGun());
}

TEST_F(GroundUnitDescriptionsTest, ATransportWritesItsTakenSeatsAndOneReferencePerSeat) {
    auto* transport = Make<C_RTSTransportVehicleUnit>(UNIT_TYPE_TRANSPORT, 40.5f, 40.5f);
    transport->GetSeats().SetCapacity(3);  // a model with three passenger dummies
    ValueLog expected = UnitHead(*transport);
    Append(expected, TerrainPart(*transport, NoInteraction()));
    expected.emplace_back(0u, 2u);          // no gun
    // A count in 16 bits is written with 32768 added, so 0 taken seats is 32768 and 2 is 32770.
    // The table size after it is written without an offset.
    expected.emplace_back(32768u, 65535u);  // no seat taken, in 16 bits
    expected.emplace_back(5u, kFull);       // two crew seats and three passenger seats
    for (int s = 0; s < 5; ++s) expected.emplace_back(0u, 2u);
    const Written empty = Write(*transport);
    ASSERT_TRUE(empty.ok) << empty.error;
    EXPECT_EQ(empty.log, expected);

    // Two soldiers on board: each seat names its soldier, written after the transport.
    auto* first = Make<C_RTSInfantryUnit>(0, 41.5f, 40.5f, 11);
    auto* second = Make<C_RTSInfantryUnit>(0, 42.5f, 40.5f, 12);
    // Seats 0 and 1 belong to the crew, so passengers start at seat 2.
    ASSERT_EQ(transport->GetSeats().AddPassenger(first->GetId()), 2);
    ASSERT_EQ(transport->GetSeats().AddPassenger(second->GetId()), 3);
    const Written loaded = Write(*transport);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    // Index of the taken count, behind head, terrain part and gun. The table size is at the next
    // index and the seat references begin two further on.
    const std::size_t seats = 14 + 15 + 1;
    EXPECT_EQ(loaded.log[seats], (std::pair<std::uint32_t, std::uint32_t>{32770u, 65535u}));
    const ValueLog references(loaded.log.begin() + static_cast<std::ptrdiff_t>(seats) + 2,
                              loaded.log.begin() + static_cast<std::ptrdiff_t>(seats) + 7);
    // The bound grows with each new soldier: the first is announced as 2 of 2, the second as 3 of
    // 3, and the empty last seat is 0 of 4. The soldiers' own records come after all five
    // references.
    EXPECT_EQ(references, (ValueLog{{0u, 2u}, {0u, 2u}, {2u, 2u}, {3u, 3u}, {0u, 4u}}));
    EXPECT_EQ(loaded.objects, 4u);

    // The twin holds its own soldiers on the same seats.
    auto* twin = Make<C_RTSTransportVehicleUnit>(UNIT_TYPE_TRANSPORT, 60.5f, 40.5f, 30);
    twin->GetSeats().SetCapacity(3);
    auto* twinFirst = Make<C_RTSInfantryUnit>(0, 61.5f, 40.5f, 31);
    auto* twinSecond = Make<C_RTSInfantryUnit>(0, 62.5f, 40.5f, 32);
    // The passengers must sit on the same seats as in the written transport, since each reference
    // is read into the soldier found on that seat.
    twin->GetSeats().AddPassenger(twinFirst->GetId());
    twin->GetSeats().AddPassenger(twinSecond->GetId());
    ExpectRoundTrip(*transport, *twin);
    EXPECT_EQ(twin->GetSeats().GetPassenger(2), twinFirst->GetId());
    EXPECT_EQ(twin->GetTakenPassengerSeats(), 2);
    EXPECT_EQ(twinSecond->GetRandomizer().GetA(), 12u);

    // Before its set-up a transport has its two crew seats only.
    C_RTSTransportVehicleUnit fresh;
    const Written unset = Write(fresh);
    ASSERT_TRUE(unset.ok) << unset.error;
    // 34 codes: head, terrain part, gun, then taken count and table size, then two empty crew
    // seats.
    ASSERT_EQ(unset.log.size(), 14u + 15u + 1u + 2u + 2u);
    EXPECT_EQ(unset.log[seats], (std::pair<std::uint32_t, std::uint32_t>{32768u, 65535u}));
    EXPECT_EQ(unset.log[seats + 1], (std::pair<std::uint32_t, std::uint32_t>{2u, kFull}));
}

TEST_F(GroundUnitDescriptionsTest, ReadingRefusesSeatTablesATransportCannotHold) {
    auto* transport = Make<C_RTSTransportVehicleUnit>(UNIT_TYPE_TRANSPORT, 40.5f, 40.5f);
    transport->GetSeats().SetCapacity(3);
    auto* soldier = Make<C_RTSInfantryUnit>(0, 41.5f, 40.5f, 11);
    transport->GetSeats().AddPassenger(soldier->GetId());
    const ValueLog good = Write(*transport).log;
    const std::size_t taken = 14 + 15 + 1;
    ASSERT_EQ(good[taken], (std::pair<std::uint32_t, std::uint32_t>{32769u, 65535u}));
    const std::vector<int> seatsBefore = transport->GetSeats().GetSeatTable();
    // For the driver case the reader already has the soldier on seat 0. The reference then finds
    // an object to read into, and the refusal comes from the rule about the driver.
    const std::vector<int> onDriversSeat = {soldier->GetId(), -1, -1, -1, -1};

    // The values from the taken seats on; the reader stops at the refusal, so nothing of the
    // soldier needs to follow.
    struct {
        const char* name;
        // Counts carry the 16-bit offset: 32767 is -1 and 32772 is 4. In the case of two seats the
        // soldier is new at seat 2 (2 of 2) and named again at seat 3 as a known entry (2 of 3).
        ValueLog tail;
        std::vector<int> readerSeats;
        const char* reason;
    } const cases[] = {
        {"16 taken seats", {{32768u + 16u, 65535u}}, seatsBefore, "taken seats"},
        {"a negative count", {{32767u, 65535u}}, seatsBefore, "taken seats"},
        {"18 seats", {{32769u, 65535u}, {18u, kFull}}, seatsBefore, "seat table"},
        {"1 seat", {{32769u, 65535u}, {1u, kFull}}, seatsBefore, "seat table"},
        {"4 taken of 3", {{32772u, 65535u}, {5u, kFull}, {0u, 2u}, {0u, 2u}, {2u, 2u}, {0u, 3u}, {0u, 3u}},
         seatsBefore, "more seats taken"},
        {"one soldier on two seats", {{32770u, 65535u}, {5u, kFull}, {0u, 2u}, {0u, 2u}, {2u, 2u}, {2u, 3u}, {0u, 3u}},
         seatsBefore, "two seats"},
        {"a soldier on the driver's seat", {{32769u, 65535u}, {5u, kFull}, {2u, 2u}, {0u, 3u}, {0u, 3u}, {0u, 3u}, {0u, 3u}},
         onDriversSeat, "driver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything before the taken count is copied from a good stream, so only the tail can
        // cause the refusal.
        ValueLog spelled(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(taken));
        Append(spelled, c.tail);
        // One transport serves all cases, so its table is set again before each read. The seats
        // have to be the same afterwards: a refused table must not be partly applied.
        transport->GetSeats().RestoreSeatTable(c.readerSeats);
        ExpectRefused(spelled, *transport, c.reason);
        EXPECT_EQ(transport->GetSeats().GetSeatTable(), c.readerSeats) << "the table stays as it was";
    }
}

TEST_F(GroundUnitDescriptionsTest, AnInteractionNamesItsPartnerWhoseRecordNamesItBack) {
    auto* supply = Make<C_RTSSupplyVehicleUnit>(UNIT_TYPE_SUPPLY, 20.5f, 20.5f, 1);
    auto* tank = Make<C_RTSVehicleUnit>(UNIT_TYPE_TANK, 22.5f, 20.5f, 2);
    // Starts the interaction on both units, the tank's record naming the supply vehicle, so the
    // two refer to each other in the stream.
    ASSERT_TRUE(supply->StartInteraction(VEHICLE_INTERACTION_SUPPLY, tank, 5.0f, 6.0f));
    // Taken from the unit because it depends on the clock; both records must show this same value.
    const std::uint32_t start = supply->GetInteraction().startTime;
    ValueLog expected = UnitHead(*supply);
    Append(expected, TerrainPart(*supply, {{2u, kFull}, {2u, 2u}, {start, kFull}, {FloatCode(5.0f), kFull},
                                           {FloatCode(6.0f), kFull}}));
    // The null gun now has bound 3 instead of 2, because the tank entered the table when the
    // interaction named it, though its contents follow only after this code.
    expected.emplace_back(0u, 3u);  // no gun
    Append(expected, Head(*tank, 3));
    // The partner's record: the same kind and start, the starter named, no distances.
    Append(expected, TerrainPart(*tank, {{2u, kFull}, {1u, 3u}, {start, kFull}, {0u, kFull}, {0u, kFull}}));
    const Written out = Write(*supply);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.log, expected);

    auto* twinSupply = Make<C_RTSSupplyVehicleUnit>(UNIT_TYPE_SUPPLY, 40.5f, 20.5f, 3);
    auto* twinTank = Make<C_RTSVehicleUnit>(UNIT_TYPE_TANK, 42.5f, 20.5f, 4);
    // Started with other distances, 1 and 1, so that the 6 found at the end must come from the
    // stream.
    ASSERT_TRUE(twinSupply->StartInteraction(VEHICLE_INTERACTION_SUPPLY, twinTank, 1.0f, 1.0f));
    ExpectRoundTrip(*supply, *twinSupply);
    EXPECT_EQ(twinSupply->GetInteraction().partner, twinTank->GetId());
    EXPECT_EQ(twinTank->GetInteraction().partner, twinSupply->GetId());
    EXPECT_FLOAT_EQ(twinSupply->GetInteraction().value2, 6.0f);
}

TEST_F(GroundUnitDescriptionsTest, InteractionKindsOutsideMinusOneToNineAreRefused) {
    auto* tank = Make<C_RTSVehicleUnit>(UNIT_TYPE_TANK, 10.5f, 10.5f);
    const ValueLog good = Write(*tank).log;
    // The kind comes after the head and the nine terrain codes, at index 23.
    const std::size_t kind = 14 + 9;
    ASSERT_EQ(good[kind].first, 4294967295u);
    struct {
        // The kind is read as a signed number from its bit pattern: 4294967295 is -1 and accepted,
        // 4294967294 is -2 and 2147483648 the smallest int, both refused. The partner stays null
        // in all cases, so only the kind decides.
        std::uint32_t code;
        bool accepted;
    } const cases[] = {{4294967295u, true}, {0u, true}, {3u, true}, {9u, true},
                       {10u, false}, {4294967294u, false}, {2147483648u, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ValueLog spelled = good;
        spelled[kind].first = c.code;
        // A new reader for each case, so a kind accepted earlier cannot be mistaken for one just
        // read.
        auto* reader = Make<C_RTSVehicleUnit>(UNIT_TYPE_TANK, 12.5f, 10.5f);
        const ReadBack back = Read(Spell(spelled), *reader);
        EXPECT_EQ(back.ok, c.accepted) << back.error;
        if (c.accepted)
            EXPECT_EQ(reader->GetInteraction().kind, static_cast<InterType>(c.code)) << "kind 3 travels like any other";
        else
            EXPECT_NE(back.error.find("interaction kind"), std::string::npos) << back.error;
    }
}

TEST_F(GroundUnitDescriptionsTest, AnInteractionPartnerMustBeAGroundUnitAndAPointerCodeMustBeKnown) {
    CRTSMine mine;
    GroundTestInteraction holder;
    holder.other = &mine;
    const ValueLog good = Write(holder).log;
    // One code for the other object, five for the interaction and five for the mine's record.
    // Index 1 is therefore the kind and index 2 the partner.
    ASSERT_EQ(good.size(), 1u + 5u + 5u);
    // The partner named as the mine, entry 2.
    ValueLog spelled = good;
    spelled[1] = {2u, kFull};
    // The mine is a known entry, so the code itself is valid and the refusal must come from the
    // type of the object. The partner id keeps its -1.
    spelled[2] = {2u, 3u};
    GroundTestInteraction reader;
    // The reader needs a mine of its own here, or the first reference would already fail and the
    // partner would never be reached.
    reader.other = &mine;
    ReadBack back = Read(Spell(spelled), reader);
    EXPECT_FALSE(back.ok);
    EXPECT_NE(back.error.find("not a ground unit"), std::string::npos) << back.error;
    EXPECT_EQ(reader.interaction.partner, -1);
    // A code beyond the table.
    spelled[2] = {3u, 3u};
    // Entries 0 to 2 are null, the holder and the mine. Any error text will do here, as the test
    // asks only that there is one.
    back = Read(Spell(spelled), reader);
    EXPECT_FALSE(back.ok);
    EXPECT_FALSE(back.error.empty());
}

TEST_F(GroundUnitDescriptionsTest, TheGroundStateOfAHostsUnitReadsIntoATwin) {
    // Set before the unit is moved: with both flags on, the position given to SetPosition also
    // appears as the network position, which is zero in the other tests.
    C_Config::GetInstancePtr()->NETCONNECT = true;
    C_Config::GetInstancePtr()->NETHOST = true;
    auto* gun = Make<C_RTSStaticVehicleUnit>(UNIT_TYPE_ANTITANK_STATIC, 30.5f, 30.5f);
    gun->SetPosition({31.25f, 0.0f, 29.75f});
    gun->SetLastGameZoneId(7);
    gun->SetWantedHeading(1.5f);
    gun->SetLife(80.0f);
    // Starts elsewhere and with another seed; zone, heading and life are left as made, so the
    // values checked below have to come from the gun's stream.
    auto* twin = Make<C_RTSStaticVehicleUnit>(UNIT_TYPE_ANTITANK_STATIC, 50.5f, 30.5f, 8);
    ExpectRoundTrip(*gun, *twin);
    EXPECT_EQ(twin->GetGameZone(), 7);
    EXPECT_FLOAT_EQ(twin->GetWantedHeading(), 1.5f);
    EXPECT_FLOAT_EQ(twin->GetLife(), 80.0f);
    const Written out = Write(*gun);
    EXPECT_EQ(out.log[14], (std::pair<std::uint32_t, std::uint32_t>{IntCode(7), kFull}));
    // Index 15 follows the zone and is the x of the network position, so 31.25 is expected here.
    EXPECT_EQ(out.log[15], (std::pair<std::uint32_t, std::uint32_t>{FloatCode(31.25f), kFull})) << "network position";
}

}  // namespace
