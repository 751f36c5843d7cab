// zrhab-mediagen's campaign HUD textures in the game folder: the turn-pass button's modes and
// hovered looks, the map-mode faces, the turn-change bar's nation icons lit and dim and the drums'
// digit faces, each under the name the HUD loads, decoding to the size it is drawn from, and every
// picture of a set telling apart from the others.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

const fs::path kHudFolder = fs::path(ZRHAB_GAME_DIR) / "MAN" / "Textures" / "Interface" / "Screen Interface";

struct Expected {
    std::string name;
    std::uint32_t side;  // square pictures
};

std::vector<Expected> AllNames() {
    std::vector<Expected> all;
    char name[64];
    for (int mode = 0; mode < 3; ++mode) {
        std::snprintf(name, sizeof name, "Pasodeturno%02d.dds", mode);
        all.push_back({name, 128});
        std::snprintf(name, sizeof name, "Pasodeturno%02dHovered.dds", mode);
        all.push_back({name, 128});
    }
    for (int state = 0; state <= 8; ++state) {
        std::snprintf(name, sizeof name, "Boton_010_%d.dds", state);
        all.push_back({name, 128});
    }
    for (int nation = 0; nation < 8; ++nation) {
        std::snprintf(name, sizeof name, "VorodanTurn%03d.dds", nation);
        all.push_back({name, 128});
        std::snprintf(name, sizeof name, "VorodanTurn%03d_d.dds", nation);
        all.push_back({name, 128});
    }
    for (const char* colour : {"Negro", "Blanco", "Rojo"})
        for (int digit = 0; digit < 10; ++digit)
            all.push_back({std::string("Rueda_Fecha_Digito_") + colour + "_" + std::to_string(digit) + ".dds", 64});
    return all;
}

// The pixels of a decoded picture; empty when it does not decode.
std::string Pixels(const std::string& name, std::uint32_t* width = nullptr, std::uint32_t* height = nullptr) {
    const std::string bytes = testsupport::ReadFile(kHudFolder / name);
    Platform::ImageData image;
    if (bytes.empty() ||
        Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image) != Platform::ImageResult::Ok ||
        image.levels.empty())
        return {};
    if (width) *width = image.width;
    if (height) *height = image.height;
    const auto& level = image.Level(0, 0);
    return std::string(level.bytes.begin(), level.bytes.end());
}

}  // namespace

TEST(HudTextures, EveryNameIsMadeAndDecodesToItsSize) {
    const std::vector<Expected> all = AllNames();
    EXPECT_EQ(all.size(), 6u + 9u + 16u + 30u);
    for (const Expected& e : all) {
        SCOPED_TRACE(e.name);
        std::uint32_t w = 0, h = 0;
        ASSERT_FALSE(Pixels(e.name, &w, &h).empty());
        EXPECT_EQ(w, e.side);
        EXPECT_EQ(h, e.side);
    }
}

// Every picture of a set differs from the others of its set: the ten digits of each colour, the
// three colours of one digit, the nine map-mode faces, the three modes and their hovered looks, and
// each nation's lit and dim icon (and the nations from each other).
TEST(HudTextures, ThePicturesOfASetAllDiffer) {
    auto distinct = [](const std::vector<std::string>& names) {
        std::set<std::string> seen;
        for (const std::string& n : names) {
            const std::string px = Pixels(n);
            EXPECT_FALSE(px.empty()) << n;
            EXPECT_TRUE(seen.insert(px).second) << n << " looks like another of its set";
        }
    };
    for (const char* colour : {"Negro", "Blanco", "Rojo"}) {
        std::vector<std::string> digits;
        for (int d = 0; d < 10; ++d) digits.push_back(std::string("Rueda_Fecha_Digito_") + colour + "_" + std::to_string(d) + ".dds");
        distinct(digits);
    }
    for (int d = 0; d < 10; ++d) {
        std::vector<std::string> colours;
        for (const char* colour : {"Negro", "Blanco", "Rojo"})
            colours.push_back(std::string("Rueda_Fecha_Digito_") + colour + "_" + std::to_string(d) + ".dds");
        distinct(colours);
    }
    std::vector<std::string> faces, pass, nations;
    for (int s = 0; s <= 8; ++s) faces.push_back("Boton_010_" + std::to_string(s) + ".dds");
    char name[64];
    for (int m = 0; m < 3; ++m) {
        std::snprintf(name, sizeof name, "Pasodeturno%02d.dds", m);
        pass.push_back(name);
        std::snprintf(name, sizeof name, "Pasodeturno%02dHovered.dds", m);
        pass.push_back(name);
    }
    for (int n = 0; n < 8; ++n) {
        std::snprintf(name, sizeof name, "VorodanTurn%03d.dds", n);
        nations.push_back(name);
        std::snprintf(name, sizeof name, "VorodanTurn%03d_d.dds", n);
        nations.push_back(name);
    }
    distinct(faces);
    distinct(pass);
    distinct(nations);
}

