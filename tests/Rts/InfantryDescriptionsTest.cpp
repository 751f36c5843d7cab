// The soldiers' part of a snapshot: what each infantry kind writes after the ground unit's parts,
// byte-exact round trips, and the values a reader refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Comun/MathDescriptors.h"
#include "Engine/Scene/DynamicObject.h"
#include "DescriptionTestSupport.h"
#include "ObjectManagerTestSupport.h"
#include "Platform/Net/BitStream.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/InfantryPhysic.h"
#include "Serialization/Serialization.h"

namespace infantrydesc {

using Log = CSerializer::ValueLog;
// Compares streams value by value, through a log of each code written and its largest allowed
// code. SoldierProbe writes only the ground unit's parts of a soldier, which shows where his own
// codes start; SplitAtGround and OwnCodesInRun use that mark to cut them out. The same probe can
// append hand-made codes after real ground parts, so a soldier can be given any value to accept or
// refuse. Round trips then read into a second set of objects and write again, expecting equal
// bytes.
constexpr std::uint32_t kFull = 0xFFFFFFFFu;

// One value the probe writes: a code, or (object set) the pointer code of an object.
struct T_ProbeValue {
    std::uint32_t code = 0;
    // Must be the bound the reader uses for the same value, or the reader and the stream fall out
    // of step.
    std::uint32_t max = 0;
    // When set, code and max are ignored and the archive chooses the pointer's code itself.
    CRTSBaseObject* object = nullptr;
};

// A root that writes a ground unit's parts through the ground unit's description and notes where
// they end in the log; then, when asked, the unit again through its own description (noting where
// that ends); then the given values. Made by hand after a real soldier's ground parts, the values
// are a soldier's stream as a reader expects it.
class SoldierProbe : public CSerializable<SoldierProbe> {
public:
    // Has to be set before the probe is written; the step below follows it without a check.
    C_RTSTerrainUnit* unit = nullptr;
    bool writeUnit = false;
    std::vector<T_ProbeValue> values;
    // The same log the archive is filling, so its size at any moment is the number of codes
    // written so far.
    const Log* log = nullptr;
    std::vector<std::size_t>* marks = nullptr;
};

}  // namespace infantrydesc

ZR_DECLARE_CLASS_DESCRIPTION(infantrydesc::SoldierProbe);

namespace {

using infantrydesc::kFull;
using infantrydesc::Log;
using infantrydesc::SoldierProbe;
using infantrydesc::T_ProbeValue;

// A single hand-written step instead of a list of members, because the probe must call other
// descriptions and note positions between them.
class CSoldierProbeStep final : public IMemberDescriptor<SoldierProbe> {
public:
    void Serialize(const SoldierProbe& probe, CSerializer& archive) const override {
        // Names the ground unit's description directly. Asking the unit for his description would
        // also write the soldier's own members.
        CClassDescriptor<C_RTSTerrainUnit>::GetInstancePtr()->Serialize(*probe.unit, archive);
        Mark(probe);
        if (probe.writeUnit) {
            IDescriptorBase* own = probe.unit->GetClassDescription();
            // The description is reached through its untyped base, so AddressIn has to supply the
            // address it expects for this unit.
            own->Serialize(own->AddressIn(probe.unit), archive);
            Mark(probe);
        }
        for (const T_ProbeValue& value : probe.values) {
            if (value.object) {
                CRTSBaseObject* const object = value.object;
                archive.WritePointer(object);
            } else {
                archive.WriteValue(value.code, value.max);
            }
        }
    }
    static void Mark(const SoldierProbe& probe) {
        // Reading positions needs both pointers; with either one missing, the probe just writes.
        if (probe.marks && probe.log) probe.marks->push_back(probe.log->size());
    }
    using IDescriptor<SoldierProbe>::Serialize;
    using IDescriptor<SoldierProbe>::Unserialize;
};

// A root listing soldiers, so that one soldier's pointer can name another.
class SoldierList : public CSerializable<SoldierList> {
public:
    // Pointers only, not owned. Order matters: an object listed earlier is already known when a
    // later one points to it.
    std::vector<C_RTSInfantryUnit*> soldiers;
};

}  // namespace

ZR_CLASS_DESCRIPTION(infantrydesc::SoldierProbe) {
    SetClassName("InfantryDescriptionsTestProbe");
    AddMemberDescriptor(std::make_unique<CSoldierProbeStep>());
}

ZR_DECLARE_CLASS_DESCRIPTION(SoldierList);
ZR_CLASS_DESCRIPTION(SoldierList) {
    SetClassName("InfantryDescriptionsTestSoldierList");
    AddMember(&SoldierList::soldiers);
}

namespace {

// A soldier whose saved fields the tests set and read directly.
class DescribedSoldier : public C_RTSInfantryUnit {
public:
    using C_RTSInfantryUnit::attachedEffects;
    using C_RTSInfantryUnit::building;
    using C_RTSInfantryUnit::buildingDoor;
    using C_RTSInfantryUnit::buildingSlot;
    using C_RTSInfantryUnit::buildingState;
    using C_RTSInfantryUnit::buildingWait;
    using C_RTSInfantryUnit::camouflaged;
    using C_RTSInfantryUnit::closestGeneralDistance;
    using C_RTSInfantryUnit::doorDirection;
    using C_RTSInfantryUnit::doorTarget;
    using C_RTSInfantryUnit::entering;
    using C_RTSInfantryUnit::fallTime;
    using C_RTSInfantryUnit::falling;
    using C_RTSInfantryUnit::transportSeat;
    using C_RTSInfantryUnit::waitingToAttack;
    using C_RTSInfantryUnit::windowOrder;
    using C_RTSInfantryUnit::windowOrderTime;

