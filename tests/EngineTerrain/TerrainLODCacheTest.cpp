// The level tables' cache file and the terrain cache folder: byte-exact round trips, every kind of
// damaged or foreign file rebuilt with a log line, writes through a temporary file, the default
// game-folder location.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainLODLevels.h"
#include "LogCapture.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using S3D::TerrainLODLevels;
using testsupport::LogCapture;
using testsupport::ReadFile;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;

// Checks that saved level tables and their cache file agree byte for byte, using strings as the
// common form for images, files and damaged copies. The fixture points the process-wide cache
// folder at a temporary directory; Init then loads or rebuilds, and SaveToBytes is compared with
// the file and with an image built apart. Log lines are counted to tell a rejected file from one
// that was merely absent. Whoever sets the cache folder must set it back to null, or later tests
// inherit it.
std::string Bytes(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Goes through Build rather than Init, the call under test, to get the reference bytes.
// EXPECT_TRUE is used because the ASSERT macros return without a value and cannot stand in a
// function that returns a string.
std::string FreshImage(int n) {
    TerrainLODLevels tables;
    EXPECT_TRUE(tables.Build(static_cast<std::uint16_t>(n)));
    return Bytes(tables.SaveToBytes());
}

// Little-endian read, so bytes 01 02 00 00 give 513. Each char is made unsigned first, or a byte
// of 0x80 and above would sign-extend over the others; the top byte is widened to 32 bits before
// its shift so it cannot land in an int's sign bit. Four bytes must exist from the given offset.
std::uint32_t Le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

// Files that are not the cache's own stay where they were; the working directory gets nothing.
std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a missing folder yields an empty list instead of an exception. Directory
    // order is unspecified, hence the sort before comparing.
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class TerrainLODCache : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named here but not created: some tests rely on Init making it, one puts a
        // plain file in its place, and one expects it never to appear.
        m_folder = m_log.Dir() / "cache";
        S3D::SetTerrainCacheFolder(m_folder.c_str());
    }
    void TearDown() override { S3D::SetTerrainCacheFolder(nullptr); }

    fs::path File(int n) const { return m_folder / TerrainLODLevels::CacheFileName(n); }

    LogCapture m_log;  // also the working directory
    fs::path m_folder;
};

TEST_F(TerrainLODCache, FirstInitWritesTheFileLaterInitsLoadItByteForByte) {
    EXPECT_EQ(std::string(S3D::TerrainCacheFolder()), m_folder.string() + "/");
    TerrainLODLevels built;
    ASSERT_TRUE(built.Init(33));
    EXPECT_FALSE(built.LoadedFromCache());
    // 33 points span 32 quads, and 32 halves five times down to 1, which makes six levels; 17
    // gives five in the same way.
    EXPECT_EQ(built.m_levelCount, 6);
    const std::string image = Bytes(built.SaveToBytes());
    ASSERT_EQ(ReadFile(File(33)), image);
    EXPECT_EQ(FolderNames(m_folder), std::vector<std::string>{"LOD_LEVELS_33.lod"});
    // The file's head: version 5, n, L, then entry (0, 0, 0).
    EXPECT_EQ(image.substr(0, 6), std::string("\x05\x00\x21\x00\x06\x00", 6));
    // Three 16-bit header values fill bytes 0 to 5, so the first entry's 32-bit index count starts
    // at byte 6.
    EXPECT_EQ(Le32(image, 6), built.GetEntry(0, 0, 0)->indexCount);

    TerrainLODLevels loaded;
    ASSERT_TRUE(loaded.Init(33));
    EXPECT_TRUE(loaded.LoadedFromCache());
    EXPECT_EQ(Bytes(loaded.SaveToBytes()), image);
    EXPECT_EQ(loaded.GetMaxIndexCount(), built.GetMaxIndexCount());
    EXPECT_EQ(loaded.GetMaxVertexCount(), built.GetMaxVertexCount());
    EXPECT_EQ(ReadFile(File(33)), image);

    // Another size has a file of its own; a second Init replaces the tables.
    ASSERT_TRUE(loaded.Init(17));
    EXPECT_FALSE(loaded.LoadedFromCache());
    EXPECT_EQ(loaded.m_levelCount, 5);
    EXPECT_EQ(loaded.GetPatchSize(), 17);
    EXPECT_EQ(ReadFile(File(17)), FreshImage(17));
    EXPECT_EQ(FolderNames(m_folder), (std::vector<std::string>{"LOD_LEVELS_17.lod", "LOD_LEVELS_33.lod"}));
    // A file that is simply missing, as on the first Init of each size, must not be logged as
    // rejected.
    EXPECT_EQ(m_log.Count("rechazada"), 0u);
    EXPECT_FALSE(fs::exists(m_log.Dir() / "LOD_LEVELS_33.lod"));
}

