// The in-memory carrier: endpoints on one MemoryNetwork exchange frames that arrive after the
// network's delay on its fake clock. Connection, acceptance and closing frames are never lost;
// a lost reliable message is sent again (it arrives later, still in order), a lost unreliable one
// is gone.
#include "Platform/Net/NetPeerCore.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <tuple>

namespace {

constexpr std::uint32_t kLoopbackHost = 0x7F000001u;
constexpr std::uint32_t kResendMs = 100;

class MemoryTransport;

}  // namespace

// State shared by the network and its transports through shared_ptr. The one mutex also guards
// each transport's links, because a timeout check reads the links of the far endpoint. It is not
// recursive: code that holds it must read now directly and not call a Now() that locks.
struct MemoryNetwork::Impl {
    std::mutex mutex;
    std::uint32_t now = 0;
    std::uint32_t delay = 1;
    std::uint32_t timeout = 5000;
    double loss = 0.0;
    std::mt19937 random{1};
    // Each pair holds the smaller port first, so a cut works in both directions: (7, 3) is kept
    // and looked up as (3, 7).
    std::set<std::pair<std::uint16_t, std::uint16_t>> cuts;
    // Non-owning pointers: Open enters a transport and Close takes it out, which must happen
    // before the transport is destroyed.
    std::map<std::uint16_t, MemoryTransport*> endpoints;
    std::uint16_t nextPort = 40000;

    enum class FrameKind { Connect, Accept, Data, Close, Datagram };
    struct Frame {
        std::uint32_t arrival = 0;
        std::uint64_t order = 0;
        FrameKind kind = FrameKind::Data;
        std::uint16_t from = 0;
        std::uint16_t to = 0;
        // Each transport numbers its links itself, so the two ends of one link usually know it by
        // different numbers; toLink is the receiver's number.
        std::uint32_t fromLink = 0;
        std::uint32_t toLink = 0;
        std::uint8_t channel = 0;
        std::vector<unsigned char> data;
    };
    std::vector<Frame> inFlight;
    std::uint64_t nextOrder = 0;
    // Latest arrival given to a reliable message, by sending port, sender's link and channel. Post
    // uses it to keep order and CloseLink to close after the data.
    std::map<std::tuple<std::uint16_t, std::uint32_t, std::uint8_t>, std::uint32_t> lastReliable;

    bool IsCut(std::uint16_t a, std::uint16_t b) const {
        return cuts.count({std::min(a, b), std::max(a, b)}) != 0;
    }

    // The caller holds the mutex. A frame sent across a cut vanishes here, even a reliable one, so
    // a caller that goes on to touch inFlight.back() must first check that something was added.
    void Post(Frame frame, bool reliable) {
        if (IsCut(frame.from, frame.to)) return;
        frame.arrival = now + delay;
        if (frame.kind == FrameKind::Data || frame.kind == FrameKind::Datagram) {
            std::uniform_real_distribution<double> draw(0.0, 1.0);
            if (loss > 0.0) {
                if (!reliable && draw(random) < loss) return;
                // Each lost try costs one resend interval: sent at 100 with delay 1 and two
                // losses, a message arrives at 301. The limit of 16 tries ends the loop even when
                // the loss is 1.0.
                for (int tries = 0; reliable && tries < 16 && draw(random) < loss; ++tries) frame.arrival += kResendMs;
            }
        }
        if (frame.kind == FrameKind::Data && reliable) {
            auto& last = lastReliable[{frame.from, frame.fromLink, frame.channel}];
            // A later message must not overtake one that was delayed by resends: if the previous
            // one arrives at 301 and this one would at 102, it is moved to 301 too, and the order
            // number then keeps it second.
            frame.arrival = std::max(frame.arrival, last);
            last = frame.arrival;
        }
        frame.order = nextOrder++;
        inFlight.push_back(std::move(frame));
    }
};

namespace {

class MemoryTransport final : public NetTransport {
public:
    explicit MemoryTransport(std::shared_ptr<MemoryNetwork::Impl> net) : m_net(std::move(net)) {
        m_timeout = m_net->timeout;
    }
    // Takes the raw pointer out of endpoints, which other transports would otherwise still follow.
    ~MemoryTransport() override { Close(); }

    bool Open(std::uint16_t port, std::uint16_t) override {
        std::lock_guard lock(m_net->mutex);
        if (m_port != 0) return false;
        if (port == 0) {
            while (m_net->endpoints.count(m_net->nextPort) != 0) ++m_net->nextPort;
            port = m_net->nextPort++;
        } else if (m_net->endpoints.count(port) != 0) {
            return false;
        }
        m_port = port;
        m_net->endpoints[port] = this;
        return true;
    }