    // A plain scene object in carried slot i, the soldier's to delete.
    CDynamicObject* Carry(int i, const vector3<float>& at) {
        auto* object = new CDynamicObject();
        // Parts first, position second: fresh parts set afterwards would replace the position.
        object->SetAffineParts(T_AffineParts{});
        object->SetPosition(at);
        externalObjects[static_cast<std::size_t>(i)] = object;
        return object;
    }
};

// Signed values are shifted up by half the range: -1 becomes 2147483647 and 0 becomes 2147483648.
// Unsigned order then follows signed order.
std::uint32_t Int(int v) { return TDefaultQuantizer<int>::Quantize(v); }
std::uint32_t Float(float v) { return TDefaultQuantizer<float>::Quantize(v); }
std::pair<std::uint32_t, std::uint32_t> IntCode(int v) { return {Int(v), kFull}; }
std::pair<std::uint32_t, std::uint32_t> FloatCode(float v) { return {Float(v), kFull}; }
// Codes go in unshifted, so this also serves for counts and unsigned times.
std::pair<std::uint32_t, std::uint32_t> EnumCode(std::uint32_t v) { return {v, kFull}; }
std::pair<std::uint32_t, std::uint32_t> BoolCode(bool v) { return {v ? 1u : 0u, 1u}; }
// The same shift in 16 bits: -1 becomes 32767 and 16 becomes 32784, bounded by 65535.
std::pair<std::uint32_t, std::uint32_t> ShortCode(short v) { return {TDefaultQuantizer<short>::Quantize(v), 0xFFFFu}; }

using T_Written = descriptiontest::Written;

template <class T>
T_Written WriteRoot(const T& root) {
    // T is the class the root is written as. Test subclasses and gunners are passed as
    // C_RTSInfantryUnit, and a gunner's extra codes still appear, because the unit answers with
    // the description of his real kind.
    return descriptiontest::Write(root);
}

template <class T>
bool ReadRoot(const std::vector<unsigned char>& bytes, T& root, std::string* error = nullptr) {
    const descriptiontest::ReadBack read = descriptiontest::Read(bytes, root);
    if (error) *error = read.error;
    return read.ok;
}

// The values of a soldier's stream after his ground unit's parts, with where those parts end.
struct T_SoldierStream {
    Log ground;  // the ground unit's part
    Log own;     // everything after it, the objects reached included
};

// The probe's run over a unit: its log, and the marks the probe made in it.
Log ProbeRun(C_RTSTerrainUnit& unit, bool writeUnit, std::vector<std::size_t>* marks) {
    Log log;
    SoldierProbe probe;
    probe.unit = &unit;
    probe.writeUnit = writeUnit;
    probe.log = &log;
    probe.marks = marks;
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive;
    // The log must be attached before writing starts, since the probe reads its size during the
    // run. The bytes in the stream are not used.
    archive.SetValueLog(&log);
    EXPECT_TRUE(archive.WriteObject(coder, probe));
    return log;
}

// The soldier written as the root, cut where his ground unit's parts end.
T_SoldierStream SplitAtGround(C_RTSInfantryUnit& soldier) {
    // Two runs are needed: the probe's run only tells how many codes the ground part has, and the
    // soldier's own run is then cut at that count.
    std::vector<std::size_t> marks;
    const Log probeLog = ProbeRun(soldier, false, &marks);
    const T_Written soldierRun = WriteRoot(soldier);
    EXPECT_TRUE(soldierRun.ok);
    T_SoldierStream out;
    // Without this check, a missing or too large mark would build iterators past the end of the
    // log.
    if (marks.size() != 1 || marks[0] > soldierRun.log.size()) {
        ADD_FAILURE() << "the probe found no ground part";
        return out;
    }
    const auto groundEnd = static_cast<std::ptrdiff_t>(marks[0]);
    out.ground.assign(soldierRun.log.begin(), soldierRun.log.begin() + groundEnd);
    out.own.assign(soldierRun.log.begin() + groundEnd, soldierRun.log.end());
    // The count is only a valid cut if both runs start with the same codes, so the prefixes are
    // compared.
    EXPECT_EQ(out.ground, Log(probeLog.begin(), probeLog.begin() + groundEnd))
        << "the soldier's stream starts with his ground unit's parts";
    return out;
}

// A unit's own codes inside one run, whatever objects he reaches: those his description writes
// after the ground unit's parts.
Log OwnCodesInRun(C_RTSInfantryUnit& soldier) {
    // The ground part is written twice here, once alone and once inside the soldier. With 100
    // ground codes and 22 of his own the marks are 100 and 222, and his codes are those from 200
    // up to 222. Objects he points to come after the second mark and stay out.
    std::vector<std::size_t> marks;
    const Log log = ProbeRun(soldier, true, &marks);
    if (marks.size() != 2 || 2 * marks[0] > marks[1]) {
        ADD_FAILURE() << "the probe's marks are out of order";
        return {};
    }
    return Log(log.begin() + static_cast<std::ptrdiff_t>(2 * marks[0]), log.begin() + static_cast<std::ptrdiff_t>(marks[1]));
}

// The 18 infantry members of a soldier that has never been in a building, a transport or hidden:
// pointer codes bound at 2 (no object met before them).
Log NewSoldierCodes() {
    // In stream order: camouflage, nearest general and his distance, waiting flag, seat, building
    // state, building, place, door, door direction, door target, step time, hidden count, window
    // order and its time, entering, falling, fall time.
    return {BoolCode(false), {0u, 2u}, FloatCode(0.0f), BoolCode(false), ShortCode(-1), EnumCode(0), {0u, 2u},
            IntCode(-1), IntCode(-1), FloatCode(0.0f), FloatCode(0.0f), FloatCode(0.0f), FloatCode(0.0f),
            FloatCode(0.0f), FloatCode(0.0f), IntCode(0), EnumCode(0), EnumCode(4), EnumCode(0), BoolCode(false),
            BoolCode(false), IntCode(0)};
}
// The 18 members give 22 codes because the door's direction and target take three each. Positions
// after the hidden count hold only while nothing is hidden, since each hidden object adds codes
// right behind it.
constexpr std::size_t kSoldierCodes = 22;
// Positions in the soldier's own codes.
constexpr std::size_t kSeatAt = 4, kBuildingStateAt = 5, kBuildingAt = 6, kPlaceAt = 7, kDoorAt = 8,
                      kStepTimeAt = 15, kHiddenCountAt = 16, kWindowOrderAt = 17;

std::vector<T_ProbeValue> ProbeValues(const Log& codes) {
    std::vector<T_ProbeValue> values;
    // A null object makes the probe write the code and bound exactly as given.
    for (const auto& [code, max] : codes) values.push_back({code, max, nullptr});
    return values;
}

// Reads the soldier's ground parts and the given codes after them into the soldier.
bool ReadSoldierCodes(C_RTSInfantryUnit& soldier, std::vector<T_ProbeValue> values, std::string* error) {
    SoldierProbe probe;
    // The ground parts come from the very soldier who will read them, so they suit him and a
    // refusal can only come from the values appended.
    probe.unit = &soldier;
    probe.values = std::move(values);
    const T_Written written = WriteRoot(probe);
    EXPECT_TRUE(written.ok);
    return ReadRoot(written.bytes, soldier, error);
}

TEST(InfantryDescriptionsTest, EachDescriptionIsRegisteredUnderItsClassName) {
    EXPECT_EQ(CClassDescriptor<C_RTSInfantryUnit>::GetInstancePtr()->GetClassName(), "C_RTSInfantryUnit");
    EXPECT_EQ(CClassDescriptor<C_RTSInfantryUnit>::GetInstancePtr()->GetTypeName(), "class C_RTSInfantryUnit");
    EXPECT_EQ(CClassDescriptor<C_RTSGunnerUnit>::GetInstancePtr()->GetTypeName(), "class C_RTSGunnerUnit");
    EXPECT_EQ(CClassDescriptor<C_RTSGeneralUnit>::GetInstancePtr()->GetTypeName(), "class C_RTSGeneralUnit");
    EXPECT_EQ(CClassDescriptor<C_RTSParatrooperUnit>::GetInstancePtr()->GetTypeName(), "class C_RTSParatrooperUnit");
    EXPECT_EQ(CClassDescriptor<C_RTSAntiaircraftGunnerUnit>::GetInstancePtr()->GetTypeName(),
              "class C_RTSAntiaircraftGunnerUnit");
    EXPECT_EQ(CClassDescriptor<C_RTSDriverUnit>::GetInstancePtr()->GetTypeName(), "class C_RTSDriverUnit");
    EXPECT_EQ(CClassDescriptor<C_RTSTruckDriverUnit>::GetInstancePtr()->GetTypeName(), "class C_RTSTruckDriverUnit");
    EXPECT_EQ(CClassDescriptor<CRTSInfantryPhysic>::GetInstancePtr()->GetTypeName(), "class CRTSInfantryPhysic");
    // Parent first, then the members: 18, 10, 1, 2 and none.
    EXPECT_EQ(CClassDescriptor<C_RTSInfantryUnit>::GetInstancePtr()->GetPartCount(), 19u);
    EXPECT_EQ(CClassDescriptor<C_RTSGunnerUnit>::GetInstancePtr()->GetPartCount(), 11u);
    EXPECT_EQ(CClassDescriptor<C_RTSGeneralUnit>::GetInstancePtr()->GetPartCount(), 2u);
    EXPECT_EQ(CClassDescriptor<C_RTSParatrooperUnit>::GetInstancePtr()->GetPartCount(), 3u);
    EXPECT_EQ(CClassDescriptor<C_RTSDriverUnit>::GetInstancePtr()->GetPartCount(), 1u);
    // The flight has no parent part: its four are the unit, two vectors and a flag, which makes
    // eight codes.
    EXPECT_EQ(CClassDescriptor<CRTSInfantryPhysic>::GetInstancePtr()->GetPartCount(), 4u);
}

TEST(InfantryDescriptionsTest, ANewSoldierWritesHisGroundPartsThenTheEighteenInfantryMembers) {
    C_RTSInfantryUnit soldier;
    const T_SoldierStream stream = SplitAtGround(soldier);
    // Nothing follows: no object is reached.
    EXPECT_EQ(stream.own, NewSoldierCodes());
    // The seat -1 in 16 bits, place and door -1 as ints, the window order 4.
    EXPECT_EQ(stream.own[kSeatAt], std::make_pair(32767u, 65535u));
    EXPECT_EQ(stream.own[kPlaceAt], std::make_pair(2147483647u, kFull));
    EXPECT_EQ(stream.own[kDoorAt], std::make_pair(2147483647u, kFull));
    EXPECT_EQ(stream.own[kWindowOrderAt], std::make_pair(4u, kFull));
}

TEST(InfantryDescriptionsTest, ASoldierInABuildingWritesEveryMemberAndReadsBackByteForByte) {
    C_RTSBuilding houseA, houseB;
    DescribedSoldier a, b;
    a.camouflaged = true;
    a.closestGeneralDistance = 12.5f;
    a.waitingToAttack = true;
    a.transportSeat = 16;
    // State 17, the last one, and seat 16 above it both sit at the top of their ranges.
    a.buildingState = C_RTSInfantryUnit::EBS_WAIT_BODY_REMOVED;
    a.building = &houseA;
    a.buildingSlot = -2;  // inside, at no window
    a.buildingDoor = -1;
    a.doorDirection = {0.0f, 0.0f, -1.0f};
    a.doorTarget = {3.5f, 0.0f, -4.25f};
    a.buildingWait = 2200;
    a.windowOrder = C_RTSInfantryUnit::WO_STEP_BACK;
    // Above the largest signed int, so the test would catch a time that passed through one.
    a.windowOrderTime = 4000000000u;
    a.entering = true;
    a.falling = true;
    a.fallTime = 306;
    b.building = &houseB;  // the reading side's soldier is in the same house

    const T_SoldierStream stream = SplitAtGround(a);
    ASSERT_GE(stream.own.size(), kSoldierCodes);
    // The stream goes on with the contents of the house he points to, so only his own 22 codes are
    // compared.
    const Log own(stream.own.begin(), stream.own.begin() + kSoldierCodes);
    // Pointer code 0 means none and 2 an object met for the first time.
    const Log expected = {BoolCode(true), {0u, 2u}, FloatCode(12.5f), BoolCode(true), ShortCode(16), EnumCode(17),
                          {2u, 2u},  // the house, met first here
                          IntCode(-2), IntCode(-1), FloatCode(0.0f), FloatCode(0.0f), FloatCode(-1.0f),
                          FloatCode(3.5f), FloatCode(0.0f), FloatCode(-4.25f), IntCode(2200), EnumCode(0),
                          EnumCode(1), EnumCode(4000000000u), BoolCode(true), BoolCode(true), IntCode(306)};
    EXPECT_EQ(own, expected);

    const T_Written first = WriteRoot(static_cast<C_RTSInfantryUnit&>(a));
    ASSERT_TRUE(first.ok);
    std::string error;
    ASSERT_TRUE(ReadRoot(first.bytes, static_cast<C_RTSInfantryUnit&>(b), &error)) << error;
    // Writing the reader's soldier again covers every value, the house included, without naming
    // each one; the checks below show which field took which value.
    EXPECT_EQ(WriteRoot(static_cast<C_RTSInfantryUnit&>(b)).bytes, first.bytes);
    // The pointer is matched to the reader's own house and does not carry the writer's address.
    EXPECT_EQ(b.building, &houseB);
    EXPECT_TRUE(b.IsCamouflaged());
    EXPECT_EQ(b.GetTransportSeat(), 16);
    EXPECT_EQ(b.GetBuildingState(), C_RTSInfantryUnit::EBS_WAIT_BODY_REMOVED);
    EXPECT_EQ(b.GetBuildingSlot(), -2);
    EXPECT_EQ(b.buildingWait, 2200u);
    EXPECT_EQ(b.GetWindowOrder(), C_RTSInfantryUnit::WO_STEP_BACK);
    EXPECT_EQ(b.windowOrderTime, 4000000000u);
    EXPECT_EQ(b.fallTime, 306);
    EXPECT_FLOAT_EQ(b.doorTarget.z, -4.25f);
}

TEST(InfantryDescriptionsTest, TheCarriedObjectsShowingWhenHeWasHiddenTravelAsTheirPlaces) {
    DescribedSoldier a, b;
    // Both soldiers carry objects in the same slots, because an object travels as its place and
    // the reader must have his own to put there.
    CDynamicObject* rifleA = a.Carry(0, {1.0f, 2.0f, 3.0f});
    a.Carry(2, {0.0f, 0.0f, 0.0f})->SetVisible(false);  // a tool put away
    CDynamicObject* rifleB = b.Carry(0, {0.0f, 0.0f, 0.0f});
    b.Carry(2, {0.0f, 0.0f, 0.0f});
    a.SetVisible(false);
    // Hiding him lists only what was showing: the rifle is remembered and hidden, while the tool
    // already put away is left out, so it will not appear when he does.
    ASSERT_EQ(a.attachedEffects, std::vector<CDynamicObject*>{rifleA});
    EXPECT_FALSE(rifleA->IsVisibleFlag());

    const T_SoldierStream stream = SplitAtGround(a);
    // One count and eight codes for the one object: its presence flag, three for position and four
    // for rotation.
    ASSERT_GE(stream.own.size(), kHiddenCountAt + 9);
    EXPECT_EQ(stream.own[kHiddenCountAt], EnumCode(1));
    // The rifle's flag, its local position, then its rotation (x, y, z, w).
    const Log place(stream.own.begin() + kHiddenCountAt + 1, stream.own.begin() + kHiddenCountAt + 9);
    EXPECT_EQ(place, (Log{BoolCode(true), FloatCode(1.0f), FloatCode(2.0f), FloatCode(3.0f), FloatCode(rifleA->GetAffineParts().q.x),
                          FloatCode(rifleA->GetAffineParts().q.y), FloatCode(rifleA->GetAffineParts().q.z),
                          FloatCode(rifleA->GetAffineParts().q.w)}));
    // 22 codes of his own and 8 for the rifle make 30, so nothing else was reached.
    EXPECT_EQ(stream.own.size(), kSoldierCodes + 8);

    // The reader's list takes the count; its entry names his own rifle, which takes the place.
    b.attachedEffects = {rifleB};
    const T_Written first = WriteRoot(static_cast<C_RTSInfantryUnit&>(a));
    std::string error;
    ASSERT_TRUE(ReadRoot(first.bytes, static_cast<C_RTSInfantryUnit&>(b), &error)) << error;
    EXPECT_EQ(rifleB->GetAffineParts().t.y, 2.0f);
    EXPECT_EQ(WriteRoot(static_cast<C_RTSInfantryUnit&>(b)).bytes, first.bytes);

    // Shown again, the rifle comes back with him.
    a.SetVisible(true);
    EXPECT_TRUE(rifleA->IsVisibleFlag());
}

// Each value a reader must refuse, with the member it sits at; the soldier keeps what he had.
TEST(InfantryDescriptionsTest, AReaderRefusesAnIndexOrStateTheSoldierCannotHold) {
    // Most rows lie one step outside a range: seats run from -1 to 16, states to 17, places
    // without a building from -3 to 49, doors from -1 to 9, hidden objects to 7 and window orders
    // to 4. The codes for -1 and 2^31 are huge as unsigned but negative as signed, so a check on
    // the upper end alone with signed numbers would let them in.
    const struct {
        const char* what;
        std::size_t at;
        std::pair<std::uint32_t, std::uint32_t> code;
        const char* reason;
    } cases[] = {
        {"seat -2", kSeatAt, ShortCode(-2), "transport seat"},
        {"seat 17", kSeatAt, ShortCode(17), "transport seat"},
        {"building state 18", kBuildingStateAt, EnumCode(18), "building state"},
        {"building state -1", kBuildingStateAt, EnumCode(kFull), "building state"},
        {"place -4", kPlaceAt, IntCode(-4), "window place"},
        {"place 50 without a building", kPlaceAt, IntCode(50), "window place"},
        {"door -2", kDoorAt, IntCode(-2), "door"},
        {"door 10 without a building", kDoorAt, IntCode(10), "door"},
        {"negative step time", kStepTimeAt, IntCode(-1), "step time"},
        {"eight hidden objects", kHiddenCountAt, EnumCode(8), "hides more objects"},
        {"window order 5", kWindowOrderAt, EnumCode(5), "window order"},
        {"window order 2^31", kWindowOrderAt, EnumCode(0x80000000u), "window order"},
    };
    for (const auto& c : cases) {
        DescribedSoldier soldier;
        Log codes = NewSoldierCodes();
        // One code is replaced in an otherwise valid stream, so the reason in the error must name
        // that member.
        codes[c.at] = c.code;
        std::string error;
        EXPECT_FALSE(ReadSoldierCodes(soldier, ProbeValues(codes), &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // The starting values are checked after the refusal: a bad value must not be stored before
        // it is tested.
        EXPECT_EQ(soldier.transportSeat, -1) << c.what;
        EXPECT_EQ(soldier.buildingState, 0) << c.what;
        EXPECT_EQ(soldier.buildingSlot, -1) << c.what;
        EXPECT_EQ(soldier.buildingDoor, -1) << c.what;
        EXPECT_EQ(soldier.buildingWait, 0u) << c.what;
        EXPECT_TRUE(soldier.attachedEffects.empty()) << c.what;
        EXPECT_EQ(soldier.windowOrder, C_RTSInfantryUnit::WO_NONE) << c.what;
    }
}

TEST(InfantryDescriptionsTest, TheLastValueOfEachRangeIsTaken) {
    const struct {
        std::size_t at;
        std::pair<std::uint32_t, std::uint32_t> code;
    } cases[] = {{kSeatAt, ShortCode(16)},   {kSeatAt, ShortCode(-1)},        {kBuildingStateAt, EnumCode(17)},
                 {kPlaceAt, IntCode(-3)},    {kPlaceAt, IntCode(49)},         {kDoorAt, IntCode(9)},
                 {kStepTimeAt, IntCode(4000)}, {kHiddenCountAt, EnumCode(7)}, {kWindowOrderAt, EnumCode(4)},
                 {kWindowOrderAt, EnumCode(0)}};
    for (const auto& c : cases) {
        DescribedSoldier soldier;
        Log codes = NewSoldierCodes();
        // For seven hidden objects, seven empty presence flags must follow the count, giving 29
        // codes; without them the reader would take the window order for the first flag.
        codes[c.at] = c.code;
        // Each carried object the count promises: its presence flag, none here.
        if (c.at == kHiddenCountAt)
            codes.insert(codes.begin() + static_cast<std::ptrdiff_t>(kHiddenCountAt) + 1, c.code.first, BoolCode(false));
        std::string error;
        EXPECT_TRUE(ReadSoldierCodes(soldier, ProbeValues(codes), &error)) << c.at << ": " << error;
        const T_SoldierStream stream = SplitAtGround(soldier);
        // Writing him again must give the same codes, which shows that the edge value was stored
        // as it is and not clamped.
        EXPECT_EQ(stream.own, codes) << c.at;
    }
}

TEST(InfantryDescriptionsTest, APlaceOrDoorMustBeOneOfTheSoldiersBuilding) {
    // A house without a model has no windows and no doors.
    C_RTSBuilding house;
    ASSERT_EQ(house.GetWindowCount(), 0);
    ASSERT_EQ(house.GetDoorCount(), 0);
    // Index 0 is within the general range, but this house has no windows or doors, so it must be
    // refused once the building is known.
    for (const std::size_t at : {kPlaceAt, kDoorAt}) {
        DescribedSoldier soldier;
        soldier.building = &house;
        std::vector<T_ProbeValue> values = ProbeValues(NewSoldierCodes());
        // Replaces the empty pointer with the house; the reader then has a building to check the
        // later place and door against.
        values[kBuildingAt].object = &house;
        values[at] = {Int(0), kFull, nullptr};
        std::string error;
        EXPECT_FALSE(ReadSoldierCodes(soldier, values, &error)) << at;
        EXPECT_NE(error.find("of his building"), std::string::npos) << error;
        EXPECT_EQ(soldier.buildingSlot, -1);
        EXPECT_EQ(soldier.buildingDoor, -1);
    }
    // Inside at no window and entering by no door: taken.
    DescribedSoldier inside;
    inside.building = &house;
    std::vector<T_ProbeValue> values = ProbeValues(NewSoldierCodes());
    values[kBuildingAt].object = &house;
    // -2 is not a window index, so the window count does not apply; the door stays at its default
    // of -1.
    values[kPlaceAt] = {Int(-2), kFull, nullptr};
    std::string error;
    EXPECT_TRUE(ReadSoldierCodes(inside, values, &error)) << error;
    EXPECT_EQ(inside.buildingSlot, -2);
}

// Gunners: the gun and its dummy, then the crew position and the gun's order.
TEST(InfantryDescriptionsTest, ANewGunnerWritesNoSeatObjectPositionThreeAndOrderNone) {
    C_RTSGunnerUnit gunner;
    EXPECT_EQ(gunner.GetClassDescription(), CClassDescriptor<C_RTSGunnerUnit>::GetInstancePtr());
    const T_SoldierStream stream = SplitAtGround(gunner);
    Log expected = NewSoldierCodes();
    // Ten members make 12 codes: the one vector takes three, and a missing seat object takes only
    // its flag.
    const Log gunnerCodes = {{0u, 2u},  // no gun; no seat object: its flag alone
                             BoolCode(false), EnumCode(3), EnumCode(0), BoolCode(false), FloatCode(0.0f), FloatCode(0.0f),
                             FloatCode(0.0f), FloatCode(0.0f), BoolCode(false), BoolCode(false), FloatCode(0.0f)};
    expected.insert(expected.end(), gunnerCodes.begin(), gunnerCodes.end());
    EXPECT_EQ(stream.own, expected);
}

TEST(InfantryDescriptionsTest, AGunnerAtHisGunReadsBackByteForByte) {
    C_RTSGunnedVehicleUnit gunA, gunB;
    CDynamicObject dummyA, dummyB;
    dummyA.SetAffineParts(T_AffineParts{});
    dummyB.SetAffineParts(T_AffineParts{});
    dummyA.SetPosition({4.0f, 1.0f, -2.0f});
    C_RTSGunnerUnit a, b;
    // Writer and reader start with different roles, guns and seats, so values that match
    // afterwards must have come from the stream.
    a.AssignToGun(&gunA, C_RTSGunnerUnit::GVC_COMMANDER, 0, &dummyA);
    a.SetOrder(C_RTSGunnerUnit::V2G_ATTACK);
    b.AssignToGun(&gunB, C_RTSGunnerUnit::GVC_LOADER, 0, &dummyB);

    const T_SoldierStream stream = SplitAtGround(a);
    // 19 is the 12 codes of a gunner without a seat object and seven more for the object's
    // position and rotation. The gun's own contents follow.
    ASSERT_GE(stream.own.size(), kSoldierCodes + 19);
    const Log gunnerCodes(stream.own.begin() + kSoldierCodes, stream.own.begin() + kSoldierCodes + 19);
    // Taken from the object rather than written out, so the test does not depend on how its
    // rotation is held.
    const _TQUATERNION q = dummyA.GetAffineParts().q;
    // After the seat object come the role, the order, its changed flag, the gun's heading and the
    // seat's position once more, this time as the gunner's own member.
    const Log expected = {{2u, 2u},  // the gun, met first here
                          BoolCode(true), FloatCode(4.0f), FloatCode(1.0f), FloatCode(-2.0f), FloatCode(q.x), FloatCode(q.y),
                          FloatCode(q.z), FloatCode(q.w), EnumCode(2), EnumCode(2), BoolCode(true),
                          FloatCode(gunA.GetHeading()), FloatCode(4.0f), FloatCode(1.0f), FloatCode(-2.0f),
                          BoolCode(false), BoolCode(false), FloatCode(a.GetHeadingOffset())};
    EXPECT_EQ(gunnerCodes, expected);

    const T_Written first = WriteRoot(static_cast<C_RTSInfantryUnit&>(a));
    std::string error;
    ASSERT_TRUE(ReadRoot(first.bytes, static_cast<C_RTSInfantryUnit&>(b), &error)) << error;
    EXPECT_EQ(WriteRoot(static_cast<C_RTSInfantryUnit&>(b)).bytes, first.bytes);
    EXPECT_EQ(b.GetGun(), &gunB);
    EXPECT_EQ(b.GetCrewRole(), C_RTSGunnerUnit::GVC_COMMANDER);
    EXPECT_EQ(b.GetGunOrder(), C_RTSGunnerUnit::V2G_ATTACK);
    EXPECT_TRUE(b.IsOrderChanged());
    // The seat object travels by value: the reader's own object is moved to the writer's place
    // instead of being replaced.
    EXPECT_EQ(dummyB.GetAffineParts().t.x, 4.0f);
}

// A seat object on one side only: the reader still reads every member after it as written, and
// keeps its own object (or reads past the writer's), so the rest of the stream stays in step.
TEST(InfantryDescriptionsTest, ASeatObjectOnOneSideOnlyKeepsTheReaderInStep) {
    // All four pairings are tried, because a flag that disagrees with the reader's own object is
    // the case in which the number of codes to read could go wrong.
    const struct {
        bool writerHas, readerHas;
    } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.writerHas ? "writer has one, " : "writer has none, ") +
                     (c.readerHas ? "reader has one" : "reader has none"));
        C_RTSGunnedVehicleUnit gunA, gunB;
        CDynamicObject dummyA, dummyB;
        dummyA.SetAffineParts(T_AffineParts{});
        dummyB.SetAffineParts(T_AffineParts{});
        dummyA.SetPosition({4.0f, 1.0f, -2.0f});
        dummyB.SetPosition({-7.0f, 0.5f, 3.0f});
        C_RTSGunnerUnit a, b;
        a.AssignToGun(&gunA, C_RTSGunnerUnit::GVC_COMMANDER, 0, c.writerHas ? &dummyA : nullptr);
        a.SetOrder(C_RTSGunnerUnit::V2G_ATTACK);
        b.AssignToGun(&gunB, C_RTSGunnerUnit::GVC_LOADER, 0, c.readerHas ? &dummyB : nullptr);
        const T_Written written = WriteRoot(static_cast<C_RTSInfantryUnit&>(a));
        std::string error;
        ASSERT_TRUE(ReadRoot(written.bytes, static_cast<C_RTSInfantryUnit&>(b), &error)) << error;
        // The role, the order and the heading offset come after the seat object, so right values
        // here show that the reader stayed in step.
        EXPECT_EQ(b.GetCrewRole(), C_RTSGunnerUnit::GVC_COMMANDER);
        EXPECT_EQ(b.GetGunOrder(), C_RTSGunnerUnit::V2G_ATTACK);
        EXPECT_EQ(b.GetHeadingOffset(), a.GetHeadingOffset());
        // His object moves only if both sides have one. Otherwise it keeps its own x of -7, also
        // in the rows where the gunner was not given it.
        EXPECT_EQ(dummyB.GetAffineParts().t.x, c.writerHas && c.readerHas ? 4.0f : -7.0f);
        // With a seat object on one side only, the second writing carries the other flag, so equal
        // bytes can be expected only when both sides agree.
        if (c.writerHas == c.readerHas) {
            EXPECT_EQ(WriteRoot(static_cast<C_RTSInfantryUnit&>(b)).bytes, written.bytes);
        }
    }
}

