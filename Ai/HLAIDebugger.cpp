/*
 * Routes AI traces to a file, the log or a remote viewer. Init picks a member function from a
 * table indexed by output mode, and Write filters by level and calls it. Connecting to the viewer
 * swaps that function for the remote one and remembers the earlier mode, which DisconnectRemote
 * brings back. The link moves on when it is polled, by UpdateRemote or by a remote trace, and its
 * packets drive the connection state through HandlePacket. While an army is selected, its planning
 * state is sent periodically as a tree.
 */
#include "Ai/HLAIDebugger.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>

#include <luabind/luabind.hpp>

#include "Config/Config.h"
#include "Platform/Net/RemoteDebug.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace AI {

namespace {

// The only server tried unless configured: a viewer on this machine.
const char* const kLoopback = "127.0.0.1";

}  // namespace

CHLAIDebugger::CHLAIDebugger() : m_servers{kLoopback}, m_serverPort(RemoteDebug::kServerPort) {}

// Defined here because the header only declares the client class, and m_client needs the full type
// to delete it.
CHLAIDebugger::~CHLAIDebugger() {
    if (m_file.is_open()) m_file.close();
    if (m_client) {
        m_client->Disconnect(0);
        m_client.reset();
    }
}

// Until the next Init the stream stays closed, and WriteFile drops what it is given.
void CHLAIDebugger::SetOutputFileName(const std::string& name) {
    if (m_file.is_open()) m_file.close();
    m_fileName = name;
    m_fileEmptied = false;
}

// A running link is not touched; the new list is used by the next attempt ConnectRemote starts.
void CHLAIDebugger::SetRemoteServers(const std::vector<std::string>& hosts, std::uint16_t port) {
    m_servers = hosts;
    m_serverPort = port;
}

void CHLAIDebugger::Init(int outputMode, int level) {
    m_writers[OUTPUT_NONE] = &CHLAIDebugger::WriteNothing;
    m_writers[OUTPUT_FILE] = &CHLAIDebugger::WriteFile;
    m_writers[OUTPUT_TRACE] = &CHLAIDebugger::WriteTrace;
    m_writers[OUTPUT_FILE_AND_TRACE] = &CHLAIDebugger::WriteFileAndTrace;
    m_writers[OUTPUT_REMOTE] = &CHLAIDebugger::WriteRemote;
    // Both values are brought into range before use, since the mode indexes the five writers.
    // Init(7, -1) gives no output with both levels.
    if (outputMode < OUTPUT_NONE || outputMode > OUTPUT_REMOTE) outputMode = OUTPUT_NONE;
    if (level < 0 || level > kTreeLevel) level = kBothLevels;
    ZR_LOG(LOG_LEVEL_NORMAL, "AI::CHLAIDebugger::Init", "Initializing HighLevel AI Debugger.");
    // Every run starts with an empty file; later starts of the AI append to it. Not done when the
    // process starts: a program started outside its game folder must leave that folder alone.
    if (!m_fileEmptied) {
        // This temporary stream closes at the end of the block, before m_file opens the same name
        // for appending. It runs in every output mode, so the file is emptied even when traces go
        // elsewhere.
        std::ofstream emptied(m_fileName, std::ios::out | std::ios::trunc);
        m_fileEmptied = true;
    }
    if (outputMode == OUTPUT_FILE || outputMode == OUTPUT_FILE_AND_TRACE) {
        // A file left open by an earlier Init is kept and simply written on.
        if (!m_file.is_open()) m_file.open(m_fileName, std::ios::out | std::ios::app);
        if (!m_file.is_open()) {
            ZR_LOG(LOG_LEVEL_NORMAL, "AI::CHLAIDebugger::Init", "Error opening output file, reverting to ODS output");
            outputMode = OUTPUT_TRACE;
        }
    }
    m_level = level;
    m_outputMode = outputMode;
    // The mode DisconnectRemote goes back to.
    m_savedOutputMode = outputMode;
    m_writer = m_writers[outputMode];
}

