/*
 * Moves the settings between the ini text and the fields of C_Config. Ini loads the text once and
 * passes it to one reader per group of keys; the Save methods write a group back through
 * WriteKeys. Each reader opens a ReadScope with its group's bit, and when the outermost scope
 * closes, the registered listeners are told once which groups were read. Some fields are derived
 * from others during a read (volumes, water, trees, shader mask), so the order of the steps
 * matters there.
 */
#include "Shell/Config/Config.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Shell/Services/Log.h"

namespace {

// The conversions of the key values; GetIntKey gives -1 for a missing key.
class KeyReader {
public:
    // Keeps only the pointer and the size: the text must stay allocated as long as the reader is
    // used.
    KeyReader(const char* text, size_t size) : m_text(text), m_size(size) {}

    int32_t I(const char* key) const { return C_Config::GetIntKey(m_text, key, m_size); }
    // A missing key counts as 2, and so does a key written as -1, since the two look alike here.
    int32_t I2(const char* key) const {
        const int32_t v = I(key);
        return v == -1 ? 2 : v;
    }
    // Only an explicit 0 clears the switch. A missing key reads as -1 and therefore gives true, so
    // this suits settings that are on by default.
    bool N(const char* key) const { return I(key) != 0; }
    // Only an explicit 1 sets the switch: a missing key, 0 or 2 all give false.
    bool E(const char* key) const { return I(key) == 1; }
    // Any value but 0 sets the switch, yet unlike N a missing key (-1) leaves it off.
    bool P(const char* key) const {
        const int32_t v = I(key);
        return v != 0 && v != -1;
    }
    // The file holds whole numbers, so a missing key comes out as -1.0f.
    float F(const char* key) const { return static_cast<float>(I(key)); }
    // Whole percents become a factor: 80 gives 0.8f. SaveAudio goes the other way through Percent.
    float V(const char* key) const { return static_cast<float>(I(key)) * 0.01f; }
    bool T(const char* key, char* destination, size_t destinationSize) const {
        return C_Config::GetStringKey(m_text, key, destination, destinationSize, m_size);
    }

private:
    const char* m_text;
    size_t m_size;
};

// Converts to int32_t with the out-of-range cases settled first, because casting a double that
// does not fit is undefined behaviour in C++. The fraction is cut toward zero: 2.9 gives 2 and
// -2.9 gives -2.
int32_t Saturate(double v) {
    // Only NaN differs from itself; it becomes 0. This has to come first, as NaN would fail both
    // range tests below and reach the cast.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Float settings go back as their integer part.
int32_t Truncated(float v) { return Saturate(static_cast<double>(v)); }
// Volumes go back as whole percents, rounded so that a value read from the file writes back
// unchanged (0.29f * 100 is 28.999998).
int32_t Percent(float v) { return Saturate(std::nearbyint(static_cast<double>(v) * 100.0)); }

int32_t UnitsFactorKey(float factor) { return factor == 0.5f ? 0 : Truncated(factor); }

// The id is what RemoveListener looks for, since two std::function-like callbacks cannot be
// compared with each other.
struct ListenerEntry {
    int id;
    C_Config::Listener listener;
};

// A local static is built at the first call, so a listener can be added even while other static
// objects are still being constructed.
std::vector<ListenerEntry>& Listeners() {
    static std::vector<ListenerEntry> listeners;
    return listeners;
}

// Counts up and is not wound back when a listener leaves, so an old id does not come to mean a
// later listener.
int g_nextListenerId = 1;

}  // namespace

// The single instance is built at the first call and lives until the program ends; callers must
// not delete it.
C_Config* C_Config::GetInstancePtr() {
    static C_Config instance;
    return &instance;
}

// Returns the id to hand to RemoveListener. A listener added now hears of the next finished read;
// the settings already loaded are not reported to it.
int C_Config::AddListener(Listener listener) {
    const int id = g_nextListenerId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

// An unknown id, or one already removed, changes nothing.
void C_Config::RemoveListener(int id) {
    auto& listeners = Listeners();
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        if (it->id == id) {
            // erase makes the iterator invalid, so the search must stop here; ids are unique, so
            // there is nothing more to find.
            listeners.erase(it);
            return;
        }
    }
}

// Scopes nest: each adds its bit to a shared mask and raises the depth. Ini opens one with no bits
// around all its readers, which holds the notice back until the whole file is in.
C_Config::ReadScope::ReadScope(C_Config& config, uint32_t groups) : m_config(config) {
    ++m_config.m_readDepth;
    m_config.m_readGroups |= groups;
}

// Closing the outermost scope sends the notice. If IniAudio runs alone, listeners get GROUP_AUDIO
// at once; within Ini the same scope closes at depth 1 and only leaves its bit for the combined
// notice.
C_Config::ReadScope::~ReadScope() {
    if (--m_config.m_readDepth > 0) return;
    // The mask is taken and cleared before anyone is called. A listener that starts a read itself
    // then opens a new outermost scope with an empty mask and causes a round of its own.
    const uint32_t groups = m_config.m_readGroups;
    m_config.m_readGroups = 0;
    // A copy: a listener may register or leave while it is told.
    const std::vector<ListenerEntry> listeners = Listeners();
    // Since the loop runs over the copy, a listener removed by an earlier one in this round is
    // still called once more. Empty callbacks are passed over.
    for (const ListenerEntry& entry : listeners)
        if (entry.listener) entry.listener(m_config, groups);
}

// The part up to and including the last forward slash: "Data/Game.ini" gives "Data/". A bare file
// name gives an empty string, so names appended to it stay relative to the working directory.
// Backslashes are not looked for.
std::string C_Config::GetFolder() const {
    const size_t slash = m_fileName.find_last_of('/');
    return slash == std::string::npos ? std::string() : m_fileName.substr(0, slash + 1);
}

// Reads the whole file. If it cannot be loaded, the settings keep their present values, the fixed
// values are still set and the result is still true. The outer scope is destroyed only on return,
// after SetFixedValues, so listeners see the finished state, including the shader mask. After a
// failed load they are called with an empty mask.
bool C_Config::Ini() {
    const ReadScope scope(*this, 0);
    size_t size = 0;
    char* text = Carga_INI(m_fileName.c_str(), &size);
    if (text) {
        // State that does not come from the file is also reset, but only once a text has been
        // loaded.
        savedGameName.clear();
        lobbyText.clear();
        menuTextA.clear();
        menuBackgroundName.clear();
        battleSetupFlag = false;
        battleSetupSource = 0;

        IniGeneral(text, size);
        IniVideoCameraConfig(text, size);
        IniVideoCampaignConfig(text, size);
        IniVideoEffectsConfig(text, size);
        IniVideoEnvironmentConfig(text, size);
        IniVideoModelsConfig(text, size);
        IniVideoScreenConfig(text, size);
        IniVideoTexturesConfig(text, size);
        IniGameBattleConfig(text, size);
        IniGameCampaignConfig(text, size);
        IniGameHelpConfig(text, size);
        IniControlCameraConfig(text, size);
        IniControlMouseConfig(text, size);
        IniVideoGeneralConfig(text, size);
        IniAudio(text, size);
        // The buffer belongs to this method. The readers copy the values they need, so no field
        // points into it any more.
        std::free(text);
    }
    // Must follow the readers: the shader mask is computed from the two mapping switches that
    // IniVideoTexturesConfig reads.
    SetFixedValues();
    return true;
}

void C_Config::IniGeneral(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_GENERAL);
    const KeyReader r(text, size);
    GAMMA = r.I("GAMMA");
    PRUEBAS = r.P("PRUEBAS");
    INFORMACION = r.P("INFORMACION");
    INTERFACE_MODE = r.I2("INTERFACE_MODE");
    VISOR = r.I("VISOR");
    SetLogLevel(text, size);
    HISTORIC_RIGOR = r.I("HISTORIC_RIGOR");
    BANDO = r.I("BANDO");
    SPECTATOR_MODE = r.E("SPECTATOR_MODE");
    ID_MAPA = r.I("ID_MAPA");
    VER_TRANSITABILIDAD = r.N("VER_TRANSITABILIDAD");
    VER_TRAYECTORIAS = r.N("VER_TRAYECTORIAS");
    LOAD_ONLY_BRIDGES = r.N("LOAD_ONLY_BRIDGES");
    DEBUG_INFLUENCE_MAPS = r.N("DEBUG_INFLUENCE_MAPS");
    PATH_INTENSITY_MAP = r.N("PATH_INTENSITY_MAP");
    LIGHTING_TYPE = r.I("LIGHTING_TYPE");
    ACTIVE_LIFE = r.N("ACTIVE_LIFE");
    TIPO_CAMARA_POR_DEFECTO = r.I("TIPO_CAMARA_POR_DEFECTO");
    ACTIVE_AI = r.I2("ACTIVE_AI");
    FULL_SCREEN = r.N("FULL_SCREEN");
    // The adapter key counts only in full screen; a window uses adapter 0. FULL_SCREEN must be
    // read first.
    ADAPTER = FULL_SCREEN ? r.I("ADAPTER") : 0;
    RESX = r.I("RESX");
    RESY = r.I("RESY");
    BPP = r.I("BPP");
    ENABLE_FRAME_SKIPPING = r.N("ENABLE_FRAME_SKIPPING");
    DISABLE_ALT_TAB = r.N("DISABLE_ALT_TAB");
    r.I("TEXTO_ROJO");
    r.I("TEXTO_VERDE");
    r.I("TEXTO_AZUL");
    realTimeProfile = r.N("REALTIMEPROFILE");
    VTUNE_PROFILE = r.I("VTUNE_PROFILE");
    EXECUTION_TIME = r.I("EXECUTION_TIME");
    RECORD_CAM_SEQUENCE = r.I("RECORD_CAM_SEQUENCE");
    USE_CAM_SEQUENCE = r.I("USE_CAM_SEQUENCE");
    // Has to come after USE_CAM_SEQUENCE is read, as it overrides that value: without a file name
    // there is no sequence to use, even if the key asks for one.
    if (!r.T("CAM_SEQ_FILE", CAM_SEQ_FILE, sizeof CAM_SEQ_FILE)) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_Config::Ini",
               "Camera Sequence File not specified in ini config file -> not useing cam sequence");
        USE_CAM_SEQUENCE = 0;
    }
    MEMLEAK_ID = r.I("MEMLEAK_ID");
    ENABLE_VLD = r.E("ENABLE_VLD");
    TIPO_DUMP = r.I("TIPO_DUMP");
    DEBUG_SCRIPTS = r.E("DEBUG_SCRIPTS");
    DEBUG_AI_REMOTE = r.E("DEBUG_AI_REMOTE");
    AI_OUTPUT = r.I("AI_OUTPUT");
    AI_LEVEL = r.I("AI_LEVEL");
    WINDOW_WITH_AI_INFO = r.E("WINDOW_WITH_AI_INFO");
    GUNNED_VEHICLES_OUTPUT = r.N("GUNNED_VEHICLES_OUTPUT");
    FIRST_LOAD_SINGLE_FILE = r.N("FIRST_LOAD_SINGLE_FILE");
    r.T("DATA_ARCHIVE_PASSWORD", DATA_ARCHIVE_PASSWORD, sizeof DATA_ARCHIVE_PASSWORD);
    // Test mode needs FIRST_LOAD_SINGLE_FILE. As that switch is read with N, only an explicit 0
    // turns test mode off here; a missing key leaves PRUEBAS as read above.
    if (!FIRST_LOAD_SINGLE_FILE) PRUEBAS = false;
    PLANE_DEBUG_AIDS = r.I("PLANE_DEBUG_AIDS");
    NETCONNECT = r.E("NETCONNECT");
    NETSNAPSHOTLAPSE = r.I("NETSNAPSHOTLAPSE");
    NETHOST = r.E("NETHOST");
    NET_NUM_PLAYERS = r.I("NET_NUM_PLAYERS");
    std::memset(IP_HOST, 0, 25);
    r.T("IP_HOST", IP_HOST, sizeof IP_HOST);
    PORT_HOST = r.I("PORT_HOST");
    INTERNET_SIMULATOR = r.E("INTERNET_SIMULATOR");
    // Cleared over its whole size before reading, so that no characters of an earlier, longer name
    // are left behind a shorter one.
    std::memset(PLAYER_NAME, 0, sizeof PLAYER_NAME);
    r.T("PLAYER_NAME", PLAYER_NAME, sizeof PLAYER_NAME);
    std::memset(GAME_NAME, 0, 20);
    r.T("GAME_NAME", GAME_NAME, sizeof GAME_NAME);
    URG_ENABLE = r.E("URG_ENABLE");
    URG_NUM_USA_AIR_UNITS = r.I("URG_NUM_USA_AIR_UNITS");
    URG_NUM_USA_VEHICLE_UNITS = r.I("URG_NUM_USA_VEHICLE_UNITS");
    URG_NUM_USA_INFANTRY_UNITS = r.I("URG_NUM_USA_INFANTRY_UNITS");
    URG_NUM_GER_AIR_UNITS = r.I("URG_NUM_GER_AIR_UNITS");
    URG_NUM_GER_VEHICLE_UNITS = r.I("URG_NUM_GER_VEHICLE_UNITS");
    URG_NUM_GER_INFANTRY_UNITS = r.I("URG_NUM_GER_INFANTRY_UNITS");
}

