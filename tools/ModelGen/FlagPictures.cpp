#include "tools/ModelGen/FlagPictures.h"

#include <cstdio>
#include <string>

#include "tools/MediaGen/LoadingPictures.h"

namespace modelgen {
namespace {

constexpr int kNationIds = 47;  // 0..46
constexpr int kFirstMinorNation = 8;
constexpr unsigned kWidth = 48, kHeight = 32;
constexpr const char* kFolder = "MAN/Textures/Interface/Screen Interface/Window";

// The flag recipe's cloth texture of a nation: strips 1-3 take its first quarter, 4-5 the second,
// 6-8 the third (NationFlag00.txt and the minor nations' recipes in Main.cpp).
bool RecipeColours(const std::vector<Recipe>& recipes, int nation, FlagColours* out) {
    char name[32];
    std::snprintf(name, sizeof name, "NationFlag%02d.tga", nation);
    for (const Recipe& recipe : recipes)
        for (const Texture& texture : recipe.textures)
            if (texture.name == name && texture.pattern == "quarters") {
                *out = {texture.first, texture.second, texture.third};
                return true;
            }
    return false;
}

}  // namespace

FlagColours MinorFlagColours(int nation) {
    static const std::array<int, 3> kColours[8] = {{200, 30, 40},  {240, 236, 225}, {30, 60, 150}, {30, 130, 60},
                                                   {240, 200, 40}, {25, 25, 25},    {230, 120, 30}, {110, 170, 220}};
    // A playable nation without its recipe is placed after the minor ones, so no two share a flag.
    const int k = nation >= kFirstMinorNation ? nation - kFirstMinorNation : kNationIds - kFirstMinorNation + nation;
    const int a = k % 8;
    const int b = (a + 1 + (k / 8) % 7) % 8;
    const int c = (a + 1 + (k / 8 + 3) % 7) % 8;
    return {kColours[a], kColours[b], kColours[c]};
}

bool WriteFlagPictures(const std::filesystem::path& root, const std::vector<Recipe>& recipes) {
    for (int nation = 0; nation < kNationIds; ++nation) {
        FlagColours bands;
        if (nation >= kFirstMinorNation || !RecipeColours(recipes, nation, &bands)) bands = MinorFlagColours(nation);
        loadingpictures::Canvas canvas(kWidth, kHeight);
        for (unsigned y = 0; y < kHeight; ++y)
            for (unsigned x = 0; x < kWidth; ++x) {
                // Bands of 3, 2 and 3 eighths, as the cloth's strips; a thin dark edge keeps a pale
                // flag readable against a pale sea.
                const unsigned eighth = x * 8 / kWidth;
                const std::array<int, 3>& c = bands[eighth < 3 ? 0 : eighth < 5 ? 1 : 2];
                loadingpictures::Rgb colour{c[0], c[1], c[2]};
                if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1) colour = {40, 40, 40};
                canvas.Set(x, y, colour);
            }
        char name[32];
        std::snprintf(name, sizeof name, "Flag%03d.dds", nation);
        const std::filesystem::path path = root / kFolder / name;
        if (!loadingpictures::WriteBytes(path, loadingpictures::EncodeDds(canvas))) {
            std::fprintf(stderr, "zrhab-modelgen: cannot write %s\n", path.string().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace modelgen
