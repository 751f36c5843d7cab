// The saved form of unit groups, their AI models and carrier records, armies and compound groups:
// value logs written by hand from the layouts, byte-exact round trips into a second graph built
// the same way, and what a read must refuse or leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Comun/MathDescriptors.h"
#include "Platform/Net/BitStream.h"
#include "Rts/Ai/GameGroupModels.h"
#include "Rts/Ai/GroupAIModels.h"
#include "Rts/CompoundGroup.h"
#include "Rts/DescriptionSteps.h"
#include "Rts/Orders.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitGroup.h"
#include "UnitOrdersTestSupport.h"

namespace {

using GroupDescLog = CSerializer::ValueLog;
// The bound logged beside a value that may use all 32 bits, such as a list length, a whole number
// or a float. An entry is a pair of value and bound, so a length of 2 is logged as {2,
// 0xFFFFFFFF}.
constexpr std::uint32_t kGroupDescMax = 0xFFFFFFFFu;
// Stands for a pointer bound the other descriptions decide (the units' own objects raise it): any
// value, the same for every entry of one match.
constexpr std::uint32_t kGroupDescAnyBound = 0xFFFFFFFEu;

// A signed number is logged with its top bit flipped, which keeps its order when compared as
// unsigned: -1 becomes 0x7FFFFFFF, 0 becomes 0x80000000 and 5 becomes 0x80000005. List lengths and
// pointer codes are logged without the flip.
std::uint32_t GroupDescInt(int value) { return static_cast<std::uint32_t>(value) ^ 0x80000000u; }
// Goes through the default float quantizer, so that an expected value can be compared with the
// logged one for exact equality, without a tolerance.
std::uint32_t GroupDescFloat(float value) { return TDefaultQuantizer<float>::Quantize(value); }

// A vector takes three entries in the order x, y, z; a hand-written layout has to leave room for
// all three, y included, even though these tests keep y at 0.
void GroupDescVector(GroupDescLog* log, const vector3<float>& v) {
    for (float c : {v.x, v.y, v.z}) log->emplace_back(GroupDescFloat(c), kGroupDescMax);
}

// Each call uses a fresh archive, so pointer codes start again with the root as 1. The log and the
// optional bytes come from the same run and describe the same write. A failed write is reported
// without ending the test, and the log reached so far is still returned.
template <class T>
GroupDescLog GroupDescWrite(const T& root, std::vector<unsigned char>* bytes = nullptr) {
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive;
    GroupDescLog log;
    archive.SetValueLog(&log);
    EXPECT_TRUE(archive.WriteObject(coder, root)) << archive.GetErrorText();
    if (bytes) bytes->assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return log;
}

template <class T>
std::vector<unsigned char> GroupDescBytes(const T& root) {
    std::vector<unsigned char> bytes;
    GroupDescWrite(root, &bytes);
    return bytes;
}

// The error text is assigned on success as well as on failure, so one string can serve several
// reads in a test without showing the message of an earlier one.
template <class T>
bool GroupDescRead(const std::vector<unsigned char>& bytes, T& root, std::string* error = nullptr) {
    BitStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
    CBitCoder coder(stream);
    CSerializer archive;
    const bool ok = archive.ReadObject(coder, root);
    if (error) *error = archive.GetErrorText();
    return ok;
}

// Where expected occurs in log as one run (kGroupDescAnyBound matching one bound throughout),
// from the first occurrence on.
std::vector<long> GroupDescFindAll(const GroupDescLog& log, const GroupDescLog& expected) {
    std::vector<long> found;
    // The sum stands on the left because a subtraction of unsigned sizes would wrap when expected
    // is longer than the log. In that case the loop does not run and nothing is found.
    for (std::size_t at = 0; at + expected.size() <= log.size(); ++at) {
        // The shared bound is learnt anew for each starting place, so a failed attempt leaves
        // nothing behind for the next one.
        std::uint32_t bound = 0;
        bool haveBound = false, match = true;
        for (std::size_t i = 0; i < expected.size() && match; ++i) {
            const auto& want = expected[i];
            const auto& got = log[at + i];
            // An entry with a definite bound must agree in both value and bound. Only the marked
            // ones leave the bound open, and their value is still compared below.
            if (want.second != kGroupDescAnyBound) {
                match = want == got;
                continue;
            }
            // The first open entry fixes the bound and the later ones must repeat it. With {1,
            // any} and {5, any}, the log {1, 9}, {5, 9} matches while {1, 9}, {5, 10} does not,
            // since a rising bound would mean that a new object was met in between.
            if (!haveBound) bound = got.second, haveBound = true;
            match = want.first == got.first && got.second == bound;
        }
        if (match) found.push_back(static_cast<long>(at));
    }
    return found;
}

// Whether expected occurs somewhere at or after from.
bool GroupDescOccurs(const GroupDescLog& log, const GroupDescLog& expected, std::size_t from) {
    // The starting place lets a test skip the head it has already compared, so that a chance match
    // inside the group's own entries does not count.
    for (long at : GroupDescFindAll(log, expected))
        if (at >= static_cast<long>(from)) return true;
    return false;
}

// The common part of every model as the root description writes it, alone.
struct GroupDescCommonPartProbe : CSerializable<GroupDescCommonPartProbe> {
    // Borrowed from the caller; it has to be set before the probe is written, because the step
    // below dereferences it without asking.
    AI::UnitAIModel* model = nullptr;
};

// Two groups in one stream, as a snapshot holding both would carry them.
struct GroupDescTwoGroups : CSerializable<GroupDescTwoGroups> {
    RTSUnitGroup* first = nullptr;
    RTSUnitGroup* second = nullptr;
};

}  // namespace

