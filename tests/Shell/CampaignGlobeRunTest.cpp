// The built game started in the campaign (interface mode 0) on the generated world: the campaign
// scene is built with its sky, frames of it are drawn and a screenshot of one is saved in the
// test's folder; once the globe draws, it shows the world's seas and lands in the middle of the
// picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> bgra;
    std::uint32_t At(std::uint32_t x, std::uint32_t y) const {
        const std::size_t i = (std::size_t(y) * width + x) * 4;
        return bgra[i] | (bgra[i + 1] << 8) | (bgra[i + 2] << 16);
    }
};

Picture ReadPicture(const char* name) {
    Picture picture;
    const std::string bytes = testsupport::ReadFile(name);
    Platform::ImageData image;
    if (bytes.empty() || Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image) != Platform::ImageResult::Ok ||
        image.levels.empty())
        return picture;
    picture.width = image.levels[0].width;
    picture.height = image.levels[0].height;
    picture.bgra = image.levels[0].bytes;
    if (picture.bgra.size() < std::size_t(picture.width) * picture.height * 4) picture = {};
    return picture;
}

TEST(CampaignGlobeRunTest, InterfaceModeZeroDrawsTheCampaignSceneAndItsScreenshotShowsTheWorld) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "0"}}));
    const int code = RunScripted({"campaign", "key:F12", "quit"});
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    for (const char* step : {"INICIALIZANDO GLOBO", "  LvL2 -> Tiempo total de carga del C_Globe: ", "INICIALIZANDO CIELO",
                             "  LvL2 -> Tiempo total de carga del Cielo: "})
        EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << log;
    EXPECT_EQ(log.find("could not be loaded; the globe goes without it"), std::string::npos) << "the sky loads";
    EXPECT_EQ(log.find("No hay camara inicializada"), std::string::npos) << log;

    const Picture picture = ReadPicture("zrhab_screenshot_shot000.bmp");
    ASSERT_GT(picture.width, 0u) << "the screenshot was saved in the test's folder";
    ASSERT_GT(picture.height, 0u);
    // The sky's stars at least: the frame is not one colour.
    std::set<std::uint32_t> colours;
    for (std::uint32_t y = 0; y < picture.height; y += 2)
        for (std::uint32_t x = 0; x < picture.width; x += 2) colours.insert(picture.At(x, y));
    EXPECT_GT(colours.size(), 8u);

    ASSERT_NE(log.find("CMANScene : el globo se dibuja"), std::string::npos) << "the globe's tiles are drawn";
    // The globe fills the middle of the view: nothing there is the dark of the sky or the clear
    // colour; over the whole frame both sea and land colours show.
    int sea = 0, land = 0, dark = 0, middle = 0, total = 0;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint32_t c = picture.At(x, y);
            const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
            ++total;
            if (b > r + 25 && b >= g) ++sea;
            if ((g > b + 10 && g >= r * 7 / 10) || (r > b + 25 && g > b)) ++land;
            const bool inMiddle = x >= picture.width * 2 / 5 && x < picture.width * 3 / 5 &&
                                  y >= picture.height * 2 / 5 && y < picture.height * 3 / 5;
            if (!inMiddle) continue;
            ++middle;
            if (r + g + b < 48) ++dark;
        }
    }
    EXPECT_LT(dark, middle / 100) << "the globe covers the middle of the view";
    EXPECT_GT(sea, total / 100) << "sea colours";
    EXPECT_GT(land, total / 100) << "land colours";
}

}  // namespace
