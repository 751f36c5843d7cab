// The built game in a battle (interface mode 1) with effects set through the objects the game's
// producers use: the frame moves and draws all of them — the fire and smoke of an effect group
// in the scene's keeper, rain around the camera, the cloud layer, gunfire streaks and the sun's
// flare — and the saved frame shows the change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "GameRunSupport.h"
#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

struct EffectsLine {
    int particles = -1, batches = -1;
    unsigned drops = 0;
    int clouds = -1, cloudDraws = -1;
    unsigned streaks = 0;
    int streakDraws = -1;
    double fade = -1.0;
    int flareElements = -1;
};

bool ReadEffectsLine(const std::string& log, EffectsLine* e) {
    const std::size_t at = log.find("ScriptedPlayer : effects particles ");
    if (at == std::string::npos) return false;
    return std::sscanf(log.c_str() + at,
                       "ScriptedPlayer : effects particles %d batches %d drops %u clouds %d cloud-draws %d streaks %u "
                       "streak-draws %d flare %lf %d",
                       &e->particles, &e->batches, &e->drops, &e->clouds, &e->cloudDraws, &e->streaks, &e->streakDraws,
                       &e->fade, &e->flareElements) == 9;
}

// The F12 screenshot's pixels as 0xRRGGBB; empty when it cannot be read.
std::vector<std::uint32_t> Shot(const char* name, unsigned* width) {
    std::vector<std::uint32_t> rgb;
    const std::string bytes = testsupport::ReadFile(name);
    Platform::ImageData image;
    if (bytes.empty() || Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image) != Platform::ImageResult::Ok ||
        image.levels.empty())
        return rgb;
    *width = image.levels[0].width;
    const std::vector<std::uint8_t>& bgra = image.levels[0].bytes;
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4)
        rgb.push_back(std::uint32_t(bgra[i + 2]) << 16 | std::uint32_t(bgra[i + 1]) << 8 | bgra[i]);
    return rgb;
}

TEST(BattleEffectsRunTest, TheBattleFrameMovesAndDrawsEveryKindOfEffect) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    // Each frame turn is 20 ms of the game's clocks whatever the machine's load: the battle (its
    // seed fixed) reaches the effects at the same frame and in the same state every run, instead
    // of a loaded machine's 250 ms steps letting its armies walk into the sun's line and the
    // battle end before the effects are read.
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"},
                                       {"BATTLE_SEED", "1941"}, {"FIXED_FRAME_MS", "20"}}));
    // A second of battle time, fifty frames: the flare's 600 ms fade is done, and the map's
    // battle is still on.
    const int code =
        RunScripted({"battle", "still", "key:F12", "effects", "battletime:1000", "effectlog", "key:F12", "quit"});
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    ASSERT_NE(log.find("ScriptedPlayer : effects placed"), std::string::npos) << log;

    EffectsLine e;
    ASSERT_TRUE(ReadEffectsLine(log, &e)) << log;
    EXPECT_GT(e.particles, 10) << "the fire and smoke keep burning";
    EXPECT_GT(e.batches, 0) << "their billboards reach the batcher";
    // How many drops are in the air depends on the battle time the frames took.
    EXPECT_GT(e.drops, 0u) << "rain falls around the camera";
    EXPECT_EQ(e.clouds, 8);
    EXPECT_GT(e.streaks, 0u);
    EXPECT_GT(e.streakDraws, 0);
    EXPECT_GT(e.fade, 0.5) << "the sun in view fades its flare in";
    EXPECT_GT(e.flareElements, 0);

    unsigned width = 0, widthAfter = 0;
    const std::vector<std::uint32_t> before = Shot("zrhab_screenshot_shot000.bmp", &width);
    const std::vector<std::uint32_t> after = Shot("zrhab_screenshot_shot001.bmp", &widthAfter);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.size(), after.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        int most = 0;
        for (int shift : {0, 8, 16})
            most = std::max(most, std::abs(int(before[i] >> shift & 0xFF) - int(after[i] >> shift & 0xFF)));
        if (most > 16) ++changed;
    }
    EXPECT_GT(changed, before.size() / 10) << "the effects change the picture";
}

}  // namespace