// A dim nation icon is darker than its lit one: the bar tells the acting nation at a glance.
TEST(HudTextures, DimNationIconsAreDarkerThanLitOnes) {
    for (int n = 0; n < 8; ++n) {
        char lit[64], dim[64];
        std::snprintf(lit, sizeof lit, "VorodanTurn%03d.dds", n);
        std::snprintf(dim, sizeof dim, "VorodanTurn%03d_d.dds", n);
        const std::string a = Pixels(lit), b = Pixels(dim);
        ASSERT_EQ(a.size(), b.size()) << n;
        double sumLit = 0, sumDim = 0;
        for (std::size_t i = 0; i + 3 < a.size(); i += 4)
            for (int c = 0; c < 3; ++c) {
                sumLit += static_cast<unsigned char>(a[i + c]);
                sumDim += static_cast<unsigned char>(b[i + c]);
            }
        EXPECT_LT(sumDim, sumLit * 0.8) << n;
    }
}

// The players panel's state badges and corner button: each decodes at 64 x 64 and no two look alike.
TEST(HudTextures, ThePlayersPanelPicturesAreMadeAndDiffer) {
    std::set<std::string> seen;
    for (const char* name : {"Multiplayer_00.dds", "Multiplayer_01.dds", "Multiplayer_02.dds", "Multiplayer_03.dds",
                             "Multiplayer_05.dds", "Multiplayer_Play.dds", "Multiplayer_Pause.dds",
                             "Multiplayer_PlayHovered.dds", "Multiplayer_PauseHovered.dds"}) {
        SCOPED_TRACE(name);
        std::uint32_t w = 0, h = 0;
        const std::string px = Pixels(name, &w, &h);
        ASSERT_FALSE(px.empty());
        EXPECT_EQ(w, 64u);
        EXPECT_EQ(h, 64u);
        EXPECT_TRUE(seen.insert(px).second);
    }
}

// The units and buildings bars' backgrounds: 3.2 wide to 1 high as the bars size them, the
// one-row panel covering only the upper half (where its row of icons lies) and the two-row one
// the lower half as well.
TEST(HudTextures, TheBarBackgroundsCoverTheirRowsOfIcons) {
    struct Case {
        const char* name;
        bool lowerHalfCovered;
    };
    for (const Case& c : {Case{"InterfazUnidadesBuildings.dds", false}, Case{"InterfazUnidadesBuildings2.dds", true}}) {
        SCOPED_TRACE(c.name);
        std::uint32_t w = 0, h = 0;
        const std::string px = Pixels(c.name, &w, &h);
        ASSERT_EQ(px.size(), std::size_t(w) * h * 4);
        EXPECT_EQ(w * 10, h * 32);
        auto alpha = [&](std::uint32_t x, std::uint32_t y) { return static_cast<unsigned char>(px[(std::size_t(y) * w + x) * 4 + 3]); };
        EXPECT_GT(alpha(w / 2, h / 4), 150) << "the first row's panel";
        if (c.lowerHalfCovered)
            EXPECT_GT(alpha(w / 2, h * 3 / 4), 150);
        else
            EXPECT_EQ(alpha(w / 2, h * 3 / 4), 0);
    }
}