ZR_CLASS_DESCRIPTION(GroupDescCommonPartProbe) {
    SetClassName("GroupDescCommonPartProbe");
    // The step calls the model's description directly instead of adding the pointer as a member.
    // No pointer code is logged for the model, and the result can be spliced into a longer
    // expected log as it is.
    AddMemberDescriptor(std::make_unique<CFunctionStep<GroupDescCommonPartProbe>>(
        [](const GroupDescCommonPartProbe& probe, CSerializer& archive) {
            CClassDescriptor<AI::UnitAIModel>::GetInstancePtr()->Serialize(*probe.model, archive);
        },
        [](GroupDescCommonPartProbe&, CSerializer& archive) { archive.Fail("the probe is written only"); }));
}

ZR_CLASS_DESCRIPTION(GroupDescTwoGroups) {
    SetClassName("GroupDescTwoGroups");
    // The holder itself is code 1. Both pointers are logged before the contents of either group,
    // so the groups get codes 2 and 3 and the first group's own pointers start at 4.
    AddMember(&GroupDescTwoGroups::first);
    AddMember(&GroupDescTwoGroups::second);
}

namespace {

// Takes the common part from the live model instead of spelling it out, so these tests pin down
// where it stands in the stream and not what it contains.
GroupDescLog GroupDescCommonPart(AI::UnitAIModel& model) {
    GroupDescCommonPartProbe probe;
    probe.model = &model;
    return GroupDescWrite(probe);
}

void GroupDescAppend(GroupDescLog* log, const GroupDescLog& more) { log->insert(log->end(), more.begin(), more.end()); }

// Supplies the battle with its armies and units through the base fixture, and the helpers for
// expected group logs. Groups are built in the test bodies, so they are destroyed before TearDown
// runs.
class GroupDescriptionsTest : public unitorderstest::UnitOrdersFixture {
protected:
    // The model factory and the installed game models outlive a single test. Both are put back
    // here, or the next test's groups would be built with the wrong kind of model; the base
    // fixture is taken down last.
    void TearDown() override {
        RTSUnitGroup::SetAIModelFactory(nullptr);
        AI::UninstallGameGroupModels();
        UnitOrdersFixture::TearDown();
    }
    // The group's own layout for units whose pointer codes are first met at codes (each the bound).
    static GroupDescLog GroupPart(int id, const std::vector<std::uint32_t>& ground, const std::vector<std::uint32_t>& air,
                                  const vector3<float>& centre, std::uint32_t model, std::uint32_t army, bool changed) {
        // The id is logged as a signed number and the list lengths as plain counts, so an id of 2
        // reads 0x80000002 and a list of two units reads 2.
        GroupDescLog log{{GroupDescInt(id), kGroupDescMax}, {static_cast<std::uint32_t>(ground.size()), kGroupDescMax}};
        // The bound of a pointer is the next unused code. A unit met for the first time takes that
        // very code, which makes value and bound equal; a back-reference would have a value below
        // its bound.
        for (std::uint32_t code : ground) log.emplace_back(code, code);
        log.emplace_back(static_cast<std::uint32_t>(air.size()), kGroupDescMax);
        for (std::uint32_t code : air) log.emplace_back(code, code);
        GroupDescVector(&log, centre);
        // The model comes before the army, so with ground units 2 and 3 and aircraft 4 the model
        // is 5 and the army 6. The contents of all these objects follow only after the group's
        // last entry.
        log.emplace_back(model, model);
        log.emplace_back(army, army);
        log.emplace_back(changed ? 1u : 0u, 1u);
        return log;
    }
    // The count is cut to the length of the log, so a stream that ends early gives a shorter
    // prefix and a failed comparison instead of a read past the end. It serves where the units'
    // own entries follow the head and are not spelt out.
    static GroupDescLog Prefix(const GroupDescLog& log, std::size_t count) {
        return GroupDescLog(log.begin(), log.begin() + static_cast<long>(std::min(count, log.size())));
    }
};

// The name and the type text are checked separately because neither can be derived from the other:
// the base compound group is registered with an AI:: prefix its type text lacks, and the carrier
// record is a struct among classes.
TEST_F(GroupDescriptionsTest, TheDescriptionsAreRegisteredUnderTheirNames) {
    const struct {
        const std::string& name;
        const std::string& type;
        const char* wantName;
        const char* wantType;
    } cases[] = {
        {CClassDescriptor<RTSUnitGroup>::GetInstancePtr()->GetClassName(),
         CClassDescriptor<RTSUnitGroup>::GetInstancePtr()->GetTypeName(), "RTSUnitGroup", "class RTSUnitGroup"},
        {CClassDescriptor<AI::UnitGroupAIModel>::GetInstancePtr()->GetClassName(),
         CClassDescriptor<AI::UnitGroupAIModel>::GetInstancePtr()->GetTypeName(), "AI::UnitGroupAIModel",
         "class AI::UnitGroupAIModel"},
        {CClassDescriptor<AI::UnitGroupAIModel::CarrierInfo>::GetInstancePtr()->GetClassName(),
         CClassDescriptor<AI::UnitGroupAIModel::CarrierInfo>::GetInstancePtr()->GetTypeName(),
         "AI::UnitGroupAIModel::CarrierInfo", "struct AI::UnitGroupAIModel::CarrierInfo"},
        {CClassDescriptor<RTSArmy>::GetInstancePtr()->GetClassName(),
         CClassDescriptor<RTSArmy>::GetInstancePtr()->GetTypeName(), "RTSArmy", "class RTSArmy"},
        {CClassDescriptor<RTSBaseCompoundGroup>::GetInstancePtr()->GetClassName(),
         CClassDescriptor<RTSBaseCompoundGroup>::GetInstancePtr()->GetTypeName(), "AI::RTSBaseCompoundGroup",
         "class RTSBaseCompoundGroup"},
        {CClassDescriptor<RTSCompoundGroup>::GetInstancePtr()->GetClassName(),
         CClassDescriptor<RTSCompoundGroup>::GetInstancePtr()->GetTypeName(), "RTSCompoundGroup",
         "class RTSCompoundGroup"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.name, c.wantName);
        EXPECT_EQ(c.type, c.wantType);
    }
    // With no parts an army adds nothing to the stream beyond its pointer code, and a read has
    // nothing to put into the reader's army. The two-groups test below relies on this.
    EXPECT_EQ(CClassDescriptor<RTSArmy>::GetInstancePtr()->GetPartCount(), 0u);
    // Every kind of group answers its own description; every group model the one model description.
    RTSUnitGroup plain(1, nullptr);
    RTSBaseCompoundGroup base(2, nullptr);
    RTSCompoundGroup compound(3, nullptr);
    EXPECT_EQ(plain.GetClassDescription(), CClassDescriptor<RTSUnitGroup>::GetInstancePtr());
    EXPECT_EQ(base.GetClassDescription(), CClassDescriptor<RTSBaseCompoundGroup>::GetInstancePtr());
    EXPECT_EQ(compound.GetClassDescription(), CClassDescriptor<RTSCompoundGroup>::GetInstancePtr());
    // The kind of model is settled when a group is constructed. The groups above were made before
    // this call and keep the default model; the one below gets the scripted model.
    AI::InstallGameGroupModels();
    RTSUnitGroup scripted(4, nullptr);
    // Shows first that the installed models were really used. Otherwise the next comparison could
    // pass with a default model, which answers the same description.
    EXPECT_NE(dynamic_cast<AI::GameGroupAIModel*>(scripted.GetAIModel()), nullptr);
    EXPECT_EQ(scripted.GetAIModel()->GetClassDescription(), CClassDescriptor<AI::UnitGroupAIModel>::GetInstancePtr());
    EXPECT_EQ(plain.GetAIModel()->GetClassDescription(), CClassDescriptor<AI::UnitGroupAIModel>::GetInstancePtr());
}

TEST_F(GroupDescriptionsTest, ANewGroupWithNoUnitsWritesItsIdTwoEmptyListsAZeroCentreItsModelItsArmyAndAClearFlag) {
    // The ids cover both signs and the upper end: -1 is logged as 0x7FFFFFFF, 0 as 0x80000000 and
    // 2147483647 as 0xFFFFFFFF.
    for (int id : {5, -1, 0, 2147483647}) {
        RTSUnitGroup group(id, manager->GetArmy(0));
        GroupDescLog expected = GroupPart(id, {}, {}, {0.0f, 0.0f, 0.0f}, 2, 3, false);
        // The model (entry 2): the common part, its group (entry 1), no units to carry, no
        // carriers. The army (entry 3) writes nothing.
        GroupDescAppend(&expected, GroupDescCommonPart(group.GetAIModel()->GetModelPart()));
        // Three codes are in use by now, so the reference back to the group is value 1 under bound
        // 4. The two zeros are the lengths of the empty lists.
        expected.insert(expected.end(), {{1, 4}, {0, kGroupDescMax}, {0, kGroupDescMax}});
        // The whole log is compared, not a prefix, so any entry written by the army or after the
        // model would show.
        EXPECT_EQ(GroupDescWrite(group), expected) << id;
    }
}

TEST_F(GroupDescriptionsTest, AGroupWritesItsGroundUnitsAircraftCentreAndFlagInThatOrder) {
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* tank = AddOrdersUnit<C_RTSVehicleUnit>(0, 23, 14.5f, 12.5f);
    C_RTSAirUnit* aircraft = AddOrdersUnit<C_RTSAirUnit>(0, 27, 20.5f, 10.5f);
    RTSUnitGroup group(9, manager->GetArmy(1));
    group.AddUnit(soldier);
    group.AddUnit(tank);
    // Sets the centre to the mean of the two ground units, ((10.5 + 14.5) / 2, (10.5 + 12.5) / 2)
    // = (12.5, 11.5), and clears the flag. The aircraft joins afterwards, and the expected head
    // shows that it neither moves the centre nor sets the flag again.
    group.RefreshGroup();
    group.AddUnit(aircraft);
    const GroupDescLog clean = GroupDescWrite(group);
    // Codes follow the order in which pointers are met: soldier 2, tank 3, aircraft 4, model 5,
    // army 6.
    const GroupDescLog head = GroupPart(9, {2, 3}, {4}, {12.5f, 0.0f, 11.5f}, 5, 6, false);
    EXPECT_EQ(Prefix(clean, head.size()), head);

    // Removing a ground unit marks the centre stale; a unit gone from the battle is not written.
    group.RemoveUnit(tank->GetId());
    EXPECT_TRUE(group.IsChanged());
    // One pointer fewer moves every later code down by one: aircraft 3, model 4, army 5. The
    // centre is still the old mean with the tank in it; only the flag says that it is out of date.
    const GroupDescLog stale = GroupPart(9, {2}, {3}, {12.5f, 0.0f, 11.5f}, 4, 5, true);
    EXPECT_EQ(Prefix(GroupDescWrite(group), stale.size()), stale);
}

TEST_F(GroupDescriptionsTest, AShipInTheGroupChangesNothingInTheStream) {
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* ship = AddOrdersUnit<C_RTSNavalUnit>(0, 32, 60.0f, 10.0f);
    RTSUnitGroup group(2, manager->GetArmy(0));
    group.AddUnit(soldier);
    const std::vector<unsigned char> without = GroupDescBytes(group);
    group.AddUnit(ship);
    // Makes sure the ship did join. If the group had turned it away, the equal bytes below would
    // prove nothing about the stream.
    ASSERT_EQ(group.GetNavalUnitIds().size(), 1u);
    EXPECT_EQ(GroupDescBytes(group), without);
}

TEST_F(GroupDescriptionsTest, AGroupReadIntoAGraphBuiltTheSameWayWritesTheSameBytes) {
    RTSUnitGroup* groups[2] = {};
    std::vector<std::unique_ptr<RTSUnitGroup>> owned;
    std::vector<C_RTSBaseUnit*> units[2];
    // Both sides are built by the same calls in the same order. A read fills objects the reader
    // already has, matched by their place, so the two graphs must agree in the kinds and order of
    // their units.
    for (int side = 0; side < 2; ++side) {
        units[side] = {AddOrdersUnit(0, 1, 10.5f, 10.5f), AddOrdersUnit<C_RTSVehicleUnit>(0, 23, 14.5f, 12.5f),
                       AddOrdersUnit<C_RTSAirUnit>(0, 27, 20.5f, 10.5f)};
        owned.push_back(std::make_unique<RTSUnitGroup>(7, manager->GetArmy(0)));
        groups[side] = owned.back().get();
        for (C_RTSBaseUnit* unit : units[side]) groups[side]->AddUnit(unit);
    }
    // Only the writing side is refreshed. The centre of 12.5 and the clear flag found on the
    // reader below can therefore only have come from the stream.
    groups[0]->RefreshGroup();
    const std::vector<unsigned char> written = GroupDescBytes(*groups[0]);
    std::string error;
    ASSERT_TRUE(GroupDescRead(written, *groups[1], &error)) << error;
    // Writing the reader out again compares all that is saved at once, including the values of the
    // units and the model that have no check of their own here.
    EXPECT_EQ(GroupDescBytes(*groups[1]), written);
    EXPECT_EQ(groups[1]->GetGroupCentre().x, 12.5f);
    EXPECT_FALSE(groups[1]->IsChanged());
    // The reader keeps its own units and each still lists its group.
    EXPECT_EQ(groups[1]->GetTerrainUnitIds(), (std::vector<int>{units[1][0]->GetId(), units[1][1]->GetId()}));
    EXPECT_EQ(groups[1]->GetAirUnitIds(), std::vector<int>{units[1][2]->GetId()});
    // Only the two ground units are looked at, since the lists of groups belong to
    // C_RTSTerrainUnit. Each must name the reading group exactly once and nothing else.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(dynamic_cast<C_RTSTerrainUnit*>(units[1][i])->GetGroups(), std::vector<RTSUnitGroup*>{groups[1]});
}

// The stream's single unit lands on the reader's first one, by place and not by identity. The
// surplus second unit must leave the group's list and must also drop the group from its own list,
// or it would go on pointing at a group that no longer holds it.
TEST_F(GroupDescriptionsTest, AUnitTheStreamLeavesOutLeavesTheReadersGroupOnBothSides) {
    C_RTSBaseUnit* written = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    RTSUnitGroup writer(3, manager->GetArmy(0));
    writer.AddUnit(written);
    C_RTSBaseUnit* kept = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* left = AddOrdersUnit(0, 1, 12.5f, 10.5f);
    RTSUnitGroup reader(3, manager->GetArmy(0));
    reader.AddUnit(kept);
    reader.AddUnit(left);
    std::string error;
    ASSERT_TRUE(GroupDescRead(GroupDescBytes(writer), reader, &error)) << error;
    EXPECT_EQ(reader.GetTerrainUnitIds(), std::vector<int>{kept->GetId()});
    EXPECT_EQ(dynamic_cast<C_RTSTerrainUnit*>(kept)->GetGroups(), std::vector<RTSUnitGroup*>{&reader});
    EXPECT_TRUE(dynamic_cast<C_RTSTerrainUnit*>(left)->GetGroups().empty());
}

TEST_F(GroupDescriptionsTest, ANewObjectWhereTheReaderHoldsNoneFailsTheRunCleanly) {
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    RTSUnitGroup writer(3, manager->GetArmy(0));
    writer.AddUnit(soldier);
    const std::vector<unsigned char> bytes = GroupDescBytes(writer);

    // No model on the reading group.
    RTSUnitGroup::SetAIModelFactory([](RTSUnitGroup*) { return std::unique_ptr<AI::UnitGroupAIModel>(); });
    C_RTSBaseUnit* other = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    RTSUnitGroup modelless(3, manager->GetArmy(0));
    modelless.AddUnit(other);
    // Confirms the starting point: the factory above returns nothing, so this group really has no
    // model when the read meets the writer's model code.
    ASSERT_EQ(modelless.GetAIModel(), nullptr);
    std::string error;
    EXPECT_FALSE(GroupDescRead(bytes, modelless, &error));
    EXPECT_FALSE(error.empty());
    // A failed read must not have built a model of its own to fill the gap.
    EXPECT_EQ(modelless.GetAIModel(), nullptr);
    // Back to the default model before the next groups are made, so that each of them lacks one
    // thing only: the first its unit, the second its army.
    RTSUnitGroup::SetAIModelFactory(nullptr);

    // No unit where the writer had one; no army where the writer had one.
    RTSUnitGroup empty(3, manager->GetArmy(0));
    EXPECT_FALSE(GroupDescRead(bytes, empty, &error));
    EXPECT_FALSE(error.empty());
    C_RTSBaseUnit* third = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    RTSUnitGroup armyless(3, nullptr);
    armyless.AddUnit(third);
    EXPECT_FALSE(GroupDescRead(bytes, armyless, &error));
    EXPECT_EQ(armyless.GetArmy(), nullptr);
}

TEST_F(GroupDescriptionsTest, TwoGroupsOfOneArmyWriteTheArmyOnceAndTheReadersArmyKeepsItsValues) {
    RTSUnitGroup first(1, manager->GetArmy(0)), second(2, manager->GetArmy(0));
    GroupDescTwoGroups holder;
    holder.first = &first;
    holder.second = &second;
    const GroupDescLog log = GroupDescWrite(holder);
    // Holder 1, groups 2 and 3; the first group's model 4 and army 5; the second's model 6, then
    // its army as a back-reference.
    GroupDescLog expected{{2, 2}, {3, 3}};
    GroupDescAppend(&expected, GroupPart(1, {}, {}, {}, 4, 5, false));
    // Written as if the army were new, which would give code 7 under bound 7; the next line turns
    // that entry into the back-reference.
    GroupDescLog second_part = GroupPart(2, {}, {}, {}, 6, 7, false);
    // The army is the last entry but one, just before the flag. Code 5 is the army met through the
    // first group, and the bound is 7 because codes 1 to 6 are taken.
    second_part[second_part.size() - 2] = {5, 7};
    GroupDescAppend(&expected, second_part);
    EXPECT_EQ(Prefix(log, expected.size()), expected);

    // The reading groups belong to a different army from the writing ones, so values carried over
    // from the writer's army could show up in the comparisons at the end.
    RTSArmy* other = manager->GetArmy(1);
    const int id = other->GetId(), nation = other->GetNationId(), slots = other->GetGroupSlots();
    RTSUnitGroup readFirst(1, other), readSecond(2, other);
    GroupDescTwoGroups reader;
    reader.first = &readFirst;
    reader.second = &readSecond;
    std::vector<unsigned char> bytes;
    GroupDescWrite(holder, &bytes);
    std::string error;
    ASSERT_TRUE(GroupDescRead(bytes, reader, &error)) << error;
    EXPECT_EQ(readFirst.GetArmy(), other);
    EXPECT_EQ(readSecond.GetArmy(), other);
    EXPECT_EQ(other->GetId(), id);
    EXPECT_EQ(other->GetNationId(), nation);
    EXPECT_EQ(other->GetGroupSlots(), slots);
}

TEST_F(GroupDescriptionsTest, TheScriptedModelWritesItsCommonPartUnitsToCarryAndCarriersInPlace) {
    // Has to come before the group is constructed, as the model is chosen there; the cast below
    // depends on it.
    AI::InstallGameGroupModels();
    C_RTSBaseUnit* transport = AddOrdersUnit<C_RTSTransportVehicleUnit>(0, UNIT_TYPE_TRANSPORT, 30.5f, 30.5f);
    C_RTSBaseUnit* supply = AddOrdersUnit<C_RTSSupplyVehicleUnit>(0, UNIT_TYPE_SUPPLY, 34.5f, 30.5f);
    C_RTSBaseUnit* gun = AddOrdersUnit<C_RTSStaticVehicleUnit>(0, 18, 20.5f, 20.5f);
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    RTSUnitGroup group(4, manager->GetArmy(0));
    // The order of joining fixes the codes used in the expected logs: transport 2, supply lorry 3,
    // gun 4, soldier 5, then the model 6 and the army 7.
    for (C_RTSBaseUnit* unit : {transport, supply, gun, soldier}) group.AddUnit(unit);
    auto* model = dynamic_cast<AI::GameGroupAIModel*>(group.GetAIModel());
    ASSERT_NE(model, nullptr);

    // What the last carrier planning found nothing: after the group, two empty lists.
    const GroupDescLog nothing = GroupDescWrite(group);
    const GroupDescLog head = GroupPart(4, {2, 3, 4, 5}, {}, {}, 6, 7, true);
    EXPECT_EQ(Prefix(nothing, head.size()), head);
    // The model's entries come after those of the units, whose number is not spelt out here. They
    // are therefore searched for behind the head, with the bound of the pointer codes left open.
    GroupDescLog empty = GroupDescCommonPart(model->GetScriptModel());
    empty.insert(empty.end(), {{1, kGroupDescAnyBound}, {0, kGroupDescMax}, {0, kGroupDescMax}});
    EXPECT_TRUE(GroupDescOccurs(nothing, empty, head.size()));

    // Units 2..5 in the group's order; the records follow in place, a supply lorry with 0 places.
    model->GetScriptModel().SavedUnitsToCarry() = {soldier, gun};
    model->GetScriptModel().SavedCarriers() = {{transport, gun, {1.0f, 0.0f, 2.0f}, 3},
                                               {supply, nullptr, {34.5f, 0.0f, 30.5f}, 0}};
    const GroupDescLog planned = GroupDescWrite(group);
    GroupDescLog expected = GroupDescCommonPart(model->GetScriptModel());
    // Read in order: the group as 1, two units to carry, soldier 5 and gun 4, then two carriers,
    // the first being transport 2 with gun 4. The second {2, any} entry is a pointer code and not
    // a length, which is why its bound is open.
    expected.insert(expected.end(), {{1, kGroupDescAnyBound}, {2, kGroupDescMax}, {5, kGroupDescAnyBound},
                                     {4, kGroupDescAnyBound}, {2, kGroupDescMax}, {2, kGroupDescAnyBound},
                                     {4, kGroupDescAnyBound}});
    GroupDescVector(&expected, {1.0f, 0.0f, 2.0f});
    // The free places are a signed number, so 3 appears as 0x80000003 and the lorry's 0 further
    // down as 0x80000000.
    expected.emplace_back(0x80000003u, kGroupDescMax);
    // The lorry is code 3. It has no gun, and a null pointer is written as code 0, a value no
    // object takes since the root starts at 1.
    expected.insert(expected.end(), {{3, kGroupDescAnyBound}, {0, kGroupDescAnyBound}});
    GroupDescVector(&expected, {34.5f, 0.0f, 30.5f});
    expected.emplace_back(0x80000000u, kGroupDescMax);
    EXPECT_TRUE(GroupDescOccurs(planned, expected, head.size()));

    // Read back into a group of the same units: the lists come back in place.
    RTSUnitGroup reader(4, manager->GetArmy(0));
    // Joined in the writer's order, so code 2 finds the transport and code 5 the soldier. The
    // units are the very ones the writer holds, which is why the pointers can be compared directly
    // afterwards.
    for (C_RTSBaseUnit* unit : {transport, supply, gun, soldier}) reader.AddUnit(unit);
    std::vector<unsigned char> bytes;
    GroupDescWrite(group, &bytes);
    std::string error;
    ASSERT_TRUE(GroupDescRead(bytes, reader, &error)) << error;
    auto* read = dynamic_cast<AI::GameGroupAIModel*>(reader.GetAIModel());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetScriptModel().GetPassengers(), (std::vector<C_RTSBaseUnit*>{soldier, gun}));
    ASSERT_EQ(read->GetScriptModel().GetCarriers().size(), 2u);
    EXPECT_EQ(read->GetScriptModel().GetCarriers()[0].carriedGun, gun);
    EXPECT_EQ(read->GetScriptModel().GetCarriers()[0].freePlaces, 3);
    EXPECT_EQ(read->GetScriptModel().GetCarriers()[1].carrier, supply);
    // A second write gives the same bytes, so the records came back complete and in their order.
    EXPECT_EQ(GroupDescBytes(reader), bytes);

