// NetPeer: the UDP peer the network game runs on, in a server role and a client role.
//
// Two implementations stand behind one interface: the ENet one (NetPeerFactory) and an in-memory
// one (MemoryNetwork, below) whose peers share a fake clock and injectable delay, loss and cuts, so
// the protocol runs deterministically in tests.
//
// Packets. Receive hands out one packet at a time; dropping the pointer releases it. Byte 0 of a
// packet is its id: the game's own messages (63 and up) arrive as the remote system sent them; the
// layer's events arrive as packets whose byte 0 is one of the NetPeerId values below and whose
// sender is the system concerned:
//   client: 16 once the connection is accepted AND the server's static data arrived (IsConnected
//           turns true then), 17 when an attempt failed (nobody answered, or the server went away
//           during the handshake), 19 + NetRefusal when the server had no free slot or refused a
//           connection it had admitted (RefuseConnection; the connection ends, IsConnected turns
//           false, and no 20 follows), 20 when the server closed the connection, 21 when it timed
//           out, 28 when the server's static data arrived (right before 16), 27 for each answer to
//           PingForServers.
//   server: 18 for a new connection and right after it 28, both once that client's static data
//           arrived (a connection admits its client then, or refuses it as full), 20 when a client
//           closed its connection, 21 when one timed out. A connection that has not sent its static
//           data holds no slot, raises no event and is closed after 3 s; one address holds at
//           most 4 such connections (and as many ENet handshakes) at once, so a flood of them
//           does not keep a player out.
// The layer's own traffic (static data, the client's address, pings) travels on channel 1,
// discovery in datagrams of its own and refusals as the reason of a close; Receive hands out only
// the events above for it, and game messages use channel 0 only. Every datagram carries a checksum; a corrupt one
// is dropped by the transport before anything reads it.
//
// Pumping. Every call on a peer is safe from any thread. Without a service thread the peer does
// its network work when Service or Receive is called (tests pump by hand); StartServiceThread keeps
// connections alive while the main thread is busy loading, and Receive then only takes what the
// thread queued. A non-zero sleep given to Start or Connect starts that thread on the ENet peers;
// the in-memory peers start one only through StartServiceThread, so the fake clock stays in step.
// The log sink is called with the peer's lock held: it must not call back into the peer.
//
// Ping. The round-trip time of a connection is sampled about once a second (while the occasional
// ping is on, which is the default); GetAveragePing is the mean of the last five samples,
// GetLastPing the latest, both in ms, 0 before the first sample.
//
// Simulator. ApplyNetworkSimulator holds every outgoing datagram of the peer for an extra
// minExtraPing + [0, variance] ms (seeded, so runs repeat) with at most maxPacketsOnWire held at
// once; a datagram beyond the cap waits in the queue until one leaves. Reliable ordered messages
// stay in order under it.
//
// Ports: 0 asks the system for a free port (tests); a client whose wanted local port is taken
// falls back to a free one. Host names are resolved (IPv4). Traffic is plain UDP: LAN play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BitStream;

// Where the layer's log lines go (failed sends, bad addresses, refused static data); stderr until
// set. The sink may be called from the service thread.
namespace NetPeerLog {
void SetSink(std::function<void(const std::string& line)> sink);
void Write(const std::string& line);
}  // namespace NetPeerLog

// The library event ids that reach Receive (byte 0 of an event packet).
namespace NetPeerId {
inline constexpr std::uint8_t kConnectionRequestAccepted = 16;
inline constexpr std::uint8_t kConnectionAttemptFailed = 17;
inline constexpr std::uint8_t kNewIncomingConnection = 18;
inline constexpr std::uint8_t kNoFreeIncomingConnections = 19;
inline constexpr std::uint8_t kDisconnectionNotification = 20;
inline constexpr std::uint8_t kConnectionLost = 21;
inline constexpr std::uint8_t kConnectionBanned = 23;
inline constexpr std::uint8_t kModifiedPacket = 25;
inline constexpr std::uint8_t kTimestamp = 26;
inline constexpr std::uint8_t kPong = 27;
inline constexpr std::uint8_t kReceivedStaticData = 28;
inline constexpr std::uint8_t kRemoteDisconnectionNotification = 29;
inline constexpr std::uint8_t kRemoteConnectionLost = 30;
inline constexpr std::uint8_t kRemoteNewIncomingConnection = 31;
inline constexpr std::uint8_t kRemoteExistingConnection = 32;
}  // namespace NetPeerId

// Byte 1 of a 19 packet: why the server refused. It travels as the reason of the connection's
// close (ENet's disconnect data), so it arrives after whatever the server sent before it.
enum class NetRefusal : std::uint8_t { Full = 1, UnderWay = 2 };

enum class NetPriority : std::uint8_t { System = 0, High = 1, Medium = 2, Low = 3 };
// Unreliable (0) goes out once, unordered; ReliableOrdered (3) arrives once, in send order per
// channel. The values are those the protocol's senders name.
enum class NetReliability : std::uint8_t { Unreliable = 0, ReliableOrdered = 3 };

