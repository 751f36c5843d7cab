// The campaign globe's surface models (one mesh per tile, fine and coarse) and the two water
// pictures its tile material reads: a water colour picture and a ripple normal map, both repeating
// across their edges.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/ObjGlobe.h"
#include "Engine/Scene/ObjGlobeMesh.h"
#include "tools/MediaGen/LoadingPictures.h"
#include "tools/MediaGen/WaterTextures.h"

namespace {

constexpr int kHighDetailSteps = 12;
constexpr int kLowDetailSteps = 4;
constexpr std::uint32_t kWaterSide = 128;

bool WriteGlobe(const std::filesystem::path& path, int steps) {
    std::unique_ptr<C_ObjGlobe> globe = globemesh::BuildGlobe(steps, globemesh::kModelRadius);
    if (!globe) {
        std::fprintf(stderr, "zrhab-modelgen: cannot build the globe model %s\n", path.string().c_str());
        return false;
    }
    CModelWriter writer;
    writer.AddObject(*globe);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec || !writer.WriteFile(path)) {
        std::fprintf(stderr, "zrhab-modelgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// Deep blue with lighter, greener crests of a few whole-period waves: the sea's base colour, which
// the material tints by the ground picture's sea colour.
loadingpictures::Canvas WaterColour() {
    loadingpictures::Canvas c(kWaterSide, kWaterSide);
    const double pi2 = 6.283185307179586;
    for (std::uint32_t y = 0; y < kWaterSide; ++y)
        for (std::uint32_t x = 0; x < kWaterSide; ++x) {
            const double fx = double(x) / kWaterSide, fy = double(y) / kWaterSide;
            double h = 0.45 * std::sin(pi2 * (2 * fx + 1 * fy) + 0.3) + 0.30 * std::sin(pi2 * (-1 * fx + 3 * fy) + 1.7) +
                       0.15 * std::sin(pi2 * (5 * fx + 4 * fy) + 2.9) + 0.10 * std::sin(pi2 * (7 * fx - 6 * fy) + 0.8);
            h = 0.5 + 0.5 * h;  // about 0..1
            const int r = int(std::lround(150 + 50 * h));
            const int g = int(std::lround(170 + 50 * h));
            const int b = int(std::lround(205 + 45 * h));
            c.Set(x, y, loadingpictures::Rgb{r, g, b});
        }
    return c;
}

}  // namespace

// Writes the globe models and water pictures under root at their game paths.
bool WriteGlobeModelFiles(const std::filesystem::path& root) {
    if (!WriteGlobe(root / "MAN/Models/Globe/Globe.e3d", kHighDetailSteps)) return false;
    if (!WriteGlobe(root / "MAN/Models/Globe/Globe_low.e3d", kLowDetailSteps)) return false;
    const std::filesystem::path water = root / "MAN/Textures/Ground/Water.dds";
    const std::filesystem::path bump = root / "MAN/Textures/Ground/WaterBump.tga";
    if (!loadingpictures::WriteBytes(water, loadingpictures::EncodeDds(WaterColour()))) {
        std::fprintf(stderr, "zrhab-modelgen: cannot write %s\n", water.string().c_str());
        return false;
    }
    const loadingpictures::Canvas ripples = watertextures::BumpPicture(
        kWaterSide, {{2, 1, 2.0, 0.0}, {-1, 3, 1.4, 1.1}, {4, -3, 0.7, 2.3}, {7, 5, 0.35, 0.6}}, 1.3);
    if (!loadingpictures::WriteBytes(bump, loadingpictures::EncodeTga(ripples))) {
        std::fprintf(stderr, "zrhab-modelgen: cannot write %s\n", bump.string().c_str());
        return false;
    }
    return true;
}