    // A carrier code that names a unit of another class fails the read.
    model->GetScriptModel().SavedCarriers() = {{soldier, nullptr, {}, 0}};
    GroupDescWrite(group, &bytes);
    EXPECT_FALSE(GroupDescRead(bytes, reader, &error));
    EXPECT_NE(error.find("another class"), std::string::npos) << error;
}

TEST_F(GroupDescriptionsTest, TheLeastModelTakesNoCarriersFromAStream) {
    AI::InstallGameGroupModels();
    C_RTSBaseUnit* transport = AddOrdersUnit<C_RTSTransportVehicleUnit>(0, UNIT_TYPE_TRANSPORT, 30.5f, 30.5f);
    RTSUnitGroup scripted(4, manager->GetArmy(0));
    scripted.AddUnit(transport);
    // One unit to carry is enough to be refused, even with no carrier record in the stream.
    dynamic_cast<AI::GameGroupAIModel*>(scripted.GetAIModel())->GetScriptModel().SavedUnitsToCarry() = {transport};
    std::vector<unsigned char> bytes;
    GroupDescWrite(scripted, &bytes);
    // The bytes are taken before this, while the scripted model is in place; the group below is
    // made after it and so gets the least model. Otherwise both sides are alike, which leaves the
    // model as the only reason for the failure.
    AI::UninstallGameGroupModels();
    RTSUnitGroup least(4, manager->GetArmy(0));
    least.AddUnit(transport);
    std::string error;
    EXPECT_FALSE(GroupDescRead(bytes, least, &error));
    EXPECT_NE(error.find("plans no carriers"), std::string::npos) << error;
}

