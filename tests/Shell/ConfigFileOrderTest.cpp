// The configuration files shipped in data/: every key there, each found where it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "Engine/Render/Video.h"
#include "Config/Config.h"

using configtest::ConfigFixture;

namespace {

// The files are read from the source tree named by the ZRHAB_SOURCE_DIR macro, so a test fails as
// soon as a shipped file and the key lists here disagree.
const std::filesystem::path kDataDir = std::filesystem::path(ZRHAB_SOURCE_DIR) / "data";

// The keys of the presets: the camera distances and the six video groups they are read by.
const std::vector<std::string> kPresetKeys = {
    "FAR_PLANE", "FAR_PLANE_OBJECTS",
    // campaign
    "RENDER_COASTS", "RENDER_RAW_MATERIALS", "RENDER_MANAGER_TREES", "RENDER_MGR_SHADOWS",
    // effects
    "RENDER_ENVIRONMENT", "RENDER_SHOOTTRACES", "RENDER_VEHICLE_TRACES", "RENDER_DUST", "VISUAL_EFFECTS_QUALITY",
    // environment
    "RENDER_DETAIL_TEXTURES", "RENDER_HIERBA", "RENDER_WATER_QUALITY", "RENDER_EXTERIORES",
    "RENDER_OBJETOS_EXTERIORES", "RENDER_CLOUDS", "RENDER_ATMOSPHERICS", "RENDER_WIND", "RENDER_SHADOWMAPS",
    "RENDER_TREES", "GROUND_HOLES_QUALITY",
    // models
    "LOAD_INFANTRY_EXTRAS", "LOAD_PHYSIC_ELEMENTS", "LOAD_DEST_BUILDINGS", "RENDER_DEAD_SOLDIERS",
    "LOAD_DEST_VEHICLES", "LEVEL_OF_DETAIL", "MODEL_QUALITY",
    // screen
    "WIDESCREEN", "RTS_RESX", "RTS_RESY", "MAN_RESX", "MAN_RESY", "WAIT_RETRACE", "HDR", "RENDER_BLOOM_EFFECT",
    "MULTISAMPLE",
    // textures
    "ENABLE_NORMAL_MAPPING", "ANISOTROPICO", "TEXTURE_QUALITY", "TEXTURE_FILTERING", "SPECULAR_MAPPING"};

// Every other key of the main file; the text keys are quoted.
const std::vector<std::string> kMainOnlyKeys = {
    "GAMMA", "PRUEBAS", "INFORMACION", "INTERFACE_MODE", "VISOR", "LOG_LEVEL", "USER_WINDOW_LOGGING",
    "HISTORIC_RIGOR", "BANDO", "SPECTATOR_MODE", "ID_MAPA", "VER_TRANSITABILIDAD", "VER_TRAYECTORIAS",
    "LOAD_ONLY_BRIDGES", "DEBUG_INFLUENCE_MAPS", "PATH_INTENSITY_MAP", "LIGHTING_TYPE", "ACTIVE_LIFE",
    "TIPO_CAMARA_POR_DEFECTO", "ACTIVE_AI", "FULL_SCREEN", "ADAPTER", "RESX", "RESY", "BPP",
    "ENABLE_FRAME_SKIPPING", "DISABLE_ALT_TAB", "TEXTO_ROJO", "TEXTO_VERDE", "TEXTO_AZUL", "REALTIMEPROFILE",
    "VTUNE_PROFILE", "EXECUTION_TIME", "INPUT_SCRIPT", "RECORD_CAM_SEQUENCE", "USE_CAM_SEQUENCE", "CAM_SEQ_FILE", "MEMLEAK_ID",
    "ENABLE_VLD", "TIPO_DUMP", "DEBUG_SCRIPTS", "DEBUG_AI_REMOTE", "STREAM_LOGGING", "AI_OUTPUT", "AI_LEVEL", "WINDOW_WITH_AI_INFO",
    "GUNNED_VEHICLES_OUTPUT", "FIRST_LOAD_SINGLE_FILE", "PLANE_DEBUG_AIDS", "NETCONNECT", "NETSNAPSHOTLAPSE",
    "NETHOST", "NET_NUM_PLAYERS", "NET_TURN_SECONDS", "IP_HOST", "PORT_HOST", "INTERNET_SIMULATOR", "PLAYER_NAME", "GAME_NAME",
    "LOBBY_HOST", "LOBBY_PORT", "LOBBY_HTTP_PORT", "LOBBY_CERT_SHA256",
    "URG_ENABLE", "URG_NUM_USA_AIR_UNITS", "URG_NUM_USA_VEHICLE_UNITS", "URG_NUM_USA_INFANTRY_UNITS",
    "URG_NUM_GER_AIR_UNITS", "URG_NUM_GER_VEHICLE_UNITS", "URG_NUM_GER_INFANTRY_UNITS", "RENDER_WATER_REFLECTIONS",
    "RENDER_WATER_REFRACTIONS", "ACTIVE_FUEL", "ACTIVE_AMMO", "ACTIVE_MORAL", "ACTIVE_MINES", "ACTIVE_WEATHER",
    "NUMBER_OF_UNITS", "MAP_ROTATION", "FOG_OF_WAR", "USE_OF_OIL", "USE_OF_RAW", "USE_OF_AFFINITY",
    "USE_OF_MORAL", "TRADING_OF_TECH", "ISOLATED_TERRITORIES", "FAST_UNIT_MOVEMENT", "AUTO_ARMIES",
    "AUTO_BUILDINGS", "AUTO_RESEARCH", "AUTO_TAX", "ACTIVE_TOOL_TIPS", "TIPS_TIME_DELAY", "ACTIVE_ADVISOR",
    "ACTIVE_ADVISOR_TUTORIAL", "ACTIVE_ADVISOR_USABILITY", "ACTIVE_ADVISOR_GAME", "ADVICES_AMOUNT",
    "CAMERA_SCROLL_SPEED", "CAMERA_ZOOM_SPEED", "CAMERA_SPIN_SPEED", "SWITCH_MOUSE_BUTTONS", "MOUSE_SENSITIVITY",
    "CALIDAD_GRAFICA_GENERAL", "SONIDO", "MUSICA", "LOCUCIONES", "VOLUMEN_GENERAL", "VOLUMEN_SONIDO",
    "VOLUMEN_MUSICA", "VOLUMEN_LOCUCIONES"};

// Decides which check a value gets: a key in this set must have a quoted value, any other key a
// value that starts with a digit. A new text key belongs here as well as in kMainOnlyKeys. None of
// these is a preset key, so the presets are expected to hold numbers.
const std::set<std::string> kTextKeys = {"LOG_LEVEL", "INPUT_SCRIPT", "CAM_SEQ_FILE", "IP_HOST", "PLAYER_NAME", "GAME_NAME",
                                         "LOBBY_HOST", "LOBBY_CERT_SHA256"};

// Runs from the lowest to the highest quality. The position is not the preset's level number; the
// levels are 3, 2, 1 and 4 in this order.
const char* const kPresetFiles[] = {"VideoLow.ini", "VideoMedium.ini", "VideoHigh.ini", "VideoUltraHigh.ini"};

// Splits the text at the line ends and keeps what stands before the "=": "A=1\nB=2\n" gives A and
// B. The newline at the end adds no empty key, because the loop stops once begin reaches the size.
std::vector<std::string> LineKeys(const std::string& text) {
    std::vector<std::string> keys;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        // Without this, a last line that has no newline would make end + 1 wrap round to 0 and the
        // loop would start again from the beginning.
        if (end == std::string::npos) end = text.size();
        // The search for "=" does not stop at the line end. A blank line or a remark therefore
        // yields an entry that runs on into the following text, which matches no expected key and
        // makes the comparison of the lists fail.
        keys.push_back(text.substr(begin, text.find('=', begin) - begin));
        begin = end + 1;
    }
    return keys;
}

