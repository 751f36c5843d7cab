/*
 * Checks how class descriptions turn registered parts into archive bits, and how descriptions get
 * their names, ids and quantizers. The small classes here are described at global scope between
 * the test sections, and the tests compare the bits written for them with text built by hand. The
 * registry test uses a registry of its own, so its ids do not depend on the classes registered by
 * the program. The quantizer tests follow who owns a quantizer after SetQuantizer, then show the
 * widths it gives in the archive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveTestSupport.h"
#include "TestGraph.h"

namespace {

using archivetest::EndMarker;
using archivetest::WriteBits;
using bitstring::Code32;

class DescBase : public CSerializable<DescBase> {
public:
    int a = 0;
};
class DescDerived : public CSerializable<DescDerived, DescBase> {
public:
    int b = 0;
};
// The same fields registered the other way round.
class DescSwapped : public CSerializable<DescSwapped> {
public:
    int a = 0;
    int b = 0;
};
class DescEmpty : public CSerializable<DescEmpty> {};

}  // namespace

ZR_CLASS_DESCRIPTION(DescBase) {
    SetClassName("DescBase");
    AddMember(&DescBase::a);
}
// AddParent stands before AddMember, which places the inherited a ahead of b in the archive.
ZR_CLASS_DESCRIPTION(DescDerived) {
    SetClassName("DescDerived");
    AddParent<DescBase>();
    AddMember(&DescDerived::b);
}
// Registers b before a, against the declaration order, so that the test can tell which of the two
// orders decides the layout.
ZR_CLASS_DESCRIPTION(DescSwapped) {
    SetClassName("DescSwapped");
    AddMember(&DescSwapped::b);
    AddMember(&DescSwapped::a);
}
ZR_CLASS_DESCRIPTION(DescEmpty) { SetClassName("DescEmpty"); }

namespace {

// The expected bits of one int member: a leading 1, then the 32-bit default code. Flipping the top
// bit equals adding 2^31, so 1 becomes 0x80000001 and negative values sort below 0.
std::string IntCode(int v) { return "1" + Code32(static_cast<std::uint32_t>(v) ^ 0x80000000u); }

TEST(DescriptorTest, TheParentComesFirstAndRegistrationOrderIsTheLayout) {
    DescDerived derived;
    derived.a = 1;
    derived.b = 2;
    EXPECT_EQ(WriteBits(derived), IntCode(1) + IntCode(2) + EndMarker());
    DescSwapped swapped;
    swapped.a = 1;
    swapped.b = 2;
    EXPECT_EQ(WriteBits(swapped), IntCode(2) + IntCode(1) + EndMarker());
    // The parent counts as one part, whatever it holds, and b is the second.
    EXPECT_EQ(CClassDescriptor<DescDerived>::GetInstancePtr()->GetPartCount(), 2u);
}

TEST(DescriptorTest, AClassWithoutPartsWritesAndReadsNothing) {
    DescEmpty empty;
    const BitStream stream = archivetest::Write(empty);
    EXPECT_EQ(bitstring::Bits(stream), EndMarker());
    EXPECT_TRUE(archivetest::Read(stream, empty));
}

// A description with nothing but a name, enough for the registry, which numbers descriptions by
// type name and needs no real class behind them.
class StubDescription : public IDescriptorBase {
public:
    explicit StubDescription(std::string name) : m_name(std::move(name)) {}
    const std::string& GetTypeName() const override { return m_name; }
    void Serialize(const void*, CSerializer&) const override {}
    void Unserialize(void*, CSerializer&) const override {}

private:
    std::string m_name;
};

TEST(DescriptorTest, ClassIdsFollowTheSortedTypeNamesOfTheFirstRequest) {
    CClassRegistry registry;
    StubDescription b("class B"), a("class A"), c("struct C"), late("class 0"), stranger("class X");
    registry.Register(&b);
    registry.Register(&a);
    registry.Register(&c);
    // This first request fixes the numbering. The names registered so far are sorted, giving class
    // A 1, class B 2 and struct C 3, although B was registered first.
    EXPECT_EQ(registry.GetClassId(&b), 2);
    EXPECT_EQ(registry.GetClassId(&a), 1);
    EXPECT_EQ(registry.GetClassId(&c), 3);
    registry.Register(&late);  // not sorted in, although it would sort first
    EXPECT_EQ(registry.GetClassId(&late), 4);
    EXPECT_EQ(registry.GetClassId(&a), 1);
    // Asking for the id of a description that was never registered gives it the next free number.
    EXPECT_EQ(registry.GetClassId(&stranger), 5);
    EXPECT_EQ(registry.GetDescription(3), &c);
    // Ids start at 1, so 0 names no class, and 6 is one past the last id given out.
    EXPECT_EQ(registry.GetDescription(0), nullptr);
    EXPECT_EQ(registry.GetDescription(6), nullptr);
}

// TestRecord sets its type name itself, while TestNode sets just its class name and gets "class "
// in front of it.
TEST(DescriptorTest, RegisteredDescriptionsUseTheGivenTypeNames) {
    EXPECT_EQ(CClassDescriptor<TestNode>::GetInstancePtr()->GetTypeName(), "class TestNode");
    EXPECT_EQ(CClassDescriptor<TestNode>::GetInstancePtr()->GetClassName(), "TestNode");
    EXPECT_EQ(CClassDescriptor<TestRecord>::GetInstancePtr()->GetTypeName(), "struct TestRecord");
    IDescriptorBase* node = CClassDescriptor<TestNode>::GetInstancePtr();
    const std::int32_t id = node->GetClassId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(CClassRegistry::GetInstancePtr()->GetDescription(id), node);
    // Ids follow the names: "class TestLeaf" < "class TestNode" < "struct TestRecord".
    EXPECT_LT(CClassDescriptor<TestLeaf>::GetInstancePtr()->GetClassId(), id);
    EXPECT_GT(CClassDescriptor<TestRecord>::GetInstancePtr()->GetClassId(), id);
    EXPECT_EQ(GetReadableTypeName(typeid(unsigned int)), "unsigned int");
    EXPECT_EQ(GetReadableTypeName(typeid(float)), "float");
}

// SetQuantizer takes the name of a kind. A refused kind returns false and leaves ownership with
// the caller, which is why a quantizer on the stack can be passed here. True alone does not prove
// that ownership moved, as the float quantizer below shows.
TEST(DescriptorTest, SetQuantizerTakesOnlyItsOwnKind) {
    std::unique_ptr<IDataDescriptor<float>> floating = CreateDataDescriptor<float>();
    CStepQuantizer<int> intQuantizer(7, 0, 1);
    EXPECT_FALSE(floating->SetQuantizer("integral", &intQuantizer));  // stays the caller's

    std::unique_ptr<IDataDescriptor<int>> integral = CreateDataDescriptor<int>();
    EXPECT_TRUE(integral->SetQuantizer("integral", new CStepQuantizer<int>(7, 0, 1)));  // owned now
    // Right kind, wrong value type: the held one is deleted, the default is back and the
    // quantizer passed stays the caller's.
    CFloatQuantizer floatQuantizer(10, 15, -15, true);
    EXPECT_TRUE(integral->SetQuantizer("integral", &floatQuantizer));
    EXPECT_TRUE(integral->SetQuantizer("integral", nullptr));

    std::unique_ptr<IDataDescriptor<std::vector<int>>> sequence = CreateDataDescriptor<std::vector<int>>();
    // A sequence has no integral quantizer of its own: its count goes by "size", and its elements
    // are reached through the sub-descriptor "value".
    EXPECT_FALSE(sequence->SetQuantizer("integral", &intQuantizer));
    EXPECT_TRUE(sequence->SetQuantizer("size", new CStepQuantizer<unsigned int>(15, 0, 1)));
    ASSERT_NE(sequence->GetSubDescriptor("value"), nullptr);
    EXPECT_TRUE(sequence->GetSubDescriptor("value")->SetQuantizer("integral", new CStepQuantizer<int>(3, 0, 1)));
    EXPECT_EQ(integral->GetSubDescriptors().size(), 0u);

    std::unique_ptr<IDataDescriptor<int[4]>> array = CreateDataDescriptor<int[4]>();
    ASSERT_EQ(array->GetSubDescriptors().size(), 1u);
    EXPECT_EQ(array->GetSubDescriptors()[0].first, "value");
}

// A class whose members carry quantizers of their own.
class DescNarrow : public CSerializable<DescNarrow> {
public:
    int small = 0;
    std::vector<int> list;
};

}  // namespace

// AddMember returns the descriptor of the member, on which the quantizers are set. They are
// allocated with new because the descriptor takes them over. The arguments are maximum, minimum
// and step, so 100, 0, 10 gives codes 0 to 10.
ZR_CLASS_DESCRIPTION(DescNarrow) {
    SetClassName("DescNarrow");
    AddMember(&DescNarrow::small)->SetQuantizer("integral", new CStepQuantizer<int>(100, 0, 10));
    IDataDescriptor<std::vector<int>>* list = AddMember(&DescNarrow::list);
    list->SetQuantizer("size", new CStepQuantizer<unsigned int>(7, 0, 1));
    list->GetSubDescriptor("value")->SetQuantizer("integral", new CStepQuantizer<int>(3, 0, 1));
}

namespace {

TEST(DescriptorTest, QuantizersSetByTheDescriptionFixTheWidths) {
    DescNarrow narrow;
    narrow.small = 57;
    narrow.list = {1, 2};
    // 57 -> code 5 in 4 bits; count 2 in 3 bits; elements in 2 bits.
    EXPECT_EQ(WriteBits(narrow), bitstring::Clean("1 0101 1 010 1 01 1 10") + EndMarker());
    DescNarrow back;
    ASSERT_TRUE(archivetest::Read(archivetest::Write(narrow), back));
    // The step of 10 loses the remainder: 57 is stored as code 5 and comes back as 5 * 10.
    EXPECT_EQ(back.small, 50);
    EXPECT_EQ(back.list, (std::vector<int>{1, 2}));
}

}  // namespace
