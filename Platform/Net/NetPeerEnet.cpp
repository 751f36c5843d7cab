// The ENet carrier. Each host has two channels (the game's 0, the layer's 1) and checksums every
// datagram; discovery datagrams share the host's socket and are taken out before ENet parses them.
// A graceful close carries kGracefulClose in the low 16 bits of its data and the close's reason in
// the next 8, so a close the remote asked for (20, or 19 with a reason) is told apart from a
// timeout (21), which ENet reports with data 0.
#include "Platform/Net/NetPeerCore.h"

#include <enet/enet.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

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
        for (auto& [link, peer] : m_links) enet_peer_timeout(peer, 0, ms, ms);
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
        m_pending.clear();
        m_handshakes.clear();
    }

private:
    std::uint32_t Adopt(ENetPeer* peer) {
        const std::uint32_t link = m_nextLink++;
        m_links[link] = peer;
        peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(link));
        enet_peer_timeout(peer, 0, m_timeout, m_timeout);
        return link;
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

    // Takes the discovery datagrams out of the host's receive path.
    static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
        EnetTransport* self = t_servicing;
        if (self == nullptr || self->m_host != host || host->receivedDataLength != kDiscoveryBytes ||
            std::memcmp(host->receivedData, kDiscoveryQuestion, 4) != 0)
            return 0;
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
    std::deque<TransportEvent> m_pending;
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
