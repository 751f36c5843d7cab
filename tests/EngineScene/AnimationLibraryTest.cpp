// The animation library's table: slots by set, growth, the load flags, the header check and the
// mended failure (a file that does not read keeps the animation already in the slot).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "EngineScene/AnimationTestSupport.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "TestSupport.h"

namespace {

// Builds a file of just the 1024-byte header. The object count at offset 16 stays 0, so with a
// good magic and version it loads as an animation with frames but no tracks, enough for the tests
// of the table.
std::string AnimationFile(std::uint16_t version, std::int32_t frames, const char* magic = "HVTMAX") {
    std::string bytes(1024, '\0');
    // Copies the six letters without their terminator; the zero filled in before supplies the
    // seventh byte.
    std::memcpy(bytes.data(), magic, std::strlen(magic));
    bytes[7] = char(version & 0xFF), bytes[8] = char(version >> 8);
    for (int i = 0; i < 4; ++i) bytes[20 + i] = char((std::uint32_t(frames) >> (8 * i)) & 0xFF);
    return bytes;
}

// Gives each test a directory with good and damaged files and a stream that reads them from disk.
// Loose-file mode and the path cache are global, so TearDown puts both back for the tests that
// follow.
class AnimationLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        std::filesystem::create_directories("Ani");
        testsupport::WriteFile("Ani/walk.E3D", AnimationFile(411, 24));
        testsupport::WriteFile("Ani/new.E3D", AnimationFile(411, 7));
        testsupport::WriteFile("Ani/future.E3D", AnimationFile(412, 24));
        testsupport::WriteFile("Ani/other.E3D", AnimationFile(300, 24, "NOTMAX"));
        testsupport::WriteFile("Ani/short.E3D", std::string(100, 'H'));
        const std::string full = CAnimationWriter::GetBytes(*animtest::Sample(24));
        testsupport::WriteFile("Ani/full.E3D", full);
        // Only the last 5 bytes are missing, so the header passes and the failure comes late, in
        // the last key, after tracks have already been read.
        testsupport::WriteFile("Ani/cut.E3D", full.substr(0, full.size() - 5));
        // Cleared after the files are written, so that no lookup result from before they existed
        // is used.
        ClearLoosePathCache();
        stream.SelectPack(1);  // loose files stand in for the pack
    }
    void TearDown() override {
        stream.CloseIfOpen();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    // Declared before the stream: members are destroyed in reverse order, so the stream goes
    // before the directory.
    testsupport::ScopedTempDir dir;
    CDataFile stream;
};

TEST_F(AnimationLibraryTest, GoodFilesLoadIntoTheirSlotsAndBadOnesAreRefused) {
    CAnimationLibrary library(4, 32);
    const struct {
        const char* file;
        bool result;
        int frames;  // -1: the slot stays empty
        int boneTracks;
    } cases[] = {
        {"Ani\\walk.E3D", true, 24, 0},     {"Ani\\full.E3D", true, 24, 2},
        {"Ani\\future.E3D", false, -1, 0},  // version above 411
        {"Ani\\other.E3D", false, -1, 0},   {"Ani\\short.E3D", false, -1, 0},
        {"Ani\\cut.E3D", false, -1, 0},     {"Ani\\missing.E3D", false, -1, 0},
        {nullptr, false, -1, 0},
    };
    std::uint32_t slot = 0;
    // Each file gets its own slot in set 1, so a refused load must leave that slot empty and
    // cannot hide behind an earlier success. Null as the file name is refused like a missing file.
    for (const auto& c : cases) {
        const char* label = c.file ? c.file : "null";
        EXPECT_EQ(library.LoadAnimation(stream, c.file, 1, slot, 0), c.result) << label;
        const CAnimation* animation = library.GetAnimation(1, slot);
        EXPECT_EQ(animation ? animation->GetFrameCount() : -1, c.frames) << label;
        if (animation) {
            EXPECT_EQ(animation->GetBoneTrackCount(), c.boneTracks) << label;
        }
        ++slot;
    }
    EXPECT_EQ(library.GetLoadedCount(), 2u);
}

