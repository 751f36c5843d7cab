// The peers over any NetTransport: events, static data, refusals, pings, the simulator queue and the
// service thread, written once for the ENet and the in-memory carriers.
#pragma once

#include "Platform/Net/NetPeer.h"
#include "Platform/Net/NetTransport.h"

#include <functional>
#include <memory>

using NetTransportMaker = std::function<std::unique_ptr<NetTransport>()>;

// With threadsFromStart false, the sleep time given to Start and Connect starts no service thread
// (the in-memory peers: a thread would race the fake clock); StartServiceThread still does.
std::unique_ptr<NetServerPeer> MakeCoreServer(NetTransportMaker maker, bool threadsFromStart);
std::unique_ptr<NetClientPeer> MakeCoreClient(NetTransportMaker maker, bool threadsFromStart);

// The discovery datagrams: a question and an answer, told apart from the carriers' own datagrams
// by their exact length and magic.
inline constexpr unsigned char kDiscoveryQuestion[6] = {0xFF, 'Z', 'R', 'D', '?', 0};
inline constexpr unsigned char kDiscoveryAnswer[6] = {0xFF, 'Z', 'R', 'D', '!', 0};
inline constexpr std::size_t kDiscoveryBytes = 6;
