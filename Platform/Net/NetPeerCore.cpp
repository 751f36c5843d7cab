/*
 * Runs the server and client roles of the peer over a carrier that a caller-supplied maker
 * creates. Under one mutex per peer, a service pass releases due simulated datagrams, runs the
 * role's tick and feeds the carrier's events to the role's handler, which updates the link's state
 * and queues packets in the inbox that Receive empties. A connection becomes usable through an
 * exchange on channel 1: the client sends its static data, the server admits it and answers with a
 * welcome and its own static data, and the client then counts as connected.
 */
#include "Platform/Net/NetPeerCore.h"

#include "Platform/Net/BitStream.h"
#include "Platform/Net/NetPack.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

// Held while a line is written, so lines from different threads do not mix. It is not recursive: a
// sink that itself calls NetPeerLog would lock it twice.
std::mutex g_logMutex;
std::function<void(const std::string&)> g_logSink;

// The layer's own messages on channel 1, told apart by their first byte.
enum LayerKind : unsigned char {
    // These values go on the wire, so both ends must agree on them.
    kLayerStatic = 1,   // + the sender's static data
    kLayerWelcome = 2,  // + the client's address as the server sees it (host LE 4, port LE 2)
    // 3 was a refusal message; refusals are now the reason of the link's close.
    kLayerPing = 4,     // + sender's time LE 4
    kLayerPong = 5,     // + the time of the ping it answers
};
constexpr std::uint8_t kLayerChannel = 1;

// Counts the data without the kind byte in front of it, so the longest static message is 256
// bytes.
constexpr std::size_t kMaxStaticBytes = 255;
constexpr std::uint32_t kPingIntervalMs = 1000;
constexpr std::size_t kPingSamples = 5;

// Appends the low byte first whatever the machine's own byte order: 0x7F000001 becomes 01 00 00
// 7F.
void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// Reverses PutU32. It needs four readable bytes; the callers check the message size (5 for a ping
// or pong, 7 for a welcome) before they pass a pointer.
std::uint32_t GetU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The packet's only byte is the event id; a refusal appends its reason afterwards. The layerEvent
// flag is what tells it from a remote message that begins with the same byte.
std::unique_ptr<NetPacket> EventPacket(std::uint8_t id, const NetAddress& from, std::uint16_t index) {
    auto packet = std::make_unique<NetPacket>();
    packet->sender = from;
    packet->playerIndex = index;
    packet->data.push_back(id);
    packet->layerEvent = true;
    return packet;
}

// The latest round-trip times of one link and the time its next ping is due.
struct PingRing {
    std::uint32_t samples[kPingSamples] = {};
    std::size_t count = 0;
    std::size_t next = 0;
    std::uint32_t last = 0;
    std::uint32_t nextPingAt = 0;

    // The sixth sample overwrites the first: next wraps from 4 to 0, while count stops at 5 so
    // that Average reads only filled slots.
    void Add(std::uint32_t rtt) {
        samples[next] = rtt;
        next = (next + 1) % kPingSamples;
        count = std::min(count + 1, kPingSamples);
        last = rtt;
    }
    // Samples 10 and 25 give 35 / 2 = 17, rounded down; unfilled slots do not pull the mean
    // towards 0. The sum is 64 bits wide because five 32-bit values can exceed 32 bits.
    std::uint32_t Average() const {
        if (count == 0) return 0;
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < count; ++i) sum += samples[i];
        return static_cast<std::uint32_t>(sum / count);
    }
};

// What both roles share. Every member is guarded by mutex; the *Locked helpers expect it held.
class PeerCommon {
public:
    explicit PeerCommon(NetTransportMaker maker) : m_maker(std::move(maker)) {}

    std::mutex mutex;
    NetTransportMaker m_maker;
    std::unique_ptr<NetTransport> transport;
    std::deque<std::unique_ptr<NetPacket>> inbox;
    std::vector<unsigned char> ownStatic;
    NetStatistics stats;
    // Keyed by link. An entry appears with the link's first ping or pong and has to be erased with
    // the link.
    std::map<std::uint32_t, PingRing> pings;
    bool occasionalPing = true;
    std::optional<std::uint32_t> timeoutMs;  // the carrier's default until set

    // The simulator: datagrams wait, then go on the wire for their extra delay, at most cap at once.
    struct Held {
        // Lets DropHeldLocked pick out what belongs to a link that ends.
        std::uint32_t link;
        std::uint8_t channel;
        bool reliable;
        // A copy, because the caller's buffer may be gone by the time the datagram leaves.
        std::vector<unsigned char> data;
        // Carrier time at which it leaves; set only when it moves from waiting to wire.
        std::uint32_t release = 0;
    };
    int simCap = 0;
    int simMin = 0;
    int simVariance = 0;
    // Must not be 0, or the shifts in NextRandom would return 0 for ever. The fixed start value
    // makes the extra delays repeat from run to run.
    std::uint32_t simRandom = 0x2545F491u;
    // Release time of the newest entry on the wire; it has no meaning once the wire is empty.
    std::uint32_t lastRelease = 0;
    std::deque<Held> waiting;
    std::deque<Held> wire;

    // The service thread.
    std::thread thread;
    std::condition_variable wake;
    bool stopThread = false;
    // Atomic because StopServiceThread clears it after the join, without the mutex.
    std::atomic<bool> threadRunning{false};

    // Creates the carrier on first need and passes on a timeout that was set before it existed.
    // The server drops its carrier in Disconnect, so a later Start creates a new one here, while
    // the client goes on with the one it has.
    bool MakeTransportLocked() {
        if (!transport) {
            transport = m_maker();
            if (timeoutMs) transport->SetTimeout(*timeoutMs);
        }
        return transport != nullptr;
    }

    std::uint32_t NowLocked() const { return transport ? transport->Now() : 0; }

    bool SimulatorOn() const { return simCap > 0 || simMin > 0 || simVariance > 0; }

    std::uint32_t NextRandom() {
        simRandom ^= simRandom << 13;
        simRandom ^= simRandom >> 17;
        simRandom ^= simRandom << 5;
        return simRandom;
    }