// Turns the level's name into a threshold. The cases differ: a missing key opens the log with
// LOG_LEVEL_NONE, an empty value changes nothing, and an unknown name also keeps the threshold but
// logs a warning. Names are compared exactly, so "error_log_level" counts as unknown.
void C_Config::SetLogLevel(const char* text, size_t size) {
    C_Log* log = C_Log::GetInstancePtr();
    char level[32];
    if (!GetStringKey(text, "LOG_LEVEL", level, sizeof level, size)) {
        log->Open(LOG_LEVEL_NONE);
    } else if (level[0] == '\0') {
        // an empty value keeps the threshold
    } else if (std::strcmp(level, "NONE_LOG_LEVEL") == 0) {
        log->Open(LOG_LEVEL_NONE);
    } else if (std::strcmp(level, "ERROR_LOG_LEVEL") == 0) {
        log->Open(LOG_LEVEL_ERROR);
    } else if (std::strcmp(level, "WARNING_LOG_LEVEL") == 0) {
        log->Open(LOG_LEVEL_WARNING);
    } else if (std::strcmp(level, "NORMAL_LOG_LEVEL") == 0) {
        log->Open(LOG_LEVEL_NORMAL);
    } else {
        ZR_LOG(LOG_LEVEL_WARNING, "C_Config::SetLogLevel", "Bad log level in .ini file");
    }
    // Applied whatever the level was. N reads the key, so message boxes are on unless it is 0.
    log->SetMessageBoxes(KeyReader(text, size).N("USER_WINDOW_LOGGING"));
}

