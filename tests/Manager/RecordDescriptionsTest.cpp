// The small campaign records as a saved game holds them: every value of a research element, a
// construction element, a square, an army order, a building's table record and a building, checked
// code by code against lists written out by hand, then read back and written again byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CodeListSupport.h"
#include "Manager/MANArmy.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/TerritoryRecords.h"
#include "Manager/Tables/BuildingFixedData.h"
#include "Serialization/ArchiveTestSupport.h"

namespace {

// Two buildings side by side, as anything that pointed to buildings would hold them.
class BuildingPair : public CSerializable<BuildingPair> {
public:
    // Both pointers start null. The test that reads a pair aims them at buildings of its own
    // first, so the buildings are filled where they stand.
    CMANBuilding* first = nullptr;
    CMANBuilding* second = nullptr;
};

// A plain record is written from a root that embeds it.
template <class R>
class Holder : public CSerializable<Holder<R>> {
public:
    R value;
};

}  // namespace

// Members are written in the order they are added here, so in the shared record test first gets
// object number 2 and second gets 3.
ZR_CLASS_DESCRIPTION(BuildingPair) {
    SetClassName("BuildingPair");
    AddMember(&BuildingPair::first);
    AddMember(&BuildingPair::second);
}
// This description belongs to one instantiation. Holding another record type the same way would
// take a further description with its own class name.
ZR_CLASS_DESCRIPTION(Holder<square>) {
    SetClassName("SquareHolderOfRecords");
    AddMember(&Holder<square>::value);
}