TEST(InfantryDescriptionsTest, AGunnerRefusesAnUnknownCrewPositionOrGunOrder) {
    // Here at counts within the gunner's codes: 2 is the crew position, 3 the gun order. The last
    // values taken are 3 and 6.
    const struct {
        std::size_t at;
        std::uint32_t code;
        bool taken;
        const char* reason;
    } cases[] = {{2, 4, false, "crew position"}, {2, 3, true, ""}, {3, 7, false, "gun order"}, {3, 6, true, ""},
                 {3, kFull, false, "gun order"}};
    for (const auto& c : cases) {
        C_RTSGunnerUnit gunner;
        Log codes = NewSoldierCodes();
        Log gunnerCodes = {{0u, 2u},         BoolCode(false),  EnumCode(3),      EnumCode(0),
                           BoolCode(false),  FloatCode(0.0f),  FloatCode(0.0f),  FloatCode(0.0f),
                           FloatCode(0.0f),  BoolCode(false),  BoolCode(false),  FloatCode(0.0f)};
        gunnerCodes[c.at] = EnumCode(c.code);
        codes.insert(codes.end(), gunnerCodes.begin(), gunnerCodes.end());
        std::string error;
        EXPECT_EQ(ReadSoldierCodes(gunner, ProbeValues(codes), &error), c.taken) << c.code << ": " << error;
        if (c.taken) continue;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A refused value must leave the new gunner's defaults, which are position 3 and order 0.
        EXPECT_EQ(gunner.GetCrewRole(), C_RTSGunnerUnit::GVC_NONE);
        EXPECT_EQ(gunner.GetGunOrder(), C_RTSGunnerUnit::V2G_NONE);
    }
}

