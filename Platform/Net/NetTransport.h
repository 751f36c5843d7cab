// NetTransport: what the peers need of a datagram carrier: links with a reliable ordered and an
// unreliable mode on two channels, connection events, raw datagrams for discovery. The ENet and
// the in-memory carriers implement it; the peers (NetPeerCore) build the events, static data,
// refusals, pings and the simulator on top, once for both.
#pragma once

#include "Platform/Net/NetPeer.h"

#include <cstdint>
#include <vector>

struct TransportEvent {
    enum class Kind {
        Connected,     // a link is up (an accepted incoming one, or our own attempt)
        Closed,        // the remote end closed the link
        TimedOut,      // the link went unanswered (also: our attempt found nobody)
        Received,      // a message on a link
        Datagram,      // a raw datagram outside any link (discovery)
        Modified,      // a datagram from address failed the carrier's checksum and was dropped
    };
    Kind kind = Kind::Received;
    std::uint32_t link = 0;
    NetAddress address;
    std::uint8_t channel = 0;
    // Closed: the reason the remote end gave to CloseLink (0 for a plain close).
    std::uint8_t reason = 0;
    std::vector<unsigned char> data;
};

class NetTransport {
public:
    virtual ~NetTransport() = default;
    // Binds port (0: a free one) with room for maxLinks links; false when it cannot.
    virtual bool Open(std::uint16_t port, std::uint16_t maxLinks) = 0;
    virtual bool IsOpen() const = 0;
    virtual NetAddress BoundAddress() const = 0;
    // Starts an attempt; the link's Connected or TimedOut event follows.
    virtual bool Connect(const NetAddress& to, std::uint32_t& link) = 0;
    virtual bool Send(std::uint32_t link, std::uint8_t channel, bool reliable, const unsigned char* data,
                      std::size_t bytes) = 0;
    // Closes after what is queued on the link has left; the remote end gets Closed with the reason.
    virtual void CloseLink(std::uint32_t link, std::uint8_t reason = 0) = 0;
    // Forgets a link at once, telling nobody.
    virtual void DropLink(std::uint32_t link) = 0;
    // False when nothing is waiting; services the carrier first.
    virtual bool Poll(TransportEvent& event) = 0;
    virtual void Flush() = 0;
    // False only when the datagram cannot be handed to the system at all.
    virtual bool SendDatagram(const NetAddress& to, const unsigned char* data, std::size_t bytes) = 0;
    virtual void SetTimeout(std::uint32_t ms) = 0;
    virtual std::uint32_t Now() const = 0;
    virtual void Close() = 0;
};