    // Hands a message to the carrier, through the simulator when it is on.
    bool SendLocked(std::uint32_t link, std::uint8_t channel, bool reliable, const unsigned char* data,
                    std::size_t bytes) {
        if (!transport) return false;
        // Counted once per link: 100 wire bytes broadcast to 3 clients add 300. The layer's own
        // messages on channel 1 are left out.
        if (channel == kNetGameChannel) stats.wireBytesSent += bytes;
        if (!SimulatorOn()) return transport->Send(link, channel, reliable, data, bytes);
        waiting.push_back(Held{link, channel, reliable, std::vector<unsigned char>(data, data + bytes)});
        ++stats.simulatorHeld;
        // The extra delay is drawn when a datagram enters the wire, so pumping at once starts it
        // now, if the cap leaves room, and not at the next service pass.
        PumpSimulatorLocked();
        // Under the simulator the result only says that the message was queued; what the carrier
        // answers when it finally leaves does not reach the sender.
        return true;
    }

    // Sends the due datagrams at the front of the wire, then lets a waiting one take a free place
    // and gives it a release time. The outer loop goes round after each such move, so a datagram
    // without extra delay leaves in the same call, and with a cap of 1 its departure lets the next
    // one on.
    void PumpSimulatorLocked() {
        if (!transport) return;
        const std::uint32_t now = transport->Now();
        const std::size_t cap = simCap > 0 ? static_cast<std::size_t>(simCap) : SIZE_MAX;
        for (;;) {
            // The signed difference stays right when the millisecond clock wraps: now 5 against
            // release 0xFFFFFFFE gives 7, which is due. Checking the front is enough because
            // release times do not decrease along the wire.
            while (!wire.empty() && static_cast<std::int32_t>(now - wire.front().release) >= 0) {
                Held& h = wire.front();
                transport->Send(h.link, h.channel, h.reliable, h.data.data(), h.data.size());
                wire.pop_front();
            }
            if (waiting.empty() || wire.size() >= cap) break;
            Held h = std::move(waiting.front());
            waiting.pop_front();
            std::uint32_t extra = static_cast<std::uint32_t>(std::max(simMin, 0));
            // The + 1 makes the upper end reachable: a variance of 20 adds 0 to 20 ms.
            if (simVariance > 0) extra += NextRandom() % (static_cast<std::uint32_t>(simVariance) + 1);
            // Leaving in the order they were sent keeps reliable ordered messages in order.
            std::uint32_t release = now + extra;
            // With now at 100, extras of 30 and then 10 would give 130 and 110; the second is
            // raised to 130 and leaves right behind the first.
            if (!wire.empty() && static_cast<std::int32_t>(release - lastRelease) < 0) release = lastRelease;
            h.release = release;
            lastRelease = release;
            wire.push_back(std::move(h));
        }
    }

    // Called when a link is closed or forgotten, so that the pump does not send on it later. What
    // the simulator still holds for the link is lost, reliable messages included.
    void DropHeldLocked(std::uint32_t link) {
        auto gone = [link](const Held& h) { return h.link == link; };
        waiting.erase(std::remove_if(waiting.begin(), waiting.end(), gone), waiting.end());
        wire.erase(std::remove_if(wire.begin(), wire.end(), gone), wire.end());
    }

    // Layer messages take the same way as game messages, simulator included, so the simulated
    // delay shows in the measured pings as well.
    void SendLayerLocked(std::uint32_t link, bool reliable, std::vector<unsigned char> message) {
        SendLocked(link, kLayerChannel, reliable, message.data(), message.size());
    }

    // Runs on each tick for a link but sends at most one ping per interval. The ping goes
    // unreliably: a lost one leaves no sample, and the next follows an interval later.
    void PingTickLocked(std::uint32_t link) {
        if (!occasionalPing) return;
        const std::uint32_t now = NowLocked();
        PingRing& ring = pings[link];
        if (static_cast<std::int32_t>(now - ring.nextPingAt) < 0) return;
        // Counted from now and not from the time it was due, so a long pause between passes is not
        // followed by a burst of pings.
        ring.nextPingAt = now + kPingIntervalMs;
        std::vector<unsigned char> ping{kLayerPing};
        PutU32(ping, now);
        SendLayerLocked(link, false, std::move(ping));
    }

    // Pings and pongs; true when the message was one.
    bool HandlePingLocked(std::uint32_t link, const std::vector<unsigned char>& data) {
        // Both kinds are exactly 5 bytes, the kind and a time; a message of another length is left
        // to the caller.
        if (data.size() != 5 || (data[0] != kLayerPing && data[0] != kLayerPong)) return false;
        if (data[0] == kLayerPing) {
            // The time goes back untouched, so the sender measures with its own clock and the two
            // clocks need not agree.
            std::vector<unsigned char> pong(data);
            pong[0] = kLayerPong;
            SendLayerLocked(link, false, std::move(pong));
        } else {
            // A ping sent at 1000 whose pong is handled at 1045 adds 45. The unsigned subtraction
            // stays right across a clock wrap.
            pings[link].Add(NowLocked() - GetU32(data.data() + 1));
        }
        return true;
    }

    // Only stores the bytes. They go out when a connection is next set up, or when a client calls
    // SendStaticDataToServer, so a change does not reach connected systems by itself.
    bool SetStaticLocked(const void* data, std::size_t bytes) {
        if (bytes > kMaxStaticBytes) {
            NetPeerLog::Write("NetPeer: static data of " + std::to_string(bytes) + " bytes refused (at most 255)");
            return false;
        }
        const auto* p = static_cast<const unsigned char*>(data);
        ownStatic.assign(p, p + bytes);
        return true;
    }

    // Decides by the first byte: ids 16 to 32 are taken for events and not counted, so a packet
    // with id 63 counts and one with id 20 does not.
    void CountGameMessage(const NetPacket& packet) {
        if (packet.Id() >= NetPeerId::kRemoteExistingConnection + 1 || packet.Id() < NetPeerId::kConnectionRequestAccepted) {
            ++stats.messagesReceived;
            stats.bytesReceived += packet.data.size();
        }
    }

    void FailSendLocked(const std::string& why) {
        ++stats.sendFailures;
        NetPeerLog::Write("NetPeer: send failed: " + why);
    }
};

// The parts of NetPeerBase both roles implement the same way.
template <class Interface>
class CorePeer : public Interface {
public:
    // threadsFromStart decides whether a non-zero sleep given to Start or Connect starts a thread;
    // StartServiceThread itself does not look at it.
    CorePeer(NetTransportMaker maker, bool threadsFromStart) : m_c(std::move(maker)), m_threadsFromStart(threadsFromStart) {}
    // The derived destructors stop the thread before this one runs. They have to, because the
    // thread calls OnTickLocked and OnEventLocked, whose overrides are gone once the derived part
    // is destroyed.
    ~CorePeer() override { StopServiceThread(); }