// With m_level 0, level 0 passes and level 1 does not; with 2, everything passes. In remote mode
// the setting is ignored and the viewer gets all levels.
bool CHLAIDebugger::Passes(int level) const {
    return level == m_level || m_level == kBothLevels || m_outputMode == OUTPUT_REMOTE;
}

void CHLAIDebugger::Write(int level, const char* text) {
    // The writer is null before the first Init. This is the only level check, so the writers
    // themselves do not filter.
    if (m_writer == nullptr || text == nullptr || !Passes(level)) return;
    (this->*m_writer)(level, text);
}

// The shared member buffer holds 1023 characters and the end mark, and the next Print overwrites
// it. Formatting is done before the level is checked, so a filtered trace still costs that work.
void CHLAIDebugger::Print(int level, const char* format, ...) {
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    // A longer text is cut at the buffer's end.
    std::vsnprintf(m_buffer, sizeof m_buffer, format, args);
    va_end(args);
    Write(level, m_buffer);
}

void CHLAIDebugger::WriteNothing(int, const char*) {}

void CHLAIDebugger::WriteFile(int, const char* text) {
    if (!m_file.is_open()) return;
    m_file << text << '\n';
    // Flushing after each line keeps the latest traces out of the stream's own buffer, where a
    // crash would lose them.
    m_file.flush();
}

void CHLAIDebugger::WriteTrace(int, const char* text) { FormatLog(C_Log::GetInstancePtr(), "%s", text); }

// If the file is closed, WriteFile returns quietly and the log still gets the text.
void CHLAIDebugger::WriteFileAndTrace(int level, const char* text) {
    WriteFile(level, text);
    WriteTrace(level, text);
}

int CHLAIDebugger::Now() const { return m_clock ? m_clock() : GetGlobalClock(); }

// An override of 0 or more decides alone; a negative one leaves it to the configuration, where
// both flags must be set.
bool CHLAIDebugger::RemoteEnabled() const {
    if (m_remoteEnabledOverride >= 0) return m_remoteEnabledOverride != 0;
    const C_Config* config = C_Config::GetInstancePtr();
    return config->PRUEBAS && config->DEBUG_AI_REMOTE;
}

// Polls, handles what has arrived, then judges the link. While an attempt is under way it returns
// true, so packets can be queued. With no client, or an unconnected one in state CONNECTION_NONE,
// it starts an attempt and returns false, and the caller drops its packet.
bool CHLAIDebugger::RemoteReady() {
    // Traces also move the link on, so they flow when the frame's polling is switched off.
    if (m_client) {
        m_client->Poll();
        RemoteDebug::Packet packet;
        while (m_client && m_client->Receive(packet)) HandlePacket(packet);
        // A handled packet may have ended the link and restored the earlier output, in which case
        // this trace must not start a new connection.
        if (m_outputMode != OUTPUT_REMOTE) return false;
    }
    if (!m_client || (!m_client->IsConnected() && m_connectionState == CONNECTION_NONE)) {
        FormatLog(C_Log::GetInstancePtr(), "Reconnecting");
        ConnectRemote();
        return false;
    }
    return true;
}

// The layout is one id byte, the text and a zero byte: "Hi" at the high level becomes 64, 72, 105,
// 0. Needs a client, so callers ask RemoteReady first.
void CHLAIDebugger::SendPacket(std::uint8_t id, const char* text) {
    std::vector<std::uint8_t> packet;
    packet.push_back(id);
    if (text != nullptr) packet.insert(packet.end(), text, text + std::strlen(text));
    packet.push_back(0);
    m_client->Send(packet.data(), packet.size());
}

void CHLAIDebugger::WriteRemote(int level, const char* text) {
    if (!RemoteReady()) return;
    // Keeps the index inside the four message ids; an unknown level is sent as high. ConnectRemote
    // fills the ids, and it also makes the client, so they are set whenever RemoteReady returns
    // true.
    const int slot = level < 0 || level > kTreeLevel ? HIGH_LEVEL_OUTPUT : level;
    SendPacket(m_messageIds[slot], text);
}