// The units as the carrier planning sees them: answers kept per unit.
class GroupDescCarrierUnits : public AI::IGroupUnits {
public:
    // The tests fill this in by position, so the order of the fields matters: four flags,
    // capacity, number on board, place, order. A null order stands for a unit that has none.
    struct Answers {
        bool infantry = false, staticGun = false, transport = false, supply = false;
        std::int16_t capacity = 0, onBoard = 0;
        vector3<float> pos{};
        const AI::Order* order = nullptr;
    };
    // Installs itself for as long as it lives and leaves nothing installed afterwards, not what
    // was there before. It should be made before the model that asks it and outlive every planning
    // call.
    GroupDescCarrierUnits() { AI::GroupUnits::Install(this); }
    ~GroupDescCarrierUnits() override { AI::GroupUnits::Install(nullptr); }
    void SetOrder(C_RTSBaseUnit*, const AI::Order&) override {}
    void PostEvent(C_RTSBaseUnit*, const AI::Event&) override {}
    // The lookup uses at(), so asking about a unit with no entry throws instead of giving default
    // answers. Every unit put in the view needs its entry first.
    vector3<float> GetPos(const C_RTSBaseUnit* u) const override { return answers.at(u).pos; }
    float GetMaxSpeed(const C_RTSBaseUnit*) const override { return 1.0f; }
    std::int32_t GetUnitClass(const C_RTSBaseUnit* u) const override { return answers.at(u).infantry ? 0 : 1; }
    std::int32_t GetUnitState(const C_RTSBaseUnit*) const override { return 0; }
    bool IsInfantry(const C_RTSBaseUnit* u) const override { return answers.at(u).infantry; }
    bool IsStaticGun(const C_RTSBaseUnit* u) const override { return answers.at(u).staticGun; }
    bool IsTransport(const C_RTSBaseUnit* u) const override { return answers.at(u).transport; }
    // A supply vehicle counts as a carrier here but not in IsTransport, so the planning can list
    // it without treating it as a transport with seats.
    bool IsTransportOrSupply(const C_RTSBaseUnit* u) const override {
        return answers.at(u).transport || answers.at(u).supply;
    }
    std::int16_t GetCapacity(const C_RTSBaseUnit* u) const override { return answers.at(u).capacity; }
    std::int16_t GetUnitsOnBoard(const C_RTSBaseUnit* u) const override { return answers.at(u).onBoard; }
    C_RTSBaseUnit* GetTowedGun(const C_RTSBaseUnit*) const override { return nullptr; }
    const AI::Order* GetCurrentOrder(const C_RTSBaseUnit* u) const override { return answers.at(u).order; }
    bool WasAutonomousBeforeOrder(const C_RTSBaseUnit*) const override { return true; }
    AI::IGroupView* GetGeneralGroup(const C_RTSBaseUnit*) const override { return nullptr; }
    std::map<const C_RTSBaseUnit*, Answers> answers;
};