TEST(InfantryDescriptionsTest, AGeneralWritesHisMapPointAndAParatrooperHisDescent) {
    C_RTSGeneralUnit general;
    Log expected = NewSoldierCodes();
    // Both coordinates are 0, written as the raw code 2^31 so that the check does not lean on the
    // quantizer.
    expected.push_back({2147483648u, kFull});
    expected.push_back({2147483648u, kFull});
    EXPECT_EQ(SplitAtGround(general).own, expected);

    // Read a point into a second general and write it again.
    C_RTSGeneralUnit other;
    // The point is put in through a stream and seen by writing again; -3 shows that negative
    // coordinates survive.
    Log codes = NewSoldierCodes();
    codes.push_back(IntCode(17));
    codes.push_back(IntCode(-3));
    std::string error;
    ASSERT_TRUE(ReadSoldierCodes(other, ProbeValues(codes), &error)) << error;
    EXPECT_EQ(SplitAtGround(other).own, codes);

    C_RTSParatrooperUnit paratrooper;
    paratrooper.SetLandingCell({33, 41});
    Log jump = NewSoldierCodes();
    // The distance covered comes first, then the landing cell's x and z.
    jump.push_back(FloatCode(0.0f));
    jump.push_back(IntCode(33));
    jump.push_back(IntCode(41));
    EXPECT_EQ(SplitAtGround(paratrooper).own, jump);
    C_RTSParatrooperUnit landed;
    // Position 22 is the first code after the infantry's, the distance. The cell behind it stays
    // at 33 and 41.
    jump[kSoldierCodes] = FloatCode(57.25f);
    ASSERT_TRUE(ReadSoldierCodes(landed, ProbeValues(jump), &error)) << error;
    EXPECT_FLOAT_EQ(landed.GetRouteDistance(), 57.25f);
    EXPECT_EQ(landed.GetLandingCell().x, 33);
    EXPECT_EQ(landed.GetLandingCell().z, 41);
}