    void Service() override {
        std::lock_guard lock(m_c.mutex);
        ServiceLocked();
    }

    std::unique_ptr<NetPacket> Receive() override {
        std::lock_guard lock(m_c.mutex);
        // With a thread running, this call does no network work of its own, but it still waits for
        // the mutex, which the thread holds during a pass.
        if (!m_c.threadRunning) ServiceLocked();
        if (m_c.inbox.empty()) return nullptr;
        std::unique_ptr<NetPacket> packet = std::move(m_c.inbox.front());
        m_c.inbox.pop_front();
        m_c.CountGameMessage(*packet);
        return packet;
    }

    void StartServiceThread(std::uint32_t sleepMs) override {
        std::lock_guard lock(m_c.mutex);
        if (m_c.threadRunning) return;
        m_c.stopThread = false;
        m_c.threadRunning = true;
        // At least 1 ms, so that a sleep of 0 does not turn the thread into a busy loop.
        const auto pause = std::chrono::milliseconds(std::max<std::uint32_t>(sleepMs, 1));
        // The thread holds the mutex for a whole pass and gives it up inside wait_for, which is
        // when other calls get in. It cannot begin its first pass before this function returns,
        // since the mutex is still held here.
        m_c.thread = std::thread([this, pause] {
            std::unique_lock guard(m_c.mutex);
            while (!m_c.stopThread) {
                ServiceLocked();
                m_c.wake.wait_for(guard, pause, [this] { return m_c.stopThread; });
            }
        });
    }

    void StopServiceThread() override {
        // The join has to happen outside the lock: the thread needs the mutex to wake from
        // wait_for and see stopThread, so joining with it held would wait for ever.
        std::thread finished;
        {
            std::lock_guard lock(m_c.mutex);
            if (!m_c.threadRunning) return;
            m_c.stopThread = true;
            finished = std::move(m_c.thread);
        }
        // Ends the pause early, so stopping does not have to sit out a long sleep.
        m_c.wake.notify_all();
        if (finished.joinable()) finished.join();
        m_c.threadRunning = false;
    }

    void SetOccasionalPing(bool on) override {
        std::lock_guard lock(m_c.mutex);
        m_c.occasionalPing = on;
    }

    // Negative arguments count as 0. While the simulator stays on, new settings apply to datagrams
    // that enter the wire afterwards; those already there keep their release time.
    void ApplyNetworkSimulator(int maxPacketsOnWire, int minExtraPingMs, int extraPingVarianceMs) override {
        std::lock_guard lock(m_c.mutex);
        m_c.simCap = std::max(maxPacketsOnWire, 0);
        m_c.simMin = std::max(minExtraPingMs, 0);
        m_c.simVariance = std::max(extraPingVarianceMs, 0);
        // Entries on the wire are older than those waiting, so the wire queue is sent first.
        if (!m_c.SimulatorOn()) {
            // Whatever was held leaves now, in order.
            for (auto* q : {&m_c.wire, &m_c.waiting})
                for (auto& h : *q)
                    if (m_c.transport) m_c.transport->Send(h.link, h.channel, h.reliable, h.data.data(), h.data.size());
            m_c.wire.clear();
            m_c.waiting.clear();
        }
    }

    bool SetStaticData(const void* data, std::size_t bytes) override {
        std::lock_guard lock(m_c.mutex);
        return m_c.SetStaticLocked(data, bytes);
    }

    // Remembered as well as passed on, because the carrier may not exist yet or may be replaced by
    // a later Start.
    void SetTimeout(std::uint32_t ms) override {
        std::lock_guard lock(m_c.mutex);
        m_c.timeoutMs = ms;
        if (m_c.transport) m_c.transport->SetTimeout(ms);
    }

    std::uint32_t GetTime() const override {
        std::lock_guard lock(m_c.mutex);
        return m_c.NowLocked();
    }

protected:
    // One service pass, shared by Service, Receive, the thread and the drain; without an open
    // carrier it does nothing. The pumps on both sides of the polling release what fell due before
    // and during it, and Flush comes last so that it covers the answers the handlers gave.
    void ServiceLocked() {
        if (!m_c.transport || !m_c.transport->IsOpen()) return;
        m_c.PumpSimulatorLocked();
        OnTickLocked();
        TransportEvent event;
        while (m_c.transport && m_c.transport->Poll(event)) OnEventLocked(event);
        m_c.PumpSimulatorLocked();
        if (m_c.transport) m_c.transport->Flush();
    }

    // Waits up to blockMs (the carrier's clock) for the carrier to deliver what is queued.
    void DrainLocked(std::uint32_t blockMs) {
        if (!m_c.transport) return;
        const std::uint32_t start = m_c.transport->Now();
        const auto wallStart = std::chrono::steady_clock::now();
        while (m_c.transport->IsOpen() && (!m_c.wire.empty() || !m_c.waiting.empty() || !DrainedLocked())) {
            ServiceLocked();
            const auto wall = std::chrono::steady_clock::now() - wallStart;
            // There are two limits because the in-memory clock stands still until it is advanced;
            // the wall clock ends the wait there. With blockMs 0 at most one pass is made. The
            // mutex stays held throughout, so other calls on this peer wait as well.
            if (m_c.transport->Now() - start >= blockMs || wall >= std::chrono::milliseconds(blockMs)) break;
            std::this_thread::yield();
        }
    }

    // Overridden by a role that has to wait for more than the simulator's queues to empty.
    virtual bool DrainedLocked() { return true; }
    virtual void OnTickLocked() = 0;
    virtual void OnEventLocked(TransportEvent& event) = 0;

    // Mutable because the const getters have to lock the mutex inside it.
    mutable PeerCommon m_c;
    const bool m_threadsFromStart;
};

// ---------------------------------------------------------------------------------------------

class CoreServer final : public CorePeer<NetServerPeer> {
public:
    using CorePeer::CorePeer;
    ~CoreServer() override {
        StopServiceThread();
        Disconnect(0);
    }

