// The ENet carrier. Each host has two channels (the game's 0, the layer's 1) and checksums every
// datagram; discovery datagrams share the host's socket and are taken out before ENet parses them.
// A graceful close carries kGracefulClose in the low 16 bits of its data and the close's reason in
// the next 8, so a close the remote asked for (20, or 19 with a reason) is told apart from a
// timeout (21), which ENet reports with data 0.
// A link counts as lost once nothing at all came from it for the timeout: ENet's own timeout runs
// from its oldest unanswered reliable command and is checked only at retransmissions, which
// doubles their interval each time and noticed a dead peer up to twice the timeout late.
#include "Platform/Net/NetPeerCore.h"

#include <enet/enet.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr enet_uint32 kGracefulClose = 0x5A52u;
constexpr std::size_t kChannels = 2;

bool InitializeEnet() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        ready = enet_initialize() == 0;
        if (ready)
            std::atexit(enet_deinitialize);
        else
            NetPeerLog::Write("NetPeer: the network library failed to start");
    });
    return ready;
}

NetAddress FromEnet(const ENetAddress& address) { return NetAddress{ntohl(address.host), address.port}; }

ENetAddress ToEnet(const NetAddress& address) {
    ENetAddress out{};
    out.host = htonl(address.host);
    out.port = address.port;
    return out;
}

class EnetTransport;
thread_local EnetTransport* t_servicing = nullptr;

class EnetTransport final : public NetTransport {
public:
    ~EnetTransport() override { Close(); }

    bool Open(std::uint16_t port, std::uint16_t maxLinks) override {
        if (m_host != nullptr || !InitializeEnet()) return false;
        ENetAddress address{};
        address.host = ENET_HOST_ANY;
        address.port = port;
        m_host = enet_host_create(&address, maxLinks == 0 ? 1 : maxLinks, kChannels, 0, 0);
        if (m_host == nullptr) return false;
        m_host->checksum = enet_crc32;
        m_host->intercept = &EnetTransport::Intercept;
        enet_socket_set_option(m_host->socket, ENET_SOCKOPT_BROADCAST, 1);
        ENetAddress bound{};
        if (enet_socket_get_address(m_host->socket, &bound) == 0) m_bound = FromEnet(bound);
        return true;
    }

    bool IsOpen() const override { return m_host != nullptr; }
    NetAddress BoundAddress() const override { return m_bound; }

    bool Connect(const NetAddress& to, std::uint32_t& link) override {
        if (m_host == nullptr) return false;
        ENetAddress address = ToEnet(to);
        ENetPeer* peer = enet_host_connect(m_host, &address, kChannels, 0);
        if (peer == nullptr) return false;
        link = Adopt(peer);
        return true;
    }

