// The network peers on loopback against raw UDP on loopback, both pumped on this one thread.
// Round trip: the client sends one reliable message, the server echoes it, the client takes the
// echo. Throughput: the client sends 1,000 reliable messages and the server takes them all; the
// raw side sends windows of 64 datagrams and takes each window before the next (so the socket
// buffers never drop). Sizes 16 and 1,400 bytes. Each iteration times both sides, so load from
// other processes hits both alike; "vs_raw" is peer time over raw time.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Platform/Net/NetPeer.h"

namespace {

// Messages in one throughput pass, sent by each side.
constexpr int kBurst = 1000;
// At 1,400 bytes a full window is 89,600 payload bytes waiting in the receiving socket at once;
// raising this raises that load.
constexpr int kRawWindow = 64;

// The last run of each benchmark, printed as ratios after all have run.
std::map<std::string, std::string> g_ratios;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A connected server and client. ok turns true only at the end of the constructor, so an early
// return leaves it false.
struct PeerPair {
    std::unique_ptr<NetServerPeer> server = NetPeerFactory::CreateServer();
    std::unique_ptr<NetClientPeer> client = NetPeerFactory::CreateClient();
    NetAddress clientAddress;
    bool ok = false;

    PeerPair() {
        if (!server->Start(1, 0, 0)) return;
        if (!client->Connect("127.0.0.1", server->GetLocalAddress().port, 0, 0)) return;
        // Both peers share this thread, so each pass has to pump both for the handshake to move.
        // Anything received here is dropped. The pass limit makes a failed connection end with ok
        // false instead of looping forever.
        for (int i = 0; i < 10000000 && !client->IsConnected(); ++i) {
            while (server->Receive()) {
            }
            while (client->Receive()) {
            }
        }
        clientAddress = client->GetLocalAddress();
        ok = client->IsConnected();
    }
};

// Owns two descriptors and closes them in the destructor, so it must not be copied.
struct RawPair {
    int a = -1;
    int b = -1;
    sockaddr_in addressA{};
    sockaddr_in addressB{};
    bool ok = false;

