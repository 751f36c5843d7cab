// What the multiplayer screens ask of the network game and of the millisecond clock, behind one
// interface so that a test can stand in a network that connects (or not) and a clock it moves.
// By default every call goes to the multiplayer control singleton and to timeGetTime.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CNetNode;
struct TNetUnitInfo;

namespace RTSInfoToLoadManager {
class T_BattleInfo_Type;
}

namespace GameMenu {

class INetControlSeam {
public:
    virtual ~INetControlSeam() = default;

    // Starts a network game (kind 0 campaign, 1 battle): whether the server or the client started.
    virtual bool Init(bool hosting, int kind, RTSInfoToLoadManager::T_BattleInfo_Type* setup) = 0;
    // One receive-and-handle pass of the running nodes.
    virtual void Control() = 0;
    virtual bool IsConnected() const = 0;
    // The running node, or null.
    virtual CNetNode* GetNetNode() const = 0;
    // Back to the menus: the running node is released and the multiplayer log closed.
    virtual void End() = 0;

    // The running client: one local-network search step, or a connection to an address. False
    // when no client runs.
    virtual bool AutoConnect() = 0;
    virtual bool Connect(const std::string& host) = 0;
    // The running client sends its bought units; nothing without a client.
    virtual void SendBattleUnits(const std::vector<TNetUnitInfo>& units) = 0;

    // The running server: every other player's units arrived (false without a server), and the
    // order to load the map (nothing without a server).
    virtual bool AllUnitsReceived() const = 0;
    virtual void SendLoadMap() = 0;

    // The system millisecond clock: unsigned 32 bits, wrapping.
    virtual std::uint32_t Now() const = 0;
};

// The seam the screens use: the installed one, else the real control and clock.
INetControlSeam& NetControl();
// Installs a stand-in (a test's); null goes back to the real control and clock.
void SetNetControl(INetControlSeam* seam);

// Whether at least `interval` ms have passed from `since` to `now`, by unsigned difference so
// that a wrap of the clock between the two does not stall or hurry the poll.
inline bool IntervalPassed(std::uint32_t now, std::uint32_t since, std::uint32_t interval) {
    return static_cast<std::uint32_t>(now - since) >= interval;
}

}  // namespace GameMenu