void C_Config::IniVideoGeneralConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_GENERAL);
    CALIDAD_GRAFICA_GENERAL = KeyReader(text, size).I("CALIDAD_GRAFICA_GENERAL");
}

void C_Config::IniVideoCameraConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_CAMERA);
    const KeyReader r(text, size);
    FAR_PLANE = r.F("FAR_PLANE");
    FAR_PLANE_OBJECTS = r.F("FAR_PLANE_OBJECTS");
}

void C_Config::IniVideoCampaignConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_CAMPAIGN);
    const KeyReader r(text, size);
    RENDER_COASTS = r.N("RENDER_COASTS");
    r.I("RENDER_RAW_MATERIALS");
    // The value in the file is not kept: the switch is on after each read, so a save that follows
    // writes 1.
    RENDER_RAW_MATERIALS = true;
    RENDER_MANAGER_TREES = r.N("RENDER_MANAGER_TREES");
    RENDER_MGR_SHADOWS = r.N("RENDER_MGR_SHADOWS");
}

void C_Config::IniVideoEffectsConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_EFFECTS);
    const KeyReader r(text, size);
    RENDER_ENVIRONMENT = r.N("RENDER_ENVIRONMENT");
    RENDER_SHOOTTRACES = r.N("RENDER_SHOOTTRACES");
    RENDER_VEHICLE_TRACES = r.N("RENDER_VEHICLE_TRACES");
    RENDER_DUST = r.N("RENDER_DUST");
    VISUAL_EFFECTS_QUALITY = r.I("VISUAL_EFFECTS_QUALITY");
}