// Each key of the list occurs first at the start of its own line, followed by its value; so
// no key is found inside a longer key or a value. The file holds no other key.
void ExpectEveryKeyFoundOnItsOwnLine(const std::string& text, const std::vector<std::string>& keys,
                                     const std::string& name) {
    // Must be a fatal check, since back() on an empty string is undefined. It leaves just this
    // helper, so the loop over the presets still goes on to the next file.
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_EQ(text.back(), '\n') << name;
    // A carriage return would stand between the closing quote and the newline and break the check
    // of the text values below.
    EXPECT_EQ(text.find('\r'), std::string::npos) << name;
    for (const std::string& key : keys) {
        // find() gives the first occurrence, so the order of the lines matters: SONIDO has to
        // stand before VOLUMEN_SONIDO, and RESX before RTS_RESX. Otherwise the place found lies in
        // the middle of a line and the next check but one fails.
        const size_t place = text.find(key);
        ASSERT_NE(place, std::string::npos) << name << ": " << key;
        EXPECT_TRUE(place == 0 || text[place - 1] == '\n') << name << ": " << key << " found inside another key";
        const size_t value = place + key.size();
        // Guards the two reads that follow, at value and value + 1, against running past the end
        // of the text.
        ASSERT_LT(value + 1, text.size()) << name << ": " << key;
        // Catches a longer key with the same beginning. If FAR_PLANE_OBJECTS came before
        // FAR_PLANE, the search would still hit a line start, but the character after the key
        // would be "_".
        EXPECT_EQ(text[value], '=') << name << ": " << key;
        if (kTextKeys.count(key)) {
            EXPECT_EQ(text[value + 1], '"') << name << ": " << key;
            // The search starts behind the opening quote, so an empty value passes too: its
            // closing quote is at value + 2 and the newline at value + 3. A missing closing quote,
            // or text between it and the line end, fails.
            EXPECT_EQ(text.find('"', value + 2), text.find('\n', value) - 1) << name << ": " << key;
        } else {
            // A blank or a minus sign after the "=" is refused here, although the key search
            // itself would accept both.
            EXPECT_TRUE(text[value + 1] >= '0' && text[value + 1] <= '9') << name << ": " << key;
        }
    }
    // Sorted lists are compared rather than sets, so that a key written twice fails as well as an
    // unknown one. The order of the lines was already dealt with above.
    std::vector<std::string> found = LineKeys(text);
    std::vector<std::string> expected = keys;
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << name;
}

