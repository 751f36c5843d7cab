// The process-wide configuration: every setting of the program, read from the flat text file
// "ZRHab - config.ini" and written back one value at a time by the settings pages.
//
// File format: 8-bit text, "KEY=value" by convention; an integer value is the first run of
// digits after the "=", negative when a minus sign stands directly before the digits (any other
// character before them is skipped), a text value stands between the next two double quotes.
// A key is found by plain substring search, so a key that is part of a longer key must stand
// before it in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "Config/GameConfig.h"

// A configuration file opened for in-place update: the open stream and the whole text it held
// when opened. Values that fit in their old digit run are written in place and leave the text
// untouched; a longer value rewrites the file and the text together, so positions found in the
// text always match the file. Closes the stream and frees the text when destroyed.
struct T_IniUpdate {
    T_IniUpdate() = default;
    ~T_IniUpdate() { Close(); }
    T_IniUpdate(const T_IniUpdate&) = delete;
    T_IniUpdate& operator=(const T_IniUpdate&) = delete;

    void Close();
    bool IsOpen() const { return file != nullptr && text != nullptr; }

    std::string fileName;
    FILE* file = nullptr;
    char* text = nullptr;  // malloc'ed; size bytes of text and a terminating NUL
    size_t size = 0;
};

class C_Config : public GameConfig {
public:
    static constexpr const char* kFileName = "ZRHab - config.ini";

    // The groups of settings a read can change, one bit each.
    enum Group : uint32_t {
        GROUP_GENERAL = 1u << 0,
        GROUP_VIDEO_GENERAL = 1u << 1,
        GROUP_VIDEO_CAMERA = 1u << 2,
        GROUP_VIDEO_CAMPAIGN = 1u << 3,
        GROUP_VIDEO_EFFECTS = 1u << 4,
        GROUP_VIDEO_ENVIRONMENT = 1u << 5,
        GROUP_VIDEO_MODELS = 1u << 6,
        GROUP_VIDEO_SCREEN = 1u << 7,
        GROUP_VIDEO_TEXTURES = 1u << 8,
        GROUP_GAME_BATTLE = 1u << 9,
        GROUP_GAME_CAMPAIGN = 1u << 10,
        GROUP_GAME_HELP = 1u << 11,
        GROUP_CONTROL_CAMERA = 1u << 12,
        GROUP_CONTROL_MOUSE = 1u << 13,
        GROUP_AUDIO = 1u << 14,
    };

    // The configuration calls no layer above it. An owner that needs a value (the device, the
    // data files, the music) reads it when it starts and registers here: after a read finishes
    // (Ini, a preset, or one group reader called alone), every listener hears the configuration
    // that was read and the groups it read. Main thread only.
    using Listener = std::function<void(C_Config& config, uint32_t groups)>;
    static int AddListener(Listener listener);  // the id for RemoveListener
    static void RemoveListener(int id);

    C_Config() = default;

    // The one configuration of the process, built on first use (the game camera reads it while
    // static objects are still being constructed).
    static C_Config* GetInstancePtr();

    // The main file; the presets are looked up in the same folder. Default: the working directory.
    void SetFileName(const std::string& fileName) { m_fileName = fileName; }
    const std::string& GetFileName() const { return m_fileName; }
    std::string GetFolder() const;

    // ---- Key search ------------------------------------------------------------------------
    // Reads the whole file into a malloc'ed buffer (release it with free) that ends with a NUL
    // not counted in *sizeOut. Null when the file cannot be read.
    static char* Carga_INI(const char* fileName, size_t* sizeOut = nullptr);
    // The text length the key readers search: a size of 0 means up to the terminating NUL that
    // every buffer of Carga_INI and OpenForUpdate has (the loaders pass the real size).
    // -1 when the text or key is null, the key or its "=" is missing or no digit follows.
    static int32_t GetIntKey(const char* text, const char* key, size_t size = 0);
    // Copies the quoted value, cut to destinationSize - 1 characters and terminated. False (and
    // the destination untouched) when the key, the "=" or either quote is missing.
    static bool GetStringKey(const char* text, const char* key, char* destination, size_t destinationSize,
                             size_t size = 0);