void C_Config::IniVideoEnvironmentConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_ENVIRONMENT);
    const KeyReader r(text, size);
    RENDER_DETAIL_TEXTURES = r.N("RENDER_DETAIL_TEXTURES");
    RENDER_HIERBA = r.I("RENDER_HIERBA");
    RENDER_WATER_QUALITY = r.I("RENDER_WATER_QUALITY");
    // Reflections and refractions follow from the quality: 1 and 2 turn both on, 3 keeps
    // reflections only, 4 turns both off. Any other value, such as the -1 of a missing key, leaves
    // the two switches as they were.
    switch (RENDER_WATER_QUALITY) {
        case 1:
        case 2:
            waterReflections = true;
            waterRefractions = true;
            break;
        case 3:
            waterReflections = true;
            waterRefractions = false;
            break;
        case 4:
            waterReflections = false;
            waterRefractions = false;
            break;
        default:
            break;
    }
    RENDER_EXTERIORES = r.N("RENDER_EXTERIORES");
    RENDER_OBJETOS_EXTERIORES = r.N("RENDER_OBJETOS_EXTERIORES");
    RENDER_CLOUDS = r.N("RENDER_CLOUDS");
    RENDER_ATMOSPHERICS = r.N("RENDER_ATMOSPHERICS");
    RENDER_WIND = r.N("RENDER_WIND");
    RENDER_SHADOWMAPS = r.N("RENDER_SHADOWMAPS");
    RENDER_TREES = r.I("RENDER_TREES");
    // Two switches are derived from one value: 0 and 3 clear both, 1 sets both, 2 sets only the
    // first. Other values leave them unchanged.
    switch (RENDER_TREES) {
        case 0:
        case 3:
            treesSwitchA = false;
            treesSwitchB = false;
            break;
        case 1:
            treesSwitchA = true;
            treesSwitchB = true;
            break;
        case 2:
            treesSwitchA = true;
            treesSwitchB = false;
            break;
        default:
            break;
    }
    GROUND_HOLES_QUALITY = r.I("GROUND_HOLES_QUALITY");
}

void C_Config::IniVideoModelsConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_MODELS);
    const KeyReader r(text, size);
    LOAD_INFANTRY_EXTRAS = r.N("LOAD_INFANTRY_EXTRAS");
    LOAD_PHYSIC_ELEMENTS = r.N("LOAD_PHYSIC_ELEMENTS");
    LOAD_DEST_BUILDINGS = r.N("LOAD_DEST_BUILDINGS");
    RENDER_DEAD_SOLDIERS = r.N("RENDER_DEAD_SOLDIERS");
    LOAD_DEST_VEHICLES = r.N("LOAD_DEST_VEHICLES");
    LEVEL_OF_DETAIL = r.I("LEVEL_OF_DETAIL");
    MODEL_QUALITY = r.I("MODEL_QUALITY");
}

