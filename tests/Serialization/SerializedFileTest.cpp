/*
 * Checks the file format around an archive: the magic text with its length, a version, the payload
 * size and the payload. Expected files are assembled by hand from U32, Frame and Payload and
 * compared with what the save functions write, or fed to the load functions with parts changed.
 * The header is checked before the payload is decoded, and the result code tells which check
 * failed. In lenient mode a root may be filled even though the result is not SERIALIZED_FILE_OK.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ArchiveTestSupport.h"
#include "Serialization/SerializedFile.h"
#include "TestGraph.h"
#include "TestSupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;

// Writes the low byte first whatever the byte order of the machine, so 3 becomes the bytes 3, 0,
// 0, 0.
std::string U32(std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

const std::string kMagic = "uKWfE-Quillon-Vorodans Serializer";

// The header takes 4 + 33 + 4 + 4 = 45 bytes. Both lengths are computed from the text, so the
// frame is consistent, and tests that need a lying length build the file themselves.
std::string Frame(std::uint32_t version, const std::string& payload) {
    return U32(static_cast<std::uint32_t>(kMagic.size())) + kMagic + U32(version) +
           U32(static_cast<std::uint32_t>(payload.size())) + payload;
}

std::string Payload(const BitStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetNumberOfBytesUsed());
}

TestNode SampleNode() {
    TestNode node;
    node.id = 42;
    node.name = "saved";
    node.tags = {1, 2};
    node.next = &node;
    return node;
}

TEST(SerializedFileTest, TheFileIsExactlyTheFrameAroundThePayload) {
    ScopedTempDir dir;
    const TestNode node = SampleNode();
    ASSERT_TRUE(SaveSerializedFile("node.bin", node));
    const std::string file = ReadFile("node.bin");
    const BitStream payload = archivetest::Write(node);
    // Rounds the bits up to whole bytes, as the last byte may be partly used: 131 bits take 17.
    const std::uint32_t p = (payload.GetNumberOfBitsUsed() + 7) / 8;
    EXPECT_EQ(file.size(), 12 + kMagic.size() + p);
    EXPECT_EQ(file, Frame(3, Payload(payload)));
    EXPECT_EQ(kMagic.size(), 33u);
    // The file is written under the target name plus ".tmp", and a successful save must not leave
    // that name behind.
    EXPECT_FALSE(std::filesystem::exists("node.bin.tmp"));
}

TEST(SerializedFileTest, ASmallRootByteForByte) {
    // A list holding the int 5 as a primitive root: E(0), the count 1, E(0), 0x80000005, each low
    // byte first, then E(0) and 64 ones.
    const std::vector<int> root = {5};
    std::ostringstream out;
    ASSERT_TRUE(WriteSerializedFile(out, root));
    const std::vector<unsigned char> bytes = bitstring::Bytes(
        "1" + bitstring::Code32(1) + "1" + bitstring::Code32(0x80000005) + "1" + bitstring::Repeat('1', 64));
    EXPECT_EQ(out.str(), Frame(3, std::string(bytes.begin(), bytes.end())));
}

TEST(SerializedFileTest, RoundTripThroughAFile) {
    ScopedTempDir dir;
    const TestNode node = SampleNode();
    ASSERT_TRUE(SaveSerializedFile("node.bin", node));
    TestNode back;
    // The pointer already leads to back before the load and must still do so afterwards, instead
    // of leading to the node that was saved.
    back.next = &back;
    EXPECT_EQ(LoadSerializedFile("node.bin", back, false), SERIALIZED_FILE_OK);
    EXPECT_EQ(back.id, 42);
    EXPECT_EQ(back.name, "saved");
    EXPECT_EQ(back.tags, node.tags);
    EXPECT_EQ(back.next, &back);
}

TEST(SerializedFileTest, HeaderChecks) {
    const std::string payload = Payload(archivetest::Write(SampleNode()));
    std::string changedMagic = Frame(3, payload);
    // Skips the four length bytes and changes one character of the magic. The length stays right,
    // so the text comparison has to catch it.
    changedMagic[4 + 10] ^= 0x20;
    struct Case {
        std::string file;
        bool lenient;
        std::uint32_t wholeSize;
        int result;
        bool rootRead;
    };
    const Case cases[] = {
        {Frame(3, payload), false, 0, SERIALIZED_FILE_OK, true},
        {Frame(2, payload), false, 0, SERIALIZED_FILE_WRONG_VERSION, false},
        {Frame(2, payload), true, 0, SERIALIZED_FILE_WRONG_VERSION, true},
        {changedMagic, false, 0, SERIALIZED_FILE_WRONG_MAGIC, false},
        // A small number that is not the magic length, with that many bytes after it.
        {U32(5) + "abcdefghijk", false, 0, SERIALIZED_FILE_WRONG_MAGIC, false},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.file);
        TestNode root;
        // The value -1 is neither the default nor the saved id, so it shows whether the root was
        // written at all.
        root.id = -1;
        root.next = &root;
        EXPECT_EQ(ReadSerializedFile(in, root, c.lenient, c.wholeSize), c.result);
        EXPECT_EQ(root.id, c.rootRead ? 42 : -1);
    }
}

TEST(SerializedFileTest, ABarePayloadLoadsLenientlyWithTheFileSize) {
    ScopedTempDir dir;
    const std::string payload = Payload(archivetest::Write(SampleNode()));
    WriteFile("bare.sav", payload);
    TestNode root;
    root.next = &root;
    // A bare archive has no header, so the magic check fails. Lenient mode then decodes the whole
    // file as payload and still returns the magic error.
    EXPECT_EQ(LoadSerializedFile("bare.sav", root, true), SERIALIZED_FILE_WRONG_MAGIC);
    EXPECT_EQ(root.id, 42);
    TestNode strict;
    strict.next = &strict;
    EXPECT_EQ(LoadSerializedFile("bare.sav", strict, false), SERIALIZED_FILE_UNREADABLE);  // length beyond the file
    EXPECT_EQ(strict.id, 0);
}

TEST(SerializedFileTest, ShortAndLyingFilesAreRejectedBeforeDecoding) {
    const std::string good = Frame(3, Payload(archivetest::Write(SampleNode())));
    // Every cut of a good file.
    for (std::size_t length = 0; length < good.size(); ++length) {
        std::istringstream in(good.substr(0, length));
        TestNode root;
        root.next = &root;
        EXPECT_EQ(ReadSerializedFile(in, root, false, 0), SERIALIZED_FILE_UNREADABLE) << length;
        EXPECT_EQ(root.id, 0);
    }
    // Lengths far beyond the file.
    const std::string lies[] = {
        U32(0xFFFFFFF0u) + "xx",
        U32(33) + kMagic + U32(3) + U32(0xFFFFFFF0u) + "abc",
        U32(33) + kMagic + U32(3) + U32(0x00FFFFFFu),
    };
    for (const std::string& file : lies) {
        std::istringstream in(file);
        TestNode root;
        EXPECT_EQ(ReadSerializedFile(in, root, false, 0), SERIALIZED_FILE_UNREADABLE);
    }
    // A stream that never opened.
    std::ifstream missing("/nonexistent/zrhab/none.bin", std::ios::binary);
    TestNode root;
    EXPECT_EQ(ReadSerializedFile(missing, root, true, 0), SERIALIZED_FILE_UNREADABLE);
    EXPECT_EQ(LoadSerializedFile("/nonexistent/zrhab/none.bin", root, true), SERIALIZED_FILE_UNREADABLE);
}

TEST(SerializedFileTest, APayloadThatIsNotAnArchiveFailsAsSuch) {
    // The frame is sound here, so the failure comes from decoding: a run of zeros is no valid
    // count code. The empty payload below also passes the frame checks, as its size of 0 is true.
    std::istringstream zeros(Frame(3, std::string(8, '\0')));
    TestNode root;
    EXPECT_EQ(ReadSerializedFile(zeros, root, false, 0), SERIALIZED_FILE_BAD_PAYLOAD);
    std::istringstream empty(Frame(3, ""));
    EXPECT_EQ(ReadSerializedFile(empty, root, false, 0), SERIALIZED_FILE_BAD_PAYLOAD);
}

TEST(SerializedFileTest, AFailedSaveLeavesTheOldFileAndNoTemporary) {
    ScopedTempDir dir;
    WriteFile("keep.bin", "old");
    // With a directory in its place the temporary file cannot be opened, so the save fails before
    // it touches the old file.
    std::filesystem::create_directory("keep.bin.tmp");  // the temporary name cannot be a file
    EXPECT_FALSE(SaveSerializedFile("keep.bin", SampleNode()));
    EXPECT_EQ(ReadFile("keep.bin"), "old");
    // Saving does not create missing parent directories.
    EXPECT_FALSE(SaveSerializedFile("missing/dir/file.bin", SampleNode()));
    EXPECT_FALSE(std::filesystem::exists("missing"));
}

}  // namespace
