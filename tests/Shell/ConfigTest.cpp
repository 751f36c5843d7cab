/*
 * Checks how C_Config turns the text of a configuration file into settings and who hears of it.
 * The first tests hand raw text to the static key search and file loader; the later ones either
 * write a main file and read it whole with Ini(), or pass a text straight to the reader of one
 * group. One config object serves all rows of a table, so a row starts with what the row before
 * left behind unless the test sets the field first. The log, the video device, the music, the data
 * file manager and the mouse speed are shared by the process, so tests bring them to a known state
 * before a read and in places put them back afterwards.
 */
#include "Config/Config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Audio/MusicManager.h"
#include "Comun/DataFileManager.h"
#include "Config/FrameStepSetting.h"
#include "ConfigTestSupport.h"

using configtest::ConfigFixture;
using configtest::IntKey;

namespace {

// ---- Key search --------------------------------------------------------------------------

TEST(ConfigKeySearch, IntegerValuesFollowTheSearchRules) {
    // Because -1 stands for "missing", a stored -1 cannot be told from a key that is not there.
    // Numbers too large for 32 bits stop at INT32_MIN or INT32_MAX instead of wrapping round.
    struct Case {
        const char* text;
        const char* key;
        int32_t expected;
    };
    const Case cases[] = {
        {"VOLUMEN_SONIDO=50\nSONIDO=1\n", "SONIDO", 1},  // the key's own line wins over a longer key
        {"SONIDO=1\nVOLUMEN_SONIDO=50\n", "SONIDO", 1},
        {"VOLUMEN_SONIDO=50\n", "SONIDO", 50},  // without a line of its own, the first place it occurs
        {"GAMMA=\nRESX=7\n", "GAMMA", 7},  // digits are looked for across lines and keys
        {"GAMMA=-5\n", "GAMMA", -5},       // a minus sign directly before the digits makes it negative
        {"GAMMA=- 5\n", "GAMMA", 5},       // any other minus is skipped like any other character
        {"GAMMA=-x5\n", "GAMMA", 5},
        {"GAMMA=--5\n", "GAMMA", -5},
        {"GAMMA=5-3\n", "GAMMA", 5},
        {"GAMMA-5=3\n", "GAMMA", 3},  // a minus before the "=" is not part of the value
        {"GAMMA=-\nRESX=7\n", "GAMMA", 7},
        {"RESX=-99999999999\n", "RESX", INT32_MIN},
        {"RESX = 1024\n", "RESX", 1024},
        {"RESX=12 34\n", "RESX", 12},
        {"MODEL_QUALITY=3 \n", "MODEL_QUALITY", 3},
        {"RESX=0\n", "RESX", 0},
        {"#RESX=9\n", "RESX", 9},  // no line of its own: the first place it occurs
        {"RESX=99999999999\n", "RESX", INT32_MAX},
        {"RESX 1024\n", "RESX", -1},  // no "="
        {"RESX=\n", "RESX", -1},      // no digit after it
        {"RESX=abc", "RESX", -1},
        {"RESY=768\n", "RESX", -1},  // missing
        {"RESX", "RESX", -1},        // no room for anything after the key
        {"", "RESX", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(IntKey(c.text, c.key), c.expected) << c.text;
}

TEST(ConfigKeySearch, NullOrEmptyArgumentsReadAsMissing) {
    EXPECT_EQ(C_Config::GetIntKey(nullptr, "RESX", 10), -1);
    EXPECT_EQ(C_Config::GetIntKey("RESX=5", nullptr, 6), -1);
    EXPECT_EQ(C_Config::GetIntKey("RESX=5", "", 6), -1);
    // The text put in beforehand shows that none of the three failing calls writes to the
    // destination. The last one fails because a size of 0 leaves no room even for the terminator.
    char out[8] = "keep";
    EXPECT_FALSE(C_Config::GetStringKey(nullptr, "IP_HOST", out, sizeof out));
    EXPECT_FALSE(C_Config::GetStringKey("IP_HOST=\"a\"", nullptr, out, sizeof out));
    EXPECT_FALSE(C_Config::GetStringKey("IP_HOST=\"a\"", "IP_HOST", out, 0));
    EXPECT_STREQ(out, "keep");
}

TEST(ConfigKeySearch, SizeBoundsTheSearchAndZeroMeansUpToTheTerminator) {
    // Two keys with a zero byte between them. sizeof also counts the terminator the compiler adds,
    // hence the - 1: 6 + 1 + 6 gives a size of 13.
    const char text[] = "RESX=5\0RESY=6";
    const size_t size = sizeof text - 1;
    // The digit is at index 5, so a size of 6 just includes it and a size of 5 in the next check
    // cuts it off.
    EXPECT_EQ(C_Config::GetIntKey(text, "RESX", 6), 5);
    EXPECT_EQ(C_Config::GetIntKey(text, "RESX", 5), -1);  // the digit lies beyond the size
    // With an explicit size the search passes over the zero byte at index 6 and finds the second
    // key; with size 0 it ends there, and RESY reads as missing.
    EXPECT_EQ(C_Config::GetIntKey(text, "RESY", size), 6);
    EXPECT_EQ(C_Config::GetIntKey(text, "RESY", 0), -1);
}

TEST(ConfigKeySearch, TextValuesAreCopiedBoundedAndTerminated) {
    // A value that is too long is cut and still counts as found: with a size of 8, "0123456789"
    // becomes the 7 characters "0123456" and a terminator. When nothing is found the destination
    // keeps "prev". The value may stand on a later line than its key, but it needs both quotes.
    struct Case {
        const char* text;
        size_t destinationSize;
        bool found;
        const char* expected;  // destination afterwards
    };
    const Case cases[] = {
        {"IP_HOST=\"10.0.0.1\"\n", 32, true, "10.0.0.1"},
        {"IP_HOST=\n\"host\"", 32, true, "host"},
        {"IP_HOST=\"\"\n", 32, true, ""},
        {"IP_HOST=\"0123456789\"\n", 8, true, "0123456"},
        {"IP_HOST=\"0123456\"\n", 8, true, "0123456"},
        {"IP_HOST=\"unterminated\n", 32, false, "prev"},
        {"IP_HOST=bare\n", 32, false, "prev"},
        {"IP_HOST \"x\"\n", 32, false, "prev"},
        {"PORT_HOST=1\n", 32, false, "prev"},
    };
    for (const Case& c : cases) {
        char destination[32];
        // Fills the buffer with a marker before "prev" goes in, so that a stray write shows up at
        // the byte checked at the end of the loop.
        std::memset(destination, 'X', sizeof destination);
        std::strcpy(destination, "prev");
        EXPECT_EQ(C_Config::GetStringKey(c.text, "IP_HOST", destination, c.destinationSize), c.found) << c.text;
        EXPECT_STREQ(destination, c.expected) << c.text;
        // Nothing is written past the destination size.
        EXPECT_EQ(destination[c.destinationSize == 32 ? 31 : c.destinationSize], 'X') << c.text;
    }
}

TEST(ConfigKeySearch, CargaIniReadsTheWholeFileWithATerminator) {
    testsupport::ScopedTempDir dir;
    // The length is given because a string built from the bare literal would end at the embedded
    // zero. The 15 bytes are the 14 written ones and the literal's own terminator.
    const std::string bytes("A=1\r\nB=\"x\"\0C=3", 15);
    testsupport::WriteFile(dir.Path() / "f.ini", bytes);
    size_t size = 99;
    char* text = C_Config::Carga_INI((dir.Path() / "f.ini").c_str(), &size);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(size, bytes.size());
    EXPECT_EQ(std::string(text, size), bytes);
    // One byte more than the size is set to zero, so the text can also be searched with a size of
    // 0.
    EXPECT_EQ(text[size], '\0');
    EXPECT_EQ(C_Config::GetIntKey(text, "C", size), 3);
    // The buffer belongs to the caller and has to be released with std::free, not delete.
    std::free(text);

    testsupport::WriteFile(dir.Path() / "empty.ini", "");
    text = C_Config::Carga_INI((dir.Path() / "empty.ini").c_str(), &size);
    // An empty file gives a buffer and size 0, a missing file gives null and size 0, so callers
    // must look at the pointer to tell them apart.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(size, 0u);
    std::free(text);

    EXPECT_EQ(C_Config::Carga_INI((dir.Path() / "missing.ini").c_str(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    // The size pointer may be left out, and a null name counts as a file that cannot be read.
    EXPECT_EQ(C_Config::Carga_INI(nullptr), nullptr);
}

// ---- Reading -----------------------------------------------------------------------------

class ConfigReadTest : public ::testing::Test, public ConfigFixture {
protected:
    // Replaces the main file and reads it into the same config object. Ini() also returns true for
    // a missing or damaged file, so its result says nothing about the content; the tests have to
    // look at the fields.
    void Load(const std::string& text) {
        WriteMain(text);
        EXPECT_TRUE(config.Ini());
    }
    // As a member it is constructed after the ConfigFixture base, so whatever the base's
    // constructor sets up is already in place.
    C_Config config;
};

// 1 and 5000 are the lowest and the highest multisample level the device offers; they read as
// they stand, for the screen settings to resolve.
TEST_F(ConfigReadTest, TheMultisampleEndsReadAsTheyStand) {
    for (const int32_t value : {0, 1, 4, 16, 5000}) {
        Load("MULTISAMPLE=" + std::to_string(value) + "\n");
        EXPECT_EQ(config.MULTISAMPLE, value);
    }
    // One above the top falls back to 0 and is not cut to 5000. The field still held 5000 from the
    // last pass, so the 0 must come from this read.
    Load("MULTISAMPLE=5001\n");
    EXPECT_EQ(config.MULTISAMPLE, 0);
}

TEST_F(ConfigReadTest, EachConversionGivesItsValueAndItsMissingKeyResult) {
    // The four numbers are the results for the values 0, 1 and 7 and for no key at all. They are
    // doubles so that one table can hold bool, integer and float fields; code merely labels a
    // failure.
    struct Case {
        const char* code;
        const char* key;
        std::function<double(const C_Config&)> field;
        double zero, one, seven, missing;
    };
    // The rows differ in what 7 and a missing key (-1) turn into. FOG_OF_WAR is on for both,
    // PRUEBAS is on for 7 and off when missing, and SPECTATOR_MODE is off for both.
    // VOLUMEN_GENERAL is a percentage: 7 gives 0.07, and a missing key -0.01.
    const Case cases[] = {
        {"I", "BANDO", [](const C_Config& c) { return c.BANDO; }, 0, 1, 7, -1},
        {"I2", "ACTIVE_AI", [](const C_Config& c) { return c.ACTIVE_AI; }, 0, 1, 7, 2},
        // 7 is outside the interface modes 0..2: the default, 2, with a warning.
        {"I2", "INTERFACE_MODE", [](const C_Config& c) { return c.INTERFACE_MODE; }, 0, 1, 2, 2},
        {"N", "FOG_OF_WAR", [](const C_Config& c) { return c.FOG_OF_WAR; }, 0, 1, 1, 1},
        {"E", "SPECTATOR_MODE", [](const C_Config& c) { return c.SPECTATOR_MODE; }, 0, 1, 0, 0},
        {"P", "PRUEBAS", [](const C_Config& c) { return c.PRUEBAS; }, 0, 1, 1, 0},
        {"F", "FAR_PLANE", [](const C_Config& c) { return c.FAR_PLANE; }, 0, 1, 7, -1},
        {"V", "VOLUMEN_GENERAL", [](const C_Config& c) { return c.VOLUMEN_GENERAL; }, 0, 0.01, 0.07, -0.01},
    };
    for (const Case& c : cases) {
        const double expected[] = {c.zero, c.one, c.seven, c.missing};
        // The last entry is empty, so that file holds just the loose-file key and the key under
        // test is missing.
        const std::string lines[] = {std::string(c.key) + "=0\n", std::string(c.key) + "=1\n",
                                     std::string(c.key) + "=7\n", ""};
        for (int i = 0; i < 4; ++i) {
            // The test switch survives only with loose-file loading on.
            Load("FIRST_LOAD_SINGLE_FILE=1\n" + lines[i]);
            // The comparison needs a tolerance because 0.07 stored in a float is not exactly the
            // double 0.07.
            EXPECT_NEAR(c.field(config), expected[i], 1e-6) << c.code << " " << c.key << " case " << i;
        }
    }
}

// The frame step of replays: off when missing or not above 0, at most a second a frame turn.
TEST_F(ConfigReadTest, TheFixedFrameStepIsReadWithinItsBounds) {
    // A value outside the bounds is moved to the nearest one: -20 gives 0 and 5000 gives 1000.
    struct Case {
        const char* line;
        std::int32_t step;
    };
    const Case cases[] = {{"", 0}, {"FIXED_FRAME_MS=0\n", 0}, {"FIXED_FRAME_MS=-20\n", 0},
                          {"FIXED_FRAME_MS=20\n", 20}, {"FIXED_FRAME_MS=1000\n", 1000}, {"FIXED_FRAME_MS=5000\n", 1000}};
    for (const Case& c : cases) {
        Load(c.line);
        EXPECT_EQ(GetFixedFrameMsSetting(), c.step) << c.line;
    }
    // The step is not a member of config, so it would outlive this test; 0 switches it off for
    // those that follow.
    SetFixedFrameMsSetting(0);
}

TEST_F(ConfigReadTest, AKeysOwnLineWinsOverALongerKeyEarlierInTheFile) {
    // A plain text search would hit the SONIDO inside VOLUMEN_SONIDO first and read the 0 as
    // "off".
    Load("VOLUMEN_SONIDO=0\nSONIDO=1\n");
    EXPECT_TRUE(config.SONIDO);
    Load("SONIDO=1\nVOLUMEN_SONIDO=0\n");
    EXPECT_TRUE(config.SONIDO);
}

TEST_F(ConfigReadTest, TextKeysAreClearedAndCutToTheirFields) {
    CaptureLog();
    // Longer than the largest of the four fields, so each of them has to cut it. One character is
    // kept for the terminator: the longest text in a field of 512 is 511.
    const std::string longText(600, 'a');
    // The log level has to be in the text, since a file without it sets the threshold to
    // LOG_LEVEL_NONE, and the log line expected after the second read would not be written.
    Load("LOG_LEVEL=\"NORMAL_LOG_LEVEL\"\nIP_HOST=\"" + longText + "\"\nPLAYER_NAME=\"" + longText +
         "\"\nGAME_NAME=\"" + longText + "\"\nCAM_SEQ_FILE=\"" + longText + "\"\nUSE_CAM_SEQUENCE=1\n");
    EXPECT_EQ(std::string(config.IP_HOST), std::string(31, 'a'));
    EXPECT_EQ(std::string(config.PLAYER_NAME), std::string(19, 'a'));
    EXPECT_EQ(std::string(config.GAME_NAME), std::string(21, 'a'));
    EXPECT_EQ(std::string(config.CAM_SEQ_FILE), std::string(511, 'a'));
    EXPECT_EQ(config.USE_CAM_SEQUENCE, 1);

    // Missing: the network names are cleared, the camera sequence file keeps its text and the
    // sequence is switched off with a log line.
    Load("LOG_LEVEL=\"NORMAL_LOG_LEVEL\"\nUSE_CAM_SEQUENCE=1\n");
    EXPECT_STREQ(config.IP_HOST, "");
    EXPECT_STREQ(config.PLAYER_NAME, "");
    EXPECT_STREQ(config.GAME_NAME, "");
    EXPECT_EQ(std::string(config.CAM_SEQ_FILE), std::string(511, 'a'));
    // The file asked for the sequence, but without a file name in the same read it is turned off,
    // even though the field still holds the earlier name.
    EXPECT_EQ(config.USE_CAM_SEQUENCE, 0);
    EXPECT_NE(LogText().find(" : C_Config::Ini : Camera Sequence File not specified in ini config file -> "
                             "not useing cam sequence\n"),
              std::string::npos);
}

TEST_F(ConfigReadTest, LogLevelSetsTheThresholdAndUserWindowLoggingTheBoxes) {
    // Level names are compared with their case: "normal_log_level" is not known, gives one warning
    // and leaves the threshold at normal. A file without the key sets the threshold to
    // LOG_LEVEL_NONE and turns the boxes on, and a window value of 3 counts as on just as 1 does.
    struct Case {
        const char* text;
        int threshold;
        bool boxes;
        int warnings;  // lines logged at level 10
    };
    const Case cases[] = {
        {"", LOG_LEVEL_NONE, true, 0},
        {"LOG_LEVEL=\"\"\nUSER_WINDOW_LOGGING=0", LOG_LEVEL_NORMAL, false, 0},
        {"LOG_LEVEL=\"NONE_LOG_LEVEL\"\nUSER_WINDOW_LOGGING=1", LOG_LEVEL_NONE, true, 0},
        {"LOG_LEVEL=\"ERROR_LOG_LEVEL\"\nUSER_WINDOW_LOGGING=3", LOG_LEVEL_ERROR, true, 0},
        {"LOG_LEVEL=\"WARNING_LOG_LEVEL\"\nUSER_WINDOW_LOGGING=0", LOG_LEVEL_WARNING, false, 0},
        {"LOG_LEVEL=\"NORMAL_LOG_LEVEL\"\nUSER_WINDOW_LOGGING=0", LOG_LEVEL_NORMAL, false, 0},
        {"LOG_LEVEL=\"normal_log_level\"\nUSER_WINDOW_LOGGING=0", LOG_LEVEL_NORMAL, false, 1},
        // cut to 31 characters (one warning), then not a level name (another)
        {"LOG_LEVEL=\"NORMAL_LOG_LEVEL_AND_A_BIT_MORE_TEXT\"\nUSER_WINDOW_LOGGING=0", LOG_LEVEL_NORMAL, false, 2},
    };
    C_Log* log = C_Log::GetInstancePtr();
    for (const Case& c : cases) {
        CaptureLog();
        // Starts from the opposite of what the row expects, so the value checked below must have
        // been set by the call.
        log->SetMessageBoxes(!c.boxes);
        // The counter runs on through the whole process, so a row compares the growth from here
        // and not the total.
        const int warnings = log->GetWarningCount();
        config.SetLogLevel(c.text);
        EXPECT_EQ(log->GetThreshold(), c.threshold) << c.text;
        EXPECT_EQ(log->MessageBoxesOn(), c.boxes) << c.text;
        const bool logged =
            LogText().find(" : C_Config::SetLogLevel : Bad log level in .ini file\n") != std::string::npos;
        EXPECT_EQ(logged, c.warnings > 0) << c.text;
        EXPECT_EQ(log->GetWarningCount(), warnings + c.warnings) << c.text;
    }
}

TEST_F(ConfigReadTest, WaterQualityDecidesReflectionsAndRefractions) {
    struct Case {
        const char* text;
        bool reflections, refractions;
    };
    // Start from a pair no quality gives, so "unchanged" shows.
    const Case cases[] = {
        {"RENDER_WATER_QUALITY=1", true, true},  {"RENDER_WATER_QUALITY=2", true, true},
        {"RENDER_WATER_QUALITY=3", true, false}, {"RENDER_WATER_QUALITY=4", false, false},
        {"RENDER_WATER_QUALITY=0", false, true}, {"RENDER_WATER_QUALITY=5", false, true},
        {"", false, true},
    };
    for (const Case& c : cases) {
        // Has to be set again for each row: qualities 0 and 5 and a missing key leave the pair
        // alone, so the row would otherwise show what an earlier one left.
        config.waterReflections = false;
        config.waterRefractions = true;
        // The reader of a group takes the text itself, so no file is written for these rows.
        config.IniVideoEnvironmentConfig(c.text);
        EXPECT_EQ(config.waterReflections, c.reflections) << c.text;
        EXPECT_EQ(config.waterRefractions, c.refractions) << c.text;
    }
}

TEST_F(ConfigReadTest, TreeLevelDecidesTheTwoTreeSwitches) {
    // Level 1 turns both switches on, 2 only the first, and 0 and 3 turn both off. Level 4 and a
    // missing key change nothing, which is why those rows expect the starting pair of false and
    // true.
    struct Case {
        const char* text;
        bool a, b;
    };
    const Case cases[] = {
        {"RENDER_TREES=0", false, false}, {"RENDER_TREES=1", true, true}, {"RENDER_TREES=2", true, false},
        {"RENDER_TREES=3", false, false}, {"RENDER_TREES=4", false, true}, {"", false, true},
    };
    for (const Case& c : cases) {
        config.treesSwitchA = false;
        config.treesSwitchB = true;
        config.IniVideoEnvironmentConfig(c.text);
        EXPECT_EQ(config.treesSwitchA, c.a) << c.text;
        EXPECT_EQ(config.treesSwitchB, c.b) << c.text;
    }
}

TEST_F(ConfigReadTest, ScreenSizesAreTakenOnlyAboveZero) {
    // A size no text below contains, so a field that still holds it was left alone. That has to
    // happen both for RTS_RESX, given as 0, and for MAN_RESY, which is missing.
    config.RTS_RESX = config.RTS_RESY = config.MAN_RESX = config.MAN_RESY = 1111;
    config.IniVideoScreenConfig("RTS_RESX=0\nRTS_RESY=600\nMAN_RESX=1280\n");
    EXPECT_EQ(config.RTS_RESX, 1111);
    EXPECT_EQ(config.RTS_RESY, 600);
    EXPECT_EQ(config.MAN_RESX, 1280);
    EXPECT_EQ(config.MAN_RESY, 1111);
}

TEST_F(ConfigReadTest, NumberOfUnitsMapsZeroToThreeAndKeepsTheFactorOtherwise) {
    struct Case {
        const char* text;
        float factor;
    };
    // The setting is an index: 0 stands for half the units, while 1, 2 and 3 are the factor
    // itself. For 7 and for a missing key the 0.75 set before the read remains, a factor that no
    // index gives.
    const Case cases[] = {{"NUMBER_OF_UNITS=0", 0.5f}, {"NUMBER_OF_UNITS=1", 1.0f}, {"NUMBER_OF_UNITS=2", 2.0f},
                          {"NUMBER_OF_UNITS=3", 3.0f}, {"NUMBER_OF_UNITS=7", 0.75f}, {"", 0.75f}};
    for (const Case& c : cases) {
        config.NUMBER_OF_UNITS = 0.75f;
        config.IniGameBattleConfig(c.text);
        EXPECT_EQ(config.NUMBER_OF_UNITS, c.factor) << c.text;
    }
}

TEST_F(ConfigReadTest, AnisotropyHighestAndLowestComeFromTheDevicesEvenLevels) {
    // deviceCount counts the levels from 0 up, so the highest one is deviceCount - 1. A setting of
    // 5000 asks for the highest even level: 17 gives 16 and 16 gives 14. A setting of 1 asks for
    // the lowest even level above 0, which is 2. Other values, such as 8, pass through unchanged.
    struct Case {
        int deviceCount;
        const char* text;
        int32_t expected;
    };
    const Case cases[] = {
        {17, "ANISOTROPICO=5000", 16}, {17, "ANISOTROPICO=1", 2}, {16, "ANISOTROPICO=5000", 14},
        {3, "ANISOTROPICO=5000", 2},   {3, "ANISOTROPICO=1", 2},  {17, "ANISOTROPICO=8", 8},
        {17, "ANISOTROPICO=0", 0},     {17, "", -1},
        // Without an even level above 0 there is no anisotropic filtering.
        {2, "ANISOTROPICO=5000", 0},   {1, "ANISOTROPICO=1", 0},  {0, "ANISOTROPICO=1", 0},
    };
    for (const Case& c : cases) {
        // GetInstancePtr() also makes sure that there is a device to hear the read; without one,
        // 5000 would stay in the field.
        C_Video::GetInstancePtr()->SetMaxAnisotropyForTesting(c.deviceCount);
        config.IniVideoTexturesConfig(c.text);
        EXPECT_EQ(config.ANISOTROPICO, c.expected) << c.deviceCount << " " << c.text;
    }
}

TEST_F(ConfigReadTest, AdapterIsReadOnlyInFullScreen) {
    // In a window the adapter is set to 0, whatever the file asks for.
    Load("FULL_SCREEN=0\nADAPTER=3\n");
    EXPECT_EQ(config.ADAPTER, 0);
    Load("FULL_SCREEN=1\nADAPTER=3\n");
    EXPECT_EQ(config.ADAPTER, 3);
    Load("ADAPTER=2\n");  // a missing switch counts as on
    EXPECT_TRUE(config.FULL_SCREEN);
    EXPECT_EQ(config.ADAPTER, 2);
}

TEST_F(ConfigReadTest, LooseFileLoadingGoesToTheDataFilesAndGatesTheTestSwitch) {
    struct Case {
        const char* text;
        bool singleFile, pruebas;
    };
    // PRUEBAS=1 takes effect only while loose-file loading is on, and a missing
    // FIRST_LOAD_SINGLE_FILE counts as on. The manager's flag has the same sense as the setting: 1
    // in the file makes GetLooseFilesOnly() true.
    const Case cases[] = {
        {"PRUEBAS=1\nFIRST_LOAD_SINGLE_FILE=0\n", false, false},
        {"PRUEBAS=1\nFIRST_LOAD_SINGLE_FILE=1\n", true, true},
        {"PRUEBAS=1\n", true, true},
        {"PRUEBAS=0\nFIRST_LOAD_SINGLE_FILE=1\n", true, false},
    };
    for (const Case& c : cases) {
        // The manager is shared by the process, so it starts from the opposite value; a read that
        // failed to pass the setting on would be noticed.
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(!c.singleFile);
        Load(c.text);
        EXPECT_EQ(CDataFileManager::GetInstancePtr()->GetLooseFilesOnly(), c.singleFile) << c.text;
        EXPECT_EQ(config.PRUEBAS, c.pruebas) << c.text;
    }
}

TEST_F(ConfigReadTest, ReadingClearsTheSetUpStateAndSetsTheFixedValues) {
    // Every field set here gets a value different from the one expected after the read, so a field
    // that the read skips makes the test fail.
    config.savedGameName = "save";
    config.lobbyText = "lobby";
    config.menuTextA = "menu";
    config.menuBackgroundName = "background";
    config.battleSetupFlag = true;
    config.battleSetupSource = 1;
    config.countdown = 5;
    config.fixedSwitch1 = true;
    config.fixedSwitch7 = false;
    config.fixedFactor = 4.0f;
    config.forcedLightRain = config.forcedLightSnow = true;
    Load("RESX=800\n");
    // Shows that the file really was found and read, which matters because the set-up state is
    // cleared only then.
    EXPECT_EQ(config.RESX, 800);
    EXPECT_TRUE(config.savedGameName.empty() && config.lobbyText.empty() && config.menuTextA.empty() &&
                config.menuBackgroundName.empty());
    EXPECT_FALSE(config.battleSetupFlag);
    EXPECT_EQ(config.battleSetupSource, 0);
    EXPECT_EQ(config.countdown, 120);
    EXPECT_FALSE(config.fixedSwitch1);
    EXPECT_TRUE(config.fixedSwitch7);
    EXPECT_EQ(config.fixedFactor, 1.0f);
    EXPECT_FALSE(config.forcedLightRain || config.forcedLightSnow);
}

TEST_F(ConfigReadTest, ShaderFeatureMaskHasABitPerFeatureSwitchedOff) {
    struct Case {
        const char* text;
        int32_t mask;
    };
    // A set bit means "off": normal mapping is bit 0 (1) and specular mapping bit 1 (2), so with
    // both off the mask is 1 + 2 = 3.
    const Case cases[] = {{"ENABLE_NORMAL_MAPPING=1\nSPECULAR_MAPPING=1\n", 0},
                          {"ENABLE_NORMAL_MAPPING=0\nSPECULAR_MAPPING=1\n", 1},
                          {"ENABLE_NORMAL_MAPPING=1\nSPECULAR_MAPPING=0\n", 2},
                          {"ENABLE_NORMAL_MAPPING=0\nSPECULAR_MAPPING=0\n", 3}};
    for (const Case& c : cases) {
        Load(c.text);
        EXPECT_EQ(config.shaderFeatureMask, c.mask) << c.text;
    }
}

TEST_F(ConfigReadTest, MissingFileKeepsTheFieldsButStillSetsTheFixedValues) {
    // No file is written in this test. The values put in first fall into two kinds: the settings
    // and the set-up state must survive the read, the fixed values must be replaced.
    config.RESX = 555;
    config.savedGameName = "save";
    config.battleSetupFlag = true;
    config.fixedSwitch2 = false;
    config.fixedFactor = 3.0f;
    config.forcedLightSnow = true;
    config.ENABLE_NORMAL_MAPPING = false;
    config.SPECULAR_MAPPING = true;
    EXPECT_TRUE(config.Ini());
    EXPECT_EQ(config.RESX, 555);
    EXPECT_EQ(config.savedGameName, "save");
    EXPECT_TRUE(config.battleSetupFlag);
    EXPECT_TRUE(config.fixedSwitch2);
    EXPECT_EQ(config.fixedFactor, 1.0f);
    EXPECT_FALSE(config.forcedLightSnow);
    // The mask is worked out from the fields as they stand, even without a file: normal mapping
    // off adds 1, specular mapping on adds nothing.
    EXPECT_EQ(config.shaderFeatureMask, 1);
}

// A file that is there but cannot serve is told apart from a missing one (a first run); its keys
// are read all the same.
TEST_F(ConfigReadTest, AFileThatCannotServeSaysWhy) {
    struct Case {
        // A std::string and not a char pointer, because one of the contents has a zero byte in it.
        std::string content;
        const char* problem;
    };
    const Case cases[] = {
        {"GAMMA=3\n", ""},
        {"LOG_LEVEL=\"NORMAL_LOG_LEVEL\"\n", ""},  // a text key is a setting as well
        {"\tRESX=800\r\n\f\v", ""},
        {"", "the file is empty"},
        {"no settings here\n", "none of the settings is in it"},
        {"RESX=\n", "none of the settings is in it"},
        {std::string("RESX=800\n\0", 10),
         "byte 0x00 at offset 9 is not text: the file is damaged or not a configuration file"},
        {"RESX=800\n\x1b[0m", "byte 0x1B at offset 9 is not text: the file is damaged or not a configuration file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        WriteMain(c.content);
        EXPECT_TRUE(config.Ini());
        // The reason is available only from GetFileProblem(), since Ini() returns true in every
        // one of these cases.
        EXPECT_EQ(config.GetFileProblem(), c.problem);
    }
    EXPECT_EQ(config.RESX, 800);  // read from the damaged text all the same

    std::filesystem::remove(MainFile());
    EXPECT_TRUE(config.Ini());
    // The last row left a problem behind, so the empty text also shows that each read starts with
    // a fresh answer.
    EXPECT_EQ(config.GetFileProblem(), "");  // missing: a first run

    // A folder under the file's name exists but cannot be read as a file. It can be created only
    // because the file was removed above.
    std::filesystem::create_directory(MainFile());
    EXPECT_TRUE(config.Ini());
    // rfind() from position 0 tests for a beginning. The part in brackets is not compared, as it
    // can differ from system to system.
    EXPECT_EQ(config.GetFileProblem().rfind("the file cannot be read (", 0), 0u) << config.GetFileProblem();
}

TEST_F(ConfigReadTest, EffectiveVolumesScaleByTheGeneralVolumeAndReachTheMusic) {
    // Has to exist before the read, because the manager takes its volume from the notice that the
    // read sends out.
    CMusicManager::GetInstancePtr();  // the music hears every later read of the audio settings
    config.IniAudio("SONIDO=1\nMUSICA=0\nLOCUCIONES=1\nVOLUMEN_GENERAL=50\nVOLUMEN_SONIDO=80\nVOLUMEN_MUSICA=40\n"
                    "VOLUMEN_LOCUCIONES=100\n");
    EXPECT_FALSE(config.MUSICA);
    // Both percentages are multiplied: sound 0.5 * 0.8 = 0.4, music 0.5 * 0.4 = 0.2, voices 0.5 *
    // 1.0 = 0.5. The music volume is worked out even though MUSICA is off, so the switch has to be
    // looked at separately.
    EXPECT_FLOAT_EQ(config.effectiveSoundVolume, 0.4f);
    EXPECT_FLOAT_EQ(config.effectiveMusicVolume, 0.2f);
    EXPECT_FLOAT_EQ(config.effectiveVoiceVolume, 0.5f);
    EXPECT_FLOAT_EQ(CMusicManager::GetInstancePtr()->GetVolume(), 0.2f);
}

TEST_F(ConfigReadTest, MouseSpeedIsSavedThenSetAndRestoredAtTheEnd) {
    // Gives the system a known speed that differs from the 15 in the text, so saving, setting and
    // restoring can be told apart.
    configtest::SetMouseSpeed(7);
    config.IniControlMouseConfig("SWITCH_MOUSE_BUTTONS=1\nMOUSE_SENSITIVITY=15\n");
    EXPECT_TRUE(config.SWITCH_MOUSE_BUTTONS);
    // The old speed has to be fetched before the new one is set; in the other order 15 would be
    // saved and the restore would do nothing.
    EXPECT_EQ(config.savedMouseSpeed, 7);
    EXPECT_EQ(configtest::MouseSpeed(), 15);
    config.RestoreMouseSpeed();
    EXPECT_EQ(configtest::MouseSpeed(), 7);

    // A missing sensitivity asks for -1, which the system refuses.
    config.IniControlMouseConfig("");
    // The field keeps the refused value, so it does not always tell the speed in force.
    EXPECT_EQ(config.MOUSE_SENSITIVITY, -1);
    EXPECT_EQ(configtest::MouseSpeed(), 7);
}

TEST(GameConfigLayout, SerializedMembersInTheirStoredOrder) {
    GameConfig record;
    std::string signature;
    // Writes one letter per member visited, chosen by the member's type. It holds a reference to
    // the string, so the letters arrive even though the visitor itself is passed as a temporary.
    struct Visitor {
        std::string& out;
        void operator()(const int32_t&) { out += 'i'; }
        void operator()(const bool&) { out += 'b'; }
        void operator()(const float&) { out += 'f'; }
        void operator()(const std::vector<int32_t>&) { out += 'L'; }
    };
    GameConfig::VisitSerializedMembers(static_cast<const GameConfig&>(record), Visitor{signature});
    // side, first list, spectator, rigour, seven campaign rules, fast movement, second list, map,
    // lighting, six battle rules, units factor, four automation switches
    EXPECT_EQ(signature, "iLbibbbbbbbiLiibbbbbbfbbbb");
}

}  // namespace

// The configuration calls no layer above it: the owners above register and hear each finished
// read once, with the groups it read.
TEST_F(ConfigReadTest, ListenersHearEachFinishedReadOnceWithItsGroups) {
    std::vector<uint32_t> heard;
    // The listener is registered with the class and not with one object, so it is told which
    // configuration was read; here that must be the fixture's own object and not a copy.
    const int id = C_Config::AddListener([&](C_Config& read, uint32_t groups) {
        EXPECT_EQ(&read, &config);
        heard.push_back(groups);
    });
    config.IniAudio("VOLUMEN_MUSICA=40\n");
    // Level 3 reads VideoLow.ini from the folder of the main file, so the preset has to be there
    // before the load.
    testsupport::WriteFile(dir.Path() / "VideoLow.ini", "TEXTURE_QUALITY=3\n");
    config.LoadVideoPreset(3);
    Load("GAMMA=3\n");
    // Must happen before the test ends, as the listener refers to the local vector and the
    // fixture. The read after it checks that nothing more is heard, so the count stays at 3.
    C_Config::RemoveListener(id);
    config.IniAudio("VOLUMEN_MUSICA=40\n");
    // Fatal, because the checks below index the first three entries.
    ASSERT_EQ(heard.size(), 3u);
    // The read of a single group reports exactly that bit. A preset or a whole file reports
    // several groups joined in one call, so for those the bits are tested one by one.
    EXPECT_EQ(heard[0], static_cast<uint32_t>(C_Config::GROUP_AUDIO));
    EXPECT_TRUE(heard[1] & C_Config::GROUP_VIDEO_TEXTURES);
    EXPECT_FALSE(heard[1] & (C_Config::GROUP_AUDIO | C_Config::GROUP_GENERAL));
    EXPECT_TRUE(heard[2] & C_Config::GROUP_GENERAL);
    EXPECT_TRUE(heard[2] & C_Config::GROUP_AUDIO);
}

TEST_F(ConfigReadTest, AnisotropyNamesALevelOnlyWhenTheDeviceHearsTheRead) {
    // With the device gone nobody turns the special value 5000 into a level, so config keeps it as
    // it was read.
    C_Video::Release();
    config.IniVideoTexturesConfig("ANISOTROPICO=5000\n");
    EXPECT_EQ(config.ANISOTROPICO, 5000);
    // A device made later resolves the process's configuration when it starts.
    C_Config* global = C_Config::GetInstancePtr();
    const int32_t before = global->ANISOTROPICO;
    // Has to be set before the device is made, since the device resolves the value as it starts: 1
    // asks for the lowest level and becomes 2. This is the process's own configuration, not the
    // fixture's config.
    global->ANISOTROPICO = 1;
    C_Video::GetInstancePtr();
    EXPECT_EQ(global->ANISOTROPICO, 2);
    // The process-wide object outlives the test, so its old value is put back.
    global->ANISOTROPICO = before;
}
