// An archive read from a message: the whole end marker must be there, and nothing after it but
// its last byte's padding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveTestSupport.h"
#include "Serialization/ArchiveMessage.h"
#include "TestGraph.h"

namespace {

TEST(ArchiveMessageTest, AMessageCutInsideItsEndMarkerOrLongerThanItIsRefused) {
    TestNode written;
    written.id = 7;
    written.name = "seven";
    const BitStream whole = archivetest::Write(written);
    const std::vector<unsigned char> bytes(whole.GetData(), whole.GetData() + whole.GetNumberOfBytesUsed());
    // How many bytes the message gains (or loses), and whether it still reads as a message.
    const struct { int change; bool message; } cases[] = {{0, true}, {-1, false}, {-2, false}, {-7, false}, {1, false}, {2, false}};
    for (const auto& c : cases) {
        std::vector<unsigned char> changed = bytes;
        changed.resize(static_cast<std::size_t>(static_cast<int>(bytes.size()) + c.change), 0xFF);
        BitStream stream(changed.data(), static_cast<std::uint32_t>(changed.size()), false);
        CBitCoder coder(stream);
        CSerializer archive;
        TestNode read;
        // The archive itself reads three bits of the marker, as a file's reader does.
        ASSERT_TRUE(archive.ReadObject(coder, read)) << c.change;
        EXPECT_EQ(read.id, 7);
        EXPECT_EQ(read.name, "seven");
        EXPECT_EQ(ReadArchiveMessageEnd(stream), c.message) << c.change;
    }
    // A marker with a zero bit in its unread part is no marker.
    std::vector<unsigned char> broken = bytes;
    broken[broken.size() - 2] &= 0xEF;
    BitStream stream(broken.data(), static_cast<std::uint32_t>(broken.size()), false);
    CBitCoder coder(stream);
    CSerializer archive;
    TestNode read;
    ASSERT_TRUE(archive.ReadObject(coder, read));
    EXPECT_FALSE(ReadArchiveMessageEnd(stream));
}

}  // namespace