    bool Start(std::uint16_t allowedConnections, std::uint32_t threadSleepMs, std::uint16_t port) override {
        {
            std::lock_guard lock(m_c.mutex);
            if (m_c.transport && m_c.transport->IsOpen()) {
                NetPeerLog::Write("NetPeer: the server is already started");
                return false;
            }
            m_c.MakeTransportLocked();
            // Room beyond the allowed ones, so a further client can be told why it is refused and
            // connections still saying who they are do not keep a player out.
            if (!m_c.transport->Open(port, static_cast<std::uint16_t>(allowedConnections + 12))) {
                NetPeerLog::Write("NetPeer: the server cannot listen on port " + std::to_string(port));
                // Drops the carrier that failed to open, so the next Start begins with a new one.
                m_c.transport.reset();
                return false;
            }
            m_allowed = allowedConnections;
        }
        // Outside the block above, because StartServiceThread locks the same mutex.
        if (threadSleepMs > 0 && m_threadsFromStart) StartServiceThread(threadSleepMs);
        return true;
    }

    // The thread is stopped before the mutex is taken, as StopServiceThread locks it itself.
    // Pending connections are closed along with the admitted ones, and packets not yet received
    // are thrown away with the inbox. A second call finds no carrier and returns.
    void Disconnect(std::uint32_t blockMs) override {
        StopServiceThread();
        std::lock_guard lock(m_c.mutex);
        if (!m_c.transport) return;
        for (auto& [link, client] : m_clients) {
            m_c.DropHeldLocked(link);
            m_c.transport->CloseLink(link);
        }
        DrainLocked(blockMs);
        m_c.transport->Close();
        m_c.transport.reset();
        m_clients.clear();
        m_c.pings.clear();
        m_c.inbox.clear();
    }

    bool IsActive() const override {
        std::lock_guard lock(m_c.mutex);
        return m_c.transport && m_c.transport->IsOpen();
    }

    bool Send(const unsigned char* data, std::size_t bytes, NetPriority, NetReliability reliability,
              std::uint8_t channel, const NetAddress& target, bool broadcast) override {
        std::lock_guard lock(m_c.mutex);
        if (channel != kNetGameChannel) {
            m_c.FailSendLocked("channel " + std::to_string(channel) + " is the layer's own");
            return false;
        }
        const bool reliable = reliability != NetReliability::Unreliable;
        // Packed once for every client it goes to.
        std::vector<unsigned char> packed;
        const bool pack = NetPackMessage(data, bytes, packed);
        const unsigned char* wire = pack ? packed.data() : data;
        const std::size_t wireBytes = pack ? packed.size() : bytes;
        int sent = 0;
        for (auto& [link, client] : m_clients) {
            // A pending connection gets no game messages, even when it is addressed directly.
            if (!client.admitted) continue;
            const bool isTarget = client.address == target;
            // A broadcast leaves the target out, a plain send reaches only the target. An
            // unassigned target equals no client's address, so a broadcast with it goes to all
            // admitted clients.
            if (broadcast ? isTarget : !isTarget) continue;
            if (m_c.SendLocked(link, channel, reliable, wire, wireBytes)) ++sent;
        }
        if (sent == 0) {
            m_c.FailSendLocked("no connected client for " + (broadcast ? std::string("a broadcast") : target.ToString()));
            return false;
        }
        // Counted per client: 100 bytes to 3 clients add 3 messages and 300 bytes. These are the
        // bytes before packing; wireBytesSent has those after it.
        m_c.stats.messagesSent += static_cast<std::uint64_t>(sent);
        m_c.stats.bytesSent += bytes * static_cast<std::uint64_t>(sent);
        return true;
    }

    void CloseConnection(const NetAddress& client) override { CloseClient(client, 0); }

    void RefuseConnection(const NetAddress& client, NetRefusal why) override {
        // The reason must not be 0, which CloseConnection uses for a plain close; the client tells
        // 19 from 20 by it.
        CloseClient(client, static_cast<std::uint8_t>(why));
    }

    NetAddress GetLocalAddress() const override {
        std::lock_guard lock(m_c.mutex);
        if (!m_c.transport) return NetAddress::Unassigned();
        NetAddress bound = m_c.transport->BoundAddress();
        if (bound.host == 0) bound.host = 0x7F000001u;
        return bound;
    }

    std::uint16_t GetConnectionCount() const override {
        std::lock_guard lock(m_c.mutex);
        return static_cast<std::uint16_t>(AdmittedLocked());
    }

    NetAddress GetAddressFromIndex(std::uint16_t playerIndex) const override {
        std::lock_guard lock(m_c.mutex);
        for (const auto& [link, client] : m_clients)
            if (client.admitted && client.index == playerIndex) return client.address;
        return NetAddress::Unassigned();
    }

    std::optional<std::vector<unsigned char>> GetStaticData(const NetAddress& address) const override {
        std::lock_guard lock(m_c.mutex);
        const Client* client = FindLocked(address);
        // The optional tells whether static data arrived; data of zero bytes is still a value.
        if (client == nullptr || !client->staticData) return std::nullopt;
        return client->staticData;
    }

    std::uint32_t GetAveragePing(const NetAddress& address) const override {
        std::lock_guard lock(m_c.mutex);
        const std::uint32_t link = LinkOfLocked(address);
        auto it = m_c.pings.find(link);
        return link != 0 && it != m_c.pings.end() ? it->second.Average() : 0;
    }

    std::uint32_t GetLastPing(const NetAddress& address) const override {
        std::lock_guard lock(m_c.mutex);
        const std::uint32_t link = LinkOfLocked(address);
        auto it = m_c.pings.find(link);
        return link != 0 && it != m_c.pings.end() ? it->second.last : 0;
    }

    NetStatistics GetStatistics(const NetAddress& address) const override {
        std::lock_guard lock(m_c.mutex);
        // The counts are the whole server's; only the two pings filled in below belong to the
        // client asked for.
        NetStatistics stats = m_c.stats;
        auto it = m_c.pings.find(LinkOfLocked(address));
        if (it != m_c.pings.end()) {
            stats.averagePingMs = it->second.Average();
            stats.lastPingMs = it->second.last;
        }
        return stats;
    }

private:
    // One connection, from the carrier's Connected event until its end. It passes from pending to
    // admitted once and not back; index and staticData are set at that moment.
    struct Client {
        NetAddress address;
        std::uint16_t index = 0xFFFF;
        // Admitted once its static data arrived; until then it holds no slot and raises no event.
        bool admitted = false;
        // Carrier time of the Connected event. With 10000 here, a connection still pending is
        // closed on the first tick at 13000 or later; the unsigned difference survives a clock
        // wrap.
        std::uint32_t since = 0;
        std::optional<std::vector<unsigned char>> staticData;
        // Game messages that overtook the static data on the other channel, handed on at admission.
        std::vector<std::vector<unsigned char>> early;
    };
    // Connections not yet admitted: how long one may wait, how many one address may hold, and
    // how many game messages one may send before its static data.
    static constexpr std::uint32_t kPendingTimeoutMs = 3000;
    static constexpr std::size_t kMaxPendingPerAddress = 4;
    static constexpr std::size_t kMaxEarlyMessages = 32;

