#include "tools/NetProbe/NetProbe.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>

#include "Net/NetChat.h"
#include "Net/NetMessages.h"
#include "Net/NetNode.h"
#include "Net/NetStartup.h"

namespace netprobe {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The zero-terminated text of a fixed field.
std::string Field(const std::vector<unsigned char>& data, std::size_t at, std::size_t width) {
    std::string text(reinterpret_cast<const char*>(data.data()) + at, width);
    return text.substr(0, text.find('\0'));
}

std::string RefusalText(const NetPacket& packet) {
    const int reason = packet.Length() > 1 ? packet.data[1] : 0;
    std::string text = "refused (reason " + std::to_string(reason);
    if (reason == static_cast<int>(NetRefusal::Full)) text += ": the game is full";
    if (reason == static_cast<int>(NetRefusal::UnderWay)) text += ": the game is under way";
    return text + ")";
}

}  // namespace

bool ParsePacketText(const std::string& text, std::vector<ProbeLine>& out, std::string& error) {
    out.clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        ProbeLine packet;
        packet.lineNumber = number;
        bool first = true;
        while (words >> word) {
            if (first && word == "static") {
                packet.staticData = true;
                first = false;
                continue;
            }
            first = false;
            if (word.size() % 2 != 0) {
                error = "line " + std::to_string(number) + ": \"" + word + "\" is not whole bytes of hex";
                return false;
            }
            for (std::size_t i = 0; i < word.size(); i += 2) {
                const int high = HexDigit(word[i]), low = HexDigit(word[i + 1]);
                if (high < 0 || low < 0) {
                    error = "line " + std::to_string(number) + ": \"" + word + "\" is not hex";
                    return false;
                }
                packet.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
            }
        }
        if (first) continue;  // blank or comment only
        if (packet.bytes.empty() && !packet.staticData) continue;
        out.push_back(std::move(packet));
    }
    return true;
}

bool ParseAddress(const std::string& text, std::string& host, std::uint16_t& port) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    unsigned value = 0;
    const char* begin = text.data() + colon + 1;
    const char* end = text.data() + text.size();
    const auto [last, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || last != end || value == 0 || value > 65535) return false;
    host = text.substr(0, colon);
    port = static_cast<std::uint16_t>(value);
    return true;
}

std::string HexText(const unsigned char* data, std::size_t bytes, std::size_t maxBytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes; ++i) {
        if (i == maxBytes) return text + " ...";
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", data[i]);
        if (!text.empty()) text += ' ';
        text += hex;
    }
    return text;
}

std::string DescribePacket(const NetPacket& packet) {
    const std::uint8_t id = NetPacketId(packet);
    std::string name(NetMessageName(id));
    if (name.empty()) name = "unknown id";
    std::string line = std::to_string(id) + " " + name + " (" + std::to_string(packet.Length()) + " bytes)";
    switch (id) {
    case ID_NO_FREE_INCOMING_CONNECTIONS: return line + ": " + RefusalText(packet);
    case ID_CONNECTION_ATTEMPT_FAILED: return line + ": nobody answered";
    case ID_DISCONNECTION_NOTIFICATION: return line + ": the host closed the connection";
    case ID_CONNECTION_LOST: return line + ": the connection was lost";
    case ID_CONNECTION_REQUEST_ACCEPTED: return line + ": connected";
    case ID_RECEIVED_STATIC_DATA: return line + ": the host's static data";
    case ID_CLIENTS_MANAGER: {
        BitStream in = NetPacketReader(packet);
        T_ClientsInfo_Type table;
        if (!NetReadClientTable(in, table)) return line + ": a client table that does not read";
        return line + ": client table of " + std::to_string(table.count) + " entries";
    }
    case ID_CHAT: {
        int kind = 0;
        std::string text;
        if (!ReadNetChat(packet, kind, text)) return line + ": a chat line that does not read";
        return line + ": kind " + std::to_string(kind) + " \"" + text + "\"";
    }
    default: return line + ": " + HexText(packet.data.data(), packet.data.size());
    }
}

std::vector<std::string> DescribeServerStaticData(const std::vector<unsigned char>& data) {
    if (data.size() != 90) return {"  " + std::to_string(data.size()) + " bytes: " + HexText(data.data(), data.size(), 90)};
    return {"  message of the day: " + Field(data, 0, 50), "  server name: " + Field(data, 50, 20),
            "  host player: " + Field(data, 70, 20)};
}