TEST(ConfigShippedFiles, MainFileHoldsEveryKeyEachFoundOnItsOwnLine) {
    std::vector<std::string> keys = kMainOnlyKeys;
    keys.insert(keys.end(), kPresetKeys.begin(), kPresetKeys.end());
    ExpectEveryKeyFoundOnItsOwnLine(testsupport::ReadFile(kDataDir / C_Config::kFileName), keys,
                                    C_Config::kFileName);
}

TEST(ConfigShippedFiles, PresetsHoldTheVideoKeysEachFoundOnItsOwnLine) {
    for (const char* name : kPresetFiles) {
        ExpectEveryKeyFoundOnItsOwnLine(testsupport::ReadFile(kDataDir / name), kPresetKeys, name);
    }
}

// Works on copies of the shipped files in the fixture's folder, so that tests can save to them or
// delete them without changing the source tree.
class ConfigShippedFilesTest : public ::testing::Test, public ConfigFixture {
protected:
    void CopyShipped() {
        // copy_file throws when the target exists, so CopyShipped has to run once per test, before
        // anything else creates these files.
        std::filesystem::copy_file(kDataDir / C_Config::kFileName, MainFile());
        for (const char* name : kPresetFiles) std::filesystem::copy_file(kDataDir / name, dir.Path() / name);
    }
};