    bool IsOpen() const override { return m_port != 0; }
    NetAddress BoundAddress() const override { return NetAddress{kLoopbackHost, m_port}; }

    // Success only means that the attempt began. The link stays down until an Accept frame comes
    // back, and ends in TimedOut if none does. An address outside loopback gets remotePort 0 and
    // no frame, so it simply runs into the timeout.
    bool Connect(const NetAddress& to, std::uint32_t& link) override {
        std::lock_guard lock(m_net->mutex);
        if (m_port == 0) return false;
        link = m_nextLink++;
        Link& l = m_links[link];
        l.remotePort = to.host == kLoopbackHost ? to.port : 0;
        l.up = false;
        l.since = m_net->now;
        if (l.remotePort != 0) {
            MemoryNetwork::Impl::Frame frame;
            frame.kind = MemoryNetwork::Impl::FrameKind::Connect;
            frame.from = m_port;
            frame.to = l.remotePort;
            frame.fromLink = link;
            m_net->Post(std::move(frame), true);
        }
        return true;
    }

    bool Send(std::uint32_t link, std::uint8_t channel, bool reliable, const unsigned char* data, std::size_t bytes) override {
        std::lock_guard lock(m_net->mutex);
        auto it = m_links.find(link);
        if (it == m_links.end() || !it->second.up) return false;
        MemoryNetwork::Impl::Frame frame = LinkFrame(MemoryNetwork::Impl::FrameKind::Data, link, it->second);
        frame.channel = channel;
        frame.data.assign(data, data + bytes);
        m_net->Post(std::move(frame), reliable);
        return true;
    }

    void CloseLink(std::uint32_t link, std::uint8_t reason) override {
        std::lock_guard lock(m_net->mutex);
        auto it = m_links.find(link);
        if (it == m_links.end()) return;
        if (it->second.up) {
            MemoryNetwork::Impl::Frame frame = LinkFrame(MemoryNetwork::Impl::FrameKind::Close, link, it->second);
            frame.data.push_back(reason);
            // Post adds nothing when the ports are cut, and back() would then be some other frame
            // or not exist; the size tells whether the Close frame was queued.
            const std::size_t before = m_net->inFlight.size();
            m_net->Post(std::move(frame), true);
            // After whatever the link still carries, as a graceful close waits for it.
            if (m_net->inFlight.size() > before)
                for (std::uint8_t channel : {std::uint8_t{0}, std::uint8_t{1}}) {
                    auto last = m_net->lastReliable.find({m_port, link, channel});
                    if (last != m_net->lastReliable.end())
                        m_net->inFlight.back().arrival = std::max(m_net->inFlight.back().arrival, last->second);
                }
        }
        m_links.erase(it);
        // Our own end is done at once: the close needs no answer here.
        TransportEvent event;
        event.kind = TransportEvent::Kind::Closed;
        event.link = link;
        m_events.push_back(std::move(event));
    }

    // The remote end gets no frame. It finds the link missing in RemoteAliveLocked and reports
    // TimedOut once its own timeout has passed.
    void DropLink(std::uint32_t link) override {
        std::lock_guard lock(m_net->mutex);
        m_links.erase(link);
    }

    bool Poll(TransportEvent& event) override {
        std::lock_guard lock(m_net->mutex);
        if (m_port == 0) return false;
        // Delivery comes first, so an Accept that is due at the very moment the attempt would
        // expire still brings the link up.
        DeliverLocked();
        CheckTimeoutsLocked();
        if (m_events.empty()) return false;
        event = std::move(m_events.front());
        m_events.pop_front();
        return true;
    }

    // Post puts frames in flight at once, so nothing is held back for a flush.
    void Flush() override {}

    bool SendDatagram(const NetAddress& to, const unsigned char* data, std::size_t bytes) override {
        std::lock_guard lock(m_net->mutex);
        if (m_port == 0) return false;
        // Loopback and the broadcast address reach this network's endpoints; anything else is lost.
        if (to.host != kLoopbackHost && to.host != 0xFFFFFFFFu) return true;
        MemoryNetwork::Impl::Frame frame;
        frame.kind = MemoryNetwork::Impl::FrameKind::Datagram;
        frame.from = m_port;
        // The port alone picks the receiver, so a broadcast reaches the one endpoint bound to that
        // port, not all of them.
        frame.to = to.port;
        frame.data.assign(data, data + bytes);
        m_net->Post(std::move(frame), false);
        return true;
    }