    // Closes the client's link after what is queued for it; the client learns the reason.
    void CloseClient(const NetAddress& address, std::uint8_t reason) {
        std::lock_guard lock(m_c.mutex);
        for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
            // Pending connections match as well as admitted ones.
            if (it->second.address != address) continue;
            m_c.DropHeldLocked(it->first);
            m_c.transport->CloseLink(it->first, reason);
            m_c.pings.erase(it->first);
            // No event is queued for a close the server makes itself, and with the entry gone
            // later carrier events for this link are ignored.
            m_clients.erase(it);
            return;
        }
    }

    std::size_t AdmittedLocked() const {
        return static_cast<std::size_t>(std::count_if(m_clients.begin(), m_clients.end(),
                                                      [](const auto& entry) { return entry.second.admitted; }));
    }
    // The pointer refers into m_clients, so it holds only while the mutex is held and the entry
    // stays.
    const Client* FindLocked(const NetAddress& address) const {
        for (const auto& [link, client] : m_clients)
            if (client.admitted && client.address == address) return &client;
        return nullptr;
    }
    std::uint32_t LinkOfLocked(const NetAddress& address) const {
        for (const auto& [link, client] : m_clients)
            if (client.admitted && client.address == address) return link;
        return 0;
    }
    // Finds the lowest index not in use: when 0, 1 and 2 are taken and 1 leaves, the next client
    // gets 1. It is called with fewer admitted clients than m_allowed, which is at most 65535, so
    // the search ends before 0xFFFF, the value that means no index.
    std::uint16_t FreeIndexLocked() const {
        for (std::uint16_t i = 0;; ++i) {
            bool used = false;
            for (const auto& [link, client] : m_clients) used = used || (client.admitted && client.index == i);
            if (!used) return i;
        }
    }

    void OnTickLocked() override {
        const std::uint32_t now = m_c.NowLocked();
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            Client& client = it->second;
            if (client.admitted) {
                m_c.PingTickLocked(it->first);
                ++it;
                continue;
            }
            // A connection that never says who it is gives its place up soon.
            if (now - client.since < kPendingTimeoutMs) {
                ++it;
                continue;
            }
            NetPeerLog::Write("NetPeer: the connection from " + client.address.ToString() + " sent no static data in " +
                              std::to_string(kPendingTimeoutMs) + " ms: closed");
            m_c.DropHeldLocked(it->first);
            m_c.transport->CloseLink(it->first, 0);
            m_c.pings.erase(it->first);
            // erase returns the next entry, which is why the loop advances by hand in its other
            // branches.
            it = m_clients.erase(it);
        }
    }

    // Compares the host without the port, so several sockets on one machine share the limit.
    std::size_t PendingFromLocked(std::uint32_t host) const {
        return static_cast<std::size_t>(std::count_if(m_clients.begin(), m_clients.end(), [host](const auto& entry) {
            return !entry.second.admitted && entry.second.address.host == host;
        }));
    }

    // The client said who it is: it takes a slot now (18, then 28), or is told the game is full.
    void AdmitLocked(std::uint32_t link, Client& client, std::vector<unsigned char> staticData) {
        // Checked again although the connection was let in earlier, because pending ones hold no
        // slot: with one slot left and two pending, the first to send its static data gets it and
        // the second is refused.
        if (AdmittedLocked() >= m_allowed) {
            m_c.DropHeldLocked(link);
            m_c.transport->CloseLink(link, static_cast<std::uint8_t>(NetRefusal::Full));
            m_c.pings.erase(link);
            // Destroys the object that client refers to, so nothing may use it after this line.
            m_clients.erase(link);
            return;
        }
        client.index = FreeIndexLocked();
        client.admitted = true;
        client.staticData.emplace(std::move(staticData));
        std::vector<unsigned char> welcome{kLayerWelcome};
        PutU32(welcome, client.address.host);
        welcome.push_back(static_cast<unsigned char>(client.address.port));
        welcome.push_back(static_cast<unsigned char>(client.address.port >> 8));
        m_c.SendLayerLocked(link, true, std::move(welcome));
        std::vector<unsigned char> own{kLayerStatic};
        own.insert(own.end(), m_c.ownStatic.begin(), m_c.ownStatic.end());
        m_c.SendLayerLocked(link, true, std::move(own));
        // Both events are queued ahead of the early messages, so the game hears of the client
        // before it gets that client's first message.
        m_c.inbox.push_back(EventPacket(NetPeerId::kNewIncomingConnection, client.address, client.index));
        m_c.inbox.push_back(EventPacket(NetPeerId::kReceivedStaticData, client.address, client.index));
        // Early messages are unpacked only now, so a connection that is never admitted costs no
        // inflating.
        for (std::vector<unsigned char>& data : client.early) {
            if (!NetUnpackMessage(data)) {
                NetPeerLog::Write("NetPeer: a packed message from " + client.address.ToString() + " does not unpack: dropped");
                continue;
            }
            auto packet = std::make_unique<NetPacket>();
            packet->sender = client.address;
            packet->playerIndex = client.index;
            packet->data = std::move(data);
            m_c.inbox.push_back(std::move(packet));
        }
        client.early.clear();
    }

    void OnEventLocked(TransportEvent& event) override {
        using Kind = TransportEvent::Kind;
        switch (event.kind) {
        case Kind::Connected: {
            Client client;
            client.address = event.address;
            client.since = m_c.NowLocked();
            // A full server refuses at once, without waiting for static data. The refused link
            // gets no entry in m_clients, so its later events are ignored.
            if (AdmittedLocked() >= m_allowed) {
                m_c.transport->CloseLink(event.link, static_cast<std::uint8_t>(NetRefusal::Full));
                return;
            }
            if (PendingFromLocked(event.address.host) >= kMaxPendingPerAddress) {
                NetPeerLog::Write("NetPeer: the connection from " + event.address.ToString() + " refused: " +
                                  std::to_string(kMaxPendingPerAddress) + " connections from " + event.address.HostText() +
                                  " are still to say who they are");
                // With reason 0 a client that is still connecting reports 17 and not 19.
                m_c.transport->CloseLink(event.link, 0);
                return;
            }
            // The client hears the server only once admitted: a refusal stays its first word.
            m_clients[event.link] = client;
            return;
        }
        case Kind::Closed:
        case Kind::TimedOut: {
            auto it = m_clients.find(event.link);
            // Links that the server refused or closed itself have no entry, and their end is not
            // reported.
            if (it == m_clients.end()) return;
            const std::uint8_t id = event.kind == Kind::Closed ? NetPeerId::kDisconnectionNotification : NetPeerId::kConnectionLost;
            // A pending connection raised no 18, so its end raises no 20 or 21 either.
            if (it->second.admitted) m_c.inbox.push_back(EventPacket(id, it->second.address, it->second.index));
            m_c.DropHeldLocked(event.link);
            m_c.pings.erase(event.link);
            m_clients.erase(it);
            return;
        }
        case Kind::Received: {
            auto it = m_clients.find(event.link);
            if (it == m_clients.end() || event.data.empty()) return;
            if (event.channel == kLayerChannel) {
                if (m_c.HandlePingLocked(event.link, event.data)) return;
                // Longer static data is ignored, which leaves the connection pending until its 3 s
                // run out. A message of the kind byte alone is accepted and stands for empty
                // static data.
                if (event.data[0] == kLayerStatic && event.data.size() - 1 <= kMaxStaticBytes) {
                    // Our clients send it once, at the connection; a second one would let a
                    // client rename itself or change its nation behind the game's checks.
                    if (it->second.staticData) {
                        NetPeerLog::Write("NetPeer: a second static data from " + it->second.address.ToString() + " dropped");
                        return;
                    }
                    // May erase the entry on a full server, so the iterator must not be used after
                    // this call.
                    AdmitLocked(event.link, it->second, std::vector<unsigned char>(event.data.begin() + 1, event.data.end()));
                }
                return;
            }
            if (!it->second.admitted) {
                // The 33rd early message and those after it are dropped, which bounds what a
                // pending connection can make the server store.
                if (it->second.early.size() < kMaxEarlyMessages) it->second.early.push_back(std::move(event.data));
                return;
            }
            if (!NetUnpackMessage(event.data)) {
                NetPeerLog::Write("NetPeer: a packed message from " + it->second.address.ToString() + " does not unpack: dropped");
                return;
            }
            auto packet = std::make_unique<NetPacket>();
            packet->sender = it->second.address;
            packet->playerIndex = it->second.index;
            packet->data = std::move(event.data);
            m_c.inbox.push_back(std::move(packet));
            return;
        }
        case Kind::Modified: {
            const Client* known = nullptr;
            for (const auto& [link, client] : m_clients)
                if (client.address == event.address) known = &client;
            NetPeerLog::Write("NetPeer: a datagram from " + event.address.ToString() + " failed its checksum: dropped");
            // Queued for unknown addresses too, with index 0xFFFF, as for a pending connection.
            m_c.inbox.push_back(EventPacket(NetPeerId::kModifiedPacket, event.address,
                                            known != nullptr && known->admitted ? known->index : 0xFFFF));
            return;
        }
        case Kind::Datagram: {
            // The first five bytes identify the question. The sixth carries the onlyAccepting flag
            // and so stays out of the comparison.
            if (event.data.size() != kDiscoveryBytes || !std::equal(kDiscoveryQuestion, kDiscoveryQuestion + 5, event.data.begin()))
                return;
            const bool onlyAccepting = event.data[5] != 0;
            if (onlyAccepting && AdmittedLocked() >= m_allowed) return;
            m_c.transport->SendDatagram(event.address, kDiscoveryAnswer, kDiscoveryBytes);
            return;
        }
        }
    }

    std::uint16_t m_allowed = 0;
    // Keyed by the carrier's link. It holds pending and admitted connections together, so code
    // that means players has to test admitted.
    std::map<std::uint32_t, Client> m_clients;
};