void C_Config::IniVideoScreenConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_SCREEN);
    const KeyReader r(text, size);
    WIDESCREEN = r.N("WIDESCREEN");
    // A missing or zero size keeps the one in use.
    if (const int32_t v = r.I("RTS_RESX"); v > 0) RTS_RESX = v;
    // Each size is checked for itself, so a file with only one of the four changes just that one.
    if (const int32_t v = r.I("RTS_RESY"); v > 0) RTS_RESY = v;
    if (const int32_t v = r.I("MAN_RESX"); v > 0) MAN_RESX = v;
    if (const int32_t v = r.I("MAN_RESY"); v > 0) MAN_RESY = v;
    WAIT_RETRACE = r.N("WAIT_RETRACE");
    HDR = r.N("HDR");
    RENDER_BLOOM_EFFECT = r.N("RENDER_BLOOM_EFFECT");
    MULTISAMPLE = r.I("MULTISAMPLE");
}

void C_Config::IniVideoTexturesConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_TEXTURES);
    const KeyReader r(text, size);
    ENABLE_NORMAL_MAPPING = r.N("ENABLE_NORMAL_MAPPING");
    // 1 (lowest) and 5000 (highest) become a level of the device when the device hears of it.
    ANISOTROPICO = r.I("ANISOTROPICO");
    TEXTURE_QUALITY = r.I("TEXTURE_QUALITY");
    TEXTURE_FILTERING = r.I("TEXTURE_FILTERING");
    SPECULAR_MAPPING = r.N("SPECULAR_MAPPING");
}

void C_Config::IniGameBattleConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_GAME_BATTLE);
    const KeyReader r(text, size);
    ACTIVE_FUEL = r.N("ACTIVE_FUEL");
    ACTIVE_AMMO = r.N("ACTIVE_AMMO");
    ACTIVE_MORAL = r.N("ACTIVE_MORAL");
    ACTIVE_MINES = r.N("ACTIVE_MINES");
    ACTIVE_WEATHER = r.N("ACTIVE_WEATHER");
    // The key is an index, not the factor itself: 0 means 0.5, while 1 to 3 mean themselves. A
    // missing or other value keeps the factor in use. UnitsFactorKey must stay the inverse of this
    // table.
    switch (r.I("NUMBER_OF_UNITS")) {
        case 0: NUMBER_OF_UNITS = 0.5f; break;
        case 1: NUMBER_OF_UNITS = 1.0f; break;
        case 2: NUMBER_OF_UNITS = 2.0f; break;
        case 3: NUMBER_OF_UNITS = 3.0f; break;
        default: break;
    }
    MAP_ROTATION = r.N("MAP_ROTATION");
}

void C_Config::IniGameCampaignConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_GAME_CAMPAIGN);
    const KeyReader r(text, size);
    FOG_OF_WAR = r.N("FOG_OF_WAR");
    USE_OF_OIL = r.N("USE_OF_OIL");
    USE_OF_RAW = r.N("USE_OF_RAW");
    USE_OF_AFFINITY = r.N("USE_OF_AFFINITY");
    USE_OF_MORAL = r.N("USE_OF_MORAL");
    TRADING_OF_TECH = r.N("TRADING_OF_TECH");
    ISOLATED_TERRITORIES = r.N("ISOLATED_TERRITORIES");
    FAST_UNIT_MOVEMENT = r.I("FAST_UNIT_MOVEMENT");
    // Not a key of the file: each read of this group sets it back to 120, and
    // SaveGameCampaignConfig does not write it.
    countdown = 120;
    AUTO_ARMIES = r.N("AUTO_ARMIES");
    AUTO_BUILDINGS = r.N("AUTO_BUILDINGS");
    AUTO_RESEARCH = r.N("AUTO_RESEARCH");
    AUTO_TAX = r.N("AUTO_TAX");
}

void C_Config::IniGameHelpConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_GAME_HELP);
    const KeyReader r(text, size);
    ACTIVE_TOOL_TIPS = r.N("ACTIVE_TOOL_TIPS");
    TIPS_TIME_DELAY = r.I("TIPS_TIME_DELAY");
    ACTIVE_ADVISOR = r.N("ACTIVE_ADVISOR");
    ACTIVE_ADVISOR_TUTORIAL = r.N("ACTIVE_ADVISOR_TUTORIAL");
    ACTIVE_ADVISOR_USABILITY = r.N("ACTIVE_ADVISOR_USABILITY");
    ACTIVE_ADVISOR_GAME = r.N("ACTIVE_ADVISOR_GAME");
    ADVICES_AMOUNT = r.I("ADVICES_AMOUNT");
}

void C_Config::IniControlCameraConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_CONTROL_CAMERA);
    const KeyReader r(text, size);
    // IniGeneral reads this same key. Within Ini both see the same text and agree; here it can
    // also be refreshed with the camera group alone.
    TIPO_CAMARA_POR_DEFECTO = r.I("TIPO_CAMARA_POR_DEFECTO");
    CAMERA_SCROLL_SPEED = r.I("CAMERA_SCROLL_SPEED");
    CAMERA_ZOOM_SPEED = r.I("CAMERA_ZOOM_SPEED");
    CAMERA_SPIN_SPEED = r.I("CAMERA_SPIN_SPEED");
}