TEST(InfantryDescriptionsTest, ANewFlightWritesNoUnitRestAndGravity) {
    CRTSInfantryPhysic flight;
    const T_Written written = WriteRoot(flight);
    ASSERT_TRUE(written.ok);
    // No unit, three zeros for the velocity, then the acceleration with -9.8 on y, and the
    // collision flag.
    const Log expected = {{0u, 2u},        FloatCode(0.0f),  FloatCode(0.0f), FloatCode(0.0f), FloatCode(0.0f),
                          FloatCode(-9.8f), FloatCode(0.0f), BoolCode(false)};
    EXPECT_EQ(written.log, expected);
    CRTSInfantryPhysic read;
    // Set away from the defaults first; otherwise the zeros checked below would prove nothing
    // about the reading.
    read.velocity = {1.0f, 1.0f, 1.0f};
    read.collided = true;
    ASSERT_TRUE(ReadRoot(written.bytes, read));
    EXPECT_EQ(read.velocity.y, 0.0f);
    EXPECT_FALSE(read.collided);
}

// Kinds and pointers held through unit handles, with units the object manager holds.
class InfantryDescriptionsBattleTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        // The base fixture has to run first, as it provides the manager that the armies are added
        // to.
        ObjectManagerFixture::SetUp();
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
    }
    C_RTSInfantryUnit* Soldier(int type, int army, float x, float z) {
        // A new model number for each soldier gives him a record of his own, so one soldier's type
        // never changes another's.
        const int model = 100 + static_cast<int>(made++);
        AddUnit(model, army, UNIT_CLASS_INFANTRY, type);
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.position = {x, 0.0f, z};
        // The manager picks the class from the record's type, and the cast gives the tests the
        // infantry view of it; they check for null before using it.
        return RTSCasts::GetInfantryUnit(manager->GetUnit(manager->NewUnit(info)));
    }
    unsigned made = 0;
};

