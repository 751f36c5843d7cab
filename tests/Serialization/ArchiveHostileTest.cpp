// Streams that lie: every one ends in a clear failure, never a crash, a hang or an exception.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ArchiveTestSupport.h"
#include "TestGraph.h"

namespace {

using archivetest::Read;
using archivetest::Write;

// Twins: the writer's side spells codes that the reader's side takes for something else.
class TwinCode : public CSerializable<TwinCode> {
public:
    int code = 0;  // two bits, as the first pointer code
};
class TwinPointer : public CSerializable<TwinPointer> {
public:
    TestNode* node = nullptr;
};
class TwinOtherPointer : public CSerializable<TwinOtherPointer> {
public:
    TestOther* other = nullptr;
};
class TwinCountAndCode : public CSerializable<TwinCountAndCode> {
public:
    unsigned int count = 0;
    int code = 0;
};
class TwinSet : public CSerializable<TwinSet> {
public:
    std::set<TestNode*> nodes;
};

}  // namespace

ZR_CLASS_DESCRIPTION(TwinCode) {
    SetClassName("TwinCode");
    AddMember(&TwinCode::code)->SetQuantizer("integral", new CStepQuantizer<int>(2, 0, 1));
}
ZR_CLASS_DESCRIPTION(TwinPointer) {
    SetClassName("TwinPointer");
    AddMember(&TwinPointer::node);
}
ZR_CLASS_DESCRIPTION(TwinOtherPointer) {
    SetClassName("TwinOtherPointer");
    AddMember(&TwinOtherPointer::other);
}
ZR_CLASS_DESCRIPTION(TwinCountAndCode) {
    SetClassName("TwinCountAndCode");
    AddMember(&TwinCountAndCode::count);
    AddMember(&TwinCountAndCode::code)->SetQuantizer("integral", new CStepQuantizer<int>(2, 0, 1));
}
ZR_CLASS_DESCRIPTION(TwinSet) {
    SetClassName("TwinSet");
    AddMember(&TwinSet::nodes);
}

