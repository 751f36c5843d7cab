// Fuzzes the battle snapshot as a joiner reads it: after three bytes (a mode and a cut, LE 2) the
// input is one ID_SNAPSHOT body, or (mode odd) two of them, split at the cut, read in turn through
// one long-lived archive as a network game reads its snapshots. The reader's battle holds a soldier and a gun crew,
// one of them with a scene object the writer's lacks and the other without the one the writer's
// has. Whatever the bytes, nothing crashes, the game speed stays within 0..30, and a refused
// snapshot leaves the battle as it was (its state hash unchanged).
// With bit 1 of the mode set, the body is instead one path update message, read into a vehicle
// that has a path of its own; a refused message leaves the vehicle's path state as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Engine/Scene/DynamicObject.h"
#include "Platform/Net/BitStream.h"
#include "Rts/BattleSnapshot.h"
#include "Rts/BattleUnits.h"
#include "Rts/CrewUnits.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitPathTier.h"
#include "Rts/VehicleKinds.h"
#include "Serialization/Coder.h"
#include "Serialization/Serialization.h"
#include "Services/GameTimer.h"

namespace {

CDynamicObject* SceneObject(float x) {
    auto* object = new CDynamicObject();
    object->SetAffineParts(T_AffineParts{});
    object->SetPosition({x, 1.0f, -2.0f});
    return object;
}

// A battle of one gun crew at its gun; the crew's seat object only when asked. Never destroyed:
// the units go with the process.
RTSObjectManager& Battle(bool seatObject, float x) {
    auto* manager = new RTSObjectManager();
    auto* gun = new C_RTSGunnedVehicleUnit();
    auto* crew = new C_RTSGunnerUnit();
    crew->AssignToGun(gun, C_RTSGunnerUnit::GVC_COMMANDER, 0, seatObject ? SceneObject(x) : nullptr);
    manager->GetUnits().push_back(crew);
    manager->GetUnits().push_back(new C_RTSGunnerUnit());
    manager->GetUnits().push_back(gun);
    return *manager;
}

struct Sides {
    RTSObjectManager& writerWith = Battle(true, 4.0f);
    RTSObjectManager& writerWithout = Battle(false, 0.0f);
    RTSObjectManager& reader = Battle(false, 0.0f);
    std::vector<unsigned char> readerAtStart;
};

std::vector<unsigned char> Snapshot(const RTSObjectManager& manager) {
    BitStream stream;
    if (!battlesnapshot::Write(manager, stream)) return {};
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

Sides& World() {
    static Sides& sides = [] () -> Sides& {
        SetBattleTimeLeft(1800000.0f);
        auto* made = new Sides();
        made->readerAtStart = Snapshot(made->reader);
        return *made;
    }();
    return sides;
}

std::string AsText(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A path state given by hand: `count` cells eastwards from (x0, z0), heading for the second.
void GivePath(C_RTSTerrainUnit& unit, int count, int x0, int z0) {
    UnitPathTier tier(unit);
    tier.path = RTSPathFinder::Get()->TakePath();
    for (int i = 0; i < count; ++i) tier.path->cells.push_back({x0 + i, z0});
    tier.waypointIndex = 1;
    tier.waypointCell = tier.path->cells[1];
    tier.pathEndCell = tier.targetCell = tier.destinationCell = tier.path->cells.back();
    tier.pathLength = tier.path->GetLength();
    tier.finalAngle = 0.5f;
    tier.ApplyToUnit();
}

std::string PathUpdate(C_RTSTerrainUnit& unit) {
    BitStream stream;
    CBitCoder coder(stream);
    CSerializer archive(CSerializer::ELife::OneRun);
    if (!WriteUnitPathUpdate(unit, archive, coder)) return {};
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetNumberOfBytesUsed());
}

// The vehicle path updates are read into; never destroyed.
C_RTSGunnedVehicleUnit& PathReader() {
    static C_RTSGunnedVehicleUnit* vehicle = new C_RTSGunnedVehicleUnit();
    return *vehicle;
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    Sides& world = World();
    const std::string with = AsText(Snapshot(world.writerWith));
    const std::string without = AsText(Snapshot(world.writerWithout));
    seeds.Add("with-seat-object", std::string(3, '\0'), with);
    seeds.Add("without-seat-object", std::string(3, '\0'), without);
    // Two in turn through the archive a game keeps: the second names the objects the first met.
    CSerializer archive(CSerializer::ELife::LongLived);
    std::string both[2];
    for (int i = 0; i < 2; ++i) {
        if (i == 1) SetBattleTimeLeft(1799000.0f);
        BitStream stream;
        if (!battlesnapshot::Write(world.writerWith, archive, stream)) return;
        both[i].assign(reinterpret_cast<const char*>(stream.GetData()), stream.GetNumberOfBytesUsed());
    }
    if (both[0].size() > 0xFFFF) return;
    const char header[3] = {1, static_cast<char>(both[0].size() & 0xFF), static_cast<char>(both[0].size() >> 8)};
    seeds.Add("two-in-turn", std::string(header, 3), both[0] + both[1]);
    // Path updates: a short path, one with many points, and none.
    C_RTSGunnedVehicleUnit writer;
    for (const int count : {4, 300}) {
        GivePath(writer, count, 10, 20);
        seeds.Add("path-" + std::to_string(count), std::string(1, '\2') + std::string(2, '\0'), PathUpdate(writer));
    }
    seeds.Add("path-none", std::string(1, '\2') + std::string(2, '\0'), PathUpdate(PathReader()));
}

bool ReadOne(RTSObjectManager& reader, CSerializer& archive, const std::uint8_t* data, std::size_t size) {
    const std::uint32_t before = battlesnapshot::StateHash(reader);
    BitStream in(data, static_cast<std::uint32_t>(size), false);
    const bool read = battlesnapshot::Read(reader, archive, in);
    const float speed = GetGameSpeed();
    if (!std::isfinite(speed) || speed < 0.0f || speed > 30.0f) std::abort();
    if (!read && battlesnapshot::StateHash(reader) != before) std::abort();
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size > (1u << 20)) return 0;
    Sides& world = World();
    // Every input starts from the same battle.
    if (!battlesnapshot::Read(world.reader, world.readerAtStart.data(), world.readerAtStart.size(), true)) std::abort();
    SetGameSpeed(1.0f);
    SetBattleTimeLeft(1800000.0f);
    const bool twoInTurn = (data[0] & 1) != 0;
    const std::uint8_t* body = data + 3;
    const std::size_t bodySize = size - 3;
    if (data[0] & 2) {
        C_RTSGunnedVehicleUnit& vehicle = PathReader();
        GivePath(vehicle, 6, 40, 40);
        const std::string before = PathUpdate(vehicle);
        BitStream in(body, static_cast<std::uint32_t>(bodySize), false);
        CSerializer archive(CSerializer::ELife::OneRun);
        if (!ReadUnitPathUpdate(vehicle, archive, in) && PathUpdate(vehicle) != before) std::abort();
        return 0;
    }
    if (!twoInTurn) {
        CSerializer archive(CSerializer::ELife::OneRun);
        ReadOne(world.reader, archive, body, bodySize);
        return 0;
    }
    const std::size_t wanted = static_cast<std::size_t>(data[1]) | static_cast<std::size_t>(data[2]) << 8;
    const std::size_t cut = wanted < bodySize ? wanted : bodySize;
    CSerializer archive(CSerializer::ELife::LongLived);
    ReadOne(world.reader, archive, body, cut);
    ReadOne(world.reader, archive, body + cut, bodySize - cut);
    return 0;
}