// The only ordering channel open to callers; channel 1 is the layer's own.
inline constexpr std::uint8_t kNetGameChannel = 0;

// An IPv4 system: the address in host byte order (127.0.0.1 = 0x7F000001) and the UDP port.
struct NetAddress {
    std::uint32_t host = 0xFFFFFFFFu;
    std::uint16_t port = 0xFFFFu;

    // The unassigned address: no system ("send to all" for a broadcasting send).
    static constexpr NetAddress Unassigned() { return NetAddress{}; }
    bool IsUnassigned() const { return host == 0xFFFFFFFFu && port == 0xFFFFu; }
    // Dotted text of the host ("127.0.0.1"), without the port.
    std::string HostText() const;
    // "127.0.0.1:1336".
    std::string ToString() const;
    // Resolves a dotted address or a host name (IPv4); false with a log line when it cannot.
    static bool Resolve(const std::string& hostName, std::uint16_t port, NetAddress& out);

    friend bool operator==(const NetAddress&, const NetAddress&) = default;
};

struct NetPacket {
    NetAddress sender;
    // The server's index of the sending connection (0 for the first one admitted); 0xFFFF when
    // none (events about a system that has no connection, client-side packets).
    std::uint16_t playerIndex = 0xFFFF;
    std::vector<unsigned char> data;
    // Raised by the layer itself (an event above), not received from the remote system: a remote
    // message that starts with an event's id is never one.
    bool layerEvent = false;

    std::uint32_t Length() const { return static_cast<std::uint32_t>(data.size()); }
    std::uint32_t BitLength() const { return Length() * 8u; }
    std::uint8_t Id() const { return data.empty() ? 0 : data[0]; }
};

struct NetStatistics {
    std::uint64_t messagesSent = 0;       // messages handed to Send and accepted
    std::uint64_t messagesReceived = 0;   // game messages handed out by Receive
    std::uint64_t bytesSent = 0;          // payload bytes of those
    std::uint64_t bytesReceived = 0;
    std::uint64_t wireBytesSent = 0;      // game message bytes handed to the carrier (large ones deflated)
    std::uint64_t sendFailures = 0;       // Send calls refused (no connection, bad channel, ...)
    std::uint64_t simulatorHeld = 0;      // datagrams that went through the simulator queue
    std::uint32_t averagePingMs = 0;
    std::uint32_t lastPingMs = 0;

    // Human-readable form, one value a line; verbosity 0 gives the counts only, 1 adds bytes,
    // 2 and more add the failures, the simulator and the pings.
    std::string ToText(int verbosity) const;
};

// What server and client have in common.
class NetPeerBase {
public:
    virtual ~NetPeerBase() = default;

    // Does the pending network work without waiting: sends, receives, timeouts, pings.
    virtual void Service() = 0;
    // The next packet (game message or event), or null when none is waiting. Services first when no
    // service thread runs.
    virtual std::unique_ptr<NetPacket> Receive() = 0;

    // A thread that services the peer every sleepMs; stopped by StopServiceThread, Disconnect or
    // destruction. Starting it twice does nothing.
    virtual void StartServiceThread(std::uint32_t sleepMs) = 0;
    virtual void StopServiceThread() = 0;

    // The round-trip sampling behind the pings (on by default).
    virtual void SetOccasionalPing(bool on) = 0;
    // See the file comment. All three 0 switch the simulator off.
    virtual void ApplyNetworkSimulator(int maxPacketsOnWire, int minExtraPingMs, int extraPingVarianceMs) = 0;

    // This system's static data, handed to every system it connects with (the server's is at most
    // 255 bytes, a client's too; longer data is refused with a log line).
    virtual bool SetStaticData(const void* data, std::size_t bytes) = 0;

    // How long a connection goes unanswered before it is lost (21), ms; default 5000. Applies to
    // connections made after the call.
    virtual void SetTimeout(std::uint32_t ms) = 0;

    // The peer's clock in ms (monotonic; the in-memory peers read the network's fake clock).
    virtual std::uint32_t GetTime() const = 0;
};

class NetServerPeer : public NetPeerBase {
public:
    // Listens on port (0: a free one, see GetLocalAddress) and admits up to allowedConnections
    // clients; a further one is refused with 19 and NetRefusal::Full. threadSleepMs is the service
    // thread's sleep (0: no thread; tests pump by hand). False, with a log line, when the port
    // cannot be bound or the server is already started.
    virtual bool Start(std::uint16_t allowedConnections, std::uint32_t threadSleepMs, std::uint16_t port) = 0;
    // Closes every connection (the clients get 20) and stops; waits up to blockMs for the
    // notifications to leave.
    virtual void Disconnect(std::uint32_t blockMs) = 0;
    virtual bool IsActive() const = 0;

    // Sends to target, or with broadcast to every connected client but target (all of them when
    // target is unassigned). The priority is taken for the senders' sake; one queue carries every
    // message, so it reorders nothing. False, counted and logged, when nobody could be sent to or the
    // channel is not kNetGameChannel.
    virtual bool Send(const unsigned char* data, std::size_t bytes, NetPriority priority, NetReliability reliability,
                      std::uint8_t channel, const NetAddress& target, bool broadcast) = 0;
    bool Send(const BitStream& stream, NetPriority priority, NetReliability reliability, std::uint8_t channel,
              const NetAddress& target, bool broadcast);