// The least a planning model needs of its group: the units in a fixed order, which is also the
// order the carriers are found in below, and no delay.
class GroupDescCarrierView : public AI::IGroupView {
public:
    std::vector<C_RTSBaseUnit*> GetUnits() const override { return units; }
    std::int32_t GetMaxDelay() const override { return 0; }
    std::vector<C_RTSBaseUnit*> units;
};

TEST_F(GroupDescriptionsTest, ACarrierWithoutAnOrderIsRecordedAtItsOwnPlace) {
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* lorry = AddOrdersUnit<C_RTSSupplyVehicleUnit>(0, UNIT_TYPE_SUPPLY, 30.5f, 30.5f);
    C_RTSBaseUnit* transport = AddOrdersUnit<C_RTSTransportVehicleUnit>(0, UNIT_TYPE_TRANSPORT, 40.5f, 30.5f);
    // The answers keep the address of this order and not a copy, so it must live until the
    // planning is done.
    const AI::Order going = MakeMoveOrder({80.0f, 0.0f, 90.0f}, {});
    GroupDescCarrierUnits units;
    units.answers[soldier] = {true, false, false, false, 0, 0, {10.5f, 0.0f, 10.5f}, &going};
    units.answers[lorry] = {false, false, false, true, 0, 0, {30.5f, 0.0f, 30.5f}, nullptr};
    units.answers[transport] = {false, false, true, false, 6, 2, {40.5f, 0.0f, 30.5f}, &going};
    GroupDescCarrierView view;
    view.units = {soldier, lorry, transport};
    AI::ScriptedUnitGroupAIModel model(view);
    // The group's order goes to (200, 200), away from every other place in this test, so a record
    // that took the group's target instead of a unit's would be noticed.
    model.AddOrder(MakeMoveOrder({200.0f, 0.0f, 200.0f}, {}));
    model.CombineGoToPos();
    ASSERT_EQ(model.GetCarriers().size(), 2u);
    const AI::UnitGroupAIModel::CarrierInfo& idle = model.GetCarriers()[0];
    EXPECT_EQ(idle.carrier, lorry);
    EXPECT_EQ(idle.orderPosition, (vector3<float>{30.5f, 0.0f, 30.5f}));
    EXPECT_EQ(idle.freePlaces, 0);
    const AI::UnitGroupAIModel::CarrierInfo& busy = model.GetCarriers()[1];
    // A carrier already under way is recorded at the target of its own order, (80, 90), and
    // neither at its place (40.5, 30.5) nor at the group's target.
    EXPECT_EQ(busy.orderPosition, (vector3<float>{80.0f, 0.0f, 90.0f}));
    // Six seats, two taken, one given to the soldier on the way.
    EXPECT_EQ(busy.freePlaces, 3);
}

