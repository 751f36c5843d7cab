// The trace channel of the high-level AI: the model loader, the planners, their instances and
// scripts write through it; the configuration picks where traces go (nowhere, "HLAIOutput.txt",
// the log's trace sink, both, or a remote AI debug viewer) and which level passes. Main thread
// only. The remote link is polled once per frame and never makes a frame wait.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Services/Singleton.h"

struct lua_State;

namespace RemoteDebug {
class CRemoteDebugClient;
}

namespace AI {

class CHLAIDebugger;

// What the debugger needs of a high-level model: its planning state sent as tree nodes. The
// planner's model fills this in.
class IHLAIModelState {
public:
    virtual ~IHLAIModelState() = default;
    // Sends the motivations and the goal instances, parented to armyKey.
    virtual void SendState(CHLAIDebugger& debugger, int armyKey) = 0;
};

// What the debugger needs of the running battle to pick an army for the state dump; the battle
// installs one, null outside a battle.
class IHLAIDebuggerHost {
public:
    virtual ~IHLAIDebuggerHost() = default;
    virtual bool IsConnectActionActive() = 0;
    virtual bool IsDisconnectActionActive() = 0;
    // Game mode 1.
    virtual bool IsBattleMode() = 0;
    virtual int GetArmyCount() = 0;
    virtual bool IsLocalPlayerArmy(int index) = 0;
    // The high-level model of the army's AI model, or null.
    virtual IHLAIModelState* GetArmyHighLevelModel(int index) = 0;
};

// What the unit panel shows of a battle unit's AI model: its first order and its top goal, with
// their type names already looked up.
struct T_UnitAIPanelRecord {
    bool present = false;
    std::string typeName;
    float pos[3] = {0.0f, 0.0f, 0.0f};
    bool hasObject = false;
    int objectId = -1;
    float objectPos[3] = {0.0f, 0.0f, 0.0f};
    float number = 0.0f;
    bool boolean = false;
    bool fromPlayerOrOrder = false;  // FromPlayer for the order, FromOrder for the goal
};

struct T_UnitAIPanelInfo {
    bool autonomous = false;
    std::string stance;
    T_UnitAIPanelRecord order;  // typeName is order type 0's name when not present
    T_UnitAIPanelRecord goal;   // typeName is goal type 0's name when not present
};

// One line of the panel, placed in screen fractions.
struct T_UnitAIPanelLine {
    float x = 0.0f;
    float y = 0.0f;
    float height = 0.0f;
    std::uint32_t colour = 0;
    std::string text;
};

class CHLAIDebugger : public ISingletonStatic<CHLAIDebugger> {
public:
    enum OutputLevel { LOW_LEVEL_OUTPUT = 0, HIGH_LEVEL_OUTPUT = 1 };
    // The level setting's "both", and the level of the state tree's nodes.
    static constexpr int kBothLevels = 2;
    static constexpr int kTreeLevel = 3;
    enum OutputMode { OUTPUT_NONE = 0, OUTPUT_FILE = 1, OUTPUT_TRACE = 2, OUTPUT_FILE_AND_TRACE = 3, OUTPUT_REMOTE = 4 };
    enum ConnectionState { CONNECTION_CONNECTING = 0, CONNECTION_ACCEPTED = 1, CONNECTION_NONE = 2 };
    enum : std::uint8_t { MSG_LOW = 63, MSG_HIGH = 64, MSG_DUMP_BEGIN = 65, MSG_NODE = 66, MSG_DUMP_END = 67 };
    static constexpr int kFormatBufferSize = 1024;
    static constexpr int kReconnectIntervalMs = 3000;
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kDumpIntervalMs = 5000;
    static constexpr int kDisconnectBlockMs = 300;
    static constexpr float kTextHeight = 0.02f;
    static constexpr std::uint32_t kTextColour = 0xFF46F5E4u;  // alpha 255, red 70, green 245, blue 228

    CHLAIDebugger();
    ~CHLAIDebugger() override;
    CHLAIDebugger(const CHLAIDebugger&) = delete;
    CHLAIDebugger& operator=(const CHLAIDebugger&) = delete;