    // ---- Reading -----------------------------------------------------------------------------
    // Reads the main file into the object; true also when the file is missing.
    bool Ini();
    // After Ini: why the main file, though there, cannot serve as the configuration (it cannot be
    // read, is empty, holds bytes that are not text, or none of the settings); empty when it can
    // or when it is missing. The keys are read all the same.
    const std::string& GetFileProblem() const { return m_fileProblem; }
    void SetLogLevel(const char* text, size_t size = 0);
    // Group readers over a loaded text; a null text reads every key as missing.
    void IniVideoGeneralConfig(const char* text, size_t size = 0);
    void IniVideoCameraConfig(const char* text, size_t size = 0);
    void IniVideoCampaignConfig(const char* text, size_t size = 0);
    void IniVideoEffectsConfig(const char* text, size_t size = 0);
    void IniVideoEnvironmentConfig(const char* text, size_t size = 0);
    void IniVideoModelsConfig(const char* text, size_t size = 0);
    void IniVideoScreenConfig(const char* text, size_t size = 0);
    void IniVideoTexturesConfig(const char* text, size_t size = 0);
    void IniGameBattleConfig(const char* text, size_t size = 0);
    void IniGameCampaignConfig(const char* text, size_t size = 0);
    void IniGameHelpConfig(const char* text, size_t size = 0);
    void IniControlCameraConfig(const char* text, size_t size = 0);
    void IniControlMouseConfig(const char* text, size_t size = 0);
    void IniAudio(const char* text, size_t size = 0);
    // 1 high, 2 medium, 3 low, 4 ultra high. Another level or a preset file that cannot be read
    // changes nothing (a warning names it).
    void LoadVideoPreset(int32_t level);

    // ---- Writing -----------------------------------------------------------------------------
    static bool OpenForUpdate(const char* fileName, T_IniUpdate& update);
    // Rewrites one integer value on the key's own line (the key whole, at a line start); 0 when
    // written, -1 when the update is not open or the line, its "=" or a digit is missing,
    // kWriteFailed when the file cannot be written (nothing changes then).
    static constexpr int kWriteFailed = -2;
    static int SetIntKey(T_IniUpdate& update, const char* key, int32_t value);

    // Each writes its group's keys into the main file; false when the file cannot be opened or
    // written.
    bool SaveVideoGeneralConfig();
    bool SaveVideoCameraConfig();
    bool SaveVideoCampaignConfig();
    bool SaveVideoEffectsConfig();
    bool SaveVideoEnvironmentConfig();
    bool SaveVideoModelsConfig();
    bool SaveVideoScreenConfig();
    bool SaveVideoTexturesConfig();
    bool SaveGameBattleConfig();
    bool SaveGameCampaignConfig();
    bool SaveGameHelpConfig();
    bool SaveControlCameraConfig();
    bool SaveControlMouseConfig();
    bool SaveAudio();
    // Opens the main file for update and closes it again without writing.
    bool ProbeFile();

    // Puts back the system mouse speed found when the configured one was applied.
    void RestoreMouseSpeed();

