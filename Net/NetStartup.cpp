/*
 * Holds the parts of a network game that its roles share: peer preparation, log routing, the wire
 * forms of units, client table, seats and settings, and small file helpers. Each writer is paired
 * with a reader that takes the fields in the same order, so a change to one side needs the same
 * change in the other. The readers return false on bad or short input and hand their result over
 * only once all of it has been read. Log lines raised by a peer wait in a locked queue until
 * NetFlushPeerLog passes them to NetRoleLog.
 */
#include "Net/NetStartup.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>

#include "Comun/LoosePath.h"
#include "Config/Config.h"
#include "Net/MultiplayerConstants.h"
#include "Net/NetControl.h"
#include "Services/Log.h"

namespace {

// Flipping the top bit maps signed values to unsigned codes in the same order: -1 becomes
// 0x7FFFFFFF and 0 becomes 0x80000000. The same XOR turns a code back into its value.
constexpr std::uint32_t kTopBit = 0x80000000u;

// Stands in until SetNetBattleSetup installs another setup. It keeps the merged units in memory,
// accepts any bytes as a battle info file and takes models 0 to 999 for whatever nation is asked.
class CMemoryBattleSetup final : public INetBattleSetup {
public:
    bool WriteMergedSetup(RTSInfoToLoadManager::T_BattleInfo_Type&, const std::vector<TNetUnitInfo>& units) override {
        m_units = units;
        return true;
    }
    bool IsModelOfNation(int, int model) const override { return model >= 0 && model < 1000; }
    bool IsBattleInfoFile(const std::vector<std::uint8_t>&) const override { return true; }

private:
    std::vector<TNetUnitInfo> m_units;
};

CMemoryBattleSetup g_memorySetup;
// Not owned; null selects the in-memory setup.
INetBattleSetup* g_setup = nullptr;
std::function<void(const std::string&)> g_logSink;

// The peer's lines wait here: the peer writes them from its service thread with its lock held,
// the roles write them to their log on the main thread. A bound keeps a node that is never
// polled from growing it.
constexpr std::size_t kMaxPeerLines = 256;
// Guards g_peerLines, which is filled and emptied on different threads.
std::mutex g_peerLinesMutex;
std::deque<std::string> g_peerLines;

void QueuePeerLine(const std::string& line) {
    std::lock_guard lock(g_peerLinesMutex);
    // At the bound the oldest line gives way, so the latest ones survive.
    if (g_peerLines.size() >= kMaxPeerLines) g_peerLines.pop_front();
    g_peerLines.push_back(line);
}

}  // namespace

// The layout is a 32-bit count, then three 32-bit codes per unit: two units take 32 + 2 * 96 = 224
// bits.
void NetWriteBattleUnits(BitStream& out, const std::vector<TNetUnitInfo>& units) {
    out.WriteBitsOfValue(static_cast<std::uint32_t>(units.size()), 32);
    for (const TNetUnitInfo& unit : units)
        for (const std::int32_t value : {unit.faction, unit.model, unit.unitRange})
            out.WriteBitsOfValue(static_cast<std::uint32_t>(value) ^ kTopBit, 32);
}

// On failure the caller's vector stays as it was, though the stream has already advanced.
bool NetReadBattleUnits(BitStream& in, std::uint32_t maxRecords, std::vector<TNetUnitInfo>& out) {
    std::uint32_t count = 0;
    // The count comes from the wire, so it is bounded before it sizes the vector below.
    if (!in.ReadBitsOfValue(count, 32) || count > maxRecords) return false;
    std::vector<TNetUnitInfo> units(count);
    for (TNetUnitInfo& unit : units)
        for (std::int32_t* member : {&unit.faction, &unit.model, &unit.unitRange}) {
            std::uint32_t code = 0;
            if (!in.ReadBitsOfValue(code, 32)) return false;
            *member = static_cast<std::int32_t>(code ^ kTopBit);
        }
    out = std::move(units);
    return true;
}

// Only the pointer is kept, so the setup must outlive its use here; passing null returns to the
// in-memory one.
void SetNetBattleSetup(INetBattleSetup* setup) { g_setup = setup; }
INetBattleSetup& NetBattleSetup() { return g_setup ? *g_setup : g_memorySetup; }