    void Init(int outputMode, int level);
    void Write(int level, const char* text);
    void Print(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void SendNode(int parentId, int nodeId, const char* text);
    void SendArmyState(IHLAIModelState* model, int armyKey);
    void UpdateRemote();
    bool ConnectRemote();
    void DisconnectRemote();
    // The battle AI is going away: the selected model would dangle.
    void ReleaseRTS();
    // The unit panel: laid out, then handed to the installed text drawer.
    static std::vector<T_UnitAIPanelLine> LayoutUnitAIInfo(const T_UnitAIPanelInfo& info);
    void DrawUnitAIInfo(const T_UnitAIPanelInfo& info);
    using TextDrawer = void (*)(const std::vector<T_UnitAIPanelLine>& lines);
    void SetTextDrawer(TextDrawer drawer) { m_textDrawer = drawer; }

    int GetLevel() const { return m_level; }
    int GetOutputMode() const { return m_outputMode; }
    int GetSavedOutputMode() const { return m_savedOutputMode; }
    int GetConnectionState() const { return m_connectionState; }
    IHLAIModelState* GetSelectedModel() const { return m_selectedModel; }
    int GetSelectedIndex() const { return m_selectedIndex; }
    bool HasClient() const { return m_client != nullptr; }
    bool IsFileOpen() const { return m_file.is_open(); }

    // Start-up wiring and tests.
    void SetHost(IHLAIDebuggerHost* host) { m_host = host; }
    // Where the file goes; "HLAIOutput.txt" in the working directory (the log's folder) by default.
    // Closes an open file; the new one is emptied by the next Init.
    void SetOutputFileName(const std::string& name);
    const std::string& GetOutputFileName() const { return m_fileName; }
    // The candidate servers; loopback only unless configured.
    void SetRemoteServers(const std::vector<std::string>& hosts, std::uint16_t port);
    // The game clock in milliseconds; the global clock by default.
    using ClockFunction = int (*)();
    void SetClock(ClockFunction clock) { m_clock = clock; }
    // Polled remote work runs only when this is true; by default PRUEBAS and DEBUG_AI_REMOTE.
    void SetRemoteEnabledOverride(int enabled) { m_remoteEnabledOverride = enabled; }

private:
    using Writer = void (CHLAIDebugger::*)(int level, const char* text);
    void WriteNothing(int level, const char* text);
    void WriteFile(int level, const char* text);
    void WriteTrace(int level, const char* text);
    void WriteFileAndTrace(int level, const char* text);
    void WriteRemote(int level, const char* text);
    void SendDelimiter(std::uint8_t id);
    // True when the remote link may carry a packet now; otherwise starts a reconnection.
    bool RemoteReady();
    void SendPacket(std::uint8_t id, const char* text);
    void HandlePacket(const std::vector<std::uint8_t>& packet);
    void SelectArmy();
    bool Passes(int level) const;
    int Now() const;
    bool RemoteEnabled() const;

    std::ofstream m_file;
    std::string m_fileName = "HLAIOutput.txt";
    int m_level = kBothLevels;
    int m_outputMode = OUTPUT_NONE;
    Writer m_writer = nullptr;
    char m_buffer[kFormatBufferSize] = {};
    Writer m_writers[5] = {};
    std::unique_ptr<RemoteDebug::CRemoteDebugClient> m_client;
    std::uint8_t m_messageIds[4] = {};
    std::vector<std::uint8_t> m_lastPacket;
    int m_connectionState = CONNECTION_NONE;
    IHLAIModelState* m_selectedModel = nullptr;
    int m_selectedIndex = 0;
    int m_savedOutputMode = OUTPUT_NONE;
    int m_lastDumpTime = 0;
    int m_lastConnectTime = 0;
    bool m_everConnected = false;
    bool m_fileEmptied = false;

    IHLAIDebuggerHost* m_host = nullptr;
    TextDrawer m_textDrawer = nullptr;
    std::vector<std::string> m_servers;
    std::uint16_t m_serverPort;
    ClockFunction m_clock = nullptr;
    int m_remoteEnabledOverride = -1;
};

// The script class "HLAIDebugger" with its method Write, the level constants and the global
// "hlAIDebugger". Once per state.
void RegisterHLAIDebuggerScriptBindings(lua_State* state);

}  // namespace AI