// ---------------------------------------------------------------------------------------------

class CoreClient final : public CorePeer<NetClientPeer> {
public:
    using CorePeer::CorePeer;
    ~CoreClient() override {
        StopServiceThread();
        Disconnect(0);
    }

    bool Connect(const std::string& host, std::uint16_t serverPort, std::uint16_t clientPort,
                 std::uint32_t threadSleepMs) override {
        NetAddress server;
        // Done before the mutex is taken, because a name lookup can block for long and would hold
        // up the other calls on this peer.
        if (!NetAddress::Resolve(host, serverPort, server)) return false;
        {
            std::lock_guard lock(m_c.mutex);
            if (m_state != State::Idle) {
                NetPeerLog::Write("NetPeer: a connection is already open or under way");
                return false;
            }
            if (!OpenLocked(clientPort)) return false;
            std::uint32_t link = 0;
            if (!m_c.transport->Connect(server, link)) {
                NetPeerLog::Write("NetPeer: cannot start a connection to " + server.ToString());
                return false;
            }
            // Recorded only once the carrier has taken the attempt: a failure above leaves the
            // client Idle, ready for another Connect.
            m_link = link;
            m_server = server;
            m_state = State::Connecting;
            m_serverStatic.reset();
            m_welcomed = false;
            m_self = NetAddress::Unassigned();
        }
        if (threadSleepMs > 0 && m_threadsFromStart) StartServiceThread(threadSleepMs);
        return true;
    }

    void Disconnect(std::uint32_t blockMs) override {
        StopServiceThread();
        std::lock_guard lock(m_c.mutex);
        if (m_state == State::Idle || !m_c.transport) return;
        m_c.DropHeldLocked(m_link);
        m_c.transport->CloseLink(m_link);
        // Marks the end of the link as wanted: OnEventLocked then clears the flag without queueing
        // an event, and the cleared flag ends the drain.
        m_closing = true;
        DrainLocked(blockMs);
        m_closing = false;
        // Forgets the link even when blockMs ran out before its end was confirmed.
        m_c.transport->DropLink(m_link);
        // Only the connection is reset. The carrier stays open for a later Connect or
        // PingForServers, and packets already in the inbox can still be received.
        ResetLocked();
    }