TEST_F(InfantryDescriptionsBattleTest, EveryKindAnswersItsDescriptionAndANewOneWritesTheNewSoldiersValues) {
    const IDescriptorBase* infantry = CClassDescriptor<C_RTSInfantryUnit>::GetInstancePtr();
    // The last column counts what a kind adds to the infantry's codes. The rows with 0 and a
    // description of their own differ from the plain soldier in kind, not in the values written.
    const struct {
        int type;
        const IDescriptorBase* description;
        std::size_t ownCodes;  // after the 22 infantry codes
    } cases[] = {
        {0, infantry, 0},  {1, infantry, 0},  {2, infantry, 0},  {3, infantry, 0},  {5, infantry, 0},
        {6, infantry, 0},  {10, infantry, 0}, {12, infantry, 0}, {13, infantry, 0}, {14, infantry, 0},
        {4, CClassDescriptor<C_RTSParatrooperUnit>::GetInstancePtr(), 3},
        {7, CClassDescriptor<C_RTSGunnerUnit>::GetInstancePtr(), 12},
        {8, CClassDescriptor<C_RTSAntiaircraftGunnerUnit>::GetInstancePtr(), 0},
        {9, CClassDescriptor<C_RTSDriverUnit>::GetInstancePtr(), 0},
        {11, CClassDescriptor<C_RTSGeneralUnit>::GetInstancePtr(), 2},
        {15, CClassDescriptor<C_RTSTruckDriverUnit>::GetInstancePtr(), 0},
    };
    float x = 5.5f;
    for (const auto& c : cases) {
        C_RTSInfantryUnit* soldier = Soldier(c.type, 0, x, 10.5f);
        x += 2.0f;
        ASSERT_NE(soldier, nullptr) << c.type;
        EXPECT_EQ(soldier->GetClassDescription(), c.description) << c.type;
        // Cut from inside one run, because a unit held by the manager may point to other objects
        // whose codes would otherwise be counted as his.
        const Log own = OwnCodesInRun(*soldier);
        ASSERT_EQ(own.size(), kSoldierCodes + c.ownCodes) << c.type;
        EXPECT_EQ(own[kSeatAt], std::make_pair(32767u, 65535u)) << c.type;
        EXPECT_EQ(own[kPlaceAt], std::make_pair(2147483647u, kFull)) << c.type;
        EXPECT_EQ(own[kDoorAt], std::make_pair(2147483647u, kFull)) << c.type;
        EXPECT_EQ(own[kHiddenCountAt], std::make_pair(0u, kFull)) << c.type;
        EXPECT_EQ(own[kWindowOrderAt], std::make_pair(4u, kFull)) << c.type;
    }
}

