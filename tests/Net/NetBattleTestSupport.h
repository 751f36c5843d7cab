// A battle for the network tests: twenty units of two nations (soldiers, two vehicles, an
// engineer and an aircraft), two buildings and the mines laid, recording what each node applies.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Net/NetBattle.h"
#include "Net/NetBattleOrders.h"
#include "Net/NetBattleState.h"
#include "Net/NetMessages.h"
#include "Platform/Net/BitStream.h"
#include "Serialization/Serializer.h"

namespace nettest {

// Stands in for a battle by answering the network code's queries from plain fields and writing the
// calls that act on the battle as text lines in `applied`, so a test can compare what a node did
// as one ordered list. WriteSnapshot and ReadSnapshot carry `state` through a bit stream,
// GetStateHash digests that same array, and OnStateInStep stores the digest it had when called.
// The archives passed to the snapshot and path methods are noted by address. Two nodes that
// exchange snapshots need the same `padding`, because its length does not travel in the stream.
struct FakeBattle : INetBattle {
    static constexpr int kUnits = 20;
    static constexpr int kVehicleA = 3, kVehicleB = 13, kEngineer = 5, kAircraft = 19;

    bool loaded = true;
    bool positioning = false;
    int localNation = 0;
    std::uint32_t time = 0;
    // A mine's id is its index here, and `mineNations` holds its nation at the same index, so both
    // vectors must grow and shrink together.
    std::vector<std::array<float, 3>> mines;
    std::vector<int> mineNations;
    std::array<float, 3> vehiclePos[kUnits] = {};
    float vehicleRot[kUnits] = {};
    // The unit's state the snapshot carries: one value per unit.
    std::array<std::int32_t, kUnits> state{};
    // Noise bytes after the state in every snapshot.
    std::size_t padding = 0;
    // Makes ReadSnapshot refuse after it has consumed the stream, with `state` left as it was.
    bool failRead = false;
    // Called by SetOrder as the unit's order entry does on a server: sent to every client.
    std::function<void(int, const TNetOrder&)> relay;
    std::vector<std::string> applied;
    // Addresses only, neither owned nor read through: they show whether the same archive served
    // several calls.
    std::vector<const CSerializer*> snapshotArchives, pathArchives;