    bool IsConnected() const override {
        std::lock_guard lock(m_c.mutex);
        return m_state == State::Connected;
    }

    bool Send(const unsigned char* data, std::size_t bytes, NetPriority, NetReliability reliability,
              std::uint8_t channel) override {
        std::lock_guard lock(m_c.mutex);
        if (channel != kNetGameChannel) {
            m_c.FailSendLocked("channel " + std::to_string(channel) + " is the layer's own");
            return false;
        }
        if (m_state != State::Connected) {
            m_c.FailSendLocked("not connected");
            return false;
        }
        std::vector<unsigned char> packed;
        const bool pack = NetPackMessage(data, bytes, packed);
        if (!m_c.SendLocked(m_link, channel, reliability != NetReliability::Unreliable, pack ? packed.data() : data,
                            pack ? packed.size() : bytes)) {
            m_c.FailSendLocked("the carrier refused the message");
            return false;
        }
        ++m_c.stats.messagesSent;
        m_c.stats.bytesSent += bytes;
        return true;
    }

    bool SendStaticDataToServer() override {
        std::lock_guard lock(m_c.mutex);
        if (m_state != State::Connected) {
            m_c.FailSendLocked("not connected");
            return false;
        }
        std::vector<unsigned char> own{kLayerStatic};
        own.insert(own.end(), m_c.ownStatic.begin(), m_c.ownStatic.end());
        m_c.SendLayerLocked(m_link, true, std::move(own));
        return true;
    }

    bool PingForServers(const std::string& broadcastHost, std::uint16_t serverPort, std::uint16_t clientPort,
                        bool onlyAccepting) override {
        NetAddress to;
        if (!NetAddress::Resolve(broadcastHost, serverPort, to)) return false;
        std::lock_guard lock(m_c.mutex);
        if (!OpenLocked(clientPort)) return true;  // nobody can answer: no server, not an error
        unsigned char question[kDiscoveryBytes];
        std::memcpy(question, kDiscoveryQuestion, kDiscoveryBytes);
        question[5] = onlyAccepting ? 1 : 0;
        if (!m_c.transport->SendDatagram(to, question, kDiscoveryBytes))
            NetPeerLog::Write("NetPeer: the discovery question to " + to.ToString() + " could not be sent");
        return true;
    }

    std::optional<std::vector<unsigned char>> GetServerStaticData() const override {
        std::lock_guard lock(m_c.mutex);
        return m_serverStatic;
    }
    NetAddress GetLocalAddress() const override {
        std::lock_guard lock(m_c.mutex);
        return m_self;
    }
    NetAddress GetServerAddress() const override {
        std::lock_guard lock(m_c.mutex);
        // m_server keeps its value after a connection ends, so the state has to decide.
        return m_state == State::Idle ? NetAddress::Unassigned() : m_server;
    }
    std::uint32_t GetAveragePing() const override {
        std::lock_guard lock(m_c.mutex);
        auto it = m_c.pings.find(m_link);
        return m_state == State::Connected && it != m_c.pings.end() ? it->second.Average() : 0;
    }
    std::uint32_t GetLastPing() const override {
        std::lock_guard lock(m_c.mutex);
        auto it = m_c.pings.find(m_link);
        return m_state == State::Connected && it != m_c.pings.end() ? it->second.last : 0;
    }
    NetStatistics GetStatistics() const override {
        std::lock_guard lock(m_c.mutex);
        NetStatistics stats = m_c.stats;
        auto it = m_c.pings.find(m_link);
        if (it != m_c.pings.end()) {
            stats.averagePingMs = it->second.Average();
            stats.lastPingMs = it->second.last;
        }
        return stats;
    }

private:
    // Connecting lasts until the server's static data arrives, so it also covers the time when the
    // carrier's link is up but the server has not yet admitted the client.
    enum class State { Idle, Connecting, Connected };

    // A carrier that is already open is used as it is: once PingForServers has opened it, the
    // clientPort given to Connect has no effect.
    bool OpenLocked(std::uint16_t clientPort) {
        m_c.MakeTransportLocked();
        if (m_c.transport->IsOpen()) return true;
        if (m_c.transport->Open(clientPort, 1)) return true;
        // The wanted port is taken (another instance on this machine): any free one will do.
        if (clientPort != 0 && m_c.transport->Open(0, 1)) return true;
        NetPeerLog::Write("NetPeer: the client cannot open a UDP port");
        return false;
    }

    // The pings are erased first because that needs m_link, which is cleared further down.
    void ResetLocked() {
        m_c.pings.erase(m_link);
        m_state = State::Idle;
        m_link = 0;
        m_serverStatic.reset();
        m_welcomed = false;
        m_self = NetAddress::Unassigned();
    }

    // m_closing is cleared by the link's Closed or TimedOut event, so the drain in Disconnect
    // waits for that event or for the time limit.
    bool DrainedLocked() override { return !m_closing; }

    void OnTickLocked() override {
        if (m_state == State::Connected) m_c.PingTickLocked(m_link);
    }