TEST_F(TerrainLODCache, DamagedOrForeignFilesAreRebuiltWithALogLine) {
    const std::string good = FreshImage(33);
    const std::uint32_t firstCount = Le32(good, 6);
    // The first entry's indices start at byte 12 and take two bytes each, so a count of 100 would
    // put its vertices at byte 212. Offsets come from the good image and stay valid for each
    // damaged copy.
    const std::size_t firstVertex = 12 + 2 * static_cast<std::size_t>(firstCount);
    struct Case {
        const char* name;
        std::function<std::string()> make;
    };
    // Each maker works on its own copy, so damage does not add up between cases. Single-byte edits
    // hit chosen fields: byte 0 the version, byte 4 the level count, bytes 6 to 9 the index count.
    // Setting byte 9 to 0x7F asks for over two billion indices, far more than the file holds.
    const std::vector<Case> cases = {
        {"empty", [] { return std::string(); }},
        {"header only", [&] { return good.substr(0, 6); }},
        {"cut in half", [&] { return good.substr(0, good.size() / 2); }},
        {"one byte short", [&] { return good.substr(0, good.size() - 1); }},
        {"one byte more", [&] { return good + '\0'; }},
        {"version 4", [&] { std::string b = good; b[0] = 4; return b; }},
        {"another patch size", [] { return FreshImage(17); }},
        {"wrong level count", [&] { std::string b = good; b[4] = 5; return b; }},
        {"vertex flags", [&] { std::string b = good; b[firstVertex + 4] ^= 1; return b; }},
        {"vertex outside", [&] { std::string b = good; b[firstVertex] = 40; return b; }},
        {"index count odd", [&] { std::string b = good; b[6] ^= 1; return b; }},
        {"huge index count", [&] { std::string b = good; b[9] = 0x7F; return b; }},
        {"triangle turned over",
         [&] {
             // Two different indices swapped late in the first strip, where both vertices are known.
             std::string b = good;
             // The index area is twice firstCount bytes long, so this starts at its middle. The
             // count is even, which keeps p on an index boundary, and the p + 3 bound keeps both
             // indices short of the vertices.
             for (std::size_t p = 12 + firstCount; p + 3 < firstVertex; p += 2)
                 if (b.compare(p, 2, b, p + 2, 2) != 0) {
                     // Both bytes of each index move together. Equal neighbours are passed over
                     // because swapping them would change nothing.
                     std::swap(b[p], b[p + 2]);
                     std::swap(b[p + 1], b[p + 3]);
                     break;
                 }
             return b;
         }},
        {"foreign bytes", [] {
             std::string b(4000, '\0');
             // The cast keeps the low eight bits, giving 11, 48, 85 and so on, so the very first
             // byte already differs from version 5.
             for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 37 + 11);
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = c.make();
        // Guards the table itself: a maker that failed to change anything would otherwise test a
        // valid file.
        ASSERT_NE(bad, good);
        fs::create_directories(m_folder);
        WriteFile(File(33), bad);
        // The log keeps growing across the cases, so each one is measured against the count just
        // before its Init.
        const std::size_t before = m_log.Count("rechazada");
        TerrainLODLevels tables;
        ASSERT_TRUE(tables.Init(33));
        EXPECT_FALSE(tables.LoadedFromCache());
        EXPECT_EQ(m_log.Count("rechazada"), before + 1);
        EXPECT_EQ(Bytes(tables.SaveToBytes()), good);
        EXPECT_EQ(ReadFile(File(33)), good);
        // The exact listing also shows that no temporary file stays behind after the rewrite.
        EXPECT_EQ(FolderNames(m_folder), std::vector<std::string>{"LOD_LEVELS_33.lod"});
    }
    EXPECT_NE(m_log.Text().find("LOD_LEVELS_33.lod"), std::string::npos);
}

TEST_F(TerrainLODCache, LoadFromBytesLeavesNoTablesOnFailureAndSaysWhy) {
    const std::string good = FreshImage(17);
    TerrainLODLevels tables;
    std::string reason;
    ASSERT_TRUE(tables.LoadFromBytes(17, reinterpret_cast<const std::uint8_t*>(good.data()), good.size(), &reason));
    EXPECT_EQ(Bytes(tables.SaveToBytes()), good);
    // The tables still hold the size 17 data loaded above, so this failure has to clear them, not
    // just decline to fill them.
    EXPECT_FALSE(tables.LoadFromBytes(33, reinterpret_cast<const std::uint8_t*>(good.data()), good.size(), &reason));
    EXPECT_NE(reason.find("patch size 17"), std::string::npos) << reason;
    EXPECT_EQ(tables.m_levelCount, 0);
    // After a failure GetEntry still returns a readable entry, with a zero count, so it can be
    // dereferenced.
    EXPECT_EQ(tables.GetEntry(0u)->indexCount, 0u);
    EXPECT_FALSE(tables.LoadFromBytes(17, nullptr, 0, &reason));
    // The bytes are intact here; the requested size 16 is what gets refused.
    EXPECT_FALSE(tables.LoadFromBytes(16, reinterpret_cast<const std::uint8_t*>(good.data()), good.size(), &reason));
    EXPECT_TRUE(tables.SaveToBytes().empty());
}

TEST_F(TerrainLODCache, AnUnwritableFolderLeavesTheTablesInMemory) {
    // A regular file where the folder should be blocks its creation whatever rights the test runs
    // with, unlike permission bits.
    WriteFile(m_folder, "not a folder");
    TerrainLODLevels tables;
    ASSERT_TRUE(tables.Init(17));
    EXPECT_EQ(tables.m_levelCount, 5);
    EXPECT_EQ(Bytes(tables.SaveToBytes()), FreshImage(17));
    EXPECT_GE(m_log.Count("No se pudo"), 1u);
    EXPECT_EQ(ReadFile(m_folder), "not a folder");
}

TEST_F(TerrainLODCache, UnsupportedPatchSizesGiveNoTablesAndALogLine) {
    // 2 and 129 are also a power of two plus one, yet fall outside the supported range; 16 and 18
    // sit on either side of the valid 17.
    for (int n : {0, 2, 16, 18, 129}) {
        TerrainLODLevels tables;
        EXPECT_FALSE(tables.Init(static_cast<std::uint16_t>(n))) << n;
        EXPECT_EQ(tables.m_levelCount, 0);
        EXPECT_EQ(tables.GetMaxIndexCount(), 0u);
    }
    EXPECT_EQ(m_log.Count("no soportado"), 5u);
    // Refusal comes before any folder is made.
    EXPECT_FALSE(fs::exists(m_folder));
}

TEST(TerrainCacheFolder, DefaultIsCacheUnderTheGameFolderAndNamesGetASeparator) {
    ScopedTempDir game;
    S3D::SetTerrainCacheFolder(nullptr);
    EXPECT_STREQ(S3D::TerrainCacheFolder(), "Cache\\");
    TerrainLODLevels tables;
    ASSERT_TRUE(tables.Init(9));
    EXPECT_TRUE(fs::is_regular_file(game.Path() / "Cache" / "LOD_LEVELS_9.lod"));
    TerrainLODLevels again;
    ASSERT_TRUE(again.Init(9));
    EXPECT_TRUE(again.LoadedFromCache());

    // A game-path folder is matched without regard to case, as every game path is.
    fs::create_directories(game.Path() / "work" / "terrain");
    S3D::SetTerrainCacheFolder("WORK\\Terrain");
    // The reported name keeps the caller's spelling and gains a backslash, while the forward-slash
    // name further down gains a forward slash.
    EXPECT_STREQ(S3D::TerrainCacheFolder(), "WORK\\Terrain\\");
    ASSERT_TRUE(tables.Init(5));
    EXPECT_TRUE(fs::is_regular_file(game.Path() / "work" / "terrain" / "LOD_LEVELS_5.lod"));
    // Needs a case-sensitive file system, since elsewhere this name would also find the lower-case
    // folder.
    EXPECT_FALSE(fs::exists(game.Path() / "WORK"));
    // A folder that is missing is made, component by component.
    S3D::SetTerrainCacheFolder("Made/Deeper/");
    ASSERT_TRUE(tables.Init(5));
    EXPECT_TRUE(fs::is_regular_file(game.Path() / "Made" / "Deeper" / "LOD_LEVELS_5.lod"));

    // Nothing is written while this absolute folder is set; only its reported name is checked.
    S3D::SetTerrainCacheFolder("/abs/folder");
    EXPECT_STREQ(S3D::TerrainCacheFolder(), "/abs/folder/");
    S3D::SetTerrainCacheFolder("");
    EXPECT_STREQ(S3D::TerrainCacheFolder(), "Cache\\");

    // Names that would leave the folder are refused.
    std::string path;
    EXPECT_FALSE(S3D::TerrainCachePathForWrite("..", &path));
    EXPECT_FALSE(S3D::TerrainCachePathForWrite("a/b", &path));
    EXPECT_FALSE(S3D::TerrainCacheFindFile("..\\x", &path));
    S3D::SetTerrainCacheFolder("..\\outside");
    // The folder is accepted when set, so the refusal has to show at the write.
    EXPECT_FALSE(S3D::WriteTerrainCacheFile("x.bin", "x", 1));
    S3D::SetTerrainCacheFolder(nullptr);
}

TEST(TerrainCacheFolder, WritesGoThroughATemporaryFileAndFailuresKeepTheOldFile) {
    ScopedTempDir dir;
    const fs::path target = dir.Path() / "tile.bin";
    WriteFile(target, "old");
    // A writer that fails halfway: the target keeps its bytes, the temporary file is gone.
    std::string seenTemporary;
    EXPECT_FALSE(S3D::WriteFileThroughTemporary(target.string(), [&](const std::string& temporary) {
        // Kept outside the callback so the name can be checked after the call has cleaned up.
        seenTemporary = temporary;
        WriteFile(temporary, "half");
        return false;
    }));
    EXPECT_EQ(seenTemporary, target.string() + ".tmp");
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_FALSE(fs::exists(seenTemporary));
    // A writer that succeeds replaces the file whole.
    EXPECT_TRUE(S3D::WriteFileThroughTemporary(target.string(), [&](const std::string& temporary) {
        WriteFile(temporary, "new bytes");
        return true;
    }));
    EXPECT_EQ(ReadFile(target), "new bytes");
    // The explicit length matters because the data holds a zero byte, where a C string would end
    // after two bytes.
    EXPECT_TRUE(S3D::WriteFileThroughTemporary(target.string(), "\x01\x02\x00\x03", 4));
    EXPECT_EQ(ReadFile(target), std::string("\x01\x02\x00\x03", 4));
    // A target in a folder that does not exist: false, nothing made.
    EXPECT_FALSE(S3D::WriteFileThroughTemporary((dir.Path() / "none" / "x").string(), "x", 1));
    EXPECT_FALSE(fs::exists(dir.Path() / "none"));
    // Taken before the cache folder is created below, so tile.bin must be the sole name left after
    // the failed and successful writes.
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"tile.bin"});

    S3D::SetTerrainCacheFolder((dir.Path() / "c").c_str());
    ASSERT_TRUE(S3D::WriteTerrainCacheFile("a.bin", "abc", 3));
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(S3D::ReadTerrainCacheFile("a.bin", &read));
    EXPECT_EQ(Bytes(read), "abc");
    EXPECT_FALSE(S3D::ReadTerrainCacheFile("b.bin", &read));
    S3D::SetTerrainCacheFolder(nullptr);
}

}  // namespace