    bool Send(std::uint32_t link, std::uint8_t channel, bool reliable, const unsigned char* data, std::size_t bytes) override {
        auto it = m_links.find(link);
        if (it == m_links.end() || channel >= kChannels) return false;
        ENetPacket* packet = enet_packet_create(data, bytes, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (packet == nullptr) return false;
        if (enet_peer_send(it->second, channel, packet) != 0) {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    void CloseLink(std::uint32_t link, std::uint8_t reason) override {
        auto it = m_links.find(link);
        if (it != m_links.end()) enet_peer_disconnect_later(it->second, kGracefulClose | enet_uint32{reason} << 16);
    }

    void DropLink(std::uint32_t link) override {
        auto it = m_links.find(link);
        if (it == m_links.end()) return;
        it->second->data = nullptr;
        enet_peer_reset(it->second);
        m_heardAt.erase(it->first);
        m_links.erase(it);
    }

    bool Poll(TransportEvent& event) override {
        if (m_host == nullptr) return false;
        if (m_pending.empty()) {
            EnetTransport* outer = t_servicing;
            t_servicing = this;
            ENetEvent raw{};
            while (m_pending.empty()) {
                const int result = enet_host_service(m_host, &raw, 0);
                if (result <= 0) break;
                Translate(raw);
            }
            t_servicing = outer;
            PruneHandshakes();
            if (m_pending.empty()) CheckSilence();
        }
        if (m_pending.empty()) return false;
        event = std::move(m_pending.front());
        m_pending.pop_front();
        return true;
    }

    void Flush() override {
        if (m_host != nullptr) enet_host_flush(m_host);
    }

    bool SendDatagram(const NetAddress& to, const unsigned char* data, std::size_t bytes) override {
        if (m_host == nullptr) return false;
        ENetAddress address = ToEnet(to);
        ENetBuffer buffer{};
        buffer.data = const_cast<unsigned char*>(data);
        buffer.dataLength = bytes;
        // An unreachable or refused broadcast simply finds nobody.
        enet_socket_send(m_host->socket, &address, &buffer, 1);
        return true;
    }

    void SetTimeout(std::uint32_t ms) override {
        m_timeout = ms;
        for (auto& [link, peer] : m_links) KeepAlive(peer);
    }

    std::uint32_t Now() const override {
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
    }

    void Close() override {
        if (m_host == nullptr) return;
        enet_host_flush(m_host);
        enet_host_destroy(m_host);
        m_host = nullptr;
        m_links.clear();
        m_heardAt.clear();
        m_pending.clear();
        m_handshakes.clear();
    }

private:
    std::uint32_t Adopt(ENetPeer* peer) {
        const std::uint32_t link = m_nextLink++;
        m_links[link] = peer;
        peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(link));
        m_heardAt[link] = Now();
        KeepAlive(peer);
        return link;
    }

    // ENet pings a link it heard nothing from for a while; several pings fit in the timeout, so a
    // quiet but live link is never silent for that long. ENet's own timeout stays as a backstop.
    void KeepAlive(ENetPeer* peer) const {
        enet_peer_ping_interval(peer, std::clamp<std::uint32_t>(m_timeout / 8, 20, 500));
        enet_peer_timeout(peer, 0, m_timeout * 2, m_timeout * 2);
    }

    // Any datagram from a link's address counts: acknowledgements, pings, data of any kind.
    void Heard(const ENetAddress& from) {
        const std::uint32_t now = Now();
        for (const auto& [link, peer] : m_links)
            if (peer->address.host == from.host && peer->address.port == from.port) m_heardAt[link] = now;
    }

    // Gives up the connected links nothing came from for the timeout. After a stall of our own
    // service (a loaded machine) what the remote sent meanwhile may still wait in the socket, so
    // the check waits for a few keep-alive intervals of normal service first.
    void CheckSilence() {
        const std::uint32_t now = Now();
        const std::uint32_t stall = std::max<std::uint32_t>(m_timeout / 4, 20);
        if (m_checked && now - m_lastCheck > stall) {
            m_quiet = true;
            m_quietUntil = now + stall;
        }
        m_checked = true;
        m_lastCheck = now;
        if (m_quiet && static_cast<std::int32_t>(now - m_quietUntil) < 0) return;
        m_quiet = false;
        for (auto it = m_links.begin(); it != m_links.end();) {
            ENetPeer* peer = it->second;
            const std::uint32_t silent = now - m_heardAt[it->first];
            if (peer->state != ENET_PEER_STATE_CONNECTED || silent < m_timeout) {
                ++it;
                continue;
            }
            TransportEvent event;
            event.kind = TransportEvent::Kind::TimedOut;
            event.link = it->first;
            event.address = FromEnet(peer->address);
            NetPeerLog::Write("NetPeer: nothing came from " + event.address.ToString() + " for " + std::to_string(silent) +
                              " ms: the link is lost");
            peer->data = nullptr;
            enet_peer_reset(peer);
            m_heardAt.erase(it->first);
            it = m_links.erase(it);
            m_pending.push_back(std::move(event));
        }
    }

    // Incoming connections still in the handshake hold one of the host's peers each: a sender
    // that never completes them could keep every peer busy for ENet's own half-minute timeout.
    // They are given kHandshakeMs, and one address no more than kMaxHandshakesPerAddress at once.
    void PruneHandshakes() {
        const std::uint32_t now = Now();
        std::map<enet_uint32, std::size_t> perHost;
        for (std::size_t i = 0; i < m_host->peerCount; ++i) {
            ENetPeer* peer = &m_host->peers[i];
            const bool handshake = peer->data == nullptr && (peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
                                                             peer->state == ENET_PEER_STATE_CONNECTION_SUCCEEDED);
            if (!handshake) {
                m_handshakes.erase(peer);
                continue;
            }
            auto seen = m_handshakes.find(peer);
            if (seen == m_handshakes.end() || seen->second.connectId != peer->connectID)
                seen = m_handshakes.insert_or_assign(peer, Handshake{peer->connectID, now}).first;
            if (now - seen->second.since >= kHandshakeMs || ++perHost[peer->address.host] > kMaxHandshakesPerAddress) {
                m_handshakes.erase(seen);
                enet_peer_reset(peer);
            }
        }
    }

    static std::uint32_t LinkOf(const ENetPeer* peer) {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(peer->data));
    }

    void Translate(ENetEvent& raw) {
        TransportEvent event;
        switch (raw.type) {
        case ENET_EVENT_TYPE_CONNECT:
            event.kind = TransportEvent::Kind::Connected;
            event.link = raw.peer->data != nullptr ? LinkOf(raw.peer) : Adopt(raw.peer);
            event.address = FromEnet(raw.peer->address);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (raw.peer->data == nullptr) return;
            event.kind = (raw.data & 0xFFFFu) == kGracefulClose ? TransportEvent::Kind::Closed : TransportEvent::Kind::TimedOut;
            if (event.kind == TransportEvent::Kind::Closed) event.reason = static_cast<std::uint8_t>(raw.data >> 16);
            event.link = LinkOf(raw.peer);
            event.address = FromEnet(raw.peer->address);
            m_links.erase(event.link);
            m_heardAt.erase(event.link);
            raw.peer->data = nullptr;
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (raw.peer->data == nullptr) {
                enet_packet_destroy(raw.packet);
                return;
            }
            event.kind = TransportEvent::Kind::Received;
            event.link = LinkOf(raw.peer);
            event.address = FromEnet(raw.peer->address);
            event.channel = raw.channelID;
            event.data.assign(raw.packet->data, raw.packet->data + raw.packet->dataLength);
            enet_packet_destroy(raw.packet);
            break;
        default:
            return;
        }
        m_pending.push_back(std::move(event));
    }

    // ENet drops a datagram whose checksum fails without a word. The same test is made here first,
    // on what ENet would test (its header, the checksum over the datagram with the link's connect
    // id in its place), so that the drop is told; whatever ENet would drop for other reasons is
    // left to it. True when the datagram failed.
    bool FailsChecksum(const ENetHost* host) const {
        const std::size_t bytes = host->receivedDataLength;
        if (bytes < 2) return false;
        enet_uint16 first = 0;
        std::memcpy(&first, host->receivedData, 2);
        const enet_uint16 word = ENET_NET_TO_HOST_16(first);
        const enet_uint16 flags = word & ENET_PROTOCOL_HEADER_FLAG_MASK;
        if (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return false;  // no compressor is set
        const enet_uint16 peerId = word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
        const enet_uint8 session = static_cast<enet_uint8>((word & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT);
        const std::size_t headerBytes = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
        if (bytes < headerBytes + 4) return false;
        enet_uint32 connectId = 0;
        if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) {
            if (peerId >= host->peerCount) return false;
            const ENetPeer& peer = host->peers[peerId];
            if (peer.state == ENET_PEER_STATE_DISCONNECTED || peer.state == ENET_PEER_STATE_ZOMBIE ||
                peer.address.host != host->receivedAddress.host || peer.address.port != host->receivedAddress.port ||
                (peer.outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID && session != peer.incomingSessionID))
                return false;
            connectId = peer.connectID;
        }
        m_checkCopy.assign(host->receivedData, host->receivedData + bytes);
        enet_uint32 desired = 0;
        std::memcpy(&desired, m_checkCopy.data() + headerBytes, 4);
        std::memcpy(m_checkCopy.data() + headerBytes, &connectId, 4);
        ENetBuffer buffer{};
        buffer.data = m_checkCopy.data();
        buffer.dataLength = bytes;
        return enet_crc32(&buffer, 1) != desired;
    }

    // One notice a second per sender: a flood of bad datagrams is told, not queued by the thousand.
    void TellModified(const ENetAddress& from) {
        const std::uint32_t now = Now();
        const std::uint64_t key = std::uint64_t{from.host} << 16 | from.port;
        auto told = m_modifiedTold.find(key);
        if (told != m_modifiedTold.end() && now - told->second < 1000) return;
        if (m_modifiedTold.size() > 256) m_modifiedTold.clear();
        m_modifiedTold[key] = now;
        TransportEvent event;
        event.kind = TransportEvent::Kind::Modified;
        event.address = FromEnet(from);
        m_pending.push_back(std::move(event));
    }

    // Takes the discovery datagrams out of the host's receive path.
    static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
        EnetTransport* self = t_servicing;
        if (self == nullptr || self->m_host != host) return 0;
        if (host->receivedDataLength != kDiscoveryBytes || std::memcmp(host->receivedData, kDiscoveryQuestion, 4) != 0) {
            if (self->FailsChecksum(host)) {
                self->TellModified(host->receivedAddress);
                return 1;
            }
            self->Heard(host->receivedAddress);
            return 0;
        }
        TransportEvent event;
        event.kind = TransportEvent::Kind::Datagram;
        event.address = FromEnet(host->receivedAddress);
        event.data.assign(host->receivedData, host->receivedData + host->receivedDataLength);
        self->m_pending.push_back(std::move(event));
        return 1;
    }

    ENetHost* m_host = nullptr;
    NetAddress m_bound = NetAddress::Unassigned();
    std::uint32_t m_nextLink = 1;
    std::uint32_t m_timeout = 5000;
    std::map<std::uint32_t, ENetPeer*> m_links;
    std::map<std::uint32_t, std::uint32_t> m_heardAt;  // link -> when anything last came from it
    bool m_checked = false;
    std::uint32_t m_lastCheck = 0;
    bool m_quiet = false;
    std::uint32_t m_quietUntil = 0;
    std::deque<TransportEvent> m_pending;
    mutable std::vector<enet_uint8> m_checkCopy;
    std::map<std::uint64_t, std::uint32_t> m_modifiedTold;
    struct Handshake {
        enet_uint32 connectId = 0;
        std::uint32_t since = 0;
    };
    static constexpr std::uint32_t kHandshakeMs = 3000;
    static constexpr std::size_t kMaxHandshakesPerAddress = 4;
    std::map<const ENetPeer*, Handshake> m_handshakes;
};

}  // namespace

std::unique_ptr<NetServerPeer> NetPeerFactory::CreateServer() {
    return MakeCoreServer([] { return std::make_unique<EnetTransport>(); }, true);
}

std::unique_ptr<NetClientPeer> NetPeerFactory::CreateClient() {
    return MakeCoreClient([] { return std::make_unique<EnetTransport>(); }, true);
}
