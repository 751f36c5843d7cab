// The animation library's table: slots by set, growth, the load flags and the header check.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "TestSupport.h"

namespace {

std::string AnimationFile(std::uint16_t version, std::int32_t frames, const char* magic = "HVTMAX") {
    std::string bytes(1024, '\0');
    std::memcpy(bytes.data(), magic, std::strlen(magic));
    bytes[7] = char(version & 0xFF), bytes[8] = char(version >> 8);
    for (int i = 0; i < 4; ++i) bytes[20 + i] = char((std::uint32_t(frames) >> (8 * i)) & 0xFF);
    return bytes;
}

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
        ClearLoosePathCache();
        stream.SelectPack(1);  // loose files stand in for the pack
    }
    void TearDown() override {
        stream.CloseIfOpen();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    testsupport::ScopedTempDir dir;
    CDataFile stream;
};

TEST_F(AnimationLibraryTest, FilesLoadIntoTheirSlotsAndBadHeadersLeaveTheSlotEmpty) {
    CAnimationLibrary library(4, 32);
    const struct {
        const char* file;
        bool result, loaded;
        int frames;
    } cases[] = {
        {"Ani\\walk.E3D", true, true, 24},   {"Ani\\future.E3D", true, false, 0},  // version above 411
        {"Ani\\other.E3D", true, false, 0},  {"Ani\\short.E3D", true, false, 0},
        {"Ani\\missing.E3D", false, false, 0}, {nullptr, false, false, 0},
    };
    std::uint32_t slot = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(library.LoadAnimation(stream, c.file, 1, slot, 0), c.result) << (c.file ? c.file : "null");
        const CAnimation* animation = library.GetAnimation(1, slot);
        EXPECT_EQ(animation != nullptr, c.loaded) << (c.file ? c.file : "null");
        if (animation) {
            EXPECT_EQ(animation->GetFrameCount(), c.frames);
        }
        ++slot;
    }
    EXPECT_EQ(library.GetLoadedCount(), 1u);
}

TEST_F(AnimationLibraryTest, TheTableGrowsByDoublingAndTheFlagsGuardIt) {
    CAnimationLibrary library(4, 32);
    // A missing file does not grow the table.
    EXPECT_FALSE(library.LoadAnimation(stream, "Ani\\missing.E3D", 9, 100, 0));
    EXPECT_EQ(library.GetSetCount(), 4u);
    // Only into existing slots: refused outside the table.
    EXPECT_FALSE(library.LoadAnimation(stream, "Ani\\walk.E3D", 0, 40, ANIMLOAD_EXISTING_SLOT_ONLY));
    EXPECT_EQ(library.GetSlotCount(0), 32u);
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

}  // namespace