void CHLAIDebugger::SendDelimiter(std::uint8_t id) {
    if (!RemoteReady()) return;
    SendPacket(id, nullptr);
}

// Calls WriteRemote directly instead of Write, so a node never ends up in the file or the log.
void CHLAIDebugger::SendNode(int parentId, int nodeId, const char* text) {
    if (m_outputMode != OUTPUT_REMOTE) return;
    char line[kFormatBufferSize];
    std::snprintf(line, sizeof line, "%d %d %s", parentId, nodeId, text ? text : "");
    WriteRemote(kTreeLevel, line);
}

// The viewer gets a begin mark (65), a root node, the nodes the model sends, and an end mark (67).
void CHLAIDebugger::SendArmyState(IHLAIModelState* model, int armyKey) {
    if (m_outputMode != OUTPUT_REMOTE || model == nullptr) return;
    SendDelimiter(MSG_DUMP_BEGIN);
    char label[64];
    std::snprintf(label, sizeof label, "Nation: %d", armyKey);
    // The root names itself as its parent. For key -3 the line reads "-3 -3 Nation: -3", and the
    // model hangs its nodes under -3.
    SendNode(armyKey, armyKey, label);
    model->SendState(*this, armyKey);
    SendDelimiter(MSG_DUMP_END);
}

// Does nothing within 3000 ms of the last pong: after one at 10000, a call at 12500 leaves the
// link alone and one at 13000 starts afresh. True is returned in both cases and does not mean that
// the link is up.
bool CHLAIDebugger::ConnectRemote() {
    if (m_everConnected && Now() - m_lastConnectTime < kReconnectIntervalMs) return true;
    m_messageIds[LOW_LEVEL_OUTPUT] = MSG_LOW;
    m_messageIds[HIGH_LEVEL_OUTPUT] = MSG_HIGH;
    m_messageIds[kBothLevels] = MSG_HIGH;
    m_messageIds[kTreeLevel] = MSG_NODE;
    if (m_client) m_client->Disconnect(0);
    m_client = std::make_unique<RemoteDebug::CRemoteDebugClient>();
    // The attempt runs on in UpdateRemote; traces written meanwhile wait in the client's queue.
    m_client->Connect(m_servers, m_serverPort, kConnectTimeoutMs);
    // A reconnection finds the mode already remote; saving that would lose the file or log mode to
    // go back to.
    if (m_outputMode != OUTPUT_REMOTE) m_savedOutputMode = m_outputMode;
    // The table is still empty if Init has not run.
    if (m_writers[OUTPUT_REMOTE] == nullptr) m_writers[OUTPUT_REMOTE] = &CHLAIDebugger::WriteRemote;
    m_outputMode = OUTPUT_REMOTE;
    m_writer = m_writers[OUTPUT_REMOTE];
    // Keeps RemoteReady from starting another attempt for each trace written while this one is
    // pending.
    m_connectionState = CONNECTION_CONNECTING;
    // Settles what the attempt already knows (no address to try, a refused socket).
    m_client->Poll();
    // Comes after the mode and state are set, so that an immediate failure can undo them through
    // DisconnectRemote. That call also destroys the client, which is why the loop tests m_client
    // on each turn.
    RemoteDebug::Packet packet;
    while (m_client && m_client->Receive(packet)) HandlePacket(packet);
    return true;
}

// Without a client it changes nothing. Otherwise the selected army is forgotten too, which stops
// the periodic dump.
void CHLAIDebugger::DisconnectRemote() {
    if (!m_client) return;
    m_client->Disconnect(kDisconnectBlockMs);
    m_client.reset();
    m_selectedModel = nullptr;
    m_connectionState = CONNECTION_NONE;
    m_outputMode = m_savedOutputMode;
    m_writer = m_writers[m_outputMode];
    FormatLog(C_Log::GetInstancePtr(), "Disconnected from remote server");
}

// The index is kept, so the next selection starts its search at the same position.
void CHLAIDebugger::ReleaseRTS() { m_selectedModel = nullptr; }

