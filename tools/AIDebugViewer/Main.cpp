// zrhab-aiviewer: a small viewer for the game's remote AI debug output. Listens on the loopback
// address and prints every trace line and state-tree node the game sends.
//   zrhab-aiviewer [--port N] [--refuse] [--count N] [--seconds N]
// --refuse answers connection requests with a refusal; --count stops after N messages,
// --seconds after N seconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Net/RemoteDebug.h"

namespace {

void PrintPacket(const RemoteDebug::Packet& packet) {
    const int id = packet[0];
    std::string text;
    for (std::size_t i = 1; i < packet.size() && packet[i] != 0; ++i) text.push_back(static_cast<char>(packet[i]));
    switch (id) {
        case 63: std::printf("LOW  %s\n", text.c_str()); break;
        case 64: std::printf("HIGH %s\n", text.c_str()); break;
        case 65: std::printf("BEGIN STATE\n"); break;
        case 66: std::printf("NODE %s\n", text.c_str()); break;
        case 67: std::printf("END STATE\n"); break;
        default: std::printf("ID %d %s\n", id, text.c_str()); break;
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int port = RemoteDebug::kServerPort;
    bool refuse = false;
    long count = -1;
    long seconds = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--refuse") == 0) {
            refuse = true;
        } else if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc) {
            count = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atol(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: zrhab-aiviewer [--port N] [--refuse] [--count N] [--seconds N]\n");
            return 2;
        }
    }
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "zrhab-aiviewer: bad port %d\n", port);
        return 2;
    }
    RemoteDebug::CRemoteDebugServer server;
    server.SetRefuse(refuse);
    if (!server.Listen(static_cast<std::uint16_t>(port))) {
        std::fprintf(stderr, "zrhab-aiviewer: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%u\n", server.GetPort());
    std::fflush(stdout);
    long seen = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds < 0 ? 0 : seconds);
    while (count < 0 || seen < count) {
        if (seconds >= 0 && std::chrono::steady_clock::now() >= end) return 3;
        std::vector<RemoteDebug::Packet> packets;
        server.Poll(250, packets);
        for (const RemoteDebug::Packet& packet : packets) {
            if (packet.empty()) continue;
            PrintPacket(packet);
            if (count >= 0 && ++seen >= count) break;
        }
    }
    return 0;
}