    static int Bound(sockaddr_in& address) {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port; getsockname then writes the chosen one back
        // into address, which is where SendTo later aims.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return -1;
        return fd;
    }
    RawPair() {
        a = Bound(addressA);
        b = Bound(addressB);
        ok = a >= 0 && b >= 0;
    }
    ~RawPair() {
        if (a >= 0) close(a);
        if (b >= 0) close(b);
    }
    static void SendTo(int fd, const sockaddr_in& to, const unsigned char* data, std::size_t bytes) {
        sendto(fd, data, bytes, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    // Spins on the non-blocking socket until a datagram arrives, so no sleep or wake-up enters the
    // raw time. Call it only when a datagram is on its way, as it has no time limit. The result is
    // never negative.
    static ssize_t Take(int fd, unsigned char* buffer, std::size_t bytes) {
        for (;;) {
            const ssize_t got = recv(fd, buffer, bytes, 0);
            if (got >= 0) return got;
        }
    }
};

// Both pairs and the message of the benchmark's size (its first byte a game id).
struct Setup {
    // Declared first because members are initialised in declaration order and message takes its
    // length from size.
    std::size_t size;
    PeerPair peers;
    RawPair raw;
    std::vector<unsigned char> message;
    // Larger than the biggest UDP payload, so recv never cuts a datagram short.
    std::vector<unsigned char> buffer = std::vector<unsigned char>(65536);
    bool ok = false;

    explicit Setup(benchmark::State& state) : size(static_cast<std::size_t>(state.range(0))), message(size, 0x5A) {
        // The receive loops count only packets with this id and ignore the rest. The size must be
        // at least 1 for this write.
        message[0] = 200;
        ok = peers.ok && raw.ok;
        if (!ok) state.SkipWithError("no loopback");
    }
};

void RoundTrip(benchmark::State& state) {
    // Connecting and binding happen here on every call, outside both timed sums.
    Setup setup(state);
    if (!setup.ok) return;
    const std::size_t size = setup.size;
    double peerSeconds = 0;
    double rawSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        setup.peers.client->Send(setup.message.data(), size, NetPriority::High, NetReliability::ReliableOrdered, 0);
        bool echoed = false;
        // One pass lets the server echo what has arrived and then the client look for the echo.
        // Once echoed is true it stays true while the client's queue is drained.
        while (!echoed) {
            while (auto p = setup.peers.server->Receive())
                if (p->Id() == 200)
                    setup.peers.server->Send(p->data.data(), p->data.size(), NetPriority::High, NetReliability::ReliableOrdered, 0,
                                       p->sender, false);
            while (auto p = setup.peers.client->Receive()) echoed = echoed || p->Id() == 200;
        }
        peerSeconds += Since(start);

        start = std::chrono::steady_clock::now();
        // The same trip by hand, a to b and back to a, returning exactly the number of bytes
        // received.
        RawPair::SendTo(setup.raw.a, setup.raw.addressB, setup.message.data(), size);
        const ssize_t got = RawPair::Take(setup.raw.b, setup.buffer.data(), setup.buffer.size());
        RawPair::SendTo(setup.raw.b, setup.raw.addressA, setup.buffer.data(), static_cast<std::size_t>(got));
        RawPair::Take(setup.raw.a, setup.buffer.data(), setup.buffer.size());
        rawSeconds += Since(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["peer_us"] = peerSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["vs_raw"] = rawSeconds > 0 ? peerSeconds / rawSeconds : 0;
    char line[160];
    std::snprintf(line, sizeof line, "round trip %5zu bytes: peer %8.1f us, raw UDP %8.1f us, peer/raw %.2f", size,
                  peerSeconds / n * 1e6, rawSeconds / n * 1e6, rawSeconds > 0 ? peerSeconds / rawSeconds : 0.0);
    // Later runs of the same size overwrite the line. The map sorts keys as text, so "a1400"
    // prints before "a16", and the "a" lines before the "b" lines.
    g_ratios["a" + std::to_string(size)] = line;
}

void Throughput(benchmark::State& state) {
    Setup setup(state);
    if (!setup.ok) return;
    const std::size_t size = setup.size;
    double peerSeconds = 0;
    double rawSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // The whole burst is handed to the client before either peer is pumped by this loop.
        for (int i = 0; i < kBurst; ++i)
            setup.peers.client->Send(setup.message.data(), size, NetPriority::High, NetReliability::ReliableOrdered, 0);
        int got = 0;
        while (got < kBurst) {
            while (auto p = setup.peers.server->Receive()) got += p->Id() == 200;
            // The client is pumped too while the server takes the burst; what it receives is
            // dropped.
            while (setup.peers.client->Receive()) {
            }
        }
        peerSeconds += Since(start);

        start = std::chrono::steady_clock::now();
        for (int sent = 0; sent < kBurst; sent += kRawWindow) {
            // 1,000 messages make 15 windows of 64 (960) and a last one of 40.
            const int window = std::min(kRawWindow, kBurst - sent);
            for (int i = 0; i < window; ++i) RawPair::SendTo(setup.raw.a, setup.raw.addressB, setup.message.data(), size);
            for (int i = 0; i < window; ++i) RawPair::Take(setup.raw.b, setup.buffer.data(), setup.buffer.size());
        }
        rawSeconds += Since(start);
    }
    const double messages = static_cast<double>(state.iterations()) * kBurst;
    state.counters["peer_msgs_per_s"] = peerSeconds > 0 ? messages / peerSeconds : 0;
    state.counters["raw_msgs_per_s"] = rawSeconds > 0 ? messages / rawSeconds : 0;
    // A ratio of times; with equal message counts it equals the raw rate over the peer rate, which
    // is why the printed line calls the same number raw/peer. Above 1 the raw side is faster.
    state.counters["vs_raw"] = rawSeconds > 0 ? peerSeconds / rawSeconds : 0;
    char line[160];
    std::snprintf(line, sizeof line, "throughput %5zu bytes: peer %8.0f msg/s, raw UDP %8.0f msg/s, raw/peer %.2f", size,
                  peerSeconds > 0 ? messages / peerSeconds : 0.0, rawSeconds > 0 ? messages / rawSeconds : 0.0,
                  rawSeconds > 0 ? peerSeconds / rawSeconds : 0.0);
    g_ratios["b" + std::to_string(size)] = line;
}

}  // namespace

BENCHMARK(RoundTrip)->Arg(16)->Arg(1400)->Unit(benchmark::kMicrosecond);
BENCHMARK(Throughput)->Arg(16)->Arg(1400)->Unit(benchmark::kMillisecond);
// Written out instead of using BENCHMARK_MAIN so that the collected lines can be printed after all
// runs. An unknown argument ends the program with 1 before anything is measured.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [key, line] : g_ratios) std::printf("%s\n", line.c_str());
    return 0;
}