// Builds the panel from top to bottom, each line placed by the number of lines before it. A record
// takes one line when absent and six when present, so the panel has 6 to 16 lines.
std::vector<T_UnitAIPanelLine> CHLAIDebugger::LayoutUnitAIInfo(const T_UnitAIPanelInfo& info) {
    constexpr float kHeaderX = 0.7f;
    constexpr float kFieldX = 0.72f;
    std::vector<T_UnitAIPanelLine> lines;
    auto add = [&lines](float x, std::string text) {
        // The count is read before the line is added: the first is at 0, and "Goal:" after an
        // absent order is the fifth, at 0.08.
        const float y = static_cast<float>(lines.size()) * kTextHeight;
        lines.push_back(T_UnitAIPanelLine{x, y, kTextHeight, kTextColour, std::move(text)});
    };
    auto point = [](const float p[3]) {
        // Room for the largest floats: up to 47 characters each, plus 6 for brackets and
        // separators and the end mark, makes 148.
        char text[160];
        std::snprintf(text, sizeof text, "(%f, %f, %f)", static_cast<double>(p[0]), static_cast<double>(p[1]),
                      static_cast<double>(p[2]));
        return std::string(text);
    };
    // Order and goal share this layout; lastField gives the label under which their common flag is
    // shown.
    auto record = [&](const T_UnitAIPanelRecord& r, const char* lastField) {
        add(kFieldX, "Type = " + r.typeName);
        if (!r.present) return;
        add(kFieldX, "Pos3D = " + point(r.pos));
        if (r.hasObject)
            add(kFieldX, "Object = " + std::to_string(r.objectId) + " " + point(r.objectPos));
        else
            add(kFieldX, "Object = NULL");
        char number[64];
        std::snprintf(number, sizeof number, "Number = %f", static_cast<double>(r.number));
        add(kFieldX, number);
        add(kFieldX, std::string("Boolean = ") + (r.boolean ? "true" : "false"));
        add(kFieldX, std::string(lastField) + (r.fromPlayerOrOrder ? "true" : "false"));
    };
    add(kHeaderX, std::string("Autonomous = ") + (info.autonomous ? "true" : "false"));
    add(kHeaderX, "Stance = " + info.stance);
    add(kHeaderX, "Order:");
    record(info.order, "FromPlayer = ");
    add(kHeaderX, "Goal:");
    record(info.goal, "FromOrder = ");
    return lines;
}

void CHLAIDebugger::DrawUnitAIInfo(const T_UnitAIPanelInfo& info) {
    // Without a drawer the layout is not even built.
    if (m_textDrawer != nullptr) m_textDrawer(LayoutUnitAIInfo(info));
}

void CHLAIDebugger::HandlePacket(const std::vector<std::uint8_t>& packet) {
    if (packet.empty()) return;
    m_lastPacket = packet;
    std::uint8_t id = packet[0];
    if (id == RemoteDebug::ID_TIMESTAMP) {
        // A timestamped packet has its real id after the stamp's id byte and four more bytes, at
        // index 5, so it needs at least six bytes.
        if (packet.size() < 6) return;
        id = packet[5];
    }
    switch (id) {
        case RemoteDebug::ID_PONG:
            // A server answered: the attempt counts as a connection made.
            m_lastConnectTime = Now();
            m_everConnected = true;
            FormatLog(C_Log::GetInstancePtr(), "Connected to AI Remote Server: %s",
                      m_client ? m_client->GetServerAddress().c_str() : "");
            break;
        case RemoteDebug::ID_CONNECTION_REQUEST_ACCEPTED:
            m_connectionState = CONNECTION_ACCEPTED;
            FormatLog(C_Log::GetInstancePtr(),
                      "Connected to AI Remote Server. Received ID_CONNECTION_REQUEST_ACCEPTED packet");
            break;
        case RemoteDebug::ID_CONNECTION_ATTEMPT_FAILED:
            // If a server address is known, the client and remote mode stay, and this state lets
            // the next remote trace try again.
            m_connectionState = CONNECTION_NONE;
            DebugTrace("Received ID_CONNECTION_ATTEMPT_FAILED from remote server");
            // No server answered at all: the earlier output stays in force.
            if (m_client && m_client->GetServerAddress().empty()) {
                FormatLog(C_Log::GetInstancePtr(), "Error: Can't connect to remote debugging server");
                // Destroys the client while a caller may be in the middle of its receive loop. The
                // packet is the caller's own, so it remains valid.
                DisconnectRemote();
            }
            break;
        default:
            break;
    }
}