// The new animation has to be read completely before the old one is released. The cut file shows
// why, since it fails only at its end. Comparing pointers proves that the same object stays in the
// slot, not an equal copy.
TEST_F(AnimationLibraryTest, AFailedReplaceKeepsTheAnimationAlreadyThere) {
    CAnimationLibrary library(4, 32);
    ASSERT_TRUE(library.LoadAnimation(stream, "Ani\\full.E3D", 2, 3, 0));
    const CAnimation* before = library.GetAnimation(2, 3);
    for (const char* bad : {"Ani\\future.E3D", "Ani\\other.E3D", "Ani\\short.E3D", "Ani\\cut.E3D"}) {
        EXPECT_FALSE(library.LoadAnimation(stream, bad, 2, 3, ANIMLOAD_REPLACE)) << bad;
        EXPECT_EQ(library.GetAnimation(2, 3), before) << bad;
        EXPECT_EQ(library.GetAnimation(2, 3)->GetBoneTrackCount(), 2) << bad;
    }
    // A failed load outside the table does not grow it either.
    EXPECT_FALSE(library.LoadAnimation(stream, "Ani\\future.E3D", 6, 50, 0));
    // Set 6 lies outside the four sets, so the table may grow only once the file has been read.
    EXPECT_EQ(library.GetSetCount(), 4u);
}

TEST_F(AnimationLibraryTest, TheTableGrowsByDoublingAndTheFlagsGuardIt) {
    CAnimationLibrary library(4, 32);
    // A missing file does not grow the table.
    EXPECT_FALSE(library.LoadAnimation(stream, "Ani\\missing.E3D", 9, 100, 0));
    EXPECT_EQ(library.GetSetCount(), 4u);
    // Only into existing slots: refused outside the table.
    EXPECT_FALSE(library.LoadAnimation(stream, "Ani\\walk.E3D", 0, 40, ANIMLOAD_EXISTING_SLOT_ONLY));
    EXPECT_EQ(library.GetSlotCount(0), 32u);
    // Set 5 doubles the sets from 4 to 8. A set added this way starts with no slots, so slot 100
    // takes it from 1 up to 128 instead of starting from the initial 32.
    EXPECT_TRUE(library.LoadAnimation(stream, "Ani\\walk.E3D", 5, 100, 0));
    EXPECT_EQ(library.GetSetCount(), 8u);
    EXPECT_EQ(library.GetSlotCount(5), 128u);  // 1, 2, 4, ... 128
    // An occupied slot is only replaced when asked.
    EXPECT_FALSE(library.LoadAnimation(stream, "Ani\\new.E3D", 5, 100, 0));
    EXPECT_EQ(library.GetAnimation(5, 100)->GetFrameCount(), 24);
    EXPECT_TRUE(library.LoadAnimation(stream, "Ani\\new.E3D", 5, 100, ANIMLOAD_REPLACE));
    EXPECT_EQ(library.GetAnimation(5, 100)->GetFrameCount(), 7);
    library.UnloadAnimation(5, 100);
    library.UnloadAnimation(50, 1);  // outside: nothing
    EXPECT_EQ(library.GetAnimation(5, 100), nullptr);
    EXPECT_EQ(library.GetAnimation(50, 1), nullptr);
}

// Checks the same growth through SetAnimation, without files. A count doubles until the index
// fits, so the result depends on where it starts: slot 40 turns 32 into 64, while slot 2 in a new
// set gives 4.
TEST(AnimationLibraryGrowthTest, SetsAndSlotsDoubleFromTheInitialTable) {
    const struct {
        std::uint32_t set, slot;
        std::size_t sets, slots;
    } cases[] = {
        {5, 0, 8, 1},     // a new, empty set gets one slot
        {0, 40, 4, 64},   // 32 doubles once
        {3, 31, 4, 32},   // inside: no growth
        {6, 2, 8, 4},     // 1, 2, 4
        {17, 1, 32, 2},   // 4, 8, 16, 32 sets
    };
    for (const auto& c : cases) {
        CAnimationLibrary library(4, 32);
        ASSERT_TRUE(library.SetAnimation(c.set, c.slot, animtest::Sample()));
        EXPECT_EQ(library.GetSetCount(), c.sets) << c.set << "," << c.slot;
        EXPECT_EQ(library.GetSlotCount(c.set), c.slots) << c.set << "," << c.slot;
        EXPECT_NE(library.GetAnimation(c.set, c.slot), nullptr);
        // The next slot is either inside the table and empty or just past its end, as with slot 1
        // of set 5; both give null.
        EXPECT_EQ(library.GetAnimation(c.set, c.slot + 1), nullptr);
    }
    CAnimationLibrary library(4, 32);
    EXPECT_FALSE(library.SetAnimation(0, 0, nullptr));
    // This index would need 2^32 sets, and a 32-bit count doubled that far becomes 0, so growth
    // has to be refused before it begins.
    EXPECT_FALSE(library.SetAnimation(0xFFFFFFFFu, 0, animtest::Sample()));
    // Clear removes the sets themselves and not just their animations, and lookups in the empty
    // table still return null.
    library.Clear();
    EXPECT_EQ(library.GetSetCount(), 0u);
    EXPECT_EQ(library.GetAnimation(0, 0), nullptr);
}

}  // namespace