TEST_F(ConfigShippedFilesTest, MainFileStartsAWindowedFirstRunAtMediumQuality) {
    CopyShipped();
    // Has to come before the read, because the empty log at the end is the proof that reading the
    // shipped file gave no complaint.
    CaptureLog();
    C_Config config;
    EXPECT_TRUE(config.Ini());
    EXPECT_EQ(config.INTERFACE_MODE, 2);
    EXPECT_FALSE(config.FULL_SCREEN);
    EXPECT_EQ(config.RESX, 1024);
    EXPECT_EQ(config.RESY, 768);
    EXPECT_EQ(config.BPP, 32);
    // Level 2 is the one that loads VideoMedium.ini.
    EXPECT_EQ(config.CALIDAD_GRAFICA_GENERAL, 2);
    EXPECT_EQ(C_Log::GetInstancePtr()->GetThreshold(), LOG_LEVEL_NORMAL);
    EXPECT_FALSE(C_Log::GetInstancePtr()->MessageBoxesOn());
    EXPECT_STREQ(config.IP_HOST, "127.0.0.1");
    EXPECT_STREQ(config.PLAYER_NAME, "Player");
    EXPECT_STREQ(config.GAME_NAME, "Game");
    EXPECT_STREQ(config.LOBBY_HOST, "127.0.0.1");
    EXPECT_EQ(config.LOBBY_PORT, 28900);
    EXPECT_EQ(config.LOBBY_HTTP_PORT, 28980);
    EXPECT_STREQ(config.LOBBY_CERT_SHA256, "");
    EXPECT_EQ(LogText(), "");
}

TEST_F(ConfigShippedFilesTest, ConstructedValuesAreTheShippedOnes) {
    CopyShipped();
    const std::string shipped = ReadMain();
    // Ini() is deliberately not called: the fields still hold what the constructor gave them.
    // Saving them over the shipped file must leave it the same byte for byte, so a default changed
    // in the code has to be changed in data/ too, and the other way round.
    C_Config config;
    for (bool (C_Config::*save)() :
         {&C_Config::SaveVideoGeneralConfig, &C_Config::SaveVideoCameraConfig, &C_Config::SaveVideoCampaignConfig,
          &C_Config::SaveVideoEffectsConfig, &C_Config::SaveVideoEnvironmentConfig, &C_Config::SaveVideoModelsConfig,
          &C_Config::SaveVideoScreenConfig, &C_Config::SaveVideoTexturesConfig, &C_Config::SaveGameBattleConfig,
          &C_Config::SaveGameCampaignConfig, &C_Config::SaveGameHelpConfig, &C_Config::SaveControlCameraConfig,
          &C_Config::SaveControlMouseConfig, &C_Config::SaveAudio}) {
        EXPECT_TRUE((config.*save)());
    }
    EXPECT_EQ(ReadMain(), shipped);
}

TEST_F(ConfigShippedFilesTest, PresetsRaiseTheQualityAndLeaveTheMainFileAlone) {
    CopyShipped();
    const std::string shipped = ReadMain();
    C_Video::GetInstancePtr();  // the device turns "highest anisotropy" into its own level
    C_Config config;
    config.Ini();
    // Listed by rising quality, not by level number, because each pass compares its values with
    // those of the pass before.
    const struct {
        int32_t level;
        const char* file;
    } order[] = {{3, "VideoLow.ini"}, {2, "VideoMedium.ini"}, {1, "VideoHigh.ini"}, {4, "VideoUltraHigh.ini"}};
    // Start values that the first preset has to meet: a far plane above 0, a detail of at least 0
    // and a texture quality of at most 5. Only the far plane must grow strictly; the other two may
    // stay equal from one preset to the next.
    float farPlane = 0.0f;
    int32_t detail = 0;
    int32_t textureQuality = 5;
    for (const auto& preset : order) {
        // Set again in each pass, so that a load which touched the gamma would show.
        config.GAMMA = 33;
        config.LoadVideoPreset(preset.level);
        EXPECT_EQ(config.CALIDAD_GRAFICA_GENERAL, preset.level) << preset.file;
        EXPECT_GT(config.FAR_PLANE, farPlane) << preset.file;
        EXPECT_GE(config.LEVEL_OF_DETAIL, detail) << preset.file;
        EXPECT_LE(config.TEXTURE_QUALITY, textureQuality) << preset.file;  // 1 is the best
        farPlane = config.FAR_PLANE;
        detail = config.LEVEL_OF_DETAIL;
        textureQuality = config.TEXTURE_QUALITY;
        // The display sizes and the gamma are not the presets' business.
        EXPECT_EQ(config.RTS_RESX, 1024) << preset.file;
        // The preset files do carry the size keys, as kPresetKeys lists them, yet the sizes of the
        // main file have to survive the load.
        EXPECT_EQ(config.MAN_RESY, 768) << preset.file;
        EXPECT_EQ(config.GAMMA, 33) << preset.file;
        // Loading a preset changes the fields in memory; writing them to the main file is left to
        // the Save methods.
        EXPECT_EQ(ReadMain(), shipped) << preset.file;
    }
    EXPECT_EQ(config.ANISOTROPICO, 16);  // ultra high asks for the device's highest level
}