TEST_F(GroupDescriptionsTest, ACompoundGroupWritesTheGroupThenItsFacingAnchorAndGenerals) {
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    RTSCompoundGroup group(6, manager->GetArmy(0));
    group.AddUnit(soldier);
    // Never computed: the facing travels as (0, 0, 0), and no generals as an empty list.
    GroupDescLog expected = GroupPart(6, {2}, {}, {}, 3, 4, true);
    GroupDescVector(&expected, {0.0f, 0.0f, 0.0f});
    GroupDescVector(&expected, {0.0f, 0.0f, 0.0f});
    expected.emplace_back(0, kGroupDescMax);
    // Only the head is compared, as the soldier's entries and the model follow. The flag is set
    // because the group was never refreshed after the soldier joined, and for the same reason the
    // centre is zero.
    EXPECT_EQ(Prefix(GroupDescWrite(group), expected.size()), expected);

    C_RTSBaseUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    // The qualified call runs the base class's own AddGeneral directly, without going through
    // anything RTSCompoundGroup may declare under that name.
    group.RTSBaseCompoundGroup::AddGeneral(general->GetId());
    group.UpdateDirection();
    group.UpdateAnchorPoint();
    const vector3<float> facing = group.GetDirection();
    // The general does not appear among the ground units, and updating the facing and the anchor
    // neither computes the centre nor clears the flag, so the group's part is the same as before.
    expected = GroupPart(6, {2}, {}, {}, 3, 4, true);
    GroupDescVector(&expected, facing);
    GroupDescVector(&expected, {10.5f, 0.0f, 10.5f});
    // One general, met here for the first time: codes 1 to 4 are the group, the soldier, the model
    // and the army, so he is 5 under bound 5.
    expected.insert(expected.end(), {{1, kGroupDescMax}, {5, 5}});
    EXPECT_EQ(Prefix(GroupDescWrite(group), expected.size()), expected);

    // The base compound group ends after its anchor: its model comes next.
    RTSBaseCompoundGroup base(6, manager->GetArmy(0));
    expected = GroupPart(6, {}, {}, {}, 2, 3, false);
    GroupDescVector(&expected, {0.0f, 0.0f, 0.0f});
    GroupDescVector(&expected, {0.0f, 0.0f, 0.0f});
    GroupDescAppend(&expected, GroupDescCommonPart(base.GetAIModel()->GetModelPart()));
    // The model follows the anchor at once, with no list of generals between them. Comparing the
    // whole log below would expose even an empty one, since its length takes an entry.
    expected.insert(expected.end(), {{1, 4}, {0, kGroupDescMax}, {0, kGroupDescMax}});
    EXPECT_EQ(GroupDescWrite(base), expected);
}

