// The remote AI debug link: a client the game polls each frame and never waits on, and the
// server side a viewer runs. Loopback or local network, TCP underneath for reliable ordered
// delivery; every packet is framed as a 32-bit little-endian length and its bytes, the first byte
// being the message id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace RemoteDebug {

// Ids the link itself uses. 16, 17, 26 and 27 reach the client's owner as received packets.
enum : std::uint8_t {
    ID_CONNECTION_REQUEST = 4,
    ID_CONNECTION_REQUEST_ACCEPTED = 16,
    ID_CONNECTION_ATTEMPT_FAILED = 17,
    ID_TIMESTAMP = 26,
    ID_PONG = 27,
    ID_PING_OPEN_CONNECTIONS = 28,
};

constexpr std::uint16_t kServerPort = 15555;
// A larger frame is treated as a broken stream.
constexpr std::uint32_t kMaxFrameBytes = 1u << 20;

using Packet = std::vector<std::uint8_t>;

// Appends one frame holding data to out.
void AppendFrame(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t size);
// Takes every whole frame off the front of in; false when a frame is larger than the limit.
bool TakeFrames(std::vector<std::uint8_t>& in, std::deque<Packet>& frames);

class CRemoteDebugClient {
public:
    enum State { STATE_IDLE, STATE_CONNECTING, STATE_CONNECTED, STATE_CLOSED };
    // Output kept while connecting or while the socket is full; past it, sends are refused.
    static constexpr std::size_t kMaxQueuedBytes = 4u << 20;

    CRemoteDebugClient() = default;
    ~CRemoteDebugClient();
    CRemoteDebugClient(const CRemoteDebugClient&) = delete;
    CRemoteDebugClient& operator=(const CRemoteDebugClient&) = delete;

    // Starts trying the IPv4 addresses in order, each for up to timeoutMs: a ping that only a
    // listening server answers (ID_PONG is then received), then the connection request
    // (ID_CONNECTION_REQUEST_ACCEPTED or ID_CONNECTION_ATTEMPT_FAILED). Every address failing
    // gives ID_CONNECTION_ATTEMPT_FAILED. Returns at once; Poll moves the attempt on.
    void Connect(const std::vector<std::string>& hosts, std::uint16_t port, int timeoutMs);
    // Moves the connection on and sends what the socket takes; never waits.
    void Poll();
    // The oldest received packet; false when none.
    bool Receive(Packet& packet);
    // Queues a packet for the server (sent once connected); false when closed or full.
    bool Send(const std::uint8_t* data, std::size_t size);
    // Sends what is queued for at most blockMs, then closes.
    void Disconnect(int blockMs);

    State GetState() const { return m_state; }
    bool IsConnected() const { return m_state == STATE_CONNECTED; }
    // The address that answered the ping; empty before.
    const std::string& GetServerAddress() const { return m_server; }
    std::size_t GetQueuedBytes() const { return m_output.size(); }

private:
    enum Phase { PHASE_CONNECT, PHASE_PONG, PHASE_ACCEPT };
    bool StartCandidate();
    void NextCandidate();
    void Fail();
    void CloseSocket();
    bool Flush(const std::vector<std::uint8_t>& bytes, std::size_t& sent);
    void ReadAll();
    void HandleFrame(Packet& frame);

    int m_socket = -1;
    State m_state = STATE_IDLE;
    Phase m_phase = PHASE_CONNECT;
    std::vector<std::string> m_hosts;
    std::size_t m_candidate = 0;
    std::uint16_t m_port = kServerPort;
    int m_timeoutMs = 3000;
    std::int64_t m_deadline = 0;
    std::string m_server;
    std::vector<std::uint8_t> m_control;  // handshake frames, sent before anything else
    std::size_t m_controlSent = 0;
    std::vector<std::uint8_t> m_output;
    std::size_t m_outputSent = 0;
    std::vector<std::uint8_t> m_input;
    std::deque<Packet> m_received;
};

// The viewer's side: listens on the loopback address, answers pings and connection requests,
// and hands over every other packet.
class CRemoteDebugServer {
public:
    CRemoteDebugServer() = default;
    ~CRemoteDebugServer();
    CRemoteDebugServer(const CRemoteDebugServer&) = delete;
    CRemoteDebugServer& operator=(const CRemoteDebugServer&) = delete;

    // port 0 takes any free port (GetPort tells which). False when it cannot listen.
    bool Listen(std::uint16_t port);
    std::uint16_t GetPort() const { return m_port; }
    // Refused connection requests get ID_CONNECTION_ATTEMPT_FAILED and are closed.
    void SetRefuse(bool refuse) { m_refuse = refuse; }
    // Waits up to timeoutMs for activity (0: not at all), accepts, answers handshakes and appends
    // the packets of accepted clients to out.
    void Poll(int timeoutMs, std::vector<Packet>& out);
    std::size_t GetClientCount() const { return m_clients.size(); }
    void Close();

private:
    struct Client {
        int socket = -1;
        bool accepted = false;
        bool closing = false;
        std::vector<std::uint8_t> input;
        std::vector<std::uint8_t> output;
    };
    void Answer(Client& client, std::uint8_t id);
    int m_listen = -1;
    std::uint16_t m_port = 0;
    bool m_refuse = false;
    std::vector<Client> m_clients;
};

}  // namespace RemoteDebug
