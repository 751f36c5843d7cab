// CFastFile: read-only files of the loose tree.
#include "Comun/FastFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Services/Log.h"
#include "TestSupport.h"

namespace {

// Checks how CFastFile opens, seeks and reads loose files, and which error code a failing call
// leaves behind. The tests write small files under relative names in a temporary directory, then
// open them by game paths that may differ in case and separator. The process log is closed before
// its file name changes and opened again afterwards, so its lines land in capture.txt. TearDown
// closes it before m_dir is destroyed.
class FastFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName((m_dir.Path() / "capture.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
    }
    void TearDown() override { C_Log::GetInstancePtr()->Close(); }
    std::string LogText() const { return testsupport::ReadFile(m_dir.Path() / "capture.txt"); }

    testsupport::ScopedTempDir m_dir;
};

TEST_F(FastFileTest, OpensAGamePathAndReadsUntilTheEnd) {
    std::filesystem::create_directories("Textures");
    testsupport::WriteFile("Textures/Sky.dds", "0123456789");
    CFastFile file(nullptr, "TEXTURES\\SKY.DDS", 0);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_FALSE(file.IsFromPack());
    EXPECT_STREQ(file.GetName(), "TEXTURES\\SKY.DDS");
    EXPECT_EQ(file.GetSize(), 10);
    ASSERT_TRUE(file.Seek(6, 0));
    EXPECT_EQ(file.Tell(), 6);
    char out[10];
    // From position 6 only 4 of the 10 bytes remain. The short read returns false with the
    // end-of-file error but still delivers those 4, and the rest of out is never set, so the
    // comparison stops there.
    EXPECT_FALSE(file.Read(out, 10));
    EXPECT_EQ(file.GetError(), DF_ERROR_EOF);
    EXPECT_EQ(std::string(out, 4), "6789");
    EXPECT_TRUE(file.IsEof());
    // Seeking 3 back from the end lands on position 7. Reading exactly up to the end succeeds and
    // replaces the earlier error code.
    ASSERT_TRUE(file.Seek(-3, 2));
    EXPECT_TRUE(file.Read(out, 3));
    EXPECT_EQ(file.GetError(), DF_ERROR_NONE);
    EXPECT_TRUE(CFastFile::Exists(nullptr, "textures\\sky.dds", 0));
    EXPECT_FALSE(CFastFile::Exists(nullptr, "textures\\sea.dds", 0));
    file.Close();
    EXPECT_EQ(file.GetSize(), 0);
    // A closed file reports a read error rather than the end of the file.
    EXPECT_FALSE(file.Read(out, 1));
    EXPECT_EQ(file.GetError(), DF_ERROR_READ);
}

TEST_F(FastFileTest, OpenFailuresSetTheirCodes) {
    testsupport::WriteFile("a.txt", "a");
    CFastFile file;
    EXPECT_FALSE(file.Open(nullptr, nullptr, 0));
    EXPECT_EQ(file.GetError(), DF_ERROR_NOT_FOUND);
    EXPECT_FALSE(file.Open(nullptr, "missing.txt", 0));
    EXPECT_EQ(file.GetError(), DF_ERROR_NOT_FOUND);
    // A name of 260 characters gives the read error instead of not found.
    EXPECT_FALSE(file.Open(nullptr, std::string(260, 'a').c_str(), 0));
    EXPECT_EQ(file.GetError(), DF_ERROR_READ);
    EXPECT_FALSE(file.Open(nullptr, "..\\a.txt", 0));
    EXPECT_EQ(file.GetError(), DF_ERROR_NOT_FOUND);
    ASSERT_TRUE(file.Open(nullptr, "A.TXT", 0));
    // Opening again is refused, and the file that was already open stays open.
    EXPECT_FALSE(file.Open(nullptr, "a.txt", 0));
    EXPECT_EQ(file.GetError(), DF_ERROR_ALREADY_OPEN);
    EXPECT_TRUE(file.IsOpen());
}

TEST_F(FastFileTest, TheNoExtensionFlagIsLoggedAndIgnored) {
    testsupport::WriteFile("a.txt", "a");
    CFastFile file;
    ASSERT_TRUE(file.Open(nullptr, "a.txt", DF_OPEN_NOEXT));
    // The message is matched as a whole, number included, so a change to any part of its text
    // fails here.
    EXPECT_NE(LogText().find("(82) : CFastFile::Open : Error: Flag DF_OPEN_NOEXT currently not supported."),
              std::string::npos);
}

// A true result appears just for a zero delimiter that was found. Another delimiter, or a full
// buffer, gives false with DF_ERROR_DELIMITER although the text is usable.
TEST_F(FastFileTest, ReadUntilStopsAtTheDelimiterAndAlwaysTerminatesInside) {
    struct Case {
        const char* what;
        std::string bytes;
        std::int32_t capacity;
        char delimiter;
        bool result;
        std::int32_t error;
        std::string text;
        char nextByte;  // read after the call; 0 when the file is at its end
    };
    // The explicit lengths keep the embedded zeros, which a plain string literal would cut off.
    // With capacity 4, "abcdefgh" yields "abc" plus the terminator and leaves 'd' unread, while in
    // "abc=x" the '=' is consumed and 'x' comes next.
    const std::vector<Case> cases = {
        {"zero-terminated text", std::string("abc\0z", 5), 16, '\0', true, DF_ERROR_NONE, "abc", 'z'},
        {"delimiter in the middle", "key=value", 16, '=', false, DF_ERROR_DELIMITER, "key", 'v'},
        {"no delimiter before the end", "key", 16, '=', false, DF_ERROR_EOF, "key", 0},
        {"capacity runs out", "abcdefgh", 4, '=', false, DF_ERROR_DELIMITER, "abc", 'd'},
        {"delimiter in the last slot", "abc=x", 4, '=', false, DF_ERROR_DELIMITER, "abc", 'x'},
        {"zero text that just fits", std::string("abc\0", 4), 4, '\0', true, DF_ERROR_NONE, "abc", 0},
    };
    for (const Case& c : cases) {
        testsupport::WriteFile("t.bin", c.bytes);
        CFastFile file(nullptr, "t.bin", 0);
        // One extra byte past the capacity holds '#', which must survive the call; a changed value
        // means ReadUntil wrote outside its buffer.
        std::vector<char> out(static_cast<std::size_t>(c.capacity) + 1, '#');
        EXPECT_EQ(file.ReadUntil(out.data(), c.capacity, c.delimiter), c.result) << c.what;
        if (!c.result) {
            EXPECT_EQ(file.GetError(), c.error) << c.what;
        }
        EXPECT_EQ(out[static_cast<std::size_t>(c.capacity)], '#') << c.what;
        EXPECT_EQ(std::string(out.data()), c.text) << c.what;
        // At the end of the file Read stores nothing, so next keeps its 0 and matches the table.
        char next = 0;
        file.Read(&next, 1);
        EXPECT_EQ(next, c.nextByte) << c.what;
    }
    testsupport::WriteFile("t.bin", "");
    CFastFile empty(nullptr, "t.bin", 0);
    char out[4];
    // An empty file fails even for a zero delimiter, because no delimiter was read.
    EXPECT_FALSE(empty.ReadUntil(out, 4, '\0'));
    EXPECT_EQ(empty.GetError(), DF_ERROR_EOF);
}

TEST_F(FastFileTest, ReadStringReadsLines) {
    testsupport::WriteFile("t.txt", "one\ntwo");
    CFastFile file(nullptr, "t.txt", 0);
    char line[16];
    ASSERT_NE(file.ReadString(line, 16), nullptr);
    // The newline stays in the line; the last line has none and is still returned. After that,
    // null marks the end, and a file that was never opened gives null too.
    EXPECT_STREQ(line, "one\n");
    ASSERT_NE(file.ReadString(line, 16), nullptr);
    EXPECT_STREQ(line, "two");
    EXPECT_EQ(file.ReadString(line, 16), nullptr);
    CFastFile closed;
    EXPECT_EQ(closed.ReadString(line, 16), nullptr);
}

}  // namespace