namespace {

using archivetest::Bytes;
using archivetest::ReadBytes;
using codelist::CodeList;

TEST(RecordDescriptions, TheSevenRecordsCarryTheirNamesAndPartCounts) {
    struct Case {
        const char* name;
        const std::string& className;
        std::size_t parts;
    };
    // TechnologyElem: three ints, the label, the points; TF_MANBuilding: twelve members.
    const Case cases[] = {
        {"TV_MAN_Unit", CClassDescriptor<TV_MAN_Unit>::GetInstancePtr()->GetClassName(), 5},
        {"square", CClassDescriptor<square>::GetInstancePtr()->GetClassName(), 2},
        {"MANArmyOrder", CClassDescriptor<MANArmyOrder>::GetInstancePtr()->GetClassName(), 3},
        {"TechnologyElem", CClassDescriptor<TechnologyElem>::GetInstancePtr()->GetClassName(), 5},
        {"ConstructElem", CClassDescriptor<ConstructElem>::GetInstancePtr()->GetClassName(), 8},
        {"CMANBuilding", CClassDescriptor<CMANBuilding>::GetInstancePtr()->GetClassName(), 1},
        {"TF_MANBuilding", CClassDescriptor<TF_MANBuilding>::GetInstancePtr()->GetClassName(), 12},
    };
    // Parts are registered members, not written values. A square has 2 parts but writes 4 codes, a
    // TechnologyElem has 5 parts but writes 264, and a TF_MANBuilding has 12 parts but writes 95.
    EXPECT_EQ(CClassDescriptor<TV_MAN_Unit>::GetInstancePtr()->GetPartCount(), 5u);
    EXPECT_EQ(CClassDescriptor<square>::GetInstancePtr()->GetPartCount(), 2u);
    EXPECT_EQ(CClassDescriptor<MANArmyOrder>::GetInstancePtr()->GetPartCount(), 3u);
    EXPECT_EQ(CClassDescriptor<TechnologyElem>::GetInstancePtr()->GetPartCount(), 5u);
    EXPECT_EQ(CClassDescriptor<ConstructElem>::GetInstancePtr()->GetPartCount(), 8u);
    EXPECT_EQ(CClassDescriptor<CMANBuilding>::GetInstancePtr()->GetPartCount(), 1u);
    EXPECT_EQ(CClassDescriptor<TF_MANBuilding>::GetInstancePtr()->GetPartCount(), 12u);
    for (const Case& c : cases) EXPECT_EQ(c.className, c.name);
}

// The label is a fixed array of 260 characters and goes out whole, whatever the length of its
// text. No length code precedes it, so the reader depends on the array size staying 260.
TEST(RecordDescriptions, ResearchElementWritesAllItsLabel) {
    TechnologyElem elem;
    elem.textId = 10069 + 17;
    elem.technology = 17;
    elem.turns = 999999;
    std::snprintf(elem.name, sizeof elem.name, "%s", "RawMaterial01");
    elem.name[200] = 'x';  // after the terminator: written and read like any other character
    elem.pointsLeft = -3;
    CodeList expected;
    expected.Int(10086).Int(17).Int(999999).Chars(elem.name, 260).Int(-3);
    // Three ints, 260 characters and the points: 3 + 260 + 1 = 264 codes.
    ASSERT_EQ(expected.Size(), 264u);
    const auto written = Bytes(elem);
    EXPECT_EQ(written, codelist::Bytes(expected));

    TechnologyElem back;
    // Filling the target with 'q' shows that the read overwrites the whole array. A read that
    // stopped at the terminator, index 13 for this text, would leave a 'q' at index 259.
    std::memset(back.name, 'q', sizeof back.name);
    ASSERT_TRUE(ReadBytes(written, back));
    EXPECT_EQ(back.textId, 10086);
    EXPECT_EQ(back.turns, 999999);
    EXPECT_EQ(std::string(back.name), "RawMaterial01");
    EXPECT_EQ(back.name[13], '\0');
    EXPECT_EQ(back.name[200], 'x');
    EXPECT_EQ(back.name[259], '\0');
    EXPECT_EQ(Bytes(back), written);
}

// A name is written as its length followed by its characters, so an element takes 8 codes plus one
// per character. "Building007" gives 8 + 11 = 19, and an empty name still costs its length code.
TEST(RecordDescriptions, ConstructionElementsWriteTheirNameLengthAndProducer) {
    struct Case {
        const char* what;
        ConstructElem element;
        std::size_t values;
    };
    ConstructElem building;
    building.m_kind = 7;
    building.m_turns = 3;
    building.m_name = "Building007";
    building.m_cost = 1500.0f;
    building.m_orderId = 0;  // the id after 50000
    building.m_territoryId = 600;
    ConstructElem unitWithoutBuilding;
    unitWithoutBuilding.m_kind = 112;
    unitWithoutBuilding.m_turns = 1;
    unitWithoutBuilding.m_name = "Unit112";
    unitWithoutBuilding.m_cost = 75.5f;
    unitWithoutBuilding.m_orderId = 50000;
    unitWithoutBuilding.m_producerKind = MAN_BUILDING_NONE;
    unitWithoutBuilding.m_territoryId = 1;
    unitWithoutBuilding.m_isUnit = true;
    // Copied from the element above with just the producer changed, so these two cases differ in a
    // single code of the stream.
    ConstructElem unitOfAirfield = unitWithoutBuilding;
    unitOfAirfield.m_producerKind = static_cast<ManBuildingType>(11);
    const Case cases[] = {
        {"building of kind 7", building, 8 + 11},
        {"default element", ConstructElem{}, 8},
        {"unit needing no building", unitWithoutBuilding, 8 + 7},
        {"unit needing buildings 6 and 11", unitOfAirfield, 8 + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConstructElem& e = c.element;
        CodeList expected;
        expected.Int(e.m_kind).Int(e.m_turns).String(e.m_name).Float(e.m_cost).Int(e.m_orderId);
        expected.Enum(e.m_producerKind).Int(e.m_territoryId).Bool(e.m_isUnit);
        // The count is checked against a number worked out by hand, because the expected list is
        // built from the same element and would otherwise follow any change in its name.
        EXPECT_EQ(expected.Size(), c.values);
        const auto written = Bytes(e);
        EXPECT_EQ(written, codelist::Bytes(expected));
        ConstructElem back;
        // The target starts with a name of its own, so reading the default element also proves
        // that an empty name replaces old text instead of leaving it.
        back.m_name = "left over";
        ASSERT_TRUE(ReadBytes(written, back));
        EXPECT_EQ(back.m_name, e.m_name);
        EXPECT_EQ(back.m_producerKind, e.m_producerKind);
        EXPECT_EQ(back.m_isUnit, e.m_isUnit);
        EXPECT_EQ(Bytes(back), written);
    }
    // The producer of a unit element is coded as its plain value: 31 is 31.
    CodeList none;
    none.Enum(31);
    EXPECT_EQ(none.codes[0].first, 31u);
}

// The holder adds no code of its own. An embedded square appears in the stream as just its three
// coordinates and its flag, with no object number in front, unlike a record reached through a
// pointer.
TEST(RecordDescriptions, SquareAndOrderWriteTheirValuesInOrder) {
    Holder<square> holder;
    holder.value = square({0.5f, -12.68f, 3.0f}, true);
    CodeList squareCodes;
    squareCodes.Float(0.5f).Float(-12.68f).Float(3.0f).Bool(true);
    EXPECT_EQ(Bytes(holder), codelist::Bytes(squareCodes));

    struct OrderCase {
        std::int32_t kind, turns, target;
    };
    // The last order has a negative kind, so the signed coding is covered as well as the positive
    // values.
    const OrderCase orders[] = {{1, 1, 600}, {4, 3, 1}, {-1, 0, 0}};
    for (const OrderCase& o : orders) {
        MANArmyOrder order;
        order.kind = o.kind;
        order.turns = o.turns;
        order.target = o.target;
        CodeList codes;
        codes.Int(o.kind).Int(o.turns).Int(o.target);
        const auto written = Bytes(order);
        EXPECT_EQ(written, codelist::Bytes(codes));
        MANArmyOrder back;
        ASSERT_TRUE(ReadBytes(written, back));
        EXPECT_EQ(back.kind, o.kind);
        EXPECT_EQ(back.turns, o.turns);
        EXPECT_EQ(back.target, o.target);
    }
}

// A record with every field set apart, as a table would fill it.
TF_MANBuilding FilledRecord(int kind, std::int32_t branch) {
    TF_MANBuilding record;
    // Tying the model to the kind lets later tests recognise the record after a read: kind 6 gives
    // 256 and kind 3 gives 253.
    record.modelid = 250 + kind;
    record.turns = 4;
    record.cost = 2500;
    record.mcost = 50.0f;
    // Every third material, starting at index 0, gets 1 and the others 0, so a shift by one or two
    // places in the array would show in the codes.
    for (int i = 0; i < campaign::kRawMaterialCount; ++i) record.rawMaterials[static_cast<std::size_t>(i)] = i % 3 == 0 ? 1 : 0;
    // Few flags are set, and at different indexes in the two arrays, so swapping technologies with
    // buildings or moving an element changes the expected bits.
    record.requirements.technologies[0] = true;
    record.requirements.technologies[40] = true;
    record.requirements.buildings[11] = true;
    record.requirements.buildings[29] = true;
    record.txtidname = 9100 + kind;
    record.txtiduse = -1;
    record.constructionBranch = branch;
    return record;
}

// Expands a record into its codes by hand, in stream order: six scalars, the three arrays element
// by element, then three scalars. The arrays have fixed sizes and get no length code, so adding an
// element to one of them changes the layout of each record written.
CodeList RecordCodes(const TF_MANBuilding& r) {
    CodeList codes;
    codes.Int(r.reserved0).Int(r.modelid).Int(r.turns).Int(r.cost).Float(r.mcost).Float(r.reserved1);
    for (std::int32_t amount : r.rawMaterials) codes.Int(amount);
    for (bool needed : r.requirements.technologies) codes.Bool(needed);
    for (bool needed : r.requirements.buildings) codes.Bool(needed);
    codes.Int(r.txtidname).Int(r.txtiduse).Enum(r.constructionBranch);
    return codes;
}

// The branches tried are the negative "none", zero and a positive value, since the enumeration is
// written as an unsigned code and must come back with its sign.
TEST(RecordDescriptions, BuildingTableRecordWritesItsNinetyFiveValues) {
    for (std::int32_t branch : {-1, 0, 4}) {
        SCOPED_TRACE(branch);
        const TF_MANBuilding record = FilledRecord(11, branch);
        const CodeList codes = RecordCodes(record);
        // Nine scalars leave 86 codes for the materials and the two requirement arrays together.
        ASSERT_EQ(codes.Size(), 95u);
        const auto written = Bytes(record);
        EXPECT_EQ(written, codelist::Bytes(codes));
        TF_MANBuilding back;
        ASSERT_TRUE(ReadBytes(written, back));
        EXPECT_EQ(back.constructionBranch, branch);
        EXPECT_EQ(back.rawMaterials, record.rawMaterials);
        EXPECT_EQ(back.requirements.technologies, record.requirements.technologies);
        EXPECT_EQ(back.requirements.buildings, record.requirements.buildings);
        EXPECT_EQ(Bytes(back), written);
    }
    // No branch: the enumeration's -1 is the code 0xFFFFFFFF.
    EXPECT_EQ(RecordCodes(FilledRecord(0, -1)).codes.back().first, 0xFFFFFFFFu);
}

// A building's single registered member is the pointer to its table record. The kind is not in the
// stream, which is why the buildings read into are constructed with kind 6 beforehand.
TEST(RecordDescriptions, BuildingWritesItsRecordOnceAndReadsItInPlace) {
    TF_MANBuilding record = FilledRecord(6, 2);
    CMANBuilding building(6);
    building.SetFixedRecord(&record);
    // The record is a new object: the pointer bound (2) as its code, its values after the building.
    CodeList codes;
    // The root is object 1, so the record becomes object 2, and 2 is also the highest number
    // possible at this point.
    codes.Pointer(2, 2);
    for (const auto& code : RecordCodes(record).codes) codes.Add(code.first, code.second);
    const auto written = Bytes(building);
    EXPECT_EQ(written, codelist::Bytes(codes));

    // Read into the record the building already holds: nothing is created.
    TF_MANBuilding target;
    CMANBuilding back(6);
    back.SetFixedRecord(&target);
    ASSERT_TRUE(ReadBytes(written, back));
    // The address must be unchanged while the contents are new: the read fills the record behind
    // the pointer, and 250 + 6 gives the model 256.
    EXPECT_EQ(back.GetFixedRecord(), &target);
    EXPECT_EQ(target.modelid, 256);
    EXPECT_EQ(target.constructionBranch, 2);
    EXPECT_EQ(Bytes(back), written);

    // A building without a record cannot take a new one from the stream.
    CMANBuilding bare(6);
    EXPECT_FALSE(ReadBytes(written, bare));
    EXPECT_EQ(bare.GetFixedRecord(), nullptr);
}

// Both buildings hold the address of one local record, which is declared before them and so
// outlives them. Sharing must survive a save, or each building would come back with a copy of its
// own.
TEST(RecordDescriptions, ASharedBuildingRecordIsWrittenOnce) {
    TF_MANBuilding record = FilledRecord(3, 1);
    CMANBuilding first(3);
    CMANBuilding second(3);
    first.SetFixedRecord(&record);
    second.SetFixedRecord(&record);
    BuildingPair pair;
    pair.first = &first;
    pair.second = &second;
    // Root 1; the buildings take 2 and 3, the record 4 (met first through the first building) and
    // the second building's pointer is the back-reference 4.
    CodeList codes;
    // The second argument is the highest number that could appear next. It grows with each new
    // object, so it is 5 for the last pointer even though that pointer names the known record 4.
    // Both buildings' pointers come before the record's values, which are written once at the end.
    codes.Pointer(2, 2).Pointer(3, 3).Pointer(4, 4).Pointer(4, 5);
    for (const auto& code : RecordCodes(record).codes) codes.Add(code.first, code.second);
    const auto written = Bytes(pair);
    EXPECT_EQ(written, codelist::Bytes(codes));

    TF_MANBuilding target;
    CMANBuilding a(3);
    CMANBuilding b(3);
    // Just the first building is given a record. The second one can still be read because its
    // pointer is a back-reference to object 4, already matched with target, so it ends up with the
    // same address.
    a.SetFixedRecord(&target);
    BuildingPair back;
    back.first = &a;
    back.second = &b;
    ASSERT_TRUE(ReadBytes(written, back));
    EXPECT_EQ(b.GetFixedRecord(), &target);
    EXPECT_EQ(target.modelid, 253);
    EXPECT_EQ(Bytes(back), written);
}

}  // namespace
