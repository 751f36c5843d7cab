// What the network layer needs of the battle it keeps in step: the object lists (by index, the
// ids that travel), the unit entry points that apply what arrives, the snapshot and path
// archives, and the battle's state hash. The shell installs the game's battle; the default is no
// battle at all, so every message naming an object is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

class BitStream;
class CSerializer;

// The 40-byte order record as it travels, with the target reference that follows it.
struct TNetOrder {
    static constexpr std::size_t kBytes = 40;
    static constexpr float kNoNumber = -2147483648.0f;
    // Each coordinate of an order that names no position.
    static constexpr float kNoPositionValue = -1.0f;
    enum : std::int32_t { GOTO_POS = 1, CAMOUFLAGE = 6, WAIT_FOR_EVENT = 32, GOTO_FORMATION_POS = 34, TELEPORT = 35 };
    enum : std::int32_t { TARGET_UNIT = 0, TARGET_SCENARIO = 1, TARGET_MINE = 2 };

    std::array<std::uint8_t, kBytes> block{};
    std::int32_t targetId = -1;
    std::int32_t targetKind = TARGET_UNIT;
    std::int32_t scenarioType = 0;

    std::int32_t Type() const { return Int(4); }
    void SetType(std::int32_t type) { SetInt(4, type); }
    float X() const { return Float(8); }
    float Y() const { return Float(12); }
    float Z() const { return Float(16); }
    void SetPosition(float x, float y, float z) { SetFloat(8, x), SetFloat(12, y), SetFloat(16, z); }
    bool HasTarget() const { return Int(20) != 0; }
    void SetTargetPresent(bool present) { SetInt(20, present ? 1 : 0); }
    std::int32_t MaxDelay() const { return Int(24); }
    void SetMaxDelay(std::int32_t delay) { SetInt(24, delay); }
    float Number() const { return Float(28); }
    void SetNumber(float number) { SetFloat(28, number); }
    bool Boolean() const { return block[32] != 0; }
    bool Enqueue() const { return block[33] != 0; }
    bool PushFront() const { return block[34] != 0; }
    bool FourthFlag() const { return block[35] != 0; }
    bool FromPlayer() const { return block[36] != 0; }
    void SetFlags(bool boolean, bool enqueue, bool pushFront, bool fourth, bool fromPlayer) {
        block[32] = boolean, block[33] = enqueue, block[34] = pushFront, block[35] = fourth, block[36] = fromPlayer;
    }
    void SetFromPlayer(bool fromPlayer) { block[36] = fromPlayer ? 1 : 0; }

