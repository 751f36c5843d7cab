/*
 * Carries length-framed packets over TCP between a polled client and a small loopback server. On
 * the client, Connect picks an address and Poll drives three handshake phases (TCP connect, ping
 * and pong, request and accept) before payload flows; complete frames go through HandleFrame into
 * m_received, which Receive empties. Handshake frames and payload wait in separate queues, each
 * with a sent offset, so packets queued early stay back until the server accepts. The server reads
 * its clients in turn, answers handshake frames and hands over the packets of accepted clients.
 * Nothing here locks, so an object must not be used from two threads at once.
 */
#include "Platform/Net/RemoteDebug.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace RemoteDebug {

namespace {

std::int64_t NowMs() {
    using namespace std::chrono;
    // The steady clock never jumps, so a change of the system time cannot expire or stretch a
    // handshake deadline.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool ParseAddress(const std::string& host, std::uint16_t port, sockaddr_in& address) {
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // Only dotted IPv4 text parses. Host names are refused rather than looked up, since a lookup
    // could block the caller.
    return inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1;
}

// Sends from bytes[sent..] what the socket takes now; false when the connection is broken.
bool SendSome(int socket, const std::vector<std::uint8_t>& bytes, std::size_t& sent) {
    // A full socket also returns true, with sent still short of the size, so callers compare the
    // two to learn whether everything left.
    while (sent < bytes.size()) {
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and by default
        // end the process.
        const ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

// Reads what is there; false on end of stream or error.
bool ReadSome(int socket, std::vector<std::uint8_t>& input) {
    std::uint8_t buffer[4096];
    // Reads until the socket would block. Bytes that came before an end of stream are already in
    // input when this returns false, so callers take the frames out first and then act on the
    // result.
    for (;;) {
        const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n > 0) {
            input.insert(input.end(), buffer, buffer + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// Offset and bytes change together: sent is an index into bytes and must return to 0 once the sent
// part is erased.
void Compact(std::vector<std::uint8_t>& bytes, std::size_t& sent) {
    if (sent == 0) return;
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(sent));
    sent = 0;
}

}  // namespace

void AppendFrame(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t size) {
    // The length covers the data without its own 4 bytes. A size of 300 is written as 2C 01 00 00.
    const std::uint32_t length = static_cast<std::uint32_t>(size);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    out.insert(out.end(), data, data + size);
}

bool TakeFrames(std::vector<std::uint8_t>& in, std::deque<Packet>& frames) {
    std::size_t at = 0;
    bool ok = true;
    // With 01 00 00 00 1B 05 00 00 00 in the buffer, the first pass yields the frame {1B} and
    // moves at to 5. The second reads a length of 5, finds no body yet and stops, so the last 4
    // bytes stay for the next read.
    while (in.size() - at >= 4) {
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
        // Tested before waiting for the body, so a huge length cannot make the input grow while
        // its bytes trickle in.
        if (length > kMaxFrameBytes) {
            ok = false;
            break;
        }
        if (in.size() - at - 4 < length) break;
        frames.emplace_back(in.begin() + static_cast<std::ptrdiff_t>(at + 4),
                            in.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
        at += 4 + length;
    }
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
    return ok;
}

// ---- client ----

CRemoteDebugClient::~CRemoteDebugClient() { CloseSocket(); }

void CRemoteDebugClient::CloseSocket() {
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
}

void CRemoteDebugClient::Connect(const std::vector<std::string>& hosts, std::uint16_t port, int timeoutMs) {
    // A new attempt drops everything from the last one, unread and unsent packets included, so
    // packets for the server must be queued after this call.
    CloseSocket();
    m_hosts = hosts;
    m_port = port;
    m_timeoutMs = timeoutMs;
    m_candidate = 0;
    m_server.clear();
    m_received.clear();
    m_input.clear();
    m_output.clear();
    m_outputSent = 0;
    m_state = STATE_CONNECTING;
    while (m_candidate < m_hosts.size() && !StartCandidate()) ++m_candidate;
    if (m_candidate >= m_hosts.size()) Fail();
}

// False means this address cannot even be started and the caller moves to the next one. The
// handshake queue and input are emptied so that no bytes of the previous host mix in; m_output is
// kept for whichever host accepts.
bool CRemoteDebugClient::StartCandidate() {
    CloseSocket();
    m_control.clear();
    m_controlSent = 0;
    m_input.clear();
    sockaddr_in address{};
    if (!ParseAddress(m_hosts[m_candidate], m_port, address)) return false;
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0) return false;
    const int on = 1;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A non-blocking connect normally reports EINPROGRESS; Poll learns the outcome later.
    if (connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        CloseSocket();
        return false;
    }
    m_phase = PHASE_CONNECT;
    m_deadline = NowMs() + m_timeoutMs;
    // Only queued here. Poll sends it once the TCP connection stands.
    const std::uint8_t ping = ID_PING_OPEN_CONNECTIONS;
    AppendFrame(m_control, &ping, 1);
    return true;
}

void CRemoteDebugClient::NextCandidate() {
    ++m_candidate;
    while (m_candidate < m_hosts.size() && !StartCandidate()) ++m_candidate;
    if (m_candidate >= m_hosts.size()) Fail();
}

void CRemoteDebugClient::Fail() {
    CloseSocket();
    m_state = STATE_CLOSED;
    // The same packet reports a failed attempt and the loss of an established connection.
    m_received.push_back(Packet{ID_CONNECTION_ATTEMPT_FAILED});
}

void CRemoteDebugClient::Poll() {
    if (m_socket < 0 || (m_state != STATE_CONNECTING && m_state != STATE_CONNECTED)) return;
    if (m_state == STATE_CONNECTING && m_phase == PHASE_CONNECT) {
        // The socket turns writable when the connect ends, whether it worked or not, so SO_ERROR
        // has to tell the two apart.
        pollfd waiting{m_socket, POLLOUT, 0};
        if (poll(&waiting, 1, 0) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
                NextCandidate();
                return;
            }
            m_phase = PHASE_PONG;
        } else if (NowMs() >= m_deadline) {
            NextCandidate();
            return;
        } else {
            return;
        }
    }
    if (!SendSome(m_socket, m_control, m_controlSent)) {
        // Until a pong arrives another address may still be tried. After it the server is chosen,
        // and a broken connection ends the attempt.
        if (m_state == STATE_CONNECTING && m_phase == PHASE_PONG) NextCandidate(); else Fail();
        return;
    }
    // Payload waits until the handshake bytes are out, so it can never land in the middle of a
    // handshake frame.
    if (m_state == STATE_CONNECTED && m_controlSent == m_control.size()) {
        if (!SendSome(m_socket, m_output, m_outputSent)) {
            Fail();
            return;
        }
        Compact(m_output, m_outputSent);
    }
    ReadAll();
    // Checked after reading, so an answer that has already arrived still counts at the deadline.
    if (m_state == STATE_CONNECTING && m_socket >= 0 && NowMs() >= m_deadline) {
        if (m_phase == PHASE_PONG) NextCandidate(); else Fail();
    }
}

void CRemoteDebugClient::ReadAll() {
    const bool open = ReadSome(m_socket, m_input);
    std::deque<Packet> frames;
    const bool whole = TakeFrames(m_input, frames);
    for (Packet& frame : frames) {
        HandleFrame(frame);
        // Handling a frame can fail the connection and close the socket; the frames behind it are
        // then dropped.
        if (m_socket < 0) return;
    }
    if (!open || !whole) {
        if (m_state == STATE_CONNECTING && m_phase != PHASE_ACCEPT) NextCandidate(); else Fail();
    }
}

void CRemoteDebugClient::HandleFrame(Packet& frame) {
    if (frame.empty()) return;
    if (m_state == STATE_CONNECTED) {
        m_received.push_back(std::move(frame));
        return;
    }
    if (m_phase == PHASE_PONG && frame[0] == ID_PONG) {
        m_server = m_hosts[m_candidate];
        m_received.push_back(Packet{ID_PONG});
        const std::uint8_t request = ID_CONNECTION_REQUEST;
        AppendFrame(m_control, &request, 1);
        m_phase = PHASE_ACCEPT;
        // The accept step gets a full timeout of its own, whatever the ping used up.
        m_deadline = NowMs() + m_timeoutMs;
        SendSome(m_socket, m_control, m_controlSent);
    } else if (m_phase == PHASE_ACCEPT && frame[0] == ID_CONNECTION_REQUEST_ACCEPTED) {
        m_state = STATE_CONNECTED;
        m_received.push_back(std::move(frame));
        // Packets queued during the handshake leave now, without waiting for the next Poll.
        if (SendSome(m_socket, m_output, m_outputSent)) Compact(m_output, m_outputSent); else Fail();
    } else if (m_phase == PHASE_ACCEPT && frame[0] == ID_CONNECTION_ATTEMPT_FAILED) {
        Fail();
    }
}

bool CRemoteDebugClient::Receive(Packet& packet) {
    if (m_received.empty()) return false;
    packet = std::move(m_received.front());
    m_received.pop_front();
    return true;
}

bool CRemoteDebugClient::Send(const std::uint8_t* data, std::size_t size) {
    if (m_state != STATE_CONNECTING && m_state != STATE_CONNECTED) return false;
    // The extra 4 bytes are the length prefix. A refused packet leaves the queue untouched.
    if (size > kMaxFrameBytes || m_output.size() + size + 4 > kMaxQueuedBytes) return false;
    AppendFrame(m_output, data, size);
    if (m_state == STATE_CONNECTED && m_socket >= 0) {
        if (SendSome(m_socket, m_output, m_outputSent)) Compact(m_output, m_outputSent); else Fail();
    }
    // True means the packet was queued, not that it arrived; the send just above may even have
    // closed the connection.
    return true;
}

void CRemoteDebugClient::Disconnect(int blockMs) {
    if (m_state == STATE_CONNECTED && m_socket >= 0) {
        const std::int64_t end = NowMs() + blockMs;
        while (m_outputSent < m_output.size()) {
            if (!SendSome(m_socket, m_output, m_outputSent)) break;
            const std::int64_t left = end - NowMs();
            // The time is checked after a send, so a blockMs of 0 still gets one try.
            if (m_outputSent >= m_output.size() || left <= 0) break;
            pollfd waiting{m_socket, POLLOUT, 0};
            poll(&waiting, 1, static_cast<int>(left));
        }
    }
    CloseSocket();
    m_output.clear();
    m_outputSent = 0;
    m_state = STATE_IDLE;
}

// ---- server ----

CRemoteDebugServer::~CRemoteDebugServer() { Close(); }

void CRemoteDebugServer::Close() {
    for (Client& client : m_clients) close(client.socket);
    m_clients.clear();
    if (m_listen >= 0) close(m_listen);
    m_listen = -1;
}

bool CRemoteDebugServer::Listen(std::uint16_t port) {
    Close();
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listen < 0) return false;
    const int on = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(m_listen, 4) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Close();
        return false;
    }
    // Read back from the socket, because a requested port of 0 is replaced by the one the system
    // picked.
    m_port = ntohs(address.sin_port);
    return true;
}

void CRemoteDebugServer::Answer(Client& client, std::uint8_t id) {
    AppendFrame(client.output, &id, 1);
    std::size_t sent = 0;
    if (!SendSome(client.socket, client.output, sent)) client.closing = true;
    Compact(client.output, sent);
}

void CRemoteDebugServer::Poll(int timeoutMs, std::vector<Packet>& out) {
    if (m_listen < 0) return;
    std::vector<pollfd> waiting;
    waiting.push_back(pollfd{m_listen, POLLIN, 0});
    for (const Client& client : m_clients) waiting.push_back(pollfd{client.socket, POLLIN, 0});
    // The result only ends the wait. Every socket is tried afterwards, which costs little as none
    // of them blocks.
    if (poll(waiting.data(), waiting.size(), timeoutMs) < 0) return;
    for (;;) {
        const int socket = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) break;
        Client client;
        client.socket = socket;
        m_clients.push_back(std::move(client));
    }
    for (Client& client : m_clients) {
        const bool open = ReadSome(client.socket, client.input);
        std::deque<Packet> frames;
        if (!TakeFrames(client.input, frames)) client.closing = true;
        for (Packet& frame : frames) {
            if (frame.empty() || client.closing) continue;
            if (frame[0] == ID_PING_OPEN_CONNECTIONS) {
                Answer(client, ID_PONG);
            } else if (frame[0] == ID_CONNECTION_REQUEST && !client.accepted) {
                Answer(client, m_refuse ? ID_CONNECTION_ATTEMPT_FAILED : ID_CONNECTION_REQUEST_ACCEPTED);
                client.accepted = !m_refuse;
            } else if (client.accepted) {
                out.push_back(std::move(frame));
            }
        }
        // Set after the frames are handled, so the last packets of a client that hung up are still
        // delivered.
        if (!open) client.closing = true;
    }
    // Runs backwards so that erasing an entry does not shift the ones still to be visited.
    for (std::size_t i = m_clients.size(); i-- > 0;) {
        if (!m_clients[i].closing) continue;
        close(m_clients[i].socket);
        m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace RemoteDebug