    // Ids 0 to 9 are nation 0 and 10 to 19 nation 1, so each nation has one vehicle (3 and 13),
    // while engineer 5 is nation 0's and aircraft 19 nation 1's.
    static int NationOf(int id) { return id < 10 ? 0 : 1; }
    bool IsLoaded() const override { return loaded; }
    bool IsPositioning() const override { return positioning; }
    int GetLocalNation() const override { return localNation; }
    std::uint32_t GetBattleTime() const override { return time; }
    void BeginBattle() override {
        positioning = false;
        applied.push_back("begin");
    }
    int GetUnitCount() const override { return kUnits; }
    int GetUnitNation(int id) const override { return id >= 0 && id < kUnits ? NationOf(id) : -1; }
    // The engineer counts as infantry too, since only the vehicles and the aircraft are excluded.
    bool IsInfantry(int id) const override { return id != kVehicleA && id != kVehicleB && id != kAircraft; }
    bool IsVehicle(int id) const override { return id == kVehicleA || id == kVehicleB; }
    bool IsTerrainUnit(int id) const override { return id != kAircraft; }
    // A kind that is neither unit nor scenario is taken as a mine, so its answer changes as mines
    // are laid and removed: with two mines, ids 0 and 1 exist and 2 does not.
    bool HasTarget(int kind, int type, int id) const override {
        if (kind == TNetOrder::TARGET_UNIT) return id >= 0 && id < kUnits;
        if (kind == TNetOrder::TARGET_SCENARIO) return type == 0 && id >= 0 && id < 2;
        return id >= 0 && id < GetMineCount();
    }
    // A map of 100 by 100; nation 1 deploys where z < 50, nation 0 beyond.
    bool IsOnMap(float x, float z) const override { return x >= 0.0f && z >= 0.0f && x < 100.0f && z < 100.0f; }
    // The line z = 50 itself belongs to nation 0, and a point off the map is in nobody's area.
    bool IsInDeploymentArea(int nation, float x, float z) const override {
        return IsOnMap(x, z) && (nation == 1 ? z < 50.0f : z >= 50.0f);
    }
    // The number and the target appear only when the order has them. Type 2, delay 5, from-player
    // 1 and target kind 0 with id 4 give "2 delay 5 from 1 target 0/4".
    static std::string Describe(const TNetOrder& o) {
        std::string text = std::to_string(o.Type()) + " delay " + std::to_string(o.MaxDelay()) + " from " +
                           std::to_string(o.FromPlayer());
        if (o.Number() != TNetOrder::kNoNumber) text += " n " + std::to_string(static_cast<int>(o.Number()));
        if (o.HasTarget()) text += " target " + std::to_string(o.targetKind) + "/" + std::to_string(o.targetId);
        return text;
    }
    void SetOrder(int id, const TNetOrder& order) override {
        // The relay runs first and gets the order as it came in; the change below touches only the
        // local copy.
        if (relay) relay(id, order);
        TNetOrder mine = order;
        // A unit of the other nation is not commanded by this node's player, so the recorded order
        // loses its from-player mark.
        if (NationOf(id) != localNation) mine.SetFromPlayer(false);
        applied.push_back("order " + std::to_string(id) + " " + Describe(mine));
    }
    void ReceiveOrder(int id, const TNetOrder& order) override {
        applied.push_back("receive " + std::to_string(id) + " " + Describe(order));
    }
    void DestroyUnit(int id) override { applied.push_back("destroy " + std::to_string(id)); }
    // The `relay` parameter hides the member of the same name: it only adds a suffix to the line,
    // and nothing is sent.
    void SetPosture(int id, int posture, bool relay) override {
        applied.push_back("posture " + std::to_string(id) + " " + std::to_string(posture) + (relay ? " relay" : ""));
    }
    void SetStanceLocal(int id, int stance) override {
        applied.push_back("stance " + std::to_string(id) + " " + std::to_string(stance));
    }
    int GetMineCount() const override { return static_cast<int>(mines.size()); }
    bool GetMine(int id, float (&p)[3], int& nation) const override {
        // An unknown id leaves both outputs untouched.
        if (id < 0 || id >= GetMineCount()) return false;
        for (int i = 0; i < 3; ++i) p[i] = mines[static_cast<std::size_t>(id)][static_cast<std::size_t>(i)];
        nation = mineNations[static_cast<std::size_t>(id)];
        return true;
    }
    void AddMine(const float (&p)[3], int nation) override {
        mines.push_back({p[0], p[1], p[2]});
        mineNations.push_back(nation);
        applied.push_back("mine " + std::to_string(nation));
    }
    // The id must be a valid index. Later mines move down by one: after removing mine 1 of three,
    // the former mine 2 answers to id 1.
    void RemoveMine(int id, bool exploded) override {
        mines.erase(mines.begin() + id);
        mineNations.erase(mineNations.begin() + id);
        applied.push_back(std::string(exploded ? "explode " : "sweep ") + std::to_string(id));
    }
    int GetBuildingCount() const override { return 2; }
    int GetBuildingNation(int id) const override { return id; }
    void SetBuildingLife(int id, float life) override {
        // The life is cut to a whole number, so 12.9 is recorded as 12.
        applied.push_back("life " + std::to_string(id) + " " + std::to_string(static_cast<int>(life)));
    }
    void SetBuildingCamouflage(int id, bool on, bool share) override {
        applied.push_back("camouflage " + std::to_string(id) + " " + std::to_string(on) + (share ? " share" : ""));
    }
    bool GetVehiclePose(int id, float (&p)[3], float& rotation) const override {
        if (!IsVehicle(id)) return false;
        for (int i = 0; i < 3; ++i) p[i] = vehiclePos[id][static_cast<std::size_t>(i)];
        rotation = vehicleRot[id];
        return true;
    }
    bool EntrenchMP(int id, float orientation) override {
        applied.push_back("entrench " + std::to_string(id) + " " + std::to_string(static_cast<int>(orientation)));
        return true;
    }
    bool UnentrenchMP(int id) override {
        applied.push_back("unentrench " + std::to_string(id));
        return true;
    }
    void SetSky(const float (&v)[6], bool duringBattle) override {
        // Only the first of the six values is recorded, with six decimals: 0.5 reads "0.500000".
        applied.push_back(std::string("sky ") + (duringBattle ? "battle " : "set-up ") + std::to_string(v[0]));
    }
    bool WriteSnapshot(CSerializer& archive, BitStream& out) const override {
        // The interface makes writing const, yet the call has to be recorded.
        const_cast<FakeBattle*>(this)->snapshotArchives.push_back(&archive);
        for (const std::int32_t v : state) out.WriteCompressed(v);
        // Bytes that do not deflate, as many as asked: a large battle's snapshot.
        std::uint32_t x = 2463534242u;
        for (std::size_t i = 0; i < padding; ++i) {
            // A xorshift step from a fixed non-zero seed (zero would stay zero), so equal paddings
            // give equal bytes in each snapshot.
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            out.WriteBitsOfValue(x & 0xFFu, 8);
        }
        return true;
    }
    bool ReadSnapshot(CSerializer& archive, BitStream& in) override {
        snapshotArchives.push_back(&archive);
        // Values go to a local array first, so a short stream or `failRead` never leaves `state`
        // half replaced.
        std::array<std::int32_t, kUnits> read{};
        for (std::int32_t& v : read) in.ReadCompressed(v);
        std::uint32_t byte = 0;
        for (std::size_t i = 0; i < padding; ++i) in.ReadBitsOfValue(byte, 8);
        if (failRead || in.ReadFailed()) return false;
        state = read;
        return true;
    }
    bool WritePath(int id, CSerializer& archive, BitStream& out, int& points) const override {
        const_cast<FakeBattle*>(this)->pathArchives.push_back(&archive);
        // The path is just ten times the id, so unit 7 writes 70 and the reader's line shows whose
        // path arrived. Odd ids report -1 points and even ids 4, which covers both results.
        out.WriteCompressed(static_cast<std::int32_t>(id * 10));
        points = id % 2 ? -1 : 4;
        return true;
    }
    bool ReadPath(int id, CSerializer& archive, BitStream& in) override {
        pathArchives.push_back(&archive);
        std::int32_t v = 0;
        in.ReadCompressed(v);
        // Recorded before the stream is checked, so the line appears even when the read fails.
        applied.push_back("path " + std::to_string(id) + " " + std::to_string(v));
        return !in.ReadFailed();
    }
    std::uint32_t GetStateHash() const override {
        std::uint32_t h = 7;
        // Multiplying by 31 makes the position count: one more in the last unit's value adds 1 to
        // the hash, one more in the unit before it adds 31. Unsigned arithmetic wraps by
        // definition.
        for (const std::int32_t v : state) h = h * 31u + static_cast<std::uint32_t>(v);
        return h;
    }
    void EndGame(const std::string& message) override { applied.push_back("end " + message); }
    // The states on which the battle asked whether it is over.
    std::vector<std::uint32_t> inStepHashes;
    void OnStateInStep() override { inStepHashes.push_back(GetStateHash()); }
};

}  // namespace nettest