TEST_F(ConfigShippedFilesTest, MediumPresetMatchesTheShippedVideoSettings) {
    CopyShipped();
    const std::string shipped = ReadMain();
    C_Config config;
    config.Ini();
    // Puts the medium preset over the values just read. If one of its keys differed from the main
    // file, the saves below would write the difference and the comparison would fail.
    config.LoadVideoPreset(2);
    for (bool (C_Config::*save)() :
         {&C_Config::SaveVideoGeneralConfig, &C_Config::SaveVideoCameraConfig, &C_Config::SaveVideoCampaignConfig,
          &C_Config::SaveVideoEffectsConfig, &C_Config::SaveVideoEnvironmentConfig, &C_Config::SaveVideoModelsConfig,
          &C_Config::SaveVideoScreenConfig, &C_Config::SaveVideoTexturesConfig}) {
        EXPECT_TRUE((config.*save)());
    }
    EXPECT_EQ(ReadMain(), shipped);
}

// Reading no preset would set every video key to "missing"; the settings stay as they were.
TEST_F(ConfigShippedFilesTest, ALevelOrPresetFileThatIsNotThereKeepsTheVideoSettings) {
    CopyShipped();
    CaptureLog();
    // No preset belongs to 7 or 0, while 1 is the level of VideoHigh.ini, which is deleted below.
    // This covers both ways a load can fail.
    for (int32_t level : {7, 0, 1}) {
        // remove() just returns false when the file is already gone, so the second and third pass
        // are no error.
        std::filesystem::remove(dir.Path() / "VideoHigh.ini");
        C_Config config;
        config.Ini();
        // A copy taken after the read, to compare with once the load has failed.
        const C_Config before = config;
        config.LoadVideoPreset(level);
        EXPECT_EQ(config.CALIDAD_GRAFICA_GENERAL, before.CALIDAD_GRAFICA_GENERAL) << level;
        EXPECT_EQ(config.FAR_PLANE, before.FAR_PLANE) << level;
        EXPECT_EQ(config.MODEL_QUALITY, before.MODEL_QUALITY) << level;
        EXPECT_EQ(config.ANISOTROPICO, before.ANISOTROPICO) << level;
        EXPECT_EQ(config.RENDER_SHADOWMAPS, before.RENDER_SHADOWMAPS) << level;
        EXPECT_EQ(config.WIDESCREEN, before.WIDESCREEN) << level;
        EXPECT_EQ(config.RTS_RESX, before.RTS_RESX) << level;
    }
    // The log was captured once before the loop, so it holds the messages of all three passes.
    const std::string log = LogText();
    EXPECT_NE(log.find("There is no video preset 7"), std::string::npos) << log;
    EXPECT_NE(log.find("The video preset \"VideoHigh.ini\" cannot be read"), std::string::npos) << log;
}

TEST_F(ConfigShippedFilesTest, PresetsAreLookedUpBesideTheMainFile) {
    // CopyShipped is not used here: the folder gets one preset and no main file. The load can then
    // succeed only by taking the folder from the name set, and it must not create the main file
    // there.
    const std::filesystem::path folder = dir.Path() / "game";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kDataDir / "VideoHigh.ini", folder / "VideoHigh.ini");
    C_Config config;
    config.SetFileName((folder / C_Config::kFileName).string());
    config.LoadVideoPreset(1);
    EXPECT_EQ(config.FAR_PLANE, 4100.0f);
    EXPECT_FALSE(std::filesystem::exists(folder / C_Config::kFileName));
}

}  // namespace
