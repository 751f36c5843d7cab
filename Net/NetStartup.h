// What the two roles of a network game share at start-up: the codings of the client table, of the
// game settings in ID_LOAD_MAP and of the bought units in ID_BATTLE_INFO; the battle set-up the
// host merges the players' units into (the game installs its own; the default keeps them in
// memory); and the log the roles write to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Net/NetNode.h"
#include "Platform/Net/BitStream.h"
#include "Platform/Net/NetPeer.h"

class GameConfig;
namespace RTSInfoToLoadManager {
class T_BattleInfo_Type;
}

// One bought unit as it travels in ID_BATTLE_INFO.
struct TNetUnitInfo {
    std::int32_t faction = 0;
    std::int32_t model = 0;
    std::int32_t unitRange = 0;
    friend bool operator==(const TNetUnitInfo&, const TNetUnitInfo&) = default;
};

// A sender buys the units of one battle; more records than this are refused before anything is
// allocated.
inline constexpr std::uint32_t kNetMaxBattleInfoRecords = 64;
inline constexpr int kNetMaxUnitRange = 5;
// The battle info file a client accepts from the host.
inline constexpr std::uint32_t kNetMaxBattleInfoBytes = 1024u * 1024u;
inline constexpr const char* kNetBattleInfoFile = "MainMenu\\battleInfo.rts";
// Nations a player may take (-1: none chosen yet).
inline constexpr int kNetFirstNation = -1;
inline constexpr int kNetLastNation = 6;

// The unit list of ID_BATTLE_INFO: the count, then each record's faction, model and unitRange,
// every number a 32-bit code (a signed value with its top bit inverted).
void NetWriteBattleUnits(BitStream& out, const std::vector<TNetUnitInfo>& units);
// False (nothing read into out) when the stream ends early or holds more than maxRecords.
bool NetReadBattleUnits(BitStream& in, std::uint32_t maxRecords, std::vector<TNetUnitInfo>& out);

// The battle set-up behind a network battle, as the host and the joiners use it.
class INetBattleSetup {
public:
    virtual ~INetBattleSetup() = default;
    // The host: appends every joiner's units to the set-up record given to the server's Start, then
    // writes the battle info file from it. False with a log line when it cannot be written.
    virtual bool WriteMergedSetup(RTSInfoToLoadManager::T_BattleInfo_Type& record, const std::vector<TNetUnitInfo>& units) = 0;
    // The unit list of ID_BATTLE_INFO after the id; the default is the plain coding above.
    virtual bool EncodeUnits(const std::vector<TNetUnitInfo>& units, BitStream& out) const {
        NetWriteBattleUnits(out, units);
        return true;
    }
    // False, with nothing read into out, for a list that does not read or holds more than maxRecords.
    virtual bool DecodeUnits(BitStream& in, std::uint32_t maxRecords, std::vector<TNetUnitInfo>& out) const {
        return NetReadBattleUnits(in, maxRecords, out);
    }
    // Whether the model is one the nation may buy (its own units or its hero).
    virtual bool IsModelOfNation(int nation, int model) const = 0;
    // The host: whether the nation's units cost no more than the credits the set-up record gives
    // it; when not, why (their price and its credits). The default knows no prices.
    virtual bool IsPurchaseWithinCredits(const RTSInfoToLoadManager::T_BattleInfo_Type& record, int nation,
                                         const std::vector<TNetUnitInfo>& units, std::string* why) const {
        (void)record, (void)nation, (void)units, (void)why;
        return true;
    }
    // A joiner: whether the bytes the host sent are a battle info file.
    virtual bool IsBattleInfoFile(const std::vector<std::uint8_t>& bytes) const = 0;
};
// Null restores the default: units kept in memory, every model of 0..999 accepted, any bytes
// accepted as a file.
void SetNetBattleSetup(INetBattleSetup* setup);
INetBattleSetup& NetBattleSetup();

// What both roles do to a new peer: the occasional ping, the simulator when INTERNET_SIMULATOR is
// set (with the constants' cap, extra ping and variance) and the static data. The peer layer's
// log lines (failed sends, refused static data) are kept from then on for NetFlushPeerLog.
void NetPreparePeer(NetPeerBase& peer, const void* staticData, std::size_t bytes);
// Writes the peer layer's kept lines to the role log; the roles call it on the main thread after
// each receive loop.
void NetFlushPeerLog();

// The sleep of the peer's service thread: THREAD_SLEEP_TIMER, but never 0, which would leave the
// peer without a thread and let a player time out while the main thread loads.
inline constexpr std::uint32_t kNetDefaultServiceSleepMs = 10;
// How long a player's link goes unanswered before he counts as gone: the peers are serviced by a
// thread of their own, so a long frame or a map load never stalls the answers.
inline constexpr std::uint32_t kNetLinkTimeoutMs = 2000;
std::uint32_t NetServiceSleepMs();

// Where the roles' log lines go: the multiplayer log unless a sink is set (tests).
void SetNetRoleLogSink(std::function<void(const std::string&)> sink);
void NetRoleLog(const std::string& text);

// ID_CLIENTS_MANAGER after the id: the count as cint, then that many 44-byte entries.
void NetWriteClientTable(BitStream& out, const T_ClientsInfo_Type& table);
// False, with nothing changed, for a short message or a count outside 0..8.
bool NetReadClientTable(BitStream& in, T_ClientsInfo_Type& table);

// A campaign's ID_LOAD_MAP ends with the seat list (the count as cint, each seat's nation as cint)
// and the receiver's seat (cint).
void NetWriteSeats(BitStream& out, const std::vector<std::int32_t>& nations, int seat);
// False, with nothing read into the outputs, for a short list, a count outside 1..8, a nation
// outside -1..6, two seats of one nation or a receiver's seat outside the list or without a nation.
bool NetReadSeats(BitStream& in, std::vector<std::int32_t>& nations, int& seat);

// ID_LOAD_MAP fields 3 to 15 (rules, map, lighting, weather, time of day, unit factor, ...).
struct TNetGameSettings {
    std::int32_t historicRigor = 0, difficulty = 0;
    bool campaignRules[7] = {};
    std::int32_t fastUnitMovement = 0, turnTimeLimit = 0, mapId = 0, lighting = 0, weather = 0, timeOfDay = 0;
    bool useMenuWeather = false;
    bool battleRules[6] = {};
    float unitFactor = 1.0f;
    bool moreRules[5] = {};

    static TNetGameSettings FromConfig(int turnTimeLimit);
    void ApplyToConfig() const;
    void Write(BitStream& out) const;
    bool Read(BitStream& in);
};

// Writes the bytes to the game path through a temporary name renamed into place.
bool NetWriteFileAtomically(const char* gamePath, const std::vector<std::uint8_t>& bytes);
// The whole file; false when it cannot be read.
bool NetReadWholeFile(const char* gamePath, std::vector<std::uint8_t>& bytes);
