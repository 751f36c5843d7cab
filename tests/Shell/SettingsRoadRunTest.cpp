// The settings pages as a player goes through them, in the built game run headless and driven by
// an input script: the music volume is dragged down and applied, the forward key is bound to G
// and applied, the bindings are saved as a named preset, the key is bound to H, the preset is
// loaded back and applied, and the video quality is set to Low and applied. A second start of the
// game finds every choice again: in the configuration file, in the last applied bindings and on
// the pages themselves, which show what the first run showed after its Apply.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Config/Config.h"
#include "GameRunSupport.h"
#include "ScreenshotSupport.h"
#include "Shell/ActionInput.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

void LinkSettingsGameFolder() {
    std::filesystem::copy(std::string(ZRHAB_GAME_DIR), ".",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links |
                              std::filesystem::copy_options::skip_existing);
    // The game writes these; hard links would write through into the build's game folder.
    for (const char* written : {"ZRHab - config.ini", "MainMenu", "KeyboardPresets", "SaveGames"})
        std::filesystem::remove_all(written);
    std::filesystem::create_directory("MainMenu");
}

int RunSettingsScript(const std::string& script, std::string* log) {
    testsupport::WriteFile("settings.txt", script);
    std::filesystem::remove("AppLog.txt");
    const int code = RunGame("stderr.txt");
    *log = testsupport::ReadFile("AppLog.txt");
    return code;
}

int FileKey(const std::string& text, const char* key) { return C_Config::GetIntKey(text.c_str(), key, text.size()); }

// The share of the rectangle's pixels (given in fractions of the window) that differ by more
// than a little between two screenshots of the same size; 1 when either is missing.
double ChangedShare(const Platform::ImageData& a, const Platform::ImageData& b, float left, float top, float right,
                    float bottom) {
    if (a.levels.empty() || b.levels.empty() || a.width != b.width || a.height != b.height) return 1.0;
    const std::vector<std::uint8_t>& pa = a.levels[0].bytes;
    const std::vector<std::uint8_t>& pb = b.levels[0].bytes;
    int changed = 0, total = 0;
    for (int y = int(top * a.height); y < int(bottom * a.height); ++y)
        for (int x = int(left * a.width); x < int(right * a.width); ++x) {
            const std::size_t at = (std::size_t(y) * a.width + std::size_t(x)) * 4;
            if (at + 3 >= pa.size()) continue;
            ++total;
            int difference = 0;
            for (int c = 0; c < 3; ++c) difference = std::max(difference, std::abs(int(pa[at + c]) - int(pb[at + c])));
            if (difference > 24) ++changed;
        }
    return total ? double(changed) / total : 1.0;
}

// Where the pages put what the script clicks (fractions of the window).
constexpr const char* kSettingsButton = "0.5 0.625";  // main menu
constexpr const char* kVideoButton = "0.5 0.469";     // hub
constexpr const char* kAudioButton = "0.5 0.531";
constexpr const char* kControlsButton = "0.5 0.594";
constexpr const char* kApplyButton = "0.5 0.81";  // every page
constexpr const char* kKeyboardTab = "0.08 0.345";
constexpr const char* kForwardKeyBox = "0.448 0.2956";
constexpr const char* kSavePresetButton = "0.675 0.347";
constexpr const char* kLoadPresetButton = "0.675 0.381";
constexpr const char* kPresetNameField = "0.457 0.675";
constexpr const char* kPresetActionButton = "0.442 0.711";  // Save or Load
constexpr const char* kSingleAnswer = "0.5 0.534";          // the one button of a message
constexpr const char* kYesAnswer = "0.456 0.535";
constexpr const char* kQualityArrow = "0.648 0.290";
constexpr const char* kQualityLow = "0.586 0.410";
// The regions the second run compares with the first: the music slider's track, the forward
// key's box and the quality list's head.
constexpr float kMusicTrack[] = {0.42f, 0.637f, 0.583f, 0.654f};
constexpr float kForwardBox[] = {0.378f, 0.284f, 0.52f, 0.307f};
constexpr float kQualityHead[] = {0.537f, 0.278f, 0.635f, 0.303f};

std::string Line(const char* command, const char* where) { return std::string(command) + " " + where + "\n"; }