TEST_F(GroupDescriptionsTest, ACompoundGroupReadBackKeepsItsMemberGroupsAndTakesTheStreamsGenerals) {
    std::unique_ptr<RTSCompoundGroup> groups[2];
    C_RTSBaseUnit* generals[2] = {};
    for (int side = 0; side < 2; ++side) {
        groups[side] = std::make_unique<RTSCompoundGroup>(6, manager->GetArmy(0));
        groups[side]->AddUnit(AddOrdersUnit(0, 1, 10.5f, 10.5f));
        generals[side] = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    }
    groups[0]->RTSBaseCompoundGroup::AddGeneral(generals[0]->GetId());
    groups[0]->UpdateDirection();
    groups[0]->UpdateAnchorPoint();
    // The reader holds a member group the writer has not, and the general at the same place.
    auto member = std::make_shared<RTSCompoundGroup>(8, manager->GetArmy(0));
    member->AddUnit(AddOrdersUnit(0, 1, 50.5f, 50.5f));
    member->AddUnit(AddOrdersUnit(0, 1, 52.5f, 50.5f));
    // The member is checked to have joined, since the point of the test is that a read leaves it
    // in place although the stream says nothing of it.
    ASSERT_NE(groups[1]->AddGroup(member), nullptr);
    groups[1]->RTSBaseCompoundGroup::AddGeneral(generals[1]->GetId());

    const std::vector<unsigned char> bytes = GroupDescBytes(*groups[0]);
    std::string error;
    ASSERT_TRUE(GroupDescRead(bytes, *groups[1], &error)) << error;
    ASSERT_EQ(groups[1]->GetGroups().size(), 1u);
    EXPECT_EQ(groups[1]->GetGroups()[0], member);
    EXPECT_EQ(groups[1]->GetGenerals(), std::vector<int>{generals[1]->GetId()});
    // The reader's facing and anchor were never computed, so equal values must come from the
    // stream.
    EXPECT_EQ(groups[1]->GetDirection(), groups[0]->GetDirection());
    EXPECT_EQ(groups[1]->GetAnchorPoint(), groups[0]->GetAnchorPoint());

    // A stream without generals takes the reader's away, and his link to the group with it.
    groups[0]->RTSBaseCompoundGroup::RemoveGeneral(generals[0]->GetId());
    // The same reader is used again, now holding a general the stream lacks. The list must be
    // emptied and not merely left as it was.
    ASSERT_TRUE(GroupDescRead(GroupDescBytes(*groups[0]), *groups[1], &error)) << error;
    EXPECT_TRUE(groups[1]->GetGenerals().empty());
    EXPECT_FALSE(groups[1]->HasGeneral(generals[1]->GetId()));
}