void NetPreparePeer(NetPeerBase& peer, const void* staticData, std::size_t bytes) {
    peer.SetOccasionalPing(true);
    peer.SetTimeout(kNetLinkTimeoutMs);
    const TMultiplayerConstants& c = CMultiplayerConstantsLoader::Constants();
    if (C_Config::GetInstancePtr()->INTERNET_SIMULATOR)
        peer.ApplyNetworkSimulator(c.INTERNETSIM_MAX_PACKETS_ON_WIRE, c.INTERNETSIM_MIN_EXTRA_PING,
                                   c.INTERNETSIM_EXTRA_PING_VARIANCE);
    // From here on the peer's lines only queue up; they reach a log when NetFlushPeerLog is
    // called.
    NetPeerLog::SetSink(QueuePeerLine);
    peer.SetStaticData(staticData, bytes);
}

std::uint32_t NetServiceSleepMs() {
    const int sleep = CMultiplayerConstantsLoader::Constants().THREAD_SLEEP_TIMER;
    // A configured zero or negative time falls back to the default and is never cast to a huge
    // unsigned sleep.
    return sleep > 0 ? static_cast<std::uint32_t>(sleep) : kNetDefaultServiceSleepMs;
}

void NetFlushPeerLog() {
    std::deque<std::string> lines;
    {
        std::lock_guard lock(g_peerLinesMutex);
        // The swap empties the queue in one short step, and the lines are logged after the lock is
        // released. Slow logging therefore doesn't hold up a thread that is queueing a line.
        lines.swap(g_peerLines);
    }
    for (const std::string& line : lines) NetRoleLog(line);
}

void SetNetRoleLogSink(std::function<void(const std::string&)> sink) { g_logSink = std::move(sink); }

// An installed sink takes the line instead of the control node, not in addition to it. With
// neither present the line is dropped.
void NetRoleLog(const std::string& text) {
    if (g_logSink) {
        g_logSink(text);
        return;
    }
    if (CNetControl* control = CNetControl::GetInstancePtr()) control->Log(text);
}

void NetWriteClientTable(BitStream& out, const T_ClientsInfo_Type& table) {
    out.WriteCompressed(static_cast<std::int32_t>(table.count));
    std::uint8_t entry[T_ClientInfo::kWireSize];
    for (int i = 0; i < table.count && i < T_ClientsInfo_Type::kMaxClients; ++i) {
        table.clients[static_cast<std::size_t>(i)].Write(entry);
        out.WriteBytes(entry, sizeof entry);
    }
}

bool NetReadClientTable(BitStream& in, T_ClientsInfo_Type& table) {
    std::int32_t count = 0;
    if (!in.ReadCompressed(count)) return false;
    if (count < 0 || count > T_ClientsInfo_Type::kMaxClients) {
        ZR_LOG(LOG_LEVEL_WARNING, "NetReadClientTable", "Client table of %d entries refused (0..%d)", count,
               T_ClientsInfo_Type::kMaxClients);
        return false;
    }
    // Entries are collected here first, so a packet that ends early leaves the table untouched. On
    // success the entries past the count are default ones, and nothing of a longer earlier table
    // remains.
    std::array<T_ClientInfo, T_ClientsInfo_Type::kMaxClients> read{};
    std::uint8_t entry[T_ClientInfo::kWireSize];
    for (int i = 0; i < count; ++i) {
        if (!in.ReadBytes(entry, sizeof entry)) return false;
        read[static_cast<std::size_t>(i)] = T_ClientInfo::Read(entry);
    }
    table.clients = read;
    table.count = count;
    return true;
}

void NetWriteSeats(BitStream& out, const std::vector<std::int32_t>& nations, int seat) {
    out.WriteCompressed(static_cast<std::int32_t>(nations.size()));
    for (const std::int32_t nation : nations) out.WriteCompressed(nation);
    out.WriteCompressed(static_cast<std::int32_t>(seat));
}