namespace {

TEST(ArchiveHostileTest, PointerCodesThatNameNothingUsable) {
    struct Case {
        int code;
        bool pointerSet;
        const char* error;
    };
    const Case cases[] = {
        {3, true, "beyond the object table"},       // only null and the root exist
        {2, false, "beyond the object table"},      // new, but the member points to nothing
        {1, true, "another class"},                 // the root is not a TestNode
    };
    for (const Case& c : cases) {
        TwinCode writer;
        writer.code = c.code;
        const BitStream stream = Write(writer);
        TestNode target;
        TwinPointer reader;
        reader.node = c.pointerSet ? &target : nullptr;
        std::string error;
        EXPECT_FALSE(Read(stream, reader, &error)) << c.code;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(reader.node, c.pointerSet ? &target : nullptr);  // left as it was
    }
    // A pointer read as new into a member that points to a known object.
    TwinCode writer;
    writer.code = 2;
    TwinPointer reader;
    TestOther other;
    TwinOtherPointer otherReader;
    otherReader.other = &other;
    EXPECT_TRUE(Read(Write(writer), otherReader));  // the right class: fine
    EXPECT_EQ(otherReader.other, &other);
}

TEST(ArchiveHostileTest, ASetCannotReadANewObject) {
    TwinCountAndCode writer;
    writer.count = 1;
    writer.code = 2;
    TwinSet reader;
    std::string error;
    EXPECT_FALSE(Read(Write(writer), reader, &error));
    EXPECT_TRUE(reader.nodes.empty());
}

TEST(ArchiveHostileTest, HugeContainerCountsAreRefusedBeforeAllocating) {
    struct Case {
        unsigned int count;
        const char* error;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, "count"},
        {0x10000000u, "count"},
    };
    for (const Case& c : cases) {
        const BitStream stream = Write(c.count);  // a bare count as the root
        std::vector<int> list;
        std::string error;
        EXPECT_FALSE(Read(stream, list, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(list.empty());
        std::list<std::string> strings;
        EXPECT_FALSE(Read(stream, strings, &error));
        EXPECT_TRUE(strings.empty());
    }
}

TEST(ArchiveHostileTest, FoldedElementsStillCountAgainstTheRunsBudget) {
    // A million zero codes cost a few bits; the budget, not the stream, bounds them.
    const std::vector<unsigned int> zeros(1000000, 0);
    const BitStream stream = Write(zeros);
    EXPECT_LT(stream.GetNumberOfBitsUsed(), 200u);
    std::vector<unsigned int> back;
    ASSERT_TRUE(Read(stream, back));
    EXPECT_EQ(back.size(), zeros.size());
    CSerializerLimits tight;
    tight.maxValuesPerRun = 100000;
    std::string error;
    back.clear();
    EXPECT_FALSE(Read(stream, back, &error, &tight));
    EXPECT_TRUE(back.empty());
    tight = CSerializerLimits{};
    tight.maxContainerBytesPerRun = 1000;
    EXPECT_FALSE(Read(stream, back, &error, &tight));
    EXPECT_NE(error.find("memory"), std::string::npos) << error;
}

TEST(ArchiveHostileTest, StreamsThatEndEarly) {
    const std::vector<std::string> payloads = {
        "",
        std::string(16, '\0'),  // zeros: the first repeat count never ends
        "\x80",                 // E(0), then nothing
    };
    for (const std::string& bytes : payloads) {
        BitStream stream(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), false);
        CBitCoder coder(stream);
        CSerializer archive;
        TestNode node;
        EXPECT_FALSE(archive.ReadObject(coder, node));
        EXPECT_FALSE(archive.GetErrorText().empty());
    }
}

struct SmallGraph {
    TestNode root;
    TestLeaf leaf;
    TestNode other;
    SmallGraph() {
        root.links = {&leaf, &other};
        root.next = &leaf;
        leaf.next = &root;
        leaf.links = {&other};
        other.next = &other;
    }
    void Fill() {
        root.id = 5;
        root.name = "root";
        root.history = {1, 2, 3};
        root.tags = {4, 5};
        leaf.nested = {{"x"}, {"yy", "z"}};
        leaf.friends = {&root};
        other.weight = 2.5f;
        other.records = {{3, 1.0f, "r"}};
    }
};

TEST(ArchiveHostileTest, EveryTruncationFails) {
    SmallGraph written;
    written.Fill();
    const BitStream full = Write(written.root);
    const std::uint32_t bits = full.GetNumberOfBitsUsed();
    // The reader takes 3 of the 64 marker bits: cutting only the rest still reads.
    for (std::uint32_t length = 0; length + 61 < bits; ++length) {
        BitStream cut;
        cut.WriteBits(full.GetData(), length, false);
        SmallGraph read;
        CBitCoder coder(cut);
        CSerializer archive;
        EXPECT_FALSE(archive.ReadObject(coder, read.root)) << length;
    }
}

// A flipped bit in a count may promise millions of folded values, which the budget allows but
// which take a while to read; these tests keep to a small budget.
constexpr CSerializerLimits kTight{1u << 16, 1u << 20};

TEST(ArchiveHostileTest, EveryFlippedBitEndsCleanly) {
    SmallGraph written;
    written.Fill();
    const BitStream full = Write(written.root);
    std::vector<unsigned char> bytes(full.GetData(), full.GetData() + full.GetNumberOfBytesUsed());
    int failures = 0;
    for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        bytes[bit / 8] ^= static_cast<unsigned char>(0x80 >> (bit % 8));
        BitStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
        CBitCoder coder(stream);
        CSerializer archive;
        SmallGraph read;
        archive.SetLimits(kTight);
        if (!archive.ReadObject(coder, read.root)) ++failures;
        bytes[bit / 8] ^= static_cast<unsigned char>(0x80 >> (bit % 8));
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