    void OnEventLocked(TransportEvent& event) override {
        using Kind = TransportEvent::Kind;
        // Discovery answers belong to no link and are taken in any state, even Idle, so they are
        // handled before the link is compared.
        if (event.kind == Kind::Datagram) {
            if (event.data.size() == kDiscoveryBytes && std::equal(kDiscoveryAnswer, kDiscoveryAnswer + 5, event.data.begin()))
                m_c.inbox.push_back(EventPacket(NetPeerId::kPong, event.address, 0xFFFF));
            return;
        }
        if (event.kind == Kind::Modified) {
            if (m_state == State::Idle || event.address != m_server) return;
            NetPeerLog::Write("NetPeer: a datagram from the server failed its checksum: dropped");
            m_c.inbox.push_back(EventPacket(NetPeerId::kModifiedPacket, m_server, 0xFFFF));
            return;
        }
        // Late events of an earlier link stop here and cannot disturb the present connection.
        if (event.link != m_link || m_state == State::Idle) return;
        switch (event.kind) {
        case Kind::Connected: {
            std::vector<unsigned char> own{kLayerStatic};
            own.insert(own.end(), m_c.ownStatic.begin(), m_c.ownStatic.end());
            // The link is up, but the state stays Connecting: only the server's static data
            // completes the connection.
            m_c.SendLayerLocked(m_link, true, std::move(own));
            return;
        }
        case Kind::Closed:
        case Kind::TimedOut: {
            if (m_closing) {
                m_closing = false;
                return;
            }
            std::uint8_t id = 0;
            // A reason other than 0 is tested first and wins in either state: reason 2 gives a
            // packet of the bytes 19 and 2. A plain close gives 20 when connected and 17 while
            // connecting; a timeout gives 21 or 17.
            if (event.kind == Kind::Closed && event.reason != 0)
                id = NetPeerId::kNoFreeIncomingConnections;  // refused, before or after admission
            else if (m_state == State::Connected)
                id = event.kind == Kind::Closed ? NetPeerId::kDisconnectionNotification : NetPeerId::kConnectionLost;
            else if (m_state == State::Connecting)
                id = NetPeerId::kConnectionAttemptFailed;
            if (id != 0) {
                auto packet = EventPacket(id, m_server, 0xFFFF);
                if (id == NetPeerId::kNoFreeIncomingConnections) packet->data.push_back(event.reason);
                m_c.inbox.push_back(std::move(packet));
            }
            // Has to come before ResetLocked, which sets m_link to 0.
            m_c.DropHeldLocked(m_link);
            ResetLocked();
            return;
        }
        case Kind::Received:
            break;
        case Kind::Datagram:
        case Kind::Modified:
            return;
        }
        if (event.data.empty()) return;
        if (event.channel != kLayerChannel) {
            if (m_state != State::Connected) return;
            if (!NetUnpackMessage(event.data)) {
                NetPeerLog::Write("NetPeer: a packed message from the server does not unpack: dropped");
                return;
            }
            auto packet = std::make_unique<NetPacket>();
            packet->sender = m_server;
            packet->data = std::move(event.data);
            m_c.inbox.push_back(std::move(packet));
            return;
        }
        if (m_c.HandlePingLocked(m_link, event.data)) return;
        switch (event.data[0]) {
        case kLayerWelcome:
            // One kind byte, four of host and two of port; a message of another size is ignored.
            if (event.data.size() == 7) {
                m_self.host = GetU32(event.data.data() + 1);
                // The low byte comes first: 38 05 gives 0x0538, port 1336.
                m_self.port = static_cast<std::uint16_t>(event.data[5] | event.data[6] << 8);
                m_welcomed = true;
            }
            return;
        case kLayerStatic:
            // Only the first static data counts. One that arrives when already connected changes
            // nothing and raises no second 28 and 16.
            if (m_state != State::Connecting || event.data.size() - 1 > kMaxStaticBytes) return;
            m_serverStatic.emplace(event.data.begin() + 1, event.data.end());
            m_state = State::Connected;
            m_c.inbox.push_back(EventPacket(NetPeerId::kReceivedStaticData, m_server, 0xFFFF));
            m_c.inbox.push_back(EventPacket(NetPeerId::kConnectionRequestAccepted, m_server, 0xFFFF));
            return;
        default:
            return;
        }
    }

    State m_state = State::Idle;
    std::uint32_t m_link = 0;
    NetAddress m_server;
    NetAddress m_self;
    bool m_welcomed = false;
    bool m_closing = false;
    std::optional<std::vector<unsigned char>> m_serverStatic;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

void NetPeerLog::SetSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(g_logMutex);
    // Setting an empty function brings the lines back to stderr.
    g_logSink = std::move(sink);
}

void NetPeerLog::Write(const std::string& line) {
    std::lock_guard lock(g_logMutex);
    if (g_logSink)
        g_logSink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

std::string NetAddress::HostText() const {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", host >> 24, (host >> 16) & 0xFFu, (host >> 8) & 0xFFu, host & 0xFFu);
    return text;
}

std::string NetAddress::ToString() const { return HostText() + ":" + std::to_string(port); }

// Tries the dotted form first, so a numeric address needs no lookup. On failure out keeps its old
// value.
bool NetAddress::Resolve(const std::string& hostName, std::uint16_t port, NetAddress& out) {
    in_addr dotted{};
    if (inet_pton(AF_INET, hostName.c_str(), &dotted) == 1) {
        out.host = ntohl(dotted.s_addr);
        out.port = port;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the lookup from listing the same address once for each type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (hostName.empty() || getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        NetPeerLog::Write("NetPeer: the host \"" + hostName + "\" does not resolve");
        return false;
    }
    // Takes the first address found. The hints limit the list to IPv4, which is what makes the
    // cast valid, and ntohl turns network order into the host order that NetAddress keeps.
    out.host = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    out.port = port;
    freeaddrinfo(found);
    return true;
}

// The levels add up, so 2 prints the byte lines of level 1 as well.
std::string NetStatistics::ToText(int verbosity) const {
    std::ostringstream text;
    text << "Messages sent: " << messagesSent << "\n"
         << "Messages received: " << messagesReceived << "\n";
    if (verbosity >= 1)
        text << "Bytes sent: " << bytesSent << "\n"
             << "Bytes on the wire: " << wireBytesSent << "\n"
             << "Bytes received: " << bytesReceived << "\n";
    if (verbosity >= 2)
        text << "Failed sends: " << sendFailures << "\n"
             << "Simulator held: " << simulatorHeld << "\n"
             << "Average ping: " << averagePingMs << "\n"
             << "Last ping: " << lastPingMs << "\n";
    return text.str();
}

bool NetServerPeer::Send(const BitStream& stream, NetPriority priority, NetReliability reliability, std::uint8_t channel,
                         const NetAddress& target, bool broadcast) {
    // Goes on to the virtual byte form, so both forms share its checks, packing and counts.
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, channel, target, broadcast);
}

bool NetClientPeer::Send(const BitStream& stream, NetPriority priority, NetReliability reliability, std::uint8_t channel) {
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, channel);
}

// Opens nothing yet: the maker is only stored, and it is called when Start needs a carrier.
std::unique_ptr<NetServerPeer> MakeCoreServer(NetTransportMaker maker, bool threadsFromStart) {
    return std::make_unique<CoreServer>(std::move(maker), threadsFromStart);
}

// Here the stored maker is called by the first Connect or PingForServers that has to open a port.
std::unique_ptr<NetClientPeer> MakeCoreClient(NetTransportMaker maker, bool threadsFromStart) {
    return std::make_unique<CoreClient>(std::move(maker), threadsFromStart);
}
