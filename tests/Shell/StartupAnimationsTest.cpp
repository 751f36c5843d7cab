// The start-up's skeleton animations: the battle set from the unit-animation table's ids, the
// campaign flag set, and the release of the battle set at the end of the process.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/InfantryAnimations.h"
#include "Shell/GlobalInit.h"
#include "Shell/RTSControlServices.h"
#include "TestSupport.h"

namespace {

// Writes tiny animation files into a temporary folder, runs the start-up's animation loading and
// release on them, and counts what the animation library holds after each step. The files differ
// in frame count, so that number tells which file landed in which slot. The second test feeds an
// XML table to the process-wide infantry object and checks that the clip ids and the battle gate
// both follow its load state.
std::string AnimationFile(std::int32_t frames) {
    std::string bytes(1024, '\0');
    std::memcpy(bytes.data(), "HVTMAX", 6);
    // 411 is stored low byte first: 155 at offset 7 and 1 at offset 8. The frame count below gets
    // a single byte, so a count above 255 would be cut.
    bytes[7] = char(411 & 0xFF), bytes[8] = char(411 >> 8);
    bytes[20] = char(frames);
    return bytes;
}

// The order of calls matters: loading is tried before the engine exists, then with it, and the
// release is called once with the engine up and once after it is gone.
TEST(StartupAnimationsTest, BattleAndFlagAnimationsLoadIntoTheirSetsAndTheBattleSetIsReleased) {
    testsupport::ScopedTempDir dir;
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    std::filesystem::create_directories("RTS/Ani");
    std::filesystem::create_directories("MAN/Ani");
    testsupport::WriteFile("RTS/Ani/ani00007.E3D", AnimationFile(30));
    testsupport::WriteFile("RTS/Ani/ani09999.E3D", AnimationFile(31));
    testsupport::WriteFile("MAN/Ani/aniflag00.E3D", AnimationFile(10));
    testsupport::WriteFile("MAN/Ani/aniflag01.E3D", AnimationFile(11));
    testsupport::WriteFile("MAN/Ani/aniflag03.E3D", AnimationFile(13));
    testsupport::WriteFile("MAN/Ani/aniflag04.E3D", AnimationFile(14));  // only four flags are read
    // Path lookups are cached for the process, so the cache is dropped once the files are in
    // place; an answer from an earlier folder would otherwise hide them.
    ClearLoosePathCache();

    LoadStartupAnimations({7});  // no engine: nothing to load into
    InitKorvexSystem(new CResourceManager(), new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f),
                     new CGameObjectFactory());
    CAnimationLibrary* library = GetAnimationLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->GetSetCount(), 4u);
    // Set 0 starts with fewer slots than id 9999 needs, so the load below also covers an id past
    // the starting size.
    EXPECT_EQ(library->GetSlotCount(0), 32u);

    // Only 7 and 9999 have a file. 12, -1 and 10000 must be passed over without stopping the rest
    // of the list or the flags.
    LoadStartupAnimations({7, 12, 9999, -1, 10000});
    ASSERT_NE(library->GetAnimation(0, 7), nullptr);
    EXPECT_EQ(library->GetAnimation(0, 7)->GetFrameCount(), 30);
    EXPECT_EQ(library->GetAnimation(0, 12), nullptr) << "no file";
    ASSERT_NE(library->GetAnimation(0, 9999), nullptr);
    // -1 stands for an empty slot: flag 2 has no file, while flag 4 has one that must stay unread.
    const int flagFrames[] = {10, 11, -1, 13, -1};
    for (int i = 0; i < 5; ++i) {
        const CAnimation* flag = library->GetAnimation(1, std::uint32_t(i));
        EXPECT_EQ(flag ? flag->GetFrameCount() : -1, flagFrames[i]) << i;
    }
    // Two battle clips (7 and 9999) plus flags 0, 1 and 3 make 5; releasing the battle set leaves
    // 3.
    EXPECT_EQ(library->GetLoadedCount(), 5u);

    ReleaseBattleAnimations();
    EXPECT_EQ(library->GetAnimation(0, 7), nullptr);
    EXPECT_EQ(library->GetAnimation(0, 9999), nullptr);
    EXPECT_EQ(library->GetLoadedCount(), 3u) << "the flags stay";

    ReleaseKorvexSystem();
    EXPECT_EQ(GetAnimationLibrary(), nullptr);
    ReleaseBattleAnimations();  // after the engine: nothing
    // The loose-files switch belongs to a singleton shared by the whole process, so it is put back
    // for the tests that run after this one.
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
    ClearLoosePathCache();
}

// The battle clips the start-up loads are those of the infantry table's records in use; the game
// refuses battles while the table is not loaded.
TEST(StartupAnimationsTest, TheAnimationTableNamesTheBattleClipsAndGatesTheBattle) {
    CZRInfantry* infantry = CZRInfantry::GetInstancePtr();
    CGameRTSControlServices services;
    const std::string table =
        "<AnimationsData>"
        "<Animation Id=\"ANI_MOV_RUN\" Group=\"GANI_MOV\" GroupPos=\"INFANTRY_PS_STANDING\" MovAni=\"1\" Cycle=\"1\" "
        "NextAni=\"ANI_MOV_RUN\"/>"
        "<Animation Id=\"ANI_MG_MOV_RUN\" Group=\"GANI_MOV\" GroupPos=\"INFANTRY_PS_STANDING\" MovAni=\"1\" "
        "Cycle=\"1\" NextAni=\"ANI_MG_MOV_RUN\"/>"
        "<Animation Id=\"ANI_WAITING_STEADY\" Group=\"GANI_WAITING\"/>"  // incomplete: not in use
        "</AnimationsData>";
    ASSERT_TRUE(infantry->LoadFromBuffer(table.data(), table.size(), "AnimationsData.xml"));
    // Two of the three records are complete, so two ids come back; the incomplete one adds none.
    EXPECT_EQ(BattleAnimationIdsInUse(), (std::vector<int>{51, 5051}));
    EXPECT_TRUE(services.HasUnitAnimationData());
    // A failed load also discards the table loaded before it: the ids become empty and the gate
    // closes again.
    EXPECT_FALSE(infantry->LoadFromBuffer("<broken", 7, "AnimationsData.xml"));
    EXPECT_TRUE(BattleAnimationIdsInUse().empty());
    EXPECT_FALSE(services.HasUnitAnimationData());
}

}  // namespace