std::vector<std::string> DescribeClientTable(const T_ClientsInfo_Type& table) {
    std::vector<std::string> lines;
    for (int i = 0; i < table.count; ++i) {
        const T_ClientInfo& entry = table.clients[static_cast<std::size_t>(i)];
        const NetAddress address{entry.address, entry.port};
        lines.push_back("  entry " + std::to_string(i) + ": \"" + entry.name + "\" state " + std::to_string(entry.state) +
                        " nation " + std::to_string(entry.nation) + " side " + std::to_string(entry.side) + " ping " +
                        std::to_string(entry.ping) + " at " + address.ToString());
    }
    return lines;
}

namespace {

// What the probe has heard so far.
struct Listener {
    NetClientPeer& peer;
    std::ostream& out;
    const ProbeWait& wait;
    bool connected = false;
    bool ended = false;
    bool tableSeen = false;

    // Prints every packet that arrives until stop says so or ms have passed; how many arrived.
    int Listen(std::uint32_t ms, const std::function<bool()>& stop) {
        const std::uint32_t start = peer.GetTime();
        int heard = 0;
        while (!stop() && peer.GetTime() - start < ms) {
            std::unique_ptr<NetPacket> packet = peer.Receive();
            if (!packet) {
                wait();
                continue;
            }
            ++heard;
            Report(*packet);
        }
        return heard;
    }

    void Report(const NetPacket& packet) {
        out << "< " << DescribePacket(packet) << "\n";
        switch (NetPacketId(packet)) {
        case ID_CONNECTION_REQUEST_ACCEPTED: connected = true; break;
        case ID_RECEIVED_STATIC_DATA:
            if (const auto data = peer.GetServerStaticData()) {
                out << "Server static data (" << data->size() << " bytes):\n";
                for (const std::string& line : DescribeServerStaticData(*data)) out << line << "\n";
            }
            break;
        case ID_CLIENTS_MANAGER: {
            BitStream in = NetPacketReader(packet);
            T_ClientsInfo_Type table;
            if (!NetReadClientTable(in, table)) break;
            tableSeen = true;
            for (const std::string& line : DescribeClientTable(table)) out << line << "\n";
            break;
        }
        case ID_NO_FREE_INCOMING_CONNECTIONS:
        case ID_CONNECTION_ATTEMPT_FAILED:
        case ID_DISCONNECTION_NOTIFICATION:
        case ID_CONNECTION_LOST:
        case ID_QUIT: ended = true; break;
        default: break;
        }
    }
};

std::vector<std::uint8_t> StaticDataOf(const ProbeOptions& options) {
    std::vector<std::uint8_t> data(24, 0);
    std::memcpy(data.data(), options.name.data(), std::min<std::size_t>(options.name.size(), 19));
    const std::uint32_t nation = static_cast<std::uint32_t>(options.nation);
    for (int i = 0; i < 4; ++i) data[20 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(nation >> (8 * i));
    return data;
}

}  // namespace

ProbeResult RunProbe(NetClientPeer& peer, const ProbeOptions& options, std::ostream& out, const ProbeWait& wait) {
    const std::vector<std::uint8_t> own = StaticDataOf(options);
    peer.SetStaticData(own.data(), own.size());
    const std::string where = options.host + ":" + std::to_string(options.port);
    out << "Connecting to " << where << " as \"" << options.name << "\" asking for nation " << options.nation << "\n";
    if (!peer.Connect(options.host, options.port, 0, 0)) {
        out << "Cannot connect to " << where << "\n";
        return kProbeNotConnected;
    }
    Listener listener{peer, out, wait};
    listener.Listen(options.connectTimeoutMs, [&] { return listener.ended || listener.tableSeen; });
    if (!listener.connected || !listener.tableSeen || listener.ended) {
        out << (listener.connected && !listener.ended ? "No client table came" : "Not connected") << "\n";
        peer.Disconnect(300);
        return kProbeNotConnected;
    }
    for (const ProbeLine& line : options.packets) {
        const std::string hex = HexText(line.bytes.data(), line.bytes.size(), line.bytes.size());
        bool sent = false;
        if (line.staticData) {
            out << "> static " << hex << "   (line " << line.lineNumber << ")\n";
            sent = peer.SetStaticData(line.bytes.data(), line.bytes.size()) && peer.SendStaticDataToServer();
        } else {
            out << "> " << hex << "   (line " << line.lineNumber << ")\n";
            sent = peer.Send(line.bytes.data(), line.bytes.size(), NetPriority::High, NetReliability::ReliableOrdered,
                             kNetGameChannel);
        }
        if (!sent) out << "  could not be sent\n";
        if (listener.Listen(options.answerWaitMs, [&] { return listener.ended; }) == 0) out << "  nothing came back\n";
        if (listener.ended) {
            out << "The host ended the connection after line " << line.lineNumber << "\n";
            return kProbeDropped;
        }
    }
    out << "Every packet sent; still connected\n";
    peer.Disconnect(300);
    return kProbeDone;
}

}  // namespace netprobe