void C_Config::IniControlMouseConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_CONTROL_MOUSE);
    const KeyReader r(text, size);
    SWITCH_MOUSE_BUTTONS = r.N("SWITCH_MOUSE_BUTTONS");
    MOUSE_SENSITIVITY = r.I("MOUSE_SENSITIVITY");
    // The user's own speed must be fetched before ApplyMouseSpeed replaces it, or
    // RestoreMouseSpeed would have nothing of theirs to put back.
    SystemParametersInfoA(SPI_GETMOUSESPEED, 0, &savedMouseSpeed, 0);
    ApplyMouseSpeed();
}

void C_Config::IniAudio(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_AUDIO);
    const KeyReader r(text, size);
    SONIDO = r.N("SONIDO");
    MUSICA = r.N("MUSICA");
    LOCUCIONES = r.N("LOCUCIONES");
    VOLUMEN_GENERAL = r.V("VOLUMEN_GENERAL");
    VOLUMEN_SONIDO = r.V("VOLUMEN_SONIDO");
    VOLUMEN_MUSICA = r.V("VOLUMEN_MUSICA");
    VOLUMEN_LOCUCIONES = r.V("VOLUMEN_LOCUCIONES");
    // The effective volumes are products with the general one: sound 80 and general 50 give 0.8 *
    // 0.5 = 0.4. They are computed at this read, so they must come after all four volumes.
    effectiveSoundVolume = VOLUMEN_SONIDO * VOLUMEN_GENERAL;
    effectiveMusicVolume = VOLUMEN_MUSICA * VOLUMEN_GENERAL;
    effectiveVoiceVolume = VOLUMEN_LOCUCIONES * VOLUMEN_GENERAL;
}

// Replaces the video settings with those of a preset file that lies beside the main ini file. The
// numbers are not in order of quality: 4 is the highest, then 1, 2 and 3. The scope joins the
// seven readers into one notice to the listeners. For an unknown level or an unreadable file, N
// switches turn on, plain numbers become -1, and the RTS and MAN screen sizes stay.
void C_Config::LoadVideoPreset(int32_t level) {
    const ReadScope scope(*this, 0);
    CALIDAD_GRAFICA_GENERAL = level;
    const char* name = nullptr;
    switch (level) {
        case 1: name = "VideoHigh.ini"; break;
        case 2: name = "VideoMedium.ini"; break;
        case 3: name = "VideoLow.ini"; break;
        case 4: name = "VideoUltraHigh.ini"; break;
        default: break;
    }
    size_t size = 0;
    char* text = name ? Carga_INI((GetFolder() + name).c_str(), &size) : nullptr;
    // Without a text every key reads as missing.
    IniVideoCameraConfig(text, size);
    IniVideoCampaignConfig(text, size);
    IniVideoEffectsConfig(text, size);
    IniVideoEnvironmentConfig(text, size);
    IniVideoModelsConfig(text, size);
    IniVideoScreenConfig(text, size);
    IniVideoTexturesConfig(text, size);
    // free accepts null, so the case without a text needs no test.
    std::free(text);
}

void C_Config::SetFixedValues() {
    fixedSwitch1 = false;
    fixedSwitch2 = true;
    fixedSwitch3 = true;
    fixedSwitch4 = true;
    fixedSwitch5 = true;
    fixedSwitch6 = true;
    fixedSwitch7 = true;
    fixedSwitch8 = true;
    fixedSwitch9 = true;
    fixedSwitch10 = true;
    fixedSwitch11 = true;
    fixedSwitch12 = true;
    fixedFactor = 1.0f;
    forcedLightRain = false;
    forcedLightSnow = false;
    // The bits mark what is switched off: 1 for normal mapping, 2 for specular mapping. With
    // normal mapping on and specular mapping off the mask is 2; with both off it is 3; with both
    // on it is 0.
    shaderFeatureMask = (ENABLE_NORMAL_MAPPING ? 0 : 1) | (SPECULAR_MAPPING ? 0 : 2);
}