// Accepts 1 to kMaxClients seats with nations inside the known range, followed by the index of the
// receiver's own seat.
bool NetReadSeats(BitStream& in, std::vector<std::int32_t>& nations, int& seat) {
    std::int32_t count = 0;
    if (!in.ReadCompressed(count) || count < 1 || count > T_ClientsInfo_Type::kMaxClients) return false;
    // Filled with kNetFirstNation, the one value that may repeat, so seats not yet read can't be
    // taken for duplicates.
    std::vector<std::int32_t> read(static_cast<std::size_t>(count), kNetFirstNation);
    for (std::int32_t& nation : read) {
        if (!in.ReadCompressed(nation) || nation < kNetFirstNation || nation > kNetLastNation) return false;
        // The nation just read is already in the vector and counts itself once, so only a count of
        // 2 or more means that an earlier seat holds it.
        if (nation != kNetFirstNation && std::count(read.begin(), read.end(), nation) > 1) return false;
    }
    std::int32_t own = -1;
    // With 3 seats the own index must be 0 to 2, and that seat must hold a nation other than
    // kNetFirstNation.
    if (!in.ReadCompressed(own) || own < 0 || own >= count || read[static_cast<std::size_t>(own)] == kNetFirstNation)
        return false;
    nations = std::move(read);
    seat = own;
    return true;
}

// The turn time limit comes from the caller; the other fields are copied from the configuration.
TNetGameSettings TNetGameSettings::FromConfig(int turnTimeLimit) {
    const C_Config& c = *C_Config::GetInstancePtr();
    TNetGameSettings s;
    s.historicRigor = c.HISTORIC_RIGOR;
    s.difficulty = c.difficulty;
    // A rule is known only by its position in the array, so this order must match the pointer list
    // in ApplyToConfig. The same holds for the two lists below.
    const bool campaign[7] = {c.FOG_OF_WAR, c.USE_OF_OIL, c.USE_OF_RAW, c.USE_OF_AFFINITY,
                              c.USE_OF_MORAL, c.TRADING_OF_TECH, c.ISOLATED_TERRITORIES};
    std::copy(std::begin(campaign), std::end(campaign), s.campaignRules);
    s.fastUnitMovement = c.FAST_UNIT_MOVEMENT;
    s.turnTimeLimit = turnTimeLimit;
    s.mapId = c.ID_MAPA;
    s.lighting = c.LIGHTING_TYPE;
    s.weather = c.WeatherType;
    s.timeOfDay = c.TimeOfDay;
    s.useMenuWeather = c.UseMenuWeather();
    const bool battle[6] = {c.ACTIVE_LIFE, c.ACTIVE_FUEL, c.ACTIVE_AMMO, c.ACTIVE_MORAL, c.ACTIVE_MINES, c.ACTIVE_WEATHER};
    std::copy(std::begin(battle), std::end(battle), s.battleRules);
    s.unitFactor = c.NUMBER_OF_UNITS;
    const bool more[5] = {c.MAP_ROTATION, c.AUTO_ARMIES, c.AUTO_BUILDINGS, c.AUTO_RESEARCH, c.AUTO_TAX};
    std::copy(std::begin(more), std::end(more), s.moreRules);
    return s;
}

// Writes the settings back into this machine's configuration, except turnTimeLimit, which stays in
// the struct for others to read.
void TNetGameSettings::ApplyToConfig() const {
    C_Config& c = *C_Config::GetInstancePtr();
    c.HISTORIC_RIGOR = historicRigor;
    c.difficulty = difficulty;
    bool* campaign[7] = {&c.FOG_OF_WAR, &c.USE_OF_OIL, &c.USE_OF_RAW, &c.USE_OF_AFFINITY,
                         &c.USE_OF_MORAL, &c.TRADING_OF_TECH, &c.ISOLATED_TERRITORIES};
    for (int i = 0; i < 7; ++i) *campaign[i] = campaignRules[i];
    c.FAST_UNIT_MOVEMENT = fastUnitMovement;
    c.ID_MAPA = mapId;
    c.LIGHTING_TYPE = lighting;
    c.WeatherType = weather;
    c.TimeOfDay = timeOfDay;
    c.SetUseMenuWeather(useMenuWeather);
    bool* battle[6] = {&c.ACTIVE_LIFE, &c.ACTIVE_FUEL, &c.ACTIVE_AMMO, &c.ACTIVE_MORAL, &c.ACTIVE_MINES, &c.ACTIVE_WEATHER};
    for (int i = 0; i < 6; ++i) *battle[i] = battleRules[i];
    c.NUMBER_OF_UNITS = unitFactor;
    bool* more[5] = {&c.MAP_ROTATION, &c.AUTO_ARMIES, &c.AUTO_BUILDINGS, &c.AUTO_RESEARCH, &c.AUTO_TAX};
    for (int i = 0; i < 5; ++i) *more[i] = moreRules[i];
}