    // ---- Fields ------------------------------------------------------------------------------
    // The defaults are those of a first run with the shipped file.
    bool PRUEBAS = false;  // test switch
    bool INFORMACION = false;
    int32_t INTERFACE_MODE = 2;  // 0 campaign, 1 battle, 2 menus
    int32_t VISOR = 0;           // asset viewer kind, 0 for the game
    bool VER_TRANSITABILIDAD = false;
    bool VER_TRAYECTORIAS = false;
    bool LOAD_ONLY_BRIDGES = false;
    int32_t BATTLE_SEED = 0;  // a battle's seed when its record brings none; 0 draws one
    int32_t CAMPAIGN_SEED = 0;  // a new or loaded campaign's seed; 0 draws one from the clock
    bool DEBUG_INFLUENCE_MAPS = false;
    bool PATH_INTENSITY_MAP = false;
    bool ACTIVE_TOOL_TIPS = true;
    int32_t TIPS_TIME_DELAY = 1000;  // milliseconds
    bool ACTIVE_ADVISOR = true;
    bool ACTIVE_ADVISOR_TUTORIAL = true;
    bool ACTIVE_ADVISOR_USABILITY = true;
    bool ACTIVE_ADVISOR_GAME = true;
    int32_t ADVICES_AMOUNT = 1;
    int32_t TIPO_CAMARA_POR_DEFECTO = 0;
    float FAR_PLANE = 3200.0f;
    float FAR_PLANE_OBJECTS = 2120.0f;
    int32_t CAMERA_SCROLL_SPEED = 50;
    int32_t CAMERA_ZOOM_SPEED = 50;
    int32_t CAMERA_SPIN_SPEED = 50;
    int32_t savedMouseSpeed = 10;
    int32_t MOUSE_SENSITIVITY = 10;
    bool SWITCH_MOUSE_BUTTONS = false;
    std::string savedGameName;
    // The tutorial video chosen in the menus (file name, no folder); kept in memory only.
    std::string TutorialVideoName;
    std::string lobbyText;
    bool lobbyFlag = false;
    bool FULL_SCREEN = false;
    int32_t ADAPTER = 0;
    bool WIDESCREEN = false;
    int32_t RESX = 1024;
    int32_t RESY = 768;
    int32_t BPP = 32;
    bool ENABLE_FRAME_SKIPPING = false;
    int32_t renderValue = 0;
    bool DISABLE_ALT_TAB = false;
    int32_t RTS_RESX = 1024;
    int32_t RTS_RESY = 768;
    int32_t MAN_RESX = 1024;
    int32_t MAN_RESY = 768;
    int32_t CALIDAD_GRAFICA_GENERAL = 2;  // 0 custom, 1 high, 2 medium, 3 low, 4 ultra high
    bool fixedSwitch1 = false;
    bool ENABLE_NORMAL_MAPPING = true;
    int32_t MULTISAMPLE = 0;
    int32_t ANISOTROPICO = 0;
    int32_t LEVEL_OF_DETAIL = 60;  // percent
    int32_t MODEL_QUALITY = 2;
    bool WAIT_RETRACE = true;
    int32_t GAMMA = 25;
    int32_t TEXTURE_QUALITY = 3;
    int32_t TEXTURE_FILTERING = 3;
    bool fixedSwitch2 = true;
    bool RENDER_EXTERIORES = true;
    bool RENDER_OBJETOS_EXTERIORES = true;
    bool RENDER_DETAIL_TEXTURES = true;
    int32_t RENDER_HIERBA = 2;
    int32_t RENDER_WATER_QUALITY = 3;  // 1 best .. 4 no reflections or refractions
    bool fixedSwitch3 = true;          // the battle's water is drawn
    bool waterReflections = true;
    bool waterRefractions = false;
    bool RENDER_COASTS = true;
    bool RENDER_MGR_SHADOWS = false;
    bool RENDER_RAW_MATERIALS = true;
    bool RENDER_MANAGER_TREES = true;
    int32_t GROUND_HOLES_QUALITY = 2;
    int32_t RENDER_TREES = 2;  // 0 none, 1 high, 2 medium, 3 low
    bool treesSwitchA = true;
    bool treesSwitchB = false;
    bool fixedSwitch4 = true;
    float fixedFactor = 1.0f;
    bool RENDER_WIND = false;
    bool RENDER_DUST = true;
    int32_t VISUAL_EFFECTS_QUALITY = 2;
    bool RENDER_ATMOSPHERICS = true;
    bool RENDER_ENVIRONMENT = true;
    bool RENDER_SHOOTTRACES = true;
    bool RENDER_VEHICLE_TRACES = true;
    bool forcedLightRain = false;
    bool forcedLightSnow = false;
    bool RENDER_CLOUDS = true;
    bool RENDER_SHADOWMAPS = false;
    bool fixedSwitch5 = true;  // stencil shadows
    bool RENDER_BLOOM_EFFECT = true;
    bool RENDER_DEAD_SOLDIERS = true;
    bool fixedSwitch6 = true;
    bool LOAD_INFANTRY_EXTRAS = true;
    bool fixedSwitch7 = true;
    bool fixedSwitch8 = true;
    bool LOAD_DEST_VEHICLES = true;
    bool fixedSwitch9 = true;
    bool fixedSwitch10 = true;
    bool LOAD_DEST_BUILDINGS = true;
    bool fixedSwitch11 = true;
    bool LOAD_PHYSIC_ELEMENTS = true;
    bool fixedSwitch12 = true;
    bool HDR = false;
    bool SPECULAR_MAPPING = false;
    float VOLUMEN_GENERAL = 1.0f;  // volumes 0..1
    bool SONIDO = true;
    float effectiveSoundVolume = 0.8f;
    bool MUSICA = true;
    float effectiveMusicVolume = 0.7f;
    bool LOCUCIONES = true;
    float effectiveVoiceVolume = 0.9f;
    float VOLUMEN_SONIDO = 0.8f;
    float VOLUMEN_MUSICA = 0.7f;
    float VOLUMEN_LOCUCIONES = 0.9f;
    int32_t VTUNE_PROFILE = 0;
    int32_t EXECUTION_TIME = 0;  // milliseconds, 0 = no limit
    int32_t RECORD_CAM_SEQUENCE = 0;
    int32_t USE_CAM_SEQUENCE = 0;
    char CAM_SEQ_FILE[512] = {};
    // A file of timed input the game plays as if typed and clicked (empty: none).
    char INPUT_SCRIPT[512] = {};
    int32_t MEMLEAK_ID = 0;
    bool ENABLE_VLD = false;
    int32_t TIPO_DUMP = 0;
    bool DEBUG_SCRIPTS = false;
    bool DEBUG_AI_REMOTE = false;
    // The streamed sounds' refill trace, "streamlogging.txt" (a debugging aid: about four lines
    // a second while music plays).
    bool STREAM_LOGGING = false;
    int32_t AI_OUTPUT = 0;
    int32_t AI_LEVEL = 0;
    bool WINDOW_WITH_AI_INFO = false;
    bool GUNNED_VEHICLES_OUTPUT = false;
    int32_t PLANE_DEBUG_AIDS = 0;
    bool FIRST_LOAD_SINGLE_FILE = false;
    bool NETCONNECT = false;
    int32_t NETSNAPSHOTLAPSE = 1000;
    bool NETHOST = false;
    int32_t NET_NUM_PLAYERS = 2;
    // The turn time limit of a network campaign started without the menus, in seconds.
    int32_t NET_TURN_SECONDS = 120;
    // The campaign turn time limit in seconds (no key): NET_TURN_SECONDS once the file is read,
    // then whatever the campaign host screens choose.
    int32_t campaignTurnTimeLimit = 120;
    // A test hook, not in the shipped file: the credits a network campaign's client adds to its own
    // faction whenever its turn starts, so the host's move phase has a difference to correct.
    // 0 (the default, and without the key) adds nothing; at most 1000000; never applied on the host.
    int32_t NET_TEST_CREDITS_DRIFT = 0;
    // Test hook: the custom battles' purchases draw from this seed on (0: from the clock).
    int32_t TEST_PURCHASE_SEED = 0;
    char IP_HOST[32] = "127.0.0.1";
    int32_t PORT_HOST = 60000;
    bool INTERNET_SIMULATOR = false;
    int32_t lobbyValue = 0;
    char PLAYER_NAME[20] = "Player";
    char lobbyName[30] = {};
    char GAME_NAME[22] = "Game";
    // The lobby server (zrhab-lobbyd) the online screens talk to, and the port of its reminder pages.
    char LOBBY_HOST[64] = "127.0.0.1";
    int32_t LOBBY_PORT = 28900;
    int32_t LOBBY_HTTP_PORT = 28980;
    // The lobby server certificate's SHA-256 the game trusts; empty: the first one seen is remembered.
    char LOBBY_CERT_SHA256[100] = "";
    int32_t ACTIVE_AI = 1;
    bool URG_ENABLE = false;
    int32_t URG_NUM_USA_AIR_UNITS = 0;
    int32_t URG_NUM_USA_VEHICLE_UNITS = 0;
    int32_t URG_NUM_USA_INFANTRY_UNITS = 0;
    int32_t URG_NUM_GER_AIR_UNITS = 0;
    int32_t URG_NUM_GER_VEHICLE_UNITS = 0;
    int32_t URG_NUM_GER_INFANTRY_UNITS = 0;
    int32_t shaderFeatureMask = 2;  // bit 0: normal mapping off; bit 1: specular mapping off
    std::string menuTextA;
    std::string menuBackgroundName;
    bool realTimeProfile = false;  // REALTIMEPROFILE; nothing reads it
    // The game mode the battle scripts read as "gameMode" (no key): 1 while a campaign battle is
    // fought, the battle mode of a battle set up in the menus; 0 after the file is read.
    int32_t gameMode = 0;
    // The battle set-up screens' name for it: 0 a normal battle, 1 a hero battle.
    int32_t BattleGameMode() const { return gameMode; }
    void SetBattleGameMode(int32_t mode) { gameMode = mode; }
    // A battle bought in the set-up screens: the battle takes its players and units from the
    // battle-info file and its weather and time of day from WeatherType and TimeOfDay.
    bool UseMenuWeather() const { return battleSetupSource == 1; }
    void SetUseMenuWeather(bool on) { battleSetupSource = on ? 1 : 0; }
    // The set-up screens' battle choices (no keys): weather 0..5 (0 the map's own), time of day
    // 0..2 (0 the map's own, 1 morning, 2 noon), the chosen map's caption.
    int32_t WeatherType = 0;
    int32_t TimeOfDay = 0;
    std::string MapName;
    // Campaign difficulty 0..4 (no key); a new campaign takes it. The rules screen offers 2 first;
    // a campaign started straight from the file plays at 0, the campaign's own default.
    int32_t difficulty = 0;
    // Password of the zip archives in the pack slots. A setting so that a modder's packs can use
    // their own; never logged or shown.
    char DATA_ARCHIVE_PASSWORD[64] = "Kiw882QuorbathMelvinde5172";

private:
    // Opened by every reader; the outermost one tells the listeners when it closes.
    class ReadScope {
    public:
        ReadScope(C_Config& config, uint32_t groups);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        C_Config& m_config;
    };

    void IniGeneral(const char* text, size_t size);
    void SetFixedValues();
    void ApplyMouseSpeed();

    std::string m_fileName = kFileName;
    int m_readDepth = 0;
    uint32_t m_readGroups = 0;
    int m_keysFound = 0;  // keys with a value in the text being read
    std::string m_fileProblem;
};
