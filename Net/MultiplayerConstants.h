// The network game's tuning values, "MultiplayerConstants.xml" in "Tables\": "Constant" rows of a
// "Name" and a "Value". Read by a temporary loader each time a network game starts and by the test
// key that reloads the constant tables; the values stay for the life of the program.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Comun/XMLParser.h"

// The 41 named values, with their built-in defaults. Every user reads them through
// CMultiplayerConstantsLoader::Constants(), so a reload reaches all of them.
struct TMultiplayerConstants {
    int TIME_UPDATE_CLIENTSMANAGER_PINGS = 5000;
    int MAX_TIME_WAIT_AUTOCONNECT = 5000;
    int MAX_CONNECT_ATTEMPTS = 15;
    int MAX_SEARCHSERVER_ATTEMPTS = 12;
    float TRENCH_MAX_DIF_SAME_POS = 0.2f;
    float TRENCH_MAX_DIF_SAME_ROT = 0.15f;
    int SERVER_PORT = 1336;
    int CLIENT_PORT = 1337;
    int THREAD_SLEEP_TIMER = 0;
    int INTERNETSIM_MAX_PACKETS_ON_WIRE = 50;
    int INTERNETSIM_MIN_EXTRA_PING = 100;
    int INTERNETSIM_EXTRA_PING_VARIANCE = 100;
    int MAX_PING_GOOD_CONNECTION = 100;
    int MAX_PING_MED_CONNECTION = 250;
    int MAX_NUM_LINES_RENDER = 5;
    int MAX_TIME_STAY_LINE = 10000;
    int TIME_FADE_OUT_LINE = 2000;
    float POS_X_RENDER_TEXT = 0.01f;
    float POS_Y_RENDER_TEXT = 0.73f;
    float POS_Y_RENDER_TEXT_PANEL_DOWN = 0.97f;
    float SIZE_LETTER_TEXT = 0.02f;
    float DISTANCE_BETWEEN_TEXT_LINES = 0.02f;
    int MAX_LENGHT_CHAT_LINE = 160;
    int LENGHT_CUT_LINE = 80;
    int SAY_ALL_COLOR_R = 0;
    int SAY_ALL_COLOR_G = 255;
    int SAY_ALL_COLOR_B = 0;
    int SAY_TEAM_COLOR_R = 0;
    int SAY_TEAM_COLOR_G = 100;
    int SAY_TEAM_COLOR_B = 255;
    int SAY_WHISP_COLOR_R = 0;
    int SAY_WHISP_COLOR_G = 100;
    int SAY_WHISP_COLOR_B = 255;
    float CHAT_INPUT_POS_X_RENDER_TEXT = 0.3f;
    float CHAT_INPUT_POS_Y_RENDER_TEXT = 0.5f;
    float CHAT_INPUT_POS_Y_RENDER_TEXT_PANEL_DOWN = 0.97f;
    float CHAT_INPUT_SIZE_LETTER_TEXT = 0.02f;
    int CHAT_INPUT_MAX_LENGHT_CHAT_LINE = 50;
    int CHAT_INPUT_LETTER_COLOR_R = 255;
    int CHAT_INPUT_LETTER_COLOR_G = 255;
    int CHAT_INPUT_LETTER_COLOR_B = 255;
};

class CMultiplayerConstantsLoader : public CXMLParser {
public:
    static constexpr const char* kFile = "Tables\\MultiplayerConstants.xml";
    static constexpr int kKeyCount = 41;
    // A missing file is no error (false, nothing changed); the rows read before a syntax error
    // keep their new values. The chat values are brought into range afterwards either way.
    bool Load(const char* file = kFile);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

    // The named values as loaded (defaults until a file gives others).
    static const TMultiplayerConstants& Constants();
    // The value of any name the table gave, or fallback.
    static float Get(const char* name, float fallback);
    // Forgets every value and restores the defaults (tests).
    static void Clear();
    // Changes with every value stored.
    static std::uint32_t GetVersion();

private:
    static std::map<std::string, float, std::less<>>& Values();
    static TMultiplayerConstants& Mutable();
    // Values the chat lines divide by, count with or colour with, kept where they stay sound.
    static void ClampChatValues();
};
