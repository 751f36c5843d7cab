// The battle windows' portraits in the game folder: one for each playable nation and side, each a
// picture with a face and a uniform rather than a flat square, every nation's and side's its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"

namespace battleportraitstest {

namespace fs = std::filesystem;

const fs::path kPortraitFolder =
    fs::path(ZRHAB_GAME_DIR) / "MAN" / "Textures" / "Interface" / "Screen Interface" / "Window";

std::string PortraitName(int nation, bool attacker) {
    char name[32];
    std::snprintf(name, sizeof name, attacker ? "VorodanAt%03d.dds" : "VorodanDef%03d.dds", nation);
    return name;
}

TEST(BattlePortraits, EveryNationAndSideHasItsOwnDetailedPortrait) {
    std::set<std::string> seen;
    for (int nation = 0; nation < 7; ++nation)
        for (const bool attacker : {true, false}) {
            const std::string name = PortraitName(nation, attacker);
            SCOPED_TRACE(name);
            const std::string bytes = testsupport::ReadFile(kPortraitFolder / name);
            Platform::ImageData image;
            ASSERT_FALSE(bytes.empty());
            ASSERT_EQ(Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image), Platform::ImageResult::Ok);
            EXPECT_EQ(image.width, image.height) << "shown in a square";
            EXPECT_GE(image.width, 64u);
            EXPECT_TRUE(seen.insert(bytes).second) << "the same as another portrait";
            // A painted picture: many colours, not a flat square.
            std::set<std::uint32_t> colours;
            const auto& px = image.levels[0].bytes;
            for (std::size_t i = 0; i + 3 < px.size(); i += 4)
                colours.insert(std::uint32_t(px[i]) | std::uint32_t(px[i + 1]) << 8 | std::uint32_t(px[i + 2]) << 16);
            EXPECT_GT(colours.size(), 200u);
            // The face in the middle is skin-coloured: redder than it is blue.
            const std::size_t face = (std::size_t(image.height * 45 / 100) * image.width + image.width / 2) * 4;
            const int b = px[face], r = px[face + 2];
            EXPECT_GT(r, b + 20) << "the face lies in the middle";
        }
}

}  // namespace battleportraitstest
