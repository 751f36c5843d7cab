/*
 * Checks how integer settings are written into an existing configuration file: which bytes change,
 * which stay, and whether the result reads back. The first tests go through the Write helper,
 * which opens an update on the main file of the temporary folder and calls SetIntKey for a list of
 * pairs; they then compare the whole text of the file. The later ones set fields of a C_Config and
 * call its group writers, driven by one table of cases that also generates the file before and the
 * file expected after. A write needs the key's line to exist already, so a test that expects one
 * puts the file there first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ConfigTestSupport.h"
#include "Config/Config.h"

using configtest::ConfigFixture;
using configtest::IntKey;

namespace {

class ConfigWriteTest : public ::testing::Test, public ConfigFixture {
protected:
    // Opens the main file, writes the values in order and closes it again.
    std::vector<int> Write(std::initializer_list<std::pair<const char*, int32_t>> values) {
        // Nothing closes the update explicitly: it ends when this local goes out of scope, so
        // callers look at the file only after Write has returned.
        T_IniUpdate update;
        // EXPECT, because an ASSERT cannot be used in a function that returns a value. If the open
        // fails, the loop still runs and collects the failure codes.
        EXPECT_TRUE(C_Config::OpenForUpdate(MainFile().c_str(), update));
        std::vector<int> results;
        // One result per pair, in the order given: 0 when the value was written, -1 when the key
        // has no usable line.
        for (const auto& [key, value] : values) results.push_back(C_Config::SetIntKey(update, key, value));
        return results;
    }
    // For tests that need just one object. The tests over all groups create their own, so that no
    // field set for one group carries over to the next.
    C_Config config;
};

TEST_F(ConfigWriteTest, AValueThatFitsIsWrittenOverBlanksInPlace) {
    WriteMain("LEVEL_OF_DETAIL=60\r\nMODEL_QUALITY=12\r\nGAMMA=25\r\n");
    EXPECT_EQ(Write({{"MODEL_QUALITY", 3}}), std::vector<int>{0});
    // The old value has two characters and the new one has one, so "12" becomes "3" and a blank.
    // The file keeps its length and the GAMMA line does not move.
    EXPECT_EQ(ReadMain(), "LEVEL_OF_DETAIL=60\r\nMODEL_QUALITY=3 \r\nGAMMA=25\r\n");
    EXPECT_EQ(IntKey(ReadMain(), "MODEL_QUALITY"), 3);

    // A negative value keeps its sign in the file and reads back negative.
    EXPECT_EQ(Write({{"GAMMA", -5}}), std::vector<int>{0});
    // "-5" is exactly as wide as "25", sign included, so no blank is left behind.
    EXPECT_EQ(ReadMain(), "LEVEL_OF_DETAIL=60\r\nMODEL_QUALITY=3 \r\nGAMMA=-5\r\n");
    EXPECT_EQ(IntKey(ReadMain(), "GAMMA"), -5);
}

// Every value a writer can write reads back equal, whatever stood in the file before it; the
// sign belongs to the value, so it is blanked with the digits it stood before.
TEST_F(ConfigWriteTest, EveryWrittenValueReadsBackEqual) {
    // The old values cover a plain number, a negative one, one with a trailing blank, the widest
    // possible one at eleven characters with a line after it, and a minus separated from its
    // digit.
    const char* const before[] = {"GAMMA=25\n", "GAMMA=-5\n", "GAMMA=0 \n", "GAMMA=-2147483648\nX=1\n",
                                  "GAMMA=- 7\n"};
    // INT32_MIN has no positive counterpart in 32 bits, so code that negates a value before
    // printing its digits would fail on it; INT32_MIN + 1 is the nearest value that can be
    // negated.
    const int32_t values[] = {0, 1, -1, 5, -5, 25, -25, 100, -100, 123456, -123456, INT32_MAX, INT32_MIN,
                              INT32_MIN + 1};
    for (const char* old : before) {
        for (const int32_t value : values) {
            SCOPED_TRACE(testing::Message() << '"' << old << "\" then " << value);
            WriteMain(old);
            EXPECT_EQ(Write({{"GAMMA", value}}), std::vector<int>{0});
            EXPECT_EQ(IntKey(ReadMain(), "GAMMA"), value);
            // Written again through a fresh text: the old value, sign and all, goes.
            EXPECT_EQ(Write({{"GAMMA", 3}}), std::vector<int>{0});
            // After -100, for example, the four characters become "3" and three blanks. A sign
            // left standing would make this read -3.
            EXPECT_EQ(IntKey(ReadMain(), "GAMMA"), 3);
        }
    }
}

TEST_F(ConfigWriteTest, ANegativeValueOverwritesItsSignInPlace) {
    WriteMain("GAMMA=-25\nX=1\n");
    EXPECT_EQ(Write({{"GAMMA", 7}}), std::vector<int>{0});
    // The sign counts towards the width: "-25" is three characters, so 7 is followed by two
    // blanks.
    EXPECT_EQ(ReadMain(), "GAMMA=7  \nX=1\n");
    // A minus that does not touch the digits is no sign and stays.
    WriteMain("GAMMA=- 7\nX=1\n");
    EXPECT_EQ(Write({{"GAMMA", -3}}), std::vector<int>{0});
    // Only the "7" is the old value here. "-3" is wider than that one character, so the line
    // grows, and the detached minus stays in front of the new sign without affecting the reading.
    EXPECT_EQ(ReadMain(), "GAMMA=- -3\nX=1\n");
    EXPECT_EQ(IntKey(ReadMain(), "GAMMA"), -3);
}

TEST_F(ConfigWriteTest, TwoWritesOfOneKeyThroughOneTextLandOnTheSameDigits) {
    WriteMain("MODEL_QUALITY=12\nX=1\n");
    EXPECT_EQ(Write({{"MODEL_QUALITY", 3}, {"MODEL_QUALITY", 45}}), (std::vector<int>{0, 0}));
    // The first write leaves "3" and a blank, and the second must use that blank again. Replacing
    // the "3" alone would give "45" followed by a stray blank.
    EXPECT_EQ(ReadMain(), "MODEL_QUALITY=45\nX=1\n");
}

TEST_F(ConfigWriteTest, ALongerValueReplacesOnlyTheOldDigits) {
    WriteMain("A=1\nMODEL_QUALITY=3\nZ=9\n");
    EXPECT_EQ(Write({{"MODEL_QUALITY", 1234}}), std::vector<int>{0});
    EXPECT_EQ(ReadMain(), "A=1\nMODEL_QUALITY=1234\nZ=9\n");
    EXPECT_EQ(IntKey(ReadMain(), "MODEL_QUALITY"), 1234);
    // The default-constructed second argument is the end iterator, so this counts the folder's
    // entries; the one expected is the main file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);  // no temporary left
}

TEST_F(ConfigWriteTest, WritesBeforeAndAfterAGrowthThroughOneTextAllLand) {
    WriteMain("A=1\nMODEL_QUALITY=3\nZ=9\n");
    // In place, grown, in place before it, in place on the grown digits, grown after it.
    EXPECT_EQ(Write({{"Z", 8}, {"MODEL_QUALITY", 1234}, {"A", 5}, {"MODEL_QUALITY", 7}, {"Z", 100}}),
              (std::vector<int>{0, 0, 0, 0, 0}));
    // Growing 3 to 1234 moves the Z line three characters on, so the last write must find Z at its
    // new place. The 7 then covers all four grown digits, leaving three blanks, and Z grows from 8
    // to 100.
    EXPECT_EQ(ReadMain(), "A=5\nMODEL_QUALITY=7   \nZ=100\n");
}

TEST_F(ConfigWriteTest, AMissingKeyEqualsSignOrDigitWritesNothing) {
    // One line for each way to fail: RESX has no equals sign, RESY has nothing after it, and BPP
    // has no digit. GAMMA, asked for below, is not there at all.
    const std::string text = "RESX 1024\nRESY=\nBPP=x\n";
    WriteMain(text);
    EXPECT_EQ(Write({{"RESX", 1}, {"RESY", 2}, {"BPP", 3}, {"GAMMA", 4}}), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(ReadMain(), text);
}

// A write finds the key whole at the start of its own line and changes nothing outside that line:
// not a longer key holding it, not a key named in another's text, not the next line's value.
TEST_F(ConfigWriteTest, AWriteTouchesOnlyTheKeysOwnLine) {
    struct Case {
        const char* before;
        const char* key;
        int32_t value;
        const char* after;
        int result;
    };
    // Blanks before the key and around the equals sign are accepted and kept, as is the kind of
    // line end. For an empty RESY the search must stop at the end of the line; running on, it
    // would replace the 32 of BPP with 768.
    const Case cases[] = {
        {"FAR_PLANE_OBJECTS=2120\nFAR_PLANE=3200\n", "FAR_PLANE", 3920, "FAR_PLANE_OBJECTS=2120\nFAR_PLANE=3920\n", 0},
        {"FAR_PLANE_OBJECTS=2120\n", "FAR_PLANE", 3920, "FAR_PLANE_OBJECTS=2120\n", -1},
        {"XGAMMA=7\nGAMMA=25\n", "GAMMA", 3, "XGAMMA=7\nGAMMA=3 \n", 0},
        {"NOTE=GAMMA=9\nGAMMA=25\n", "GAMMA", 3, "NOTE=GAMMA=9\nGAMMA=3 \n", 0},
        {"  GAMMA = 25\r\n", "GAMMA", 1234, "  GAMMA = 1234\r\n", 0},
        {"GAMMA=5\r\nX=1\r\n", "GAMMA", -40, "GAMMA=-40\r\nX=1\r\n", 0},
        {"GAMMA=-40\r\nX=1\r\n", "GAMMA", 7, "GAMMA=7  \r\nX=1\r\n", 0},
        {"RESY=\nBPP=32\n", "RESY", 768, "RESY=\nBPP=32\n", -1},
        {"RESY=x\r\nBPP=32\r\n", "RESY", 768, "RESY=x\r\nBPP=32\r\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        WriteMain(c.before);
        EXPECT_EQ(Write({{c.key, c.value}}), std::vector<int>{c.result});
        EXPECT_EQ(ReadMain(), c.after);
    }
}

// Reading prefers the key's own line; only a file without one falls back on the first place the
// key's text occurs, as older files were read.
TEST_F(ConfigWriteTest, AReadPrefersTheKeysOwnLine) {
    EXPECT_EQ(IntKey("FAR_PLANE_OBJECTS=2120\nFAR_PLANE=3200\n", "FAR_PLANE"), 3200);
    EXPECT_EQ(IntKey("XGAMMA=7\r\nGAMMA=25\r\n", "GAMMA"), 25);
    // The same text on which a write of FAR_PLANE returns -1: the reader falls back on the key's
    // text inside the longer key, the writer never does.
    EXPECT_EQ(IntKey("FAR_PLANE_OBJECTS=2120\n", "FAR_PLANE"), 2120);
    EXPECT_EQ(IntKey("A=1 GAMMA=9\n", "GAMMA"), 9);
}

TEST_F(ConfigWriteTest, AnUpdateThatCouldNotOpenWritesNothing) {
    T_IniUpdate update;
    // The temporary folder starts without a main file, and opening for update does not create one.
    // Each call below must report the failure, and the last check makes sure none of them left a
    // file behind.
    EXPECT_FALSE(C_Config::OpenForUpdate(MainFile().c_str(), update));
    EXPECT_EQ(C_Config::SetIntKey(update, "RESX", 1), -1);
    EXPECT_FALSE(config.SaveAudio());
    EXPECT_FALSE(config.ProbeFile());
    EXPECT_FALSE(std::filesystem::exists(MainFile()));
}

TEST_F(ConfigWriteTest, ProbeFileOpensAndWritesNothing) {
    WriteMain("RESX=1024\n");
    EXPECT_TRUE(config.ProbeFile());
    EXPECT_EQ(ReadMain(), "RESX=1024\n");
}

// Every group writer, with the keys it writes in order and the text each value becomes.
struct WriterCase {
    const char* name;
    // A pointer to a member function, so a case can be run on whichever object the test has just
    // filled: (object.*save)().
    bool (C_Config::*save)();
    // A plain function pointer, so only lambdas without captures fit; the values have to be
    // constants inside the lambda.
    void (*set)(C_Config&);
    // The order matters, because WriterFixture builds the file's lines from it. A text may have at
    // most five characters, the width of the old value there.
    std::vector<std::pair<std::string, std::string>> written;
};

const std::vector<WriterCase>& WriterCases() {
    // Built once and never changed, so the address of a case stays valid; WriterFixture relies on
    // that to recognise the case it is given.
    static const std::vector<WriterCase> cases = {
        {"VideoGeneral", &C_Config::SaveVideoGeneralConfig, [](C_Config& c) { c.CALIDAD_GRAFICA_GENERAL = 4; },
         {{"CALIDAD_GRAFICA_GENERAL", "4"}}},
        {"VideoCamera", &C_Config::SaveVideoCameraConfig,
         [](C_Config& c) {
             // The fraction is dropped, not rounded: 3920.9 is written as 3920.
             c.FAR_PLANE = 3920.9f;
             c.FAR_PLANE_OBJECTS = 680.0f;
         },
         {{"FAR_PLANE", "3920"}, {"FAR_PLANE_OBJECTS", "680"}}},
        {"VideoCampaign", &C_Config::SaveVideoCampaignConfig,
         [](C_Config& c) {
             // Neighbouring switches get opposite values, here and in the groups below, so two
             // fields exchanged in a writer would show up in the file.
             c.RENDER_COASTS = false;
             c.RENDER_RAW_MATERIALS = true;
             c.RENDER_MANAGER_TREES = false;
             c.RENDER_MGR_SHADOWS = true;
         },
         {{"RENDER_COASTS", "0"}, {"RENDER_RAW_MATERIALS", "1"}, {"RENDER_MANAGER_TREES", "0"},
          {"RENDER_MGR_SHADOWS", "1"}}},
        {"VideoEffects", &C_Config::SaveVideoEffectsConfig,
         [](C_Config& c) {
             c.RENDER_ENVIRONMENT = false;
             c.RENDER_SHOOTTRACES = true;
             c.RENDER_VEHICLE_TRACES = false;
             c.RENDER_DUST = true;
             c.VISUAL_EFFECTS_QUALITY = 3;
         },
         {{"RENDER_ENVIRONMENT", "0"}, {"RENDER_SHOOTTRACES", "1"}, {"RENDER_VEHICLE_TRACES", "0"},
          {"RENDER_DUST", "1"}, {"VISUAL_EFFECTS_QUALITY", "3"}}},
        {"VideoEnvironment", &C_Config::SaveVideoEnvironmentConfig,
         [](C_Config& c) {
             c.RENDER_DETAIL_TEXTURES = false;
             c.RENDER_HIERBA = 2;
             c.RENDER_WATER_QUALITY = 3;
             c.waterReflections = true;
             c.waterRefractions = false;
             c.RENDER_EXTERIORES = true;
             c.RENDER_OBJETOS_EXTERIORES = false;
             c.RENDER_CLOUDS = true;
             c.RENDER_ATMOSPHERICS = false;
             c.RENDER_WIND = true;
             c.RENDER_SHADOWMAPS = false;
             c.RENDER_TREES = 1;
             c.GROUND_HOLES_QUALITY = 12;
         },
         {{"RENDER_DETAIL_TEXTURES", "0"}, {"RENDER_HIERBA", "2"}, {"RENDER_WATER_QUALITY", "3"},
          {"RENDER_WATER_REFLECTIONS", "1"}, {"RENDER_WATER_REFRACTIONS", "0"}, {"RENDER_EXTERIORES", "1"},
          {"RENDER_OBJETOS_EXTERIORES", "0"}, {"RENDER_CLOUDS", "1"}, {"RENDER_ATMOSPHERICS", "0"},
          {"RENDER_WIND", "1"}, {"RENDER_SHADOWMAPS", "0"}, {"RENDER_TREES", "1"}, {"GROUND_HOLES_QUALITY", "12"}}},
        {"VideoModels", &C_Config::SaveVideoModelsConfig,
         [](C_Config& c) {
             c.LOAD_INFANTRY_EXTRAS = false;
             c.LOAD_PHYSIC_ELEMENTS = true;
             c.LOAD_DEST_BUILDINGS = false;
             c.RENDER_DEAD_SOLDIERS = true;
             c.LOAD_DEST_VEHICLES = false;
             c.LEVEL_OF_DETAIL = 48;
             c.MODEL_QUALITY = 3;
         },
         {{"LOAD_INFANTRY_EXTRAS", "0"}, {"LOAD_PHYSIC_ELEMENTS", "1"}, {"LOAD_DEST_BUILDINGS", "0"},
          {"RENDER_DEAD_SOLDIERS", "1"}, {"LOAD_DEST_VEHICLES", "0"}, {"LEVEL_OF_DETAIL", "48"},
          {"MODEL_QUALITY", "3"}}},
        {"VideoScreen", &C_Config::SaveVideoScreenConfig,
         [](C_Config& c) {
             c.WIDESCREEN = true;
             c.RESX = 1280;
             c.RESY = 720;
             c.RTS_RESX = 1600;
             c.RTS_RESY = 900;
             c.MAN_RESX = 1920;
             c.MAN_RESY = 1080;
             c.WAIT_RETRACE = false;
             c.HDR = true;
             c.RENDER_BLOOM_EFFECT = false;
             c.MULTISAMPLE = 4;
             c.GAMMA = 31;
         },
         {{"WIDESCREEN", "1"}, {"RESX", "1280"}, {"RESY", "720"}, {"RTS_RESX", "1600"}, {"RTS_RESY", "900"},
          {"MAN_RESX", "1920"}, {"MAN_RESY", "1080"}, {"WAIT_RETRACE", "0"}, {"HDR", "1"},
          {"RENDER_BLOOM_EFFECT", "0"}, {"MULTISAMPLE", "4"}, {"GAMMA", "31"}}},
        {"VideoTextures", &C_Config::SaveVideoTexturesConfig,
         [](C_Config& c) {
             c.ENABLE_NORMAL_MAPPING = false;
             c.TEXTURE_QUALITY = 4;
             c.TEXTURE_FILTERING = 2;
             c.SPECULAR_MAPPING = true;
             c.ANISOTROPICO = 16;
         },
         {{"ENABLE_NORMAL_MAPPING", "0"}, {"TEXTURE_QUALITY", "4"}, {"TEXTURE_FILTERING", "2"},
          {"SPECULAR_MAPPING", "1"}, {"ANISOTROPICO", "16"}}},
        {"GameBattle", &C_Config::SaveGameBattleConfig,
         [](C_Config& c) {
             c.ACTIVE_FUEL = false;
             c.ACTIVE_AMMO = true;
             c.ACTIVE_MORAL = false;
             c.ACTIVE_MINES = true;
             c.ACTIVE_WEATHER = false;
             // The factor for half the units is stored as 0, the same text that plain truncation
             // gives; TheUnitsFactorGoesBackAsItsKeyValue goes through the other factors.
             c.NUMBER_OF_UNITS = 0.5f;
             c.MAP_ROTATION = true;
         },
         {{"ACTIVE_FUEL", "0"}, {"ACTIVE_AMMO", "1"}, {"ACTIVE_MORAL", "0"}, {"ACTIVE_MINES", "1"},
          {"ACTIVE_WEATHER", "0"}, {"NUMBER_OF_UNITS", "0"}, {"MAP_ROTATION", "1"}}},
        {"GameCampaign", &C_Config::SaveGameCampaignConfig,
         [](C_Config& c) {
             c.FOG_OF_WAR = false;
             c.USE_OF_OIL = true;
             c.USE_OF_RAW = false;
             c.USE_OF_AFFINITY = true;
             c.USE_OF_MORAL = false;
             c.TRADING_OF_TECH = true;
             c.ISOLATED_TERRITORIES = false;
             c.FAST_UNIT_MOVEMENT = 2;
             c.AUTO_ARMIES = true;
             c.AUTO_BUILDINGS = false;
             c.AUTO_RESEARCH = true;
             c.AUTO_TAX = false;
         },
         {{"FOG_OF_WAR", "0"}, {"USE_OF_OIL", "1"}, {"USE_OF_RAW", "0"}, {"USE_OF_AFFINITY", "1"},
          {"USE_OF_MORAL", "0"}, {"TRADING_OF_TECH", "1"}, {"ISOLATED_TERRITORIES", "0"},
          {"FAST_UNIT_MOVEMENT", "2"}, {"AUTO_ARMIES", "1"}, {"AUTO_BUILDINGS", "0"}, {"AUTO_RESEARCH", "1"},
          {"AUTO_TAX", "0"}}},
        {"GameHelp", &C_Config::SaveGameHelpConfig,
         [](C_Config& c) {
             c.ACTIVE_TOOL_TIPS = false;
             c.TIPS_TIME_DELAY = 1250;
             c.ACTIVE_ADVISOR = true;
             c.ACTIVE_ADVISOR_TUTORIAL = false;
             c.ACTIVE_ADVISOR_USABILITY = true;
             c.ACTIVE_ADVISOR_GAME = false;
             c.ADVICES_AMOUNT = 2;
         },
         {{"ACTIVE_TOOL_TIPS", "0"}, {"TIPS_TIME_DELAY", "1250"}, {"ACTIVE_ADVISOR", "1"},
          {"ACTIVE_ADVISOR_TUTORIAL", "0"}, {"ACTIVE_ADVISOR_USABILITY", "1"}, {"ACTIVE_ADVISOR_GAME", "0"},
          {"ADVICES_AMOUNT", "2"}}},
        {"ControlCamera", &C_Config::SaveControlCameraConfig,
         [](C_Config& c) {
             c.TIPO_CAMARA_POR_DEFECTO = 1;
             c.CAMERA_SCROLL_SPEED = 20;
             c.CAMERA_ZOOM_SPEED = 30;
             c.CAMERA_SPIN_SPEED = 40;
         },
         {{"TIPO_CAMARA_POR_DEFECTO", "1"}, {"CAMERA_SCROLL_SPEED", "20"}, {"CAMERA_ZOOM_SPEED", "30"},
          {"CAMERA_SPIN_SPEED", "40"}}},
        {"ControlMouse", &C_Config::SaveControlMouseConfig,
         [](C_Config& c) {
             c.SWITCH_MOUSE_BUTTONS = true;
             // Saving this group also sets the mouse speed of the system, which the fixture puts
             // back at the end of the test.
             c.MOUSE_SENSITIVITY = 13;
         },
         {{"SWITCH_MOUSE_BUTTONS", "1"}, {"MOUSE_SENSITIVITY", "13"}}},
        {"Audio", &C_Config::SaveAudio,
         [](C_Config& c) {
             // Volumes are fractions in memory and whole percents in the file. 0.29f is stored
             // slightly below 0.29, so cutting off its exact product with 100 would give 28 where
             // 29 is expected.
             c.VOLUMEN_GENERAL = 0.29f;
             c.SONIDO = false;
             c.VOLUMEN_SONIDO = 0.0f;
             c.MUSICA = true;
             c.VOLUMEN_MUSICA = 0.57f;
             c.LOCUCIONES = true;
             c.VOLUMEN_LOCUCIONES = 1.0f;
         },
         {{"VOLUMEN_GENERAL", "29"}, {"SONIDO", "0"}, {"VOLUMEN_SONIDO", "0"}, {"MUSICA", "1"},
          {"VOLUMEN_MUSICA", "57"}, {"LOCUCIONES", "1"}, {"VOLUMEN_LOCUCIONES", "100"}}},
    };
    return cases;
}

// A file with every written key at the old value 77777, between lines no writer touches.
std::string WriterFixture(const WriterCase* rewritten) {
    // The untouched lines carry the same 77777 as the others, so a writer that strays onto one of
    // them changes the text and fails the comparison.
    std::string text = "LOG_LEVEL=\"NORMAL_LOG_LEVEL\"\r\nBANDO=77777\r\n";
    for (const WriterCase& c : WriterCases()) {
        for (const auto& [key, value] : c.written) {
            // The case is recognised by its address, not its contents, so a null pointer matches
            // none and yields the file before any write. Otherwise the value is padded to the old
            // width, "48" with three blanks, just as an in-place write leaves it. A text longer
            // than five would wrap the unsigned subtraction.
            const std::string shown = &c == rewritten ? value + std::string(5 - value.size(), ' ') : "77777";
            text += key + "=" + shown + "\r\n";
        }
        text += "PLAYER_NAME=\"77777\"\r\n";
    }
    return text;
}

TEST_F(ConfigWriteTest, EveryGroupWriterWritesExactlyItsKeysAndLeavesTheRestAlone) {
    for (const WriterCase& c : WriterCases()) {
        WriteMain(WriterFixture(nullptr));
        C_Config written;
        c.set(written);
        EXPECT_TRUE((written.*c.save)()) << c.name;
        // Comparing the whole file catches both a key of the group left at 77777 and a key of
        // another group that was changed.
        EXPECT_EQ(ReadMain(), WriterFixture(&c)) << c.name;
    }
}

// Each group's reader takes back what its writer wrote: a second object that reads the written
// file writes the same bytes again.
TEST_F(ConfigWriteTest, EveryGroupReadsBackWhatItsWriterWrote) {
    for (const WriterCase& c : WriterCases()) {
        WriteMain(WriterFixture(nullptr));
        C_Config written;
        c.set(written);
        ASSERT_TRUE((written.*c.save)()) << c.name;
        const std::string first = ReadMain();

        C_Config reread;
        // Reads the complete file, in which the other groups still hold 77777. Only the fields of
        // the group under test matter, since only they are saved again.
        ASSERT_TRUE(reread.Ini()) << c.name;
        // Back to the old values first: otherwise the file would already hold the expected bytes,
        // and a second save that wrote nothing would pass.
        WriteMain(WriterFixture(nullptr));
        ASSERT_TRUE((reread.*c.save)()) << c.name;
        EXPECT_EQ(ReadMain(), first) << c.name;
    }
}

TEST_F(ConfigWriteTest, TheMouseWriterAppliesTheSpeed) {
    WriteMain("SWITCH_MOUSE_BUTTONS=0\nMOUSE_SENSITIVITY=10\n");
    // A known speed other than the one saved, so that the 4 found below can only come from the
    // writer.
    configtest::SetMouseSpeed(10);
    config.MOUSE_SENSITIVITY = 4;
    EXPECT_TRUE(config.SaveControlMouseConfig());
    EXPECT_EQ(configtest::MouseSpeed(), 4);
}

TEST_F(ConfigWriteTest, TheUnitsFactorGoesBackAsItsKeyValue) {
    const std::pair<float, const char*> cases[] = {{0.5f, "0"}, {1.0f, "1"}, {2.0f, "2"}, {3.0f, "3"}};
    for (const auto& [factor, text] : cases) {
        WriteMain("NUMBER_OF_UNITS=7\n");
        config.NUMBER_OF_UNITS = factor;
        // The result is not checked here: the file holds just one of the seven keys this group
        // writes, and only that line is of interest.
        config.SaveGameBattleConfig();
        EXPECT_EQ(ReadMain(), std::string("NUMBER_OF_UNITS=") + text + "\n") << factor;
    }
}

TEST_F(ConfigWriteTest, EveryVolumePercentWritesBackUnchanged) {
    // All 101 percents are tried because the error of a float differs from value to value; a
    // conversion that works for 50 may still be one off for another.
    for (int percent = 0; percent <= 100; ++percent) {
        const std::string p = std::to_string(percent);
        const std::string text = "VOLUMEN_GENERAL=" + p + "\nSONIDO=1\nVOLUMEN_SONIDO=" + p +
                                 "\nMUSICA=1\nVOLUMEN_MUSICA=" + p + "\nLOCUCIONES=1\nVOLUMEN_LOCUCIONES=" + p + "\n";
        WriteMain(text);
        // Reads from the text passed in, not from the file. The file needs the same lines all the
        // same, because SaveAudio can only replace values that are already there.
        config.IniAudio(text.c_str());
        EXPECT_TRUE(config.SaveAudio());
        EXPECT_EQ(ReadMain(), text) << percent;
    }
}

TEST_F(ConfigWriteTest, WritersTargetTheFileTheObjectWasPointedAt) {
    const std::filesystem::path other = dir.Path() / "elsewhere" / "custom.ini";
    std::filesystem::create_directories(other.parent_path());
    // Both files start with 2, so a save to the wrong one shows twice: this file would keep its 2
    // and the main file would turn to 3.
    testsupport::WriteFile(other, "CALIDAD_GRAFICA_GENERAL=2\n");
    WriteMain("CALIDAD_GRAFICA_GENERAL=2\n");
    config.SetFileName(other.string());
    config.CALIDAD_GRAFICA_GENERAL = 3;
    EXPECT_TRUE(config.SaveVideoGeneralConfig());
    EXPECT_EQ(testsupport::ReadFile(other), "CALIDAD_GRAFICA_GENERAL=3\n");
    EXPECT_EQ(ReadMain(), "CALIDAD_GRAFICA_GENERAL=2\n");
}

}  // namespace
