// What buildings send and take in a network game: the server's word on a building's life
// (message 86) and the closing of its openings (message 87). The network layer installs its
// sender; without one the messages go nowhere, and tests install a recorder.
#pragma once

class C_RTSBuilding;
struct T_RTSNetSender;

class IRTSBuildingNetwork {
public:
    virtual ~IRTSBuildingNetwork() = default;
    // Message 86, server to clients.
    virtual void SendBuildingLife(int /*buildingId*/, float /*life*/) {}
    // Message 87: a client asks the server, the server tells the clients. True once handed over.
    virtual bool SendBuildingOpenings(int /*buildingId*/, bool /*closed*/) { return true; }
};

namespace RTSBuildingNetwork {

// Null puts back the silent default.
void SetNetwork(IRTSBuildingNetwork* network);
IRTSBuildingNetwork& Network();

// ---- Receivers: each checks the message first; false (and a log line) when refused.
// Message 86: a client takes a building's life only from the server, for a building id of the
// battle and a finite life within 0..100.
bool ReceiveBuildingLife(const T_RTSNetSender& sender, int buildingId, float life);
// Message 87: the server takes it from the player whose army owns or occupies the building; a
// client only from the server.
bool ReceiveBuildingOpenings(const T_RTSNetSender& sender, int buildingId, bool closed);

}  // namespace RTSBuildingNetwork