    std::int32_t Int(std::size_t at) const {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | block[at + static_cast<std::size_t>(i)];
        return static_cast<std::int32_t>(v);
    }
    void SetInt(std::size_t at, std::int32_t value) {
        const auto v = static_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i) block[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    float Float(std::size_t at) const {
        const std::int32_t v = Int(at);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    void SetFloat(std::size_t at, float value) {
        std::int32_t v;
        std::memcpy(&v, &value, 4);
        SetInt(at, v);
    }
};

class INetBattle {
public:
    virtual ~INetBattle() = default;
    // A battle is loaded on this instance.
    virtual bool IsLoaded() const { return false; }
    // The deployment phase (the battle's pre-start clock contexts).
    virtual bool IsPositioning() const { return false; }
    virtual int GetLocalNation() const { return -1; }
    // The battle's time in ms (the snapshot's time stamp).
    virtual std::uint32_t GetBattleTime() const { return 0; }
    // The start-of-battle step (the deployment ends, the battle clock runs); nothing when done.
    virtual void BeginBattle() {}

    // Units: the length of the unit list, a unit's army nation (-1 without that unit).
    virtual int GetUnitCount() const { return 0; }
    virtual int GetUnitNation(int /*unitId*/) const { return -1; }
    virtual bool IsInfantry(int /*unitId*/) const { return false; }
    virtual bool IsVehicle(int /*unitId*/) const { return false; }
    virtual bool IsTerrainUnit(int /*unitId*/) const { return false; }
    // Whether an order's target reference names an object of this battle.
    virtual bool HasTarget(int /*kind*/, int /*scenarioType*/, int /*id*/) const { return false; }
    // Whether (x, z) lies on the battle's map; and in the deployment area of a nation's army.
    virtual bool IsOnMap(float /*x*/, float /*z*/) const { return false; }
    virtual bool IsInDeploymentArea(int /*nation*/, float /*x*/, float /*z*/) const { return false; }
    // The unit's network-aware order entry (the server's apply and relay).
    virtual void SetOrder(int /*unitId*/, const TNetOrder& /*order*/) {}
    // A relayed order, applied without any network step.
    virtual void ReceiveOrder(int /*unitId*/, const TNetOrder& /*order*/) {}

    // Server decisions that reach a client.
    virtual void DestroyUnit(int /*unitId*/) {}
    // The server's life of a unit (more than 0.1 away from the unit's own).
    virtual void SetUnitLifeFromServer(int /*unitId*/, float /*life*/) {}
    // relay: the network-aware change (the server's); else the local setter with no delay.
    virtual void SetPosture(int /*unitId*/, int /*posture*/, bool /*relay*/) {}
    virtual void SetStanceLocal(int /*unitId*/, int /*stance*/) {}
    virtual int GetMineCount() const { return 0; }
    virtual bool GetMine(int /*mineId*/, float (&/*position*/)[3], int& /*nation*/) const { return false; }
    virtual void AddMine(const float (&/*position*/)[3], int /*nation*/) {}
    virtual void RemoveMine(int /*mineId*/, bool /*exploded*/) {}
    virtual int GetBuildingCount() const { return 0; }
    // The nation that holds the building (its occupants' or its owner's), -1 for none.
    virtual int GetBuildingNation(int /*buildingId*/) const { return -1; }
    virtual void SetBuildingLife(int /*buildingId*/, float /*life*/) {}
    virtual void SetBuildingCamouflage(int /*buildingId*/, bool /*on*/, bool /*share*/) {}
    virtual bool GetVehiclePose(int /*unitId*/, float (&/*position*/)[3], float& /*rotation*/) const { return false; }
    virtual bool EntrenchMP(int /*unitId*/, float /*orientation*/) { return false; }
    virtual bool UnentrenchMP(int /*unitId*/) { return false; }
    // Time of day (fraction of a day) and the five weather values; during the battle the time
    // of day stays.
    virtual void SetSky(const float (&/*values*/)[6], bool /*duringBattle*/) {}

    // The snapshot: the object manager through the archive, and back.
    virtual bool WriteSnapshot(CSerializer& /*archive*/, BitStream& /*out*/) const { return false; }
    virtual bool ReadSnapshot(CSerializer& /*archive*/, BitStream& /*in*/) { return false; }
    // A terrain unit's path record; the number of its path points, -1 without a path.
    virtual bool WritePath(int /*unitId*/, CSerializer& /*archive*/, BitStream& /*out*/, int& /*points*/) const { return false; }
    virtual bool ReadPath(int /*unitId*/, CSerializer& /*archive*/, BitStream& /*in*/) { return false; }
    // A hash of the state the snapshot carries, the same on every instance in step.
    virtual std::uint32_t GetStateHash() const { return 0; }
    // The state is the one every instance shares (a snapshot just sent or read): a network battle
    // asks here whether it is over, so that every player sees the same end.
    virtual void OnStateInStep() {}
    // The game cannot go on: the message is shown and the battle ends.
    virtual void EndGame(const std::string& /*message*/) {}
    // The others are gone (the host, or every joiner): a battle still fought ends without a result,
    // the message logged and shown; nothing once it is over.
    virtual void EndForLeavers(const std::string& /*message*/) {}
};

// Null restores the default (no battle).
void SetNetBattle(INetBattle* battle);
INetBattle& NetBattle();