    void SetTimeout(std::uint32_t ms) override {
        std::lock_guard lock(m_net->mutex);
        m_timeout = ms;
    }

    std::uint32_t Now() const override {
        std::lock_guard lock(m_net->mutex);
        return m_net->now;
    }

    void Close() override {
        std::lock_guard lock(m_net->mutex);
        if (m_port == 0) return;
        m_net->endpoints.erase(m_port);
        auto& flight = m_net->inFlight;
        const std::uint16_t port = m_port;
        // Frames still on their way here are discarded, or a later endpoint on the same port would
        // receive them. Those already sent from here still arrive, but no Close frame is sent for
        // open links.
        flight.erase(std::remove_if(flight.begin(), flight.end(), [port](const auto& f) { return f.to == port; }), flight.end());
        m_links.clear();
        m_events.clear();
        m_port = 0;
    }

    // The far end of a link still exists and listens to us.
    bool RemoteAliveLocked(std::uint16_t remotePort, std::uint32_t remoteLink) const {
        auto it = m_net->endpoints.find(remotePort);
        if (it == m_net->endpoints.end()) return false;
        auto link = it->second->m_links.find(remoteLink);
        // Link numbers start at 1 in every transport, so the number alone could match a link to
        // somebody else; the port check rules that out.
        return link != it->second->m_links.end() && link->second.remotePort == m_port;
    }

private:
    struct Link {
        std::uint16_t remotePort = 0;
        std::uint32_t remoteLink = 0;
        bool up = false;
        std::uint32_t since = 0;  // attempt start, or when last heard
    };

    MemoryNetwork::Impl::Frame LinkFrame(MemoryNetwork::Impl::FrameKind kind, std::uint32_t link, const Link& l) const {
        MemoryNetwork::Impl::Frame frame;
        frame.kind = kind;
        frame.from = m_port;
        frame.to = l.remotePort;
        frame.fromLink = link;
        frame.toLink = l.remoteLink;
        return frame;
    }

    void DeliverLocked() {
        using Frame = MemoryNetwork::Impl::Frame;
        using FrameKind = MemoryNetwork::Impl::FrameKind;
        auto& flight = m_net->inFlight;
        // Due frames are moved out before any is handled, because answering a Connect posts to
        // inFlight, which could reallocate it during the walk.
        std::vector<Frame> due;
        const std::uint32_t now = m_net->now;
        const std::uint16_t port = m_port;
        // The signed difference survives the clock's wrap: arrival 0xFFFFFFFB and now 5 give 10,
        // so the frame is due.
        auto isDue = [now, port](const Frame& f) { return f.to == port && static_cast<std::int32_t>(now - f.arrival) >= 0; };
        for (auto& f : flight)
            if (isDue(f)) due.push_back(std::move(f));
        // The due frames have been moved from, but isDue reads only their integers, which a move
        // leaves as they were.
        flight.erase(std::remove_if(flight.begin(), flight.end(), isDue), flight.end());
        std::sort(due.begin(), due.end(), [](const Frame& a, const Frame& b) {
            return a.arrival != b.arrival ? static_cast<std::int32_t>(a.arrival - b.arrival) < 0 : a.order < b.order;
        });
        for (Frame& f : due) {
            // A cut made while a frame was under way loses it as well.
            if (m_net->IsCut(f.from, f.to)) continue;
            const NetAddress from{kLoopbackHost, f.from};
            TransportEvent event;
            event.address = from;
            switch (f.kind) {
            case FrameKind::Connect: {
                const std::uint32_t link = m_nextLink++;
                // The accepting end is up at once, while the connecting end waits for the Accept,
                // which carries this new link's number back.
                m_links[link] = Link{f.from, f.fromLink, true, now};
                Frame accept;
                accept.kind = FrameKind::Accept;
                accept.from = m_port;
                accept.to = f.from;
                accept.fromLink = link;
                accept.toLink = f.fromLink;
                m_net->Post(std::move(accept), true);
                event.kind = TransportEvent::Kind::Connected;
                event.link = link;
                break;
            }
            case FrameKind::Accept: {
                auto it = m_links.find(f.toLink);
                // The attempt may have been closed, dropped or timed out meanwhile; continue skips
                // the event.
                if (it == m_links.end() || it->second.up) continue;
                it->second.up = true;
                it->second.remoteLink = f.fromLink;
                it->second.since = now;
                event.kind = TransportEvent::Kind::Connected;
                event.link = f.toLink;
                break;
            }
            case FrameKind::Data: {
                auto it = m_links.find(f.toLink);
                if (it == m_links.end() || !it->second.up) continue;
                event.kind = TransportEvent::Kind::Received;
                event.link = f.toLink;
                event.channel = f.channel;
                event.data = std::move(f.data);
                break;
            }
            case FrameKind::Close: {
                auto it = m_links.find(f.toLink);
                if (it == m_links.end()) continue;
                m_links.erase(it);
                event.kind = TransportEvent::Kind::Closed;
                event.link = f.toLink;
                event.reason = f.data.empty() ? 0 : f.data[0];
                break;
            }
            case FrameKind::Datagram:
                event.kind = TransportEvent::Kind::Datagram;
                event.data = std::move(f.data);
                break;
            }
            m_events.push_back(std::move(event));
        }
    }