    // Closes one client's connection (it gets 20).
    virtual void CloseConnection(const NetAddress& client) = 0;
    // Closes one client's connection with a reason: it gets 19 and the reason instead of 20.
    virtual void RefuseConnection(const NetAddress& client, NetRefusal why) = 0;

    // The address clients reach this server at (127.0.0.1 and the bound port when bound to all).
    virtual NetAddress GetLocalAddress() const = 0;
    virtual std::uint16_t GetConnectionCount() const = 0;
    // The connection at the player index, or unassigned.
    virtual NetAddress GetAddressFromIndex(std::uint16_t playerIndex) const = 0;
    // The static data a client sent, when it has arrived.
    virtual std::optional<std::vector<unsigned char>> GetStaticData(const NetAddress& client) const = 0;

    virtual std::uint32_t GetAveragePing(const NetAddress& client) const = 0;
    virtual std::uint32_t GetLastPing(const NetAddress& client) const = 0;
    // The server's message counts with that client's pings (0 for an unknown client).
    virtual NetStatistics GetStatistics(const NetAddress& client) const = 0;
};

class NetClientPeer : public NetPeerBase {
public:
    // Starts one connection attempt to host:serverPort from clientPort (0, or taken: a free port).
    // The outcome arrives as 16, 17 or 19. False, with a log line, when the host does not resolve
    // or a connection is already open or under way.
    virtual bool Connect(const std::string& host, std::uint16_t serverPort, std::uint16_t clientPort,
                         std::uint32_t threadSleepMs) = 0;
    // Closes the connection (the server gets 20), waiting up to blockMs for the notice to leave.
    // Nothing happens without a connection.
    virtual void Disconnect(std::uint32_t blockMs) = 0;
    // True from the 16 on until the connection ends.
    virtual bool IsConnected() const = 0;

    // Sends to the server. False, counted and logged, when not connected or the channel is not
    // kNetGameChannel.
    virtual bool Send(const unsigned char* data, std::size_t bytes, NetPriority priority, NetReliability reliability,
                      std::uint8_t channel) = 0;
    bool Send(const BitStream& stream, NetPriority priority, NetReliability reliability, std::uint8_t channel);

    // Sends this client's static data to the server again (the connection sends it once by
    // itself). The server keeps the first and drops the others; a probe tests that. False, counted
    // and logged, when not connected.
    virtual bool SendStaticDataToServer() = 0;

    // LAN discovery: asks broadcastHost:serverPort (for instance "255.255.255.255" or "127.0.0.1")
    // for servers; each one that answers (with onlyAccepting, only one with a free slot) arrives
    // as a 27 whose sender is the server. A broadcast the system cannot send means no answer,
    // never an error: the result is false only when the address does not resolve.
    virtual bool PingForServers(const std::string& broadcastHost, std::uint16_t serverPort, std::uint16_t clientPort,
                                bool onlyAccepting) = 0;

    // The server's static data, once it arrived.
    virtual std::optional<std::vector<unsigned char>> GetServerStaticData() const = 0;
    // This client's address as the server sees it (what the server's packets name as sender when
    // this client sends); unassigned until connected.
    virtual NetAddress GetLocalAddress() const = 0;
    virtual NetAddress GetServerAddress() const = 0;

    virtual std::uint32_t GetAveragePing() const = 0;
    virtual std::uint32_t GetLastPing() const = 0;
    virtual NetStatistics GetStatistics() const = 0;
};

// The ENet peers.
namespace NetPeerFactory {
std::unique_ptr<NetServerPeer> CreateServer();
std::unique_ptr<NetClientPeer> CreateClient();
}  // namespace NetPeerFactory

// A network in memory: its peers reach each other by address on host 127.0.0.1, with ports handed
// out from 40000 up when 0 is asked. Time stands still until Advance; a datagram sent at t arrives
// at t + delay (+ simulator), and a peer sees it when serviced at or after that time.
class MemoryNetwork {
public:
    MemoryNetwork();
    ~MemoryNetwork();
    MemoryNetwork(const MemoryNetwork&) = delete;
    MemoryNetwork& operator=(const MemoryNetwork&) = delete;

    std::unique_ptr<NetServerPeer> CreateServer();
    std::unique_ptr<NetClientPeer> CreateClient();

    std::uint32_t Now() const;
    void Advance(std::uint32_t ms);

    // One-way delay of every datagram, ms (default 1).
    void SetDelay(std::uint32_t ms);
    // Drops each datagram with this probability (seeded); reliable messages are sent again until
    // they arrive, unreliable ones are lost.
    void SetLoss(double probability, std::uint32_t seed);
    // Cuts (or restores) every datagram between two ports: a cut connection times out at both ends
    // (21) after the timeout.
    void SetCut(std::uint16_t portA, std::uint16_t portB, bool cut);
    // How long a connection goes unanswered before it is lost, ms (default 5000).
    void SetTimeout(std::uint32_t ms);

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};