TEST_F(GroupDescriptionsTest, ACompoundGroupReadIntoAGraphBuiltTheSameWayWritesTheSameBytes) {
    std::unique_ptr<RTSCompoundGroup> groups[2];
    for (int side = 0; side < 2; ++side) {
        groups[side] = std::make_unique<RTSCompoundGroup>(6, manager->GetArmy(1));
        groups[side]->AddUnit(AddOrdersUnit(1, 1, 10.5f, 10.5f));
        groups[side]->AddUnit(AddOrdersUnit<C_RTSVehicleUnit>(1, 23, 14.5f, 12.5f));
        C_RTSBaseUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(1, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
        groups[side]->RTSBaseCompoundGroup::AddGeneral(general->GetId());
    }
    // The writer alone is refreshed and has its facing and anchor computed. The reader starts out
    // with different values, so the equal bytes at the end show that the read replaced them.
    groups[0]->RefreshGroup();
    groups[0]->UpdateDirection();
    groups[0]->UpdateAnchorPoint();
    const std::vector<unsigned char> bytes = GroupDescBytes(*groups[0]);
    std::string error;
    ASSERT_TRUE(GroupDescRead(bytes, *groups[1], &error)) << error;
    EXPECT_EQ(GroupDescBytes(*groups[1]), bytes);
}

}  // namespace