    // An up link is renewed at each poll while the far end still holds it and no cut lies between,
    // so mere silence never ends it. Last renewed at 1000 with a timeout of 5000, a cut link is
    // lost at the first poll from 6000 on.
    void CheckTimeoutsLocked() {
        const std::uint32_t now = m_net->now;
        for (auto it = m_links.begin(); it != m_links.end();) {
            Link& l = it->second;
            bool lost = false;
            if (!l.up) {
                lost = now - l.since >= m_timeout;
            } else if (RemoteAliveLocked(l.remotePort, l.remoteLink) && !m_net->IsCut(m_port, l.remotePort)) {
                l.since = now;
            } else {
                lost = now - l.since >= m_timeout;
            }
            if (!lost) {
                ++it;
                continue;
            }
            TransportEvent event;
            event.kind = TransportEvent::Kind::TimedOut;
            event.link = it->first;
            // Built before the erase below, which ends the life of l.
            event.address = NetAddress{kLoopbackHost, l.remotePort};
            m_events.push_back(std::move(event));
            it = m_links.erase(it);
        }
    }

    std::shared_ptr<MemoryNetwork::Impl> m_net;
    std::uint16_t m_port = 0;
    std::uint32_t m_nextLink = 1;
    std::uint32_t m_timeout = 5000;
    std::map<std::uint32_t, Link> m_links;
    std::deque<TransportEvent> m_events;
};

}  // namespace

MemoryNetwork::MemoryNetwork() : m_impl(std::make_shared<Impl>()) {}
MemoryNetwork::~MemoryNetwork() = default;

std::unique_ptr<NetServerPeer> MemoryNetwork::CreateServer() {
    // The factory captures the shared state and not this, so peers can outlive the MemoryNetwork.
    std::shared_ptr<Impl> impl = m_impl;
    return MakeCoreServer([impl] { return std::make_unique<MemoryTransport>(impl); }, false);
}

std::unique_ptr<NetClientPeer> MemoryNetwork::CreateClient() {
    std::shared_ptr<Impl> impl = m_impl;
    return MakeCoreClient([impl] { return std::make_unique<MemoryTransport>(impl); }, false);
}

std::uint32_t MemoryNetwork::Now() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->now;
}

// Only moves the clock; frames are delivered when their receiver next polls. With delay 1 a
// connection takes two steps: the server polls at 1 and answers, the client polls at 2.
void MemoryNetwork::Advance(std::uint32_t ms) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->now += ms;
}

// Frames already in flight keep the arrival they were given.
void MemoryNetwork::SetDelay(std::uint32_t ms) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->delay = ms;
}

void MemoryNetwork::SetLoss(double probability, std::uint32_t seed) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->loss = std::clamp(probability, 0.0, 1.0);
    // Reseeding makes a run repeatable: the same seed and the same order of sends lose the same
    // messages.
    m_impl->random.seed(seed);
}

void MemoryNetwork::SetCut(std::uint16_t portA, std::uint16_t portB, bool cut) {
    std::lock_guard lock(m_impl->mutex);
    const auto key = std::make_pair(std::min(portA, portB), std::max(portA, portB));
    if (cut)
        m_impl->cuts.insert(key);
    else
        m_impl->cuts.erase(key);
}

// A transport copies this value when it is constructed, so existing ones keep theirs.
void MemoryNetwork::SetTimeout(std::uint32_t ms) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->timeout = ms;
}