TEST(SettingsRoadRunTest, MusicKeysAPresetAndTheVideoQualityAreAppliedAndFoundAgainAtTheNextStart) {
    testsupport::ScopedTempDir dir;
    LinkSettingsGameFolder();
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"INTERFACE_MODE", "2"}, {"EXECUTION_TIME", "600000"},
                                       {"INPUT_SCRIPT", "\"settings.txt\""}, {"CALIDAD_GRAFICA_GENERAL", "2"}}));
    const std::string before = testsupport::ReadFile("ZRHab - config.ini");
    ASSERT_EQ(FileKey(before, "VOLUMEN_MUSICA"), 70);
    std::string log;

    const std::string first =
        "wait screen MainMenu 120000\n" + Line("click", kSettingsButton) + "wait screen Settings 20000\n" +
        // The music slider's marker dragged a third of the way in from the left, then applied.
        Line("click", kAudioButton) + "wait screen GameAudio 20000\n" +
        "after 300 press 0.540 0.6458\nafter 100 move 0.50 0.6458\nafter 100 move 0.469 0.6458\n"
        "after 100 release 0.469 0.6458\n" +
        "after 200 " + Line("click", kApplyButton) + "after 300 shot\n" + "key ESCAPE\nwait screen Settings 20000\n" +
        // The forward key to G, applied and saved as "Road"; then H, applied; then "Road" loaded.
        Line("click", kControlsButton) + "wait screen SettingsControlMouse 20000\n" + Line("click", kKeyboardTab) +
        "wait screen SettingsControlKeyboard 20000\n" + Line("click", kForwardKeyBox) + "after 200 key G\ntype g\n" +
        "after 300 " + Line("click", kApplyButton) + "after 300 " + Line("click", kSavePresetButton) +
        "wait screen SettingsControlSavePresets 20000\n" + "after 300 " + Line("click", kPresetNameField) +
        "type Road\n" + "after 200 " + Line("click", kPresetActionButton) + "after 300 " +
        Line("click", kSingleAnswer) + "wait screen SettingsControlKeyboard 20000\n" + "after 300 " +
        Line("click", kForwardKeyBox) + "after 200 key H\ntype h\n" + "after 300 " + Line("click", kApplyButton) +
        "after 300 " + Line("click", kLoadPresetButton) + "wait screen SettingsControlLoadPresets 20000\n" +
        "after 300 " + Line("click", kPresetNameField) + "type Road\n" + "after 200 " +
        Line("click", kPresetActionButton) + "after 300 " + Line("click", kYesAnswer) +
        "wait screen SettingsControlKeyboard 20000\n" + "after 300 " + Line("click", kApplyButton) +
        "after 300 shot\n" + "key ESCAPE\nwait screen Settings 20000\n" +
        // The video quality list to Low, applied.
        Line("click", kVideoButton) + "wait screen SettingsVideoScreen 20000\n" + "after 300 " +
        Line("click", kQualityArrow) + "after 300 " + Line("click", kQualityLow) + "after 300 " +
        Line("click", kApplyButton) + "after 300 shot\n" + "key ESCAPE\nwait screen Settings 20000\nquit\n";
    ASSERT_EQ(RunSettingsScript(first, &log), 0) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);

    // The file holds the choices; nothing failed on the way.
    const std::string after = testsupport::ReadFile("ZRHab - config.ini");
    const int music = FileKey(after, "VOLUMEN_MUSICA");
    EXPECT_GT(music, 10);
    EXPECT_LT(music, 60);
    EXPECT_EQ(FileKey(after, "MUSICA"), 1);
    EXPECT_EQ(FileKey(after, "VOLUMEN_GENERAL"), FileKey(before, "VOLUMEN_GENERAL"));
    EXPECT_EQ(FileKey(after, "CALIDAD_GRAFICA_GENERAL"), 3);
    const std::string low = testsupport::ReadFile("VideoLow.ini");
    for (const char* key : {"RENDER_TREES", "RENDER_WATER_QUALITY", "LEVEL_OF_DETAIL", "TEXTURE_QUALITY"})
        EXPECT_EQ(FileKey(after, key), FileKey(low, key)) << key;
    EXPECT_EQ(log.find("could not be"), std::string::npos) << "no write failed";
    ASSERT_TRUE(std::filesystem::exists("KeyboardPresets/Road.sav"));

    // The last applied bindings and the preset both have G forward: the load brought it back.
    for (const char* file : {"MainMenu\\lastPreset.bin", "KeyboardPresets\\Road.sav"}) {
        std::vector<CActionInput> bindings;
        ASSERT_TRUE(CActionInputList::ReadPresetFile(file, bindings, true)) << file;
        ASSERT_GT(bindings.size(), 4u);
        EXPECT_EQ(bindings[4].GetKey(), 'G') << file;
    }
    const Platform::ImageData audio = Screenshot(0), keyboard = Screenshot(1), video = Screenshot(2);
    ASSERT_FALSE(video.levels.empty());

    // The next start shows the same choices on the pages.
    for (int n = 0; n < 3; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "zrhab_screenshot_shot%03d.bmp", n);
        std::filesystem::remove(name);
    }
    const std::string second =
        "wait screen MainMenu 120000\n" + Line("click", kSettingsButton) + "wait screen Settings 20000\n" +
        Line("click", kAudioButton) + "wait screen GameAudio 20000\nafter 300 shot\n" +
        "key ESCAPE\nwait screen Settings 20000\n" + Line("click", kControlsButton) +
        "wait screen SettingsControlMouse 20000\n" + Line("click", kKeyboardTab) +
        "wait screen SettingsControlKeyboard 20000\nafter 300 shot\n" + "key ESCAPE\nwait screen Settings 20000\n" +
        Line("click", kVideoButton) + "wait screen SettingsVideoScreen 20000\nafter 300 shot\nquit\n";
    ASSERT_EQ(RunSettingsScript(second, &log), 0) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    EXPECT_EQ(testsupport::ReadFile("ZRHab - config.ini"), after) << "a visit without Apply writes nothing";
    const auto region = [](const float* r) { return std::vector<float>(r, r + 4); };
    const struct {
        const char* what;
        const Platform::ImageData& was;
        int shot;
        std::vector<float> rect;
    } pages[] = {{"music slider", audio, 0, region(kMusicTrack)},
                 {"forward key", keyboard, 1, region(kForwardBox)},
                 {"quality list", video, 2, region(kQualityHead)}};
    for (const auto& page : pages) {
        const Platform::ImageData now = Screenshot(page.shot);
        EXPECT_LT(ChangedShare(page.was, now, page.rect[0], page.rect[1], page.rect[2], page.rect[3]), 0.002)
            << page.what;
    }
}

}  // namespace
