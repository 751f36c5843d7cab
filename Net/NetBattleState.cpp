/*
 * Builds, sends and applies the messages that keep each client's battle in step with the server's.
 * The server side writes snapshots through one long-lived archive and paces them by their cost on
 * the wire; the client side reads them through a matching archive, so both must restart at the
 * same snapshot, which a flag in its time announces. Single events such as deaths, mines and
 * trenches travel as small messages whose fields are read in the order the builders wrote them.
 * Handlers check a message before the battle is changed, and trench work waits in a list until
 * ApplyTrenchOperations finds the vehicle in place.
 */
#include "Net/NetBattleState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Config/Config.h"
#include "Net/NetBattleOrders.h"
#include "Net/NetMessages.h"
#include "Net/NetNode.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "Serialization/Serializer.h"
#include "Services/Log.h"

namespace {

// Stands in while no battle is installed, so NetBattle() can hand out a reference without a null
// test at every caller.
INetBattle g_noBattle;
// Not owned: whoever installs a battle must keep it alive until another one, or null, is set.
INetBattle* g_battle = nullptr;

// Valid ids run from 0 to count - 1: with a count of 3, ids 0 to 2 pass while -1 and 3 fail, and
// with a count of 0 nothing passes.
bool InRange(int id, int count) { return id >= 0 && id < count; }
// One NaN or infinity is enough to refuse the whole vector. A NaN let through would make each
// later distance comparison false, so a trench could never count as reached.
bool Finite(const float (&v)[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Six decimals, so 1.5 becomes "1.500000". A very large float has up to 39 digits before the
// point; snprintf then cuts the text at 31 characters instead of running past the buffer.
std::string Num(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

std::string PosText(const float (&p)[3]) { return " Pos: x->" + Num(p[0]) + " y->" + Num(p[1]) + " z->" + Num(p[2]); }

// Reads cint id then cint value; false when the message is short.
bool ReadTwoInts(const NetPacket& packet, std::int32_t& a, std::int32_t& b) {
    // The failure test comes once, after both reads, so a message that ends in either value is
    // refused. The outputs may have been touched even on false, which is why callers give them a
    // start value before logging them.
    BitStream in = NetPacketReader(packet);
    in.ReadCompressed(a);
    in.ReadCompressed(b);
    return !in.ReadFailed();
}

// Reads what IdAndBool writes: the compressed id first, then the flag.
bool ReadIdAndBool(const NetPacket& packet, std::int32_t& id, bool& flag) {
    BitStream in = NetPacketReader(packet);
    in.ReadCompressed(id);
    in.ReadBool(flag);
    return !in.ReadFailed();
}

// Size of a snapshot without its header and the 4-byte time, for the log. The lengths are
// unsigned, so a short packet must give 0 and not wrap: 105 bytes with the body at offset 1 give
// 100, while 3 bytes give 0.
std::string AfterTime(const NetPacket& packet) {
    const std::uint32_t body = NetPacketBodyOffset(packet) + 4;
    return std::to_string(packet.Length() > body ? packet.Length() - body : 0);
}

// The layouts of a cint id with a cint value or a bool.
BitStream IdAndInt(std::uint8_t message, int id, int value) {
    // The casts fix the width that is compressed at 32 bits, the type ReadTwoInts reads back.
    BitStream out = NetMessageBegin(message);
    out.WriteCompressed(static_cast<std::int32_t>(id));
    out.WriteCompressed(static_cast<std::int32_t>(value));
    return out;
}

BitStream IdAndBool(std::uint8_t message, int id, bool value) {
    BitStream out = NetMessageBegin(message);
    out.WriteCompressed(static_cast<std::int32_t>(id));
    out.WriteBool(value);
    return out;
}

}  // namespace

// Null is allowed and brings back the empty battle.
void SetNetBattle(INetBattle* battle) { g_battle = battle; }
INetBattle& NetBattle() { return g_battle ? *g_battle : g_noBattle; }

std::uint32_t NetSnapshotLapse(int configured) {
    return configured > 0 ? static_cast<std::uint32_t>(configured) : kNetDefaultSnapshotLapseMs;
}

// Eight digits with leading zeros, so hash 0x1A2B reads "00001A2B" and the lines of both ends can
// be compared as text.
std::string NetStateHashLine(const char* role, std::uint32_t hash) {
    char text[64];
    std::snprintf(text, sizeof text, "%s : state hash %08X\n", role, hash);
    return text;
}

// ---- Builders

BitStream NetBuildDestroyUnit(int unitId) {
    BitStream out = NetMessageBegin(ID_DESTROY_UNIT);
    out.WriteCompressed(static_cast<std::int32_t>(unitId));
    return out;
}

BitStream NetBuildPosture(int unitId, int posture) { return IdAndInt(ID_INFANTRY_POSTURE, unitId, posture); }

BitStream NetBuildStance(int unitId, int stance) { return IdAndInt(ID_UNIT_STANCE, unitId, stance); }

// Position before nation, as the client's HandleNewMine reads them. The message carries no mine
// id.
BitStream NetBuildNewMine(const float (&position)[3], int nation) {
    BitStream out = NetMessageBegin(ID_NEW_MINE);
    out.WriteVector(position[0], position[1], position[2]);
    out.WriteCompressed(static_cast<std::int32_t>(nation));
    return out;
}

BitStream NetBuildRemoveMine(int mineId, bool exploded) { return IdAndBool(ID_REMOVE_MINE, mineId, exploded); }

// The vector goes out with WriteLengthVector, so HandleTrench must use ReadLengthVector; a change
// to a field or its order has to be made in both places.
BitStream NetBuildTrench(int vehicleId, bool create, const float (&position)[3], float rotation, float orientation) {
    BitStream out = NetMessageBegin(ID_TRENCH_MANAGEMENT);
    out.WriteCompressed(static_cast<std::int32_t>(vehicleId));
    out.WriteBool(create);
    out.WriteLengthVector(position[0], position[1], position[2]);
    out.WriteFloat(rotation);
    out.WriteFloat(orientation);
    return out;
}

BitStream NetBuildBuildingLife(int buildingId, float life) {
    BitStream out = NetMessageBegin(ID_BUILDING_LIFE);
    out.WriteCompressed(static_cast<std::int32_t>(buildingId));
    out.WriteFloat(life);
    return out;
}

BitStream NetBuildCamouflage(int buildingId, bool on) { return IdAndBool(ID_BUILDING_CAMOUFLAGE, buildingId, on); }

// The six values go without a count, so HandleSky has to read exactly six.
BitStream NetBuildSky(const float (&values)[6]) {
    BitStream out = NetMessageBegin(ID_SKY_UPDATE);
    for (const float v : values) out.WriteCompressedFloat(v);
    return out;
}

// ---- Server

CNetBattleServerSync::CNetBattleServerSync() : m_archive(std::make_unique<CSerializer>(CSerializer::ELife::LongLived)) {}
// Defined here because the header only declares CSerializer, and unique_ptr needs the complete
// type to delete it.
CNetBattleServerSync::~CNetBattleServerSync() = default;

// Runs in a fixed order: timing, archive restart if needed, writing the battle, sending, then
// measuring the cost for the next call. A forced snapshot skips the timing test but still starts a
// new interval.
bool CNetBattleServerSync::SendSnapshot(CNetNode& node, bool force, bool ownPlaying) {
    const std::uint32_t now = node.Now();
    const std::uint32_t lapse = NetSnapshotLapse(C_Config::GetInstancePtr()->NETSNAPSHOTLAPSE);
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x00000100 it
    // is 512 ms. The wait must be exceeded, so with a lapse of 1000 and a pace of 2000 nothing
    // goes at 2000 ms and a snapshot goes at 2001.
    if (!force && (!ownPlaying || now - m_lastSnapshot <= std::max(lapse, m_paceMs))) return false;
    // Set before the write, so a failed write also waits out the interval instead of being tried
    // again at every call.
    m_lastSnapshot = now;
    INetBattle& battle = Battle();
    // The client's archive has followed this one so far. Restarting it alone would leave the two
    // apart, hence the flag that makes clients restart theirs too.
    if (m_archive->IsBroken()) {
        m_archive->Restart();
        m_fresh = true;
    }
    // The battle is written to a stream of its own, so a failed write leaves no half message to
    // send.
    BitStream bits(256);
    // On failure m_fresh keeps its value: a restart not yet announced is still announced by the
    // next snapshot that does go out.
    if (!battle.WriteSnapshot(*m_archive, bits)) {
        NetRoleLog("CNetServer : ID_SNAPSHOT could not be written\n");
        return false;
    }
    BitStream out = NetMessageBegin(ID_SNAPSHOT);
    // The battle time keeps the low 31 bits and the top bit carries the restart flag: time 5000
    // (0x1388) goes as 0x80001388 after a restart, and as 0x00001388 otherwise.
    const std::uint32_t time = (battle.GetBattleTime() & ~kNetSnapshotFreshArchive) | (m_fresh ? kNetSnapshotFreshArchive : 0u);
    out.WriteInt(static_cast<std::int32_t>(time));
    out.WriteBits(bits.GetData(), bits.GetNumberOfBitsUsed(), false);
    m_fresh = false;
    ++m_snapshots;
    NetRoleLog("CNetServer : Sending... ID_SNAPSHOT -> num bytes: " + std::to_string(out.GetNumberOfBytesUsed()) + "\n");
    NetRoleLog(NetStateHashLine("CNetServer", battle.GetStateHash()));
    // What the snapshot cost each link on the wire (the peer deflates large messages) paces the next.
    NetServerPeer* peer = nullptr;
    // Any other kind of node leaves peer null; the snapshot is still sent, and the pace stays as
    // it was.
    if (auto* server = dynamic_cast<CNetServer*>(&node)) peer = server->Peer();
    const std::uint64_t wireBefore = peer ? peer->GetStatistics(NetAddress::Unassigned()).wireBytesSent : 0;
    node.SendToPeers(out);
    // Also guards the division below, as there may be no connection to share the bytes.
    if (peer && peer->GetConnectionCount() > 0) {
        // The counter covers all links together, so its growth over this send is divided by the
        // number of connections to get an average per link.
        const std::uint64_t perLink = (peer->GetStatistics(NetAddress::Unassigned()).wireBytesSent - wireBefore) /
                                      peer->GetConnectionCount();
        // Milliseconds the bytes take at the allowed rate: 393216 bytes a link give 2000 ms,
        // longer than a lapse of 1000, so the next snapshot waits 2000. With 98304 bytes the pace
        // is 500 and the lapse decides. The product is 64-bit, so large snapshots do not overflow
        // it.
        const std::uint32_t pace = static_cast<std::uint32_t>(perLink * 1000u / kNetSnapshotBytesPerSecond);
        // Logs only when pacing begins or ends, not at each paced snapshot.
        if ((pace > lapse) != (m_paceMs > lapse))
            NetRoleLog(pace > lapse ? "CNetServer : ID_SNAPSHOT paced: " + std::to_string(perLink) +
                                          " bytes on the wire a link, the next in " + std::to_string(pace) + " ms\n"
                                    : std::string("CNetServer : ID_SNAPSHOT back at its interval\n"));
        m_paceMs = pace;
    }
    battle.OnStateInStep();
    return true;
}

void CNetBattleServerSync::HandleSnapshotRequest(CNetNode& node, const std::string& senderName) {
    // A fresh snapshot costs every client a whole one: at most one per interval.
    const std::uint32_t now = node.Now();
    // m_freshSent lets the first request through even when the node clock is still below the
    // lapse, where a zero m_lastFresh would look recent. With a lapse of 1000 and a fresh one at
    // 5000, a request at 5600 is ignored and one at 6000 is served.
    if (m_freshSent && now - m_lastFresh < NetSnapshotLapse(C_Config::GetInstancePtr()->NETSNAPSHOTLAPSE)) {
        NetRoleLog("CNetServer :" + senderName + ": ID_SNAPSHOT request ignored: a fresh one went just now\n");
        return;
    }
    m_freshSent = true;
    m_lastFresh = now;
    NetRoleLog("CNetServer :" + senderName + ": ID_SNAPSHOT requested afresh\n");
    // Restart and flag belong together and must come before the send, since clients that are still
    // in step need the flag as well to restart with the server.
    m_archive->Restart();
    m_fresh = true;
    SendSnapshot(node, true, true);
}

bool CNetBattleServerSync::SendUpdatedPath(CNetNode& node, int unitId) {
    INetBattle& battle = Battle();
    if (!battle.IsLoaded() || battle.IsPositioning() || !InRange(unitId, battle.GetUnitCount()) ||
        !battle.IsTerrainUnit(unitId))
        return false;
    BitStream out = NetMessageBegin(ID_UPDATED_PATH);
    out.WriteInt(unitId);
    // Each path is a run of its own: the snapshots' archive never sees it.
    CSerializer fresh(CSerializer::ELife::OneRun);
    // Stays -1 when the unit has no path; 0 or more is a number of points. It only chooses the log
    // line, and the message goes out in both cases.
    int points = -1;
    if (!battle.WritePath(unitId, fresh, out, points)) return false;
    if (points >= 0)
        ZR_LOG(LOG_LEVEL_NORMAL, "CNetServer::SendUpdatedPath", "UpdatedPath: %d Unit %d Pathlenght %d", m_paths, unitId, points);
    else
        ZR_LOG(LOG_LEVEL_NORMAL, "CNetServer::SendUpdatedPath", "UpdatedPath: %d Unit %d NO PATH ", m_paths, unitId);
    ++m_paths;
    node.SendToPeers(out);
    return true;
}

void CNetBattleServerSync::SendDestroyUnit(CNetNode& node, int unitId) {
    // A unit not yet in the list (a crew still being made) has no id the others could look up.
    if (unitId < 0) {
        NetRoleLog("CNetServer : ID_DESTROY_UNIT not sent: the unit has no id (" + std::to_string(unitId) + ")\n");
        return;
    }
    node.SendToPeers(NetBuildDestroyUnit(unitId));
    NetRoleLog(std::string("CNetServer :") + ": ID_DESTROY_UNIT " + " UnitId:" + std::to_string(unitId) + "\n");
}

namespace {

// A client's request about one of its own units: false (logged) for anything else.
bool OwnUnit(const INetBattle& battle, const char* what, int unitId, int senderNation, const std::string& senderName) {
    // The range test comes first because the nation is looked up by this id next.
    if (!InRange(unitId, battle.GetUnitCount())) {
        NetRoleLog("CNetServer :" + senderName + ": " + what + " dropped: unit " + std::to_string(unitId) + " out of range\n");
        return false;
    }
    // A negative senderNation is refused on its own, so a sender outside the table cannot match a
    // unit whose nation is also negative.
    if (senderNation < 0 || battle.GetUnitNation(unitId) != senderNation) {
        NetRoleLog("CNetServer :" + senderName + ": " + what + " dropped: unit " + std::to_string(unitId) + " not the sender's\n");
        return false;
    }
    return true;
}

}  // namespace

void CNetBattleServerSync::HandlePosture(const NetPacket& packet, int senderNation, const std::string& senderName) {
    std::int32_t unitId = 0, posture = 0;
    if (!ReadTwoInts(packet, unitId, posture)) {
        NetRoleLog("CNetServer :" + senderName + ": ID_INFANTRY_POSTURE unreadable, refused\n");
        return;
    }
    if (!OwnUnit(Battle(), "ID_INFANTRY_POSTURE", unitId, senderNation, senderName)) return;
    // A posture for a unit that is not infantry is dropped without a log line.
    if (Battle().IsInfantry(unitId)) Battle().SetPosture(unitId, posture, true);
}

void CNetBattleServerSync::HandleStance(const NetPacket& packet, int senderNation, const std::string& senderName) {
    std::int32_t unitId = 0, stance = 0;
    if (!ReadTwoInts(packet, unitId, stance)) {
        NetRoleLog("CNetServer :" + senderName + ": ID_UNIT_STANCE unreadable, refused\n");
        return;
    }
    if (!OwnUnit(Battle(), "ID_UNIT_STANCE", unitId, senderNation, senderName)) return;
    // Not relayed: the clients get it with the next snapshot.
    Battle().SetStanceLocal(unitId, stance);
}

void CNetBattleServerSync::HandleCamouflage(const NetPacket& packet, int senderNation, const std::string& senderName) {
    std::int32_t id = 0;
    bool on = false;
    if (!ReadIdAndBool(packet, id, on)) {
        NetRoleLog("CNetServer :" + senderName + ": ID_BUILDING_CAMOUFLAGE unreadable, refused\n");
        return;
    }
    INetBattle& battle = Battle();
    // The same ownership rule as OwnUnit, applied to buildings: the id is checked before the
    // nation lookup, and a sender without a nation is refused.
    if (!InRange(id, battle.GetBuildingCount()) || senderNation < 0 || battle.GetBuildingNation(id) != senderNation) {
        NetRoleLog("CNetServer :" + senderName + ": ID_BUILDING_CAMOUFLAGE dropped: building " + std::to_string(id) +
                   " not the sender's\n");
        return;
    }
    battle.SetBuildingCamouflage(id, on, true);
    NetRoleLog(std::string("CNetServer :") + ": ID_BUILDING_CAMOUFLAGE " + " Building:" + std::to_string(id) +
               " -> Camouflage: " + (on ? "1" : "0") + "\n");
}

// ---- Client

CNetBattleClientSync::CNetBattleClientSync() : m_archive(std::make_unique<CSerializer>(CSerializer::ELife::LongLived)) {}
// Here for the same reason as the server's: CSerializer must be complete.
CNetBattleClientSync::~CNetBattleClientSync() = default;

// Recovers from one failure: the first unreadable snapshot asks for a fresh one, ordinary ones are
// then skipped, and a fresh one that reads well sets m_failures back to 0. If that fresh one fails
// too, the count reaches 2 and the game ends.
void CNetBattleClientSync::HandleSnapshot(const NetPacket& packet) {
    // Once the game has ended, later snapshots are ignored, so EndGame is not called from here a
    // second time.
    if (m_ended) return;
    BitStream in = NetPacketReader(packet);
    std::int32_t time = 0;
    in.ReadInt(time);
    NetRoleLog("CNetClient : ID_SNAPSHOT -> num bytes: " + AfterTime(packet) + "\n");
    if (in.ReadFailed()) {
        NetRoleLog("CNetClient : ID_SNAPSHOT unreadable, dropped\n");
        return;
    }
    const bool fresh = (static_cast<std::uint32_t>(time) & kNetSnapshotFreshArchive) != 0;
    // Must precede the read: the server wrote this snapshot with a restarted archive, and old
    // state on this side would no longer match it.
    if (fresh) m_archive->Restart();
    // After a failure only the server's fresh snapshot can be read again.
    if (m_failures > 0 && !fresh) return;
    INetBattle& battle = Battle();
    if (battle.ReadSnapshot(*m_archive, in)) {
        m_failures = 0;
        ++m_snapshots;
        NetRoleLog(NetStateHashLine("CNetClient", battle.GetStateHash()));
        battle.OnStateInStep();
        return;
    }
    ++m_failures;
    // Drops whatever the failed read left in the archive.
    m_archive->Restart();
    if (m_failures >= 2) {
        m_ended = true;
        NetRoleLog("CNetClient : ID_SNAPSHOT cannot be read again: the game ends\n");
        battle.EndGame("The battle could not be kept in step with the server.");
        return;
    }
    NetRoleLog("CNetClient : ID_SNAPSHOT cannot be read: asking for a full one\n");
    // The same id works both ways: from a client, ID_SNAPSHOT without a body is the request for a
    // fresh one.
    if (m_request) m_request(NetMessageBegin(ID_SNAPSHOT));
}

void CNetBattleClientSync::HandleUpdatedPath(const NetPacket& packet) {
    BitStream in = NetPacketReader(packet);
    std::int32_t unitId = -1;
    in.ReadInt(unitId);
    INetBattle& battle = Battle();
    if (in.ReadFailed() || !InRange(unitId, battle.GetUnitCount()) || !battle.IsTerrainUnit(unitId)) {
        NetRoleLog("CNetClient : ID_UPDATED_PATH dropped: unit " + std::to_string(unitId) + "\n");
        return;
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "CNetClient::UnitPathHandler", "UpdatedPath: %d Unit %d", m_paths, unitId);
    // Written through a fresh archive, read through one: the snapshots' archive stays in step.
    CSerializer fresh(CSerializer::ELife::OneRun);
    if (!battle.ReadPath(unitId, fresh, in)) NetRoleLog("CNetClient : ID_UPDATED_PATH unreadable for unit " + std::to_string(unitId) + "\n");
    // Counts an unreadable path too; only messages dropped by the checks above are left out.
    ++m_paths;
}

void CNetBattleClientSync::HandleDestroyUnit(const NetPacket& packet) {
    BitStream in = NetPacketReader(packet);
    std::int32_t unitId = -1;
    in.ReadCompressed(unitId);
    if (in.ReadFailed() || !InRange(unitId, Battle().GetUnitCount())) {
        NetRoleLog("CNetClient : ID_DESTROY_UNIT dropped: unit " + std::to_string(unitId) + "\n");
        return;
    }
    NetRoleLog(std::string("CNetClient :") + ": ID_DESTROY_UNIT " + " UnitId:" + std::to_string(unitId) + "\n");
    Battle().DestroyUnit(unitId);
}

void CNetBattleClientSync::HandlePosture(const NetPacket& packet) {
    std::int32_t unitId = 0, posture = 0;
    INetBattle& battle = Battle();
    if (!ReadTwoInts(packet, unitId, posture) || !InRange(unitId, battle.GetUnitCount())) {
        NetRoleLog("CNetClient : ID_INFANTRY_POSTURE dropped: unit " + std::to_string(unitId) + "\n");
        return;
    }
    // Passes false where the server's handler passes true for the same message.
    if (battle.IsInfantry(unitId)) battle.SetPosture(unitId, posture, false);
}

void CNetBattleClientSync::HandleStance(const NetPacket& packet) {
    std::int32_t unitId = 0, stance = 0;
    INetBattle& battle = Battle();
    if (!ReadTwoInts(packet, unitId, stance) || !InRange(unitId, battle.GetUnitCount())) {
        NetRoleLog("CNetClient : ID_UNIT_STANCE dropped: unit " + std::to_string(unitId) + "\n");
        return;
    }
    battle.SetStanceLocal(unitId, stance);
}

void CNetBattleClientSync::HandleNewMine(const NetPacket& packet) {
    BitStream in = NetPacketReader(packet);
    float p[3] = {};
    std::int32_t nation = -1;
    in.ReadVector(p[0], p[1], p[2]);
    in.ReadCompressed(nation);
    // Nations 0 to kNetMaxNation inclusive are accepted, so 46 passes and 47 is dropped.
    if (in.ReadFailed() || !Finite(p) || nation < 0 || nation > kNetMaxNation) {
        NetRoleLog("CNetClient : ID_NEW_MINE dropped: nation " + std::to_string(nation) + "\n");
        return;
    }
    Battle().AddMine(p, nation);
    NetRoleLog(std::string("CNetClient :") + ": ID_NEW_MINE " + PosText(p) + " . Nation ->" + std::to_string(nation) + "\n");
}

void CNetBattleClientSync::HandleRemoveMine(const NetPacket& packet) {
    std::int32_t id = -1;
    bool exploded = false;
    INetBattle& battle = Battle();
    float p[3] = {};
    int nation = -1;
    // The order matters: the id is read, then checked against the mine count, and only then used
    // for the lookup. GetMine also fills the position and nation for the log line, which must
    // happen before the mine is removed.
    if (!ReadIdAndBool(packet, id, exploded) || !InRange(id, battle.GetMineCount()) || !battle.GetMine(id, p, nation)) {
        NetRoleLog("CNetClient : ID_REMOVE_MINE dropped: mine " + std::to_string(id) + "\n");
        return;
    }
    NetRoleLog(std::string("CNetClient :") + ": ID_REMOVE_MINE " + PosText(p) + " . Nation ->" + std::to_string(nation) + "\n");
    battle.RemoveMine(id, exploded);
}

// Only queues the work; ApplyTrenchOperations carries it out. The list holds at most one operation
// for a vehicle, because an earlier one is taken out before a new one is added.
void CNetBattleClientSync::HandleTrench(const NetPacket& packet) {
    BitStream in = NetPacketReader(packet);
    TNetTrenchOperation op;
    std::int32_t id = -1;
    in.ReadCompressed(id);
    in.ReadBool(op.create);
    in.ReadLengthVector(op.position[0], op.position[1], op.position[2]);
    in.ReadFloat(op.rotation);
    in.ReadFloat(op.orientation);
    INetBattle& battle = Battle();
    if (in.ReadFailed() || !InRange(id, battle.GetUnitCount()) || !battle.IsVehicle(id) || !Finite(op.position) ||
        !std::isfinite(op.rotation) || !std::isfinite(op.orientation)) {
        NetRoleLog("CNetClient : ID_TRENCH_MANAGEMENT dropped: vehicle " + std::to_string(id) + "\n");
        return;
    }
    op.vehicleId = id;
    for (auto it = m_trenches.begin(); it != m_trenches.end(); ++it) {
        if (it->vehicleId != id) continue;
        // Erasing invalidates the iterator, so the loop must be left right after it, by the return
        // or the break. A new dig thus replaces one still waiting, with the newer pose.
        m_trenches.erase(it);
        // A leave after a dig not yet made: neither happens.
        if (!op.create) return;
        break;
    }
    m_trenches.push_back(op);
    NetRoleLog(std::string("CNetClient :") + ": ID_TRENCH_MANAGEMENT " + " Vehicle: " + std::to_string(id) +
               " Create: " + (op.create ? "1" : "0") + "Rotacion Y:" + Num(op.rotation) + PosText(op.position) +
               " Orientation: " + Num(op.orientation));
}

// A leave is carried out at the first call after it arrives. A dig stays in the list over as many
// calls as the vehicle needs to come close enough to the server's position and rotation.
void CNetBattleClientSync::ApplyTrenchOperations(float maxPositionDifference, float maxRotationDifference) {
    INetBattle& battle = Battle();
    for (auto it = m_trenches.begin(); it != m_trenches.end();) {
        if (!it->create) {
            battle.UnentrenchMP(it->vehicleId);
            // erase returns the next element, so the loop advances only where an entry is kept.
            it = m_trenches.erase(it);
            continue;
        }
        float p[3] = {};
        float rotation = 0.0f;
        // Without a pose there is nothing to compare, so the dig stays for a later call.
        if (!battle.GetVehiclePose(it->vehicleId, p, rotation)) {
            ++it;
            continue;
        }
        const float dx = p[0] - it->position[0], dy = p[1] - it->position[1], dz = p[2] - it->position[2];
        // Compares squares to spare the root. With a limit of 2, an offset of (1, 1, 1) gives 3 <
        // 4 and is near, while (2, 0, 0) gives 4 and is not.
        const bool near = dx * dx + dy * dy + dz * dz < maxPositionDifference * maxPositionDifference;
        if (near && std::fabs(rotation - it->rotation) < maxRotationDifference) {
            // Uses the orientation sent by the server; the position and rotation served only for
            // the comparison.
            battle.EntrenchMP(it->vehicleId, it->orientation);
            it = m_trenches.erase(it);
        } else {
            ++it;
        }
    }
}

void CNetBattleClientSync::HandleBuildingLife(const NetPacket& packet) {
    BitStream in = NetPacketReader(packet);
    std::int32_t id = -1;
    float life = 0.0f;
    in.ReadCompressed(id);
    in.ReadFloat(life);
    INetBattle& battle = Battle();
    if (in.ReadFailed() || !InRange(id, battle.GetBuildingCount()) || !std::isfinite(life)) {
        NetRoleLog("CNetClient : ID_BUILDING_LIFE dropped: building " + std::to_string(id) + "\n");
        return;
    }
    battle.SetBuildingLife(id, life);
    NetRoleLog(std::string("CNetClient :") + ": ID_BUILDING_LIFE " + " Building: " + std::to_string(id) + " Life: " + Num(life));
}

void CNetBattleClientSync::HandleCamouflage(const NetPacket& packet) {
    std::int32_t id = -1;
    bool on = false;
    INetBattle& battle = Battle();
    if (!ReadIdAndBool(packet, id, on) || !InRange(id, battle.GetBuildingCount())) {
        NetRoleLog("CNetClient : ID_BUILDING_CAMOUFLAGE dropped: building " + std::to_string(id) + "\n");
        return;
    }
    battle.SetBuildingCamouflage(id, on, false);
    NetRoleLog(std::string("CNetClient :") + ": ID_BUILDING_CAMOUFLAGE " + " Building: " + std::to_string(id) +
               " Camouflage: " + (on ? "1" : "0"));
}

void CNetBattleClientSync::HandleSky(const NetPacket& packet) {
    BitStream in = NetPacketReader(packet);
    float values[6] = {};
    for (float& v : values) in.ReadCompressedFloat(v);
    if (in.ReadFailed()) {
        NetRoleLog("CNetClient : ID_SKY_UPDATE unreadable, dropped\n");
        return;
    }
    INetBattle& battle = Battle();
    // The flag is true only in the running battle, not before loading or during deployment.
    battle.SetSky(values, battle.IsLoaded() && !battle.IsPositioning());
}

// The message has no ids or count: entry i belongs to unit i, so this side's unit list decides how
// many entries are read.
void CNetBattleClientSync::HandlePosAndLife(const NetPacket& packet) {
    BitStream in = NetPacketReader(packet);
    INetBattle& battle = Battle();
    const int count = battle.GetUnitCount();
    // A negative count becomes 0 here, since converting it to size_t would ask for an enormous
    // vector.
    std::vector<float> lives(static_cast<std::size_t>(count > 0 ? count : 0));
    for (float& life : lives) {
        float x, y, z;
        // The position is read only to move the stream on to the life value; it is not applied.
        in.ReadLengthVector(x, y, z);
        in.ReadFloat(life);
    }
    // Lives are collected first and applied after this test, so a short message changes no unit at
    // all. A single life that is not finite is skipped below without dropping the others.
    if (in.ReadFailed()) {
        NetRoleLog("CNetClient : ID_POS_AND_LIFE_UPDATE unreadable, dropped\n");
        return;
    }
    for (int i = 0; i < count; ++i)
        if (std::isfinite(lives[static_cast<std::size_t>(i)])) battle.SetUnitLifeFromServer(i, lives[static_cast<std::size_t>(i)]);
    NetRoleLog("CNetClient : ID_POS_AND_LIFE_UPDATE -> num bytes: " + std::to_string(packet.Length() - NetPacketBodyOffset(packet)) + "\n");
}

// Passes on this object's battle, so one given through SetBattle receives the orders as well.
void CNetBattleClientSync::HandleOrder(const NetPacket& packet) { NetHandleClientOrder(packet, Battle()); }