TEST_F(InfantryDescriptionsBattleTest, TheNearestGeneralTravelsAsAPointerToHim) {
    C_RTSInfantryUnit* generalA = Soldier(UNIT_TYPE_GENERAL, 0, 10.5f, 10.5f);
    C_RTSInfantryUnit* soldierA = Soldier(0, 0, 12.5f, 10.5f);
    C_RTSInfantryUnit* generalB = Soldier(UNIT_TYPE_GENERAL, 1, 40.5f, 40.5f);
    C_RTSInfantryUnit* soldierB = Soldier(0, 1, 42.5f, 40.5f);
    ASSERT_TRUE(generalA && soldierA && generalB && soldierB);
    // The nearest general is not kept up to date by itself here; it has to be worked out before it
    // can be written.
    soldierA->EvaluateClosestGeneral();
    ASSERT_EQ(soldierA->GetClosestGeneral(), generalA);
    // The reading soldier starts without a general, so the one he has later can only come from the
    // stream.
    EXPECT_EQ(soldierB->GetClosestGeneral(), nullptr);

    // The general first, then the soldier who names him: a back reference.
    SoldierList written;
    // Both lists must have the same order: the pointer refers to the first object met, which is
    // generalA when written and generalB when read.
    written.soldiers = {generalA, soldierA};
    SoldierList read;
    read.soldiers = {generalB, soldierB};
    const T_Written first = WriteRoot(written);
    ASSERT_TRUE(first.ok);
    std::string error;
    ASSERT_TRUE(ReadRoot(first.bytes, read, &error)) << error;
    EXPECT_EQ(soldierB->GetClosestGeneral(), generalB);
    EXPECT_EQ(WriteRoot(read).bytes, first.bytes);

    // Without a general the reader's soldier loses his.
    SoldierList alone;
    alone.soldiers = {generalA, soldierA};
    // A dead general no longer counts, so working it out again clears the pointer and the stream
    // carries none.
    generalA->SetDead(true);
    soldierA->EvaluateClosestGeneral();
    ASSERT_EQ(soldierA->GetClosestGeneral(), nullptr);
    ASSERT_TRUE(ReadRoot(WriteRoot(alone).bytes, read, &error)) << error;
    // An empty pointer is stored as well: the general read in the first round must be gone, not
    // kept.
    EXPECT_EQ(soldierB->GetClosestGeneral(), nullptr);
}