// This Windows call takes the speed itself in the pointer argument, not the address of a variable,
// hence the cast. The flags store the speed in the user's profile and tell other windows, so it
// outlasts the program until RestoreMouseSpeed is called.
void C_Config::ApplyMouseSpeed() {
    SystemParametersInfoA(SPI_SETMOUSESPEED, 0, reinterpret_cast<void*>(static_cast<intptr_t>(MOUSE_SENSITIVITY)),
                          SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

// Puts back the speed fetched in IniControlMouseConfig, so the mouse reader must have run before.
// MOUSE_SENSITIVITY is left alone, and a later ApplyMouseSpeed brings the game's speed back.
void C_Config::RestoreMouseSpeed() {
    SystemParametersInfoA(SPI_SETMOUSESPEED, 0, reinterpret_cast<void*>(static_cast<intptr_t>(savedMouseSpeed)),
                          SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

// The common path of the Save methods. It returns false, with no key set, if the file cannot be
// opened for an update; true tells only that it opened. Switches arrive as 1 or 0, which the
// readers turn back into the same switch.
bool C_Config::WriteKeys(std::initializer_list<std::pair<const char*, int32_t>> keys) {
    T_IniUpdate update;
    if (!OpenForUpdate(m_fileName.c_str(), update)) return false;
    for (const auto& [key, value] : keys) SetIntKey(update, key, value);
    return true;
}

// Opens the file as a save would but sets no key, so a caller can learn beforehand whether saving
// can start.
bool C_Config::ProbeFile() {
    T_IniUpdate update;
    return OpenForUpdate(m_fileName.c_str(), update);
}

bool C_Config::SaveVideoGeneralConfig() { return WriteKeys({{"CALIDAD_GRAFICA_GENERAL", CALIDAD_GRAFICA_GENERAL}}); }

bool C_Config::SaveVideoCameraConfig() {
    // The keys hold whole numbers, so a fraction is lost: 1500.7 is written as 1500 and read back
    // as 1500.0.
    return WriteKeys({{"FAR_PLANE", Truncated(FAR_PLANE)}, {"FAR_PLANE_OBJECTS", Truncated(FAR_PLANE_OBJECTS)}});
}

bool C_Config::SaveVideoCampaignConfig() {
    return WriteKeys({{"RENDER_COASTS", RENDER_COASTS},
                      {"RENDER_RAW_MATERIALS", RENDER_RAW_MATERIALS},
                      {"RENDER_MANAGER_TREES", RENDER_MANAGER_TREES},
                      {"RENDER_MGR_SHADOWS", RENDER_MGR_SHADOWS}});
}

bool C_Config::SaveVideoEffectsConfig() {
    return WriteKeys({{"RENDER_ENVIRONMENT", RENDER_ENVIRONMENT},
                      {"RENDER_SHOOTTRACES", RENDER_SHOOTTRACES},
                      {"RENDER_VEHICLE_TRACES", RENDER_VEHICLE_TRACES},
                      {"RENDER_DUST", RENDER_DUST},
                      {"VISUAL_EFFECTS_QUALITY", VISUAL_EFFECTS_QUALITY}});
}

// The two water switches are written as well, but IniVideoEnvironmentConfig does not read them
// back; it derives them from RENDER_WATER_QUALITY.
bool C_Config::SaveVideoEnvironmentConfig() {
    return WriteKeys({{"RENDER_DETAIL_TEXTURES", RENDER_DETAIL_TEXTURES},
                      {"RENDER_HIERBA", RENDER_HIERBA},
                      {"RENDER_WATER_QUALITY", RENDER_WATER_QUALITY},
                      {"RENDER_WATER_REFLECTIONS", waterReflections},
                      {"RENDER_WATER_REFRACTIONS", waterRefractions},
                      {"RENDER_EXTERIORES", RENDER_EXTERIORES},
                      {"RENDER_OBJETOS_EXTERIORES", RENDER_OBJETOS_EXTERIORES},
                      {"RENDER_CLOUDS", RENDER_CLOUDS},
                      {"RENDER_ATMOSPHERICS", RENDER_ATMOSPHERICS},
                      {"RENDER_WIND", RENDER_WIND},
                      {"RENDER_SHADOWMAPS", RENDER_SHADOWMAPS},
                      {"RENDER_TREES", RENDER_TREES},
                      {"GROUND_HOLES_QUALITY", GROUND_HOLES_QUALITY}});
}

bool C_Config::SaveVideoModelsConfig() {
    return WriteKeys({{"LOAD_INFANTRY_EXTRAS", LOAD_INFANTRY_EXTRAS},
                      {"LOAD_PHYSIC_ELEMENTS", LOAD_PHYSIC_ELEMENTS},
                      {"LOAD_DEST_BUILDINGS", LOAD_DEST_BUILDINGS},
                      {"RENDER_DEAD_SOLDIERS", RENDER_DEAD_SOLDIERS},
                      {"LOAD_DEST_VEHICLES", LOAD_DEST_VEHICLES},
                      {"LEVEL_OF_DETAIL", LEVEL_OF_DETAIL},
                      {"MODEL_QUALITY", MODEL_QUALITY}});
}

// Writes more than IniVideoScreenConfig reads: RESX, RESY and GAMMA belong to IniGeneral, so a
// changed value of these comes back only through a read of the general group.
bool C_Config::SaveVideoScreenConfig() {
    return WriteKeys({{"WIDESCREEN", WIDESCREEN},
                      {"RESX", RESX},
                      {"RESY", RESY},
                      {"RTS_RESX", RTS_RESX},
                      {"RTS_RESY", RTS_RESY},
                      {"MAN_RESX", MAN_RESX},
                      {"MAN_RESY", MAN_RESY},
                      {"WAIT_RETRACE", WAIT_RETRACE},
                      {"HDR", HDR},
                      {"RENDER_BLOOM_EFFECT", RENDER_BLOOM_EFFECT},
                      {"MULTISAMPLE", MULTISAMPLE},
                      {"GAMMA", GAMMA}});
}

// ANISOTROPICO is written as it was read, not as a device level, so the file keeps its own scale.
bool C_Config::SaveVideoTexturesConfig() {
    return WriteKeys({{"ENABLE_NORMAL_MAPPING", ENABLE_NORMAL_MAPPING},
                      {"TEXTURE_QUALITY", TEXTURE_QUALITY},
                      {"TEXTURE_FILTERING", TEXTURE_FILTERING},
                      {"SPECULAR_MAPPING", SPECULAR_MAPPING},
                      {"ANISOTROPICO", ANISOTROPICO}});
}

bool C_Config::SaveGameBattleConfig() {
    return WriteKeys({{"ACTIVE_FUEL", ACTIVE_FUEL},
                      {"ACTIVE_AMMO", ACTIVE_AMMO},
                      {"ACTIVE_MORAL", ACTIVE_MORAL},
                      {"ACTIVE_MINES", ACTIVE_MINES},
                      {"ACTIVE_WEATHER", ACTIVE_WEATHER},
                      {"NUMBER_OF_UNITS", UnitsFactorKey(NUMBER_OF_UNITS)},
                      {"MAP_ROTATION", MAP_ROTATION}});
}

bool C_Config::SaveGameCampaignConfig() {
    return WriteKeys({{"FOG_OF_WAR", FOG_OF_WAR},
                      {"USE_OF_OIL", USE_OF_OIL},
                      {"USE_OF_RAW", USE_OF_RAW},
                      {"USE_OF_AFFINITY", USE_OF_AFFINITY},
                      {"USE_OF_MORAL", USE_OF_MORAL},
                      {"TRADING_OF_TECH", TRADING_OF_TECH},
                      {"ISOLATED_TERRITORIES", ISOLATED_TERRITORIES},
                      {"FAST_UNIT_MOVEMENT", FAST_UNIT_MOVEMENT},
                      {"AUTO_ARMIES", AUTO_ARMIES},
                      {"AUTO_BUILDINGS", AUTO_BUILDINGS},
                      {"AUTO_RESEARCH", AUTO_RESEARCH},
                      {"AUTO_TAX", AUTO_TAX}});
}

bool C_Config::SaveGameHelpConfig() {
    return WriteKeys({{"ACTIVE_TOOL_TIPS", ACTIVE_TOOL_TIPS},
                      {"TIPS_TIME_DELAY", TIPS_TIME_DELAY},
                      {"ACTIVE_ADVISOR", ACTIVE_ADVISOR},
                      {"ACTIVE_ADVISOR_TUTORIAL", ACTIVE_ADVISOR_TUTORIAL},
                      {"ACTIVE_ADVISOR_USABILITY", ACTIVE_ADVISOR_USABILITY},
                      {"ACTIVE_ADVISOR_GAME", ACTIVE_ADVISOR_GAME},
                      {"ADVICES_AMOUNT", ADVICES_AMOUNT}});
}

bool C_Config::SaveControlCameraConfig() {
    return WriteKeys({{"TIPO_CAMARA_POR_DEFECTO", TIPO_CAMARA_POR_DEFECTO},
                      {"CAMERA_SCROLL_SPEED", CAMERA_SCROLL_SPEED},
                      {"CAMERA_ZOOM_SPEED", CAMERA_ZOOM_SPEED},
                      {"CAMERA_SPIN_SPEED", CAMERA_SPIN_SPEED}});
}

bool C_Config::SaveControlMouseConfig() {
    const bool written =
        WriteKeys({{"SWITCH_MOUSE_BUTTONS", SWITCH_MOUSE_BUTTONS}, {"MOUSE_SENSITIVITY", MOUSE_SENSITIVITY}});
    // Applied whether or not the file could be written: the new speed takes effect now even if it
    // cannot be kept.
    ApplyMouseSpeed();
    return written;
}

// Writes the four base volumes, not the effective ones; saving the products would apply the
// general volume again at each read.
bool C_Config::SaveAudio() {
    return WriteKeys({{"VOLUMEN_GENERAL", Percent(VOLUMEN_GENERAL)},
                      {"SONIDO", SONIDO},
                      {"VOLUMEN_SONIDO", Percent(VOLUMEN_SONIDO)},
                      {"MUSICA", MUSICA},
                      {"VOLUMEN_MUSICA", Percent(VOLUMEN_MUSICA)},
                      {"LOCUCIONES", LOCUCIONES},
                      {"VOLUMEN_LOCUCIONES", Percent(VOLUMEN_LOCUCIONES)}});
}
