// Keeping the clients' battle in step with the server's: the periodic snapshot through the
// archive each side keeps for the whole game, the events only the server decides (a unit's
// death, mines, building life, trenches, paths, the sky) and the shared changes a client asks
// for (posture, stance, camouflage), with the client's handling of each.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Net/NetBattle.h"
#include "Platform/Net/BitStream.h"

class CNetNode;
class CSerializer;
struct NetPacket;

// The snapshot interval: NETSNAPSHOTLAPSE when above 0, else a second.
std::uint32_t NetSnapshotLapse(int configured);
inline constexpr std::uint32_t kNetDefaultSnapshotLapseMs = 1000;
// The top bit of a snapshot's time: the server's archive started afresh with it, so every client
// restarts its own before reading (after a client could not read one).
inline constexpr std::uint32_t kNetSnapshotFreshArchive = 0x80000000u;
// What periodic snapshots may cost each joiner's link, bytes a second on the wire: a snapshot
// larger than the interval allows delays the next one until its bytes are paid for.
inline constexpr std::uint32_t kNetSnapshotBytesPerSecond = 192u * 1024u;
// Nations a mine may belong to.
inline constexpr int kNetMaxNation = 46;

// The server's battle messages (each the finished message, id first).
BitStream NetBuildDestroyUnit(int unitId);
BitStream NetBuildPosture(int unitId, int posture);
BitStream NetBuildStance(int unitId, int stance);
BitStream NetBuildNewMine(const float (&position)[3], int nation);
BitStream NetBuildRemoveMine(int mineId, bool exploded);
BitStream NetBuildTrench(int vehicleId, bool create, const float (&position)[3], float rotation, float orientation);
BitStream NetBuildBuildingLife(int buildingId, float life);
BitStream NetBuildCamouflage(int buildingId, bool on);
BitStream NetBuildSky(const float (&values)[6]);

// The "state hash" line both ends write at every snapshot.
std::string NetStateHashLine(const char* role, std::uint32_t hash);

class CNetBattleServerSync {
public:
    CNetBattleServerSync();
    ~CNetBattleServerSync();
    // The battle this node keeps in step; the installed one unless a test gives its own.
    void SetBattle(INetBattle* battle) { m_battle = battle; }
    INetBattle& Battle() const { return m_battle ? *m_battle : NetBattle(); }

    // Without force: only while the own entry plays and more than the interval has passed since
    // the last one (unsigned, node clock), or more than the time the last one's bytes on the wire
    // take at kNetSnapshotBytesPerSecond a link, when that is longer. False when nothing went.
    bool SendSnapshot(CNetNode& node, bool force, bool ownPlaying);
    // A client could not read a snapshot: the archive starts afresh and the next snapshot, sent
    // now, says so.
    void HandleSnapshotRequest(CNetNode& node, const std::string& senderName);
    // A terrain unit's path in the battle; nothing for any other unit or before the start.
    bool SendUpdatedPath(CNetNode& node, int unitId);
    void SendDestroyUnit(CNetNode& node, int unitId);

    // Handlers of what a client asks (senderNation: the sender's table nation, -1 for none).
    void HandlePosture(const NetPacket& packet, int senderNation, const std::string& senderName);
    void HandleStance(const NetPacket& packet, int senderNation, const std::string& senderName);
    void HandleCamouflage(const NetPacket& packet, int senderNation, const std::string& senderName);

    void SetLastSnapshot(std::uint32_t ms) { m_lastSnapshot = ms; }
    // The wait the last snapshot's bytes asked for (0 until one went).
    std::uint32_t GetPaceMs() const { return m_paceMs; }
    int GetSnapshotsSent() const { return m_snapshots; }
    int GetPathsSent() const { return m_paths; }

private:
    INetBattle* m_battle = nullptr;
    std::unique_ptr<CSerializer> m_archive;
    std::uint32_t m_lastSnapshot = 0;
    std::uint32_t m_paceMs = 0;
    bool m_fresh = false;
    bool m_freshSent = false;
    std::uint32_t m_lastFresh = 0;
    int m_snapshots = 0;
    int m_paths = 0;
};

// A client's trench operation waiting for its vehicle to reach the server's pose.
struct TNetTrenchOperation {
    int vehicleId = -1;
    float position[3] = {};
    float rotation = 0.0f;
    bool create = false;
    float orientation = 0.0f;
};

class CNetBattleClientSync {
public:
    // Asks the server for a fresh snapshot (the node's send to the server).
    using Request = std::function<void(const BitStream&)>;
    CNetBattleClientSync();
    ~CNetBattleClientSync();

    void SetRequest(Request request) { m_request = std::move(request); }
    // The battle this node keeps in step; the installed one unless a test gives its own.
    void SetBattle(INetBattle* battle) { m_battle = battle; }
    INetBattle& Battle() const { return m_battle ? *m_battle : NetBattle(); }

    void HandleOrder(const NetPacket& packet);

    void HandleSnapshot(const NetPacket& packet);
    void HandleUpdatedPath(const NetPacket& packet);
    void HandleDestroyUnit(const NetPacket& packet);
    void HandlePosture(const NetPacket& packet);
    void HandleStance(const NetPacket& packet);
    void HandleNewMine(const NetPacket& packet);
    void HandleRemoveMine(const NetPacket& packet);
    void HandleTrench(const NetPacket& packet);
    void HandleBuildingLife(const NetPacket& packet);
    void HandleCamouflage(const NetPacket& packet);
    void HandleSky(const NetPacket& packet);
    void HandlePosAndLife(const NetPacket& packet);
    // Every client update in a battle, before the receive loop.
    void ApplyTrenchOperations(float maxPositionDifference, float maxRotationDifference);

    const std::vector<TNetTrenchOperation>& GetTrenchOperations() const { return m_trenches; }
    int GetSnapshotsRead() const { return m_snapshots; }
    int GetPathsRead() const { return m_paths; }
    bool HasEndedGame() const { return m_ended; }

private:
    INetBattle* m_battle = nullptr;
    std::unique_ptr<CSerializer> m_archive;
    Request m_request;
    std::vector<TNetTrenchOperation> m_trenches;
    int m_snapshots = 0;
    int m_paths = 0;
    int m_failures = 0;
    bool m_ended = false;
};
