// What the network tests share: a temporary working folder with the process log, loose files
// only, the shipped text table, the default constants, a hand-driven clock and recording hooks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Texto.h"
#include "Config/Config.h"
#include "LogCapture.h"
#include "Net/MultiplayerConstants.h"
#include "Net/NetMessages.h"
#include "Net/NetNode.h"
#include "Platform/Net/BitStream.h"
#include "TestSupport.h"

namespace nettest {

inline std::uint32_t g_now = 0;
inline std::uint32_t FakeClock() { return g_now; }

struct RecordingHooks : INetNodeHooks {
    int localNation = 0;
    bool waiting = false;
    bool eliminated = false;
    bool folded = false;
    int limit = 120;
    int endTurns = 0;
    std::vector<float> speeds;
    int GetLocalNation() const override { return localNation; }
    bool IsTurnWaitingForOrders() const override { return waiting; }
    bool IsLocalFactionEliminated() const override { return eliminated; }
    void EndLocalTurn() override { ++endTurns; }
    bool ArePanelsFolded() const override { return folded; }
    void SetGameSpeed(float speed) override { speeds.push_back(speed); }
    int GetTurnTimeLimit() const override { return limit; }
    bool AreAllies(int a, int b) const override { return (a % 2) == (b % 2); }
};

// A packet view over a finished message, as a peer would hand it in.
inline NetPacket PacketOf(const BitStream& stream) {
    NetPacket packet;
    packet.data = stream.GetData();
    packet.length = stream.GetNumberOfBytesUsed();
    packet.bitLength = packet.length * 8;
    return packet;
}

// "Chat kind text", "Propose type initiator", "Vote voter yes" or "Unreadable".
inline std::string Describe(const BitStream& stream) {
    const NetPacket packet = PacketOf(stream);
    int a = 0, b = 0;
    bool yes = false;
    std::string text;
    switch (NetPacketId(packet)) {
    case ID_CHAT:
        if (ReadNetChat(packet, a, text)) return "Chat " + std::to_string(a) + " " + text;
        break;
    case CREATE_NEW_POLL:
        if (ReadNetPollProposal(packet, a, b)) return "Propose " + std::to_string(a) + " " + std::to_string(b);
        break;
    case VOTE_POLL:
        if (ReadNetPollVote(packet, a, yes)) return "Vote " + std::to_string(a) + " " + std::to_string(yes);
        break;
    default: break;
    }
    return "Unreadable";
}

// A node whose role is given by the test: server or client, with a ping of its choosing.
struct TestNode : CNetNode {
    explicit TestNode(int kind, bool server = false) : CNetNode(kind), server(server) { SetClock(FakeClock); }
    bool server;
    int ping = 0;
    // "all: ..." for a message to the peers, "N: ..." for one to table entry N.
    std::vector<std::string> sent;
    bool IsServer() const override { return server; }
    int GetLastPing() const override { return ping; }
    bool SendToPeers(const BitStream& message) override {
        sent.push_back("all: " + Describe(message));
        return true;
    }
    bool SendToEntry(int entry, const BitStream& message) override {
        sent.push_back(std::to_string(entry) + ": " + Describe(message));
        return true;
    }
    // Entries 0..states.size()-1 in use, entry i with nation i.
    void Seat(const std::vector<int>& states) {
        Clients().Reset();
        Clients().count = static_cast<int>(states.size());
        for (std::size_t i = 0; i < states.size(); ++i) {
            T_ClientInfo& entry = Clients().clients[i];
            entry.state = states[i];
            entry.nation = static_cast<int>(i);
            entry.SetName(("P" + std::to_string(i)).c_str());
        }
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const TNetChatLine& line : ChatLines().GetLines()) lines.push_back(line.text);
        return lines;
    }
};

class NetFixture {
public:
    NetFixture() {
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        CMultiplayerConstantsLoader::Clear();
        const std::string texts = testsupport::ReadFile(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / "Textos.txt");
        CTexto::GetInstancePtr()->LoadBuffer(texts.data(), texts.size(), "Textos.txt");
        SetNetNodeHooks(&hooks);
        g_now = 1000;
    }
    ~NetFixture() {
        SetNetNodeHooks(nullptr);
        CTexto::GetInstancePtr()->Clear();
        CMultiplayerConstantsLoader::Clear();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    void WriteConstants(const std::string& rows) {
        std::filesystem::create_directories(log.Dir() / "Tables");
        testsupport::WriteFile(log.Dir() / "Tables" / "MultiplayerConstants.xml", "<Constants>" + rows + "</Constants>");
        ClearLoosePathCache();
    }
    static std::string Text(int id) { return CTexto::GetInstancePtr()->GetText(id); }
    static std::string Format(int id, const char* argument) { return CTexto::GetInstancePtr()->FormatText(id, {argument}); }

    testsupport::LogCapture log;
    RecordingHooks hooks;
};

}  // namespace nettest