// With 4 armies, number 1 shown and number 2 the local player's, the next choice is 3. If no other
// army qualifies, the selection is left as it was.
void CHLAIDebugger::SelectArmy() {
    if (m_host == nullptr) return;
    const int count = m_host->GetArmyCount();
    if (count <= 0) return;
    // Each press moves on from the army shown, once round the list at most.
    int index = m_selectedModel != nullptr ? m_selectedIndex + 1 : m_selectedIndex;
    for (int tried = 0; tried < count; ++tried, ++index) {
        // Brings the index back into range past the end of the list, and also when the army count
        // has shrunk since the last choice.
        index %= count;
        if (index < 0) index += count;
        if (m_host->IsLocalPlayerArmy(index)) continue;
        m_selectedIndex = index;
        m_selectedModel = m_host->GetArmyHighLevelModel(index);
        return;
    }
}

void CHLAIDebugger::UpdateRemote() {
    if (!RemoteEnabled()) return;
    if (m_client) {
        m_client->Poll();
        RemoteDebug::Packet packet;
        // Handles one packet per frame; the rest wait for the next frame or for a remote trace,
        // which empties the queue.
        if (m_client->Receive(packet)) HandlePacket(packet);
    }
    const bool battle = m_host != nullptr && m_host->IsBattleMode();
    // Connecting needs a running battle, disconnecting just a host. When both actions are active,
    // connecting wins.
    const bool connect = battle && m_host->IsConnectActionActive();
    const bool disconnect = m_host != nullptr && m_host->IsDisconnectActionActive();
    if (connect) {
        // Shortly after a pong the connect call below leaves the link alone, so a press then
        // changes the army without breaking the connection.
        SelectArmy();
        ConnectRemote();
    } else if (disconnect) {
        DisconnectRemote();
    }
    if (m_selectedModel != nullptr && Now() - m_lastDumpTime > kDumpIntervalMs) {
        // The key is always negative: army 0 gives -1 and army 2 gives -3. Outside remote mode the
        // call sends nothing, but the interval restarts all the same.
        SendArmyState(m_selectedModel, -1 - m_selectedIndex);
        m_lastDumpTime = Now();
    }
}

namespace {

// Gives scripts a plain int level; a null text is dropped by Write.
void ScriptWrite(CHLAIDebugger& debugger, int level, const char* text) { debugger.Write(level, text); }

}  // namespace

void RegisterHLAIDebuggerScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    // A luabind exception ends here as a log line, so it does not reach the caller.
    try {
        luabind::module(state)[
            luabind::class_<CHLAIDebugger>("HLAIDebugger")
                .enum_("OutputLevel")[(
                    luabind::value("LOW_LEVEL_OUTPUT", CHLAIDebugger::LOW_LEVEL_OUTPUT),
                    luabind::value("HIGH_LEVEL_OUTPUT", CHLAIDebugger::HIGH_LEVEL_OUTPUT))
                ]
                .def("Write", &ScriptWrite)
        ];
        // The class must be registered before its instance can be handed to Lua. The global is a
        // plain pointer, so the script side does not own the debugger.
        luabind::globals(state)["hlAIDebugger"] = CHLAIDebugger::GetInstancePtr();
        luabind::globals(state)["LOW_LEVEL_OUTPUT"] = static_cast<int>(CHLAIDebugger::LOW_LEVEL_OUTPUT);
        luabind::globals(state)["HIGH_LEVEL_OUTPUT"] = static_cast<int>(CHLAIDebugger::HIGH_LEVEL_OUTPUT);
    } catch (const std::exception& error) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::RegisterHLAIDebuggerScriptBindings", "%s", error.what());
    }
}

}  // namespace AI