TEST_F(InfantryDescriptionsBattleTest, AFlightNamesItsThrownSoldier) {
    C_RTSInfantryUnit* thrownA = Soldier(0, 0, 10.5f, 10.5f);
    C_RTSInfantryUnit* thrownB = Soldier(0, 0, 20.5f, 10.5f);
    ASSERT_TRUE(thrownA && thrownB);
    CRTSInfantryPhysic a(thrownA, {3.0f, 4.0f, 0.0f});
    CRTSInfantryPhysic b(thrownB, {0.0f, 0.0f, 0.0f});
    const T_Written first = WriteRoot(a);
    ASSERT_TRUE(first.ok);
    // The flight has eight codes of its own; those of the soldier it points to follow, so the log
    // may be longer.
    ASSERT_GE(first.log.size(), 8u);
    EXPECT_EQ(first.log[0], std::make_pair(2u, 2u));
    // Index 0 is the unit and 1 the x speed, so the y speed of 4 is at 2.
    EXPECT_EQ(first.log[2], FloatCode(4.0f));
    std::string error;
    ASSERT_TRUE(ReadRoot(first.bytes, b, &error)) << error;
    // The flight keeps the reader's own soldier and takes only the values of the writer's.
    EXPECT_EQ(b.GetUnit(), thrownB);
    EXPECT_EQ(b.GetVelocity().y, 4.0f);
    EXPECT_EQ(WriteRoot(b).bytes, first.bytes);
}

}  // namespace