void TNetGameSettings::Write(BitStream& out) const {
    out.WriteInt(historicRigor);
    out.WriteInt(difficulty);
    for (const bool rule : campaignRules) out.WriteBool(rule);
    out.WriteInt(fastUnitMovement);
    out.WriteInt(turnTimeLimit);
    out.WriteInt(mapId);
    out.WriteInt(lighting);
    out.WriteInt(weather);
    out.WriteInt(timeOfDay);
    out.WriteBool(useMenuWeather);
    for (const bool rule : battleRules) out.WriteBool(rule);
    out.WriteFloat(unitFactor);
    for (const bool rule : moreRules) out.WriteBool(rule);
}

// The fields are read without single checks into a local copy, in the order Write puts them. One
// test after the last field decides whether the copy replaces this object.
bool TNetGameSettings::Read(BitStream& in) {
    TNetGameSettings s;
    in.ReadInt(s.historicRigor);
    in.ReadInt(s.difficulty);
    for (bool& rule : s.campaignRules) in.ReadBool(rule);
    in.ReadInt(s.fastUnitMovement);
    in.ReadInt(s.turnTimeLimit);
    in.ReadInt(s.mapId);
    in.ReadInt(s.lighting);
    in.ReadInt(s.weather);
    in.ReadInt(s.timeOfDay);
    in.ReadBool(s.useMenuWeather);
    for (bool& rule : s.battleRules) in.ReadBool(rule);
    in.ReadFloat(s.unitFactor);
    for (bool& rule : s.moreRules) in.ReadBool(rule);
    if (in.ReadFailed()) return false;
    *this = s;
    return true;
}

// The bytes go to a ".tmp" file beside the target, which is then renamed over it. A failed write
// thus leaves the target's old content alone and removes the temporary file.
bool NetWriteFileAtomically(const char* gamePath, const std::vector<std::uint8_t>& bytes) {
    std::string local;
    if (!ResolveLoosePathForWrite(gamePath, &local)) {
        ZR_LOG(LOG_LEVEL_WARNING, "NetWriteFileAtomically", "Cannot write \"%s\": no such folder", gamePath);
        return false;
    }
    const std::string temporary = local + ".tmp";
    {
        // The enclosing block ends before the rename, so the stream is closed by then.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file.good()) {
            // Closed first, because some platforms refuse to remove an open file.
            file.close();
            std::remove(temporary.c_str());
            ZR_LOG(LOG_LEVEL_WARNING, "NetWriteFileAtomically", "Cannot write \"%s\"", gamePath);
            return false;
        }
    }
    if (std::rename(temporary.c_str(), local.c_str()) != 0) {
        std::remove(temporary.c_str());
        ZR_LOG(LOG_LEVEL_WARNING, "NetWriteFileAtomically", "Cannot put \"%s\" in place", gamePath);
        return false;
    }
    return true;
}

// Replaces the content of bytes, and leaves it alone when the path doesn't resolve or the file
// doesn't open. An empty file counts as success with no bytes.
bool NetReadWholeFile(const char* gamePath, std::vector<std::uint8_t>& bytes) {
    std::string local;
    if (!ResolveLoosePath(gamePath, &local)) return false;
    std::ifstream file(local, std::ios::binary);
    if (!file) return false;
    // Stream buffer iterators copy raw bytes; formatted reading would skip whitespace.
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}
