// zrhab-netprobe's core: a client of the network game that speaks the peer's protocol but none of
// the game's rules. It connects, shows what the host tells every joiner (its static data and the
// client table) and sends the packets of a file exactly as written, one by one, showing what comes
// back: a way to see how a host takes hostile or broken messages.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "Platform/Net/NetPeer.h"

struct T_ClientsInfo_Type;

namespace netprobe {

// One line of a packet file: the bytes of one packet for the game's channel, or, after the word
// "static", static data to send to the host again.
struct ProbeLine {
    bool staticData = false;
    std::vector<std::uint8_t> bytes;
    int lineNumber = 0;
};

// The packet file: one packet a line as hex bytes ("58 F7", "58F7"); "#" starts a comment that
// runs to the end of the line; blank lines are skipped. False with the line's number and what is
// wrong in error.
bool ParsePacketText(const std::string& text, std::vector<ProbeLine>& out, std::string& error);
// "HOST:PORT" with a port of 1..65535.
bool ParseAddress(const std::string& text, std::string& host, std::uint16_t& port);

// "58 F7 ..." of at most maxBytes bytes ("..." when cut).
std::string HexText(const unsigned char* data, std::size_t bytes, std::size_t maxBytes = 32);
// One line for a packet that came back: id, name, size, and what the probe can read of it.
std::string DescribePacket(const NetPacket& packet);
// The host's 90 bytes: message of the day, server name, host player; hex for anything else.
std::vector<std::string> DescribeServerStaticData(const std::vector<unsigned char>& data);
// One line per entry in use.
std::vector<std::string> DescribeClientTable(const T_ClientsInfo_Type& table);

struct ProbeOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    // The probe's static data: its player name and the nation it asks for.
    std::string name = "netprobe";
    int nation = -1;
    // How long the connection and the first client table may take, ms.
    std::uint32_t connectTimeoutMs = 5000;
    // How long the probe listens after each packet it sends, ms.
    std::uint32_t answerWaitMs = 300;
    std::vector<ProbeLine> packets;
};

// Called whenever the probe has nothing to do but wait, about a millisecond at a time: the tool
// sleeps; a test polls the host it runs in the same process.
using ProbeWait = std::function<void()>;

// The tool's exit codes (2 is the tools' own for a bad command line).
enum ProbeResult : int {
    kProbeDone = 0,          // connected, every packet sent, still connected
    kProbeNotConnected = 1,  // no connection (refused, nobody answered, no client table)
    kProbeDropped = 3,       // the host ended the connection while the packets went
};

// Connects with the client peer, prints the host's static data and client table, sends the
// packets, prints what came back, and disconnects.
ProbeResult RunProbe(NetClientPeer& peer, const ProbeOptions& options, std::ostream& out, const ProbeWait& wait);

}  // namespace netprobe
