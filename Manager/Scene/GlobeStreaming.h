// The globe's distance texture streaming: every frame the tiles in view are sorted by their
// distance to the eye, the nearest get the shared level-0 and level-1 video-memory slots and the
// rest their own level-2 copy. This class keeps the pools and the assignments; what a load does
// (the copies into the slot's textures and the tile's material) is the loader's.
#pragma once

#include <array>
#include <cstdint>

#include "Comun/Vector.h"

struct T_GlobeTileAssignment {
    int level = -1;
    int slot = -1;
};

struct T_GlobeDistanceRecord {
    float key = 0.0f;
    int tile = 0;
};

class IGlobeStreamingLoader {
public:
    virtual ~IGlobeStreamingLoader() = default;
    // Copies the tile's pictures of the level into the slot's video-memory textures and gives the
    // tile the material of that level and slot. False, with nothing copied, when the tile has no
    // ground picture at that level or the slot has no video-memory ground texture.
    virtual bool LoadTile(int tile, int level, int slot) = 0;
};

class CGlobeStreaming {
public:
    static constexpr int kTiles = 231;
    static constexpr int kLevels = 3;
    static constexpr int kPoolSizes[kLevels] = {8, 16, kTiles};
    static constexpr float kHiddenKey = 1e9f;

    CGlobeStreaming() { Reset(); }

    // Every assignment {-1, -1}, every distance record {0, tile}, no slot owned, no failure kept.
    void Reset();

    // One frame: keys, targets, the freeing pass, the loading pass. centres and visible hold one
    // entry per tile; maxDistance is the camera's greatest distance to its target.
    void Update(const vector3<float>& eye, const vector3<float>* centres, const std::uint8_t* visible,
                float maxDistance, IGlobeStreamingLoader& loader);

    const T_GlobeTileAssignment& GetAssignment(int tile) const { return m_assignment[Clamp(tile)]; }
    // The level the last update aimed the tile at; -1 for a tile out of view.
    int GetTarget(int tile) const { return m_target[Clamp(tile)]; }
    // The tile in a slot of a level; -1 when free or off the pool.
    int GetSlotOwner(int level, int slot) const;
    int CountOwnedSlots(int level) const;
    const T_GlobeDistanceRecord& GetRecord(int index) const { return m_records[Clamp(index)]; }
    // Loads asked of the loader in the last update (successful or not).
    int GetLoadsLastFrame() const { return m_loads; }

private:
    static int Clamp(int tile) { return tile < 0 ? 0 : (tile >= kTiles ? kTiles - 1 : tile); }
    void ComputeTargets(const std::uint8_t* visible, float maxDistance);
    void FreeSlot(int tile, int level, int slot);
    int FirstFreeSlot(int level) const;
    void Load(int tile, int level, int slot, IGlobeStreamingLoader& loader);

    std::array<T_GlobeTileAssignment, kTiles> m_assignment{};
    std::array<T_GlobeDistanceRecord, kTiles> m_records{};
    std::array<int, kTiles> m_target{};
    // The target whose copy was skipped for want of a picture or texture: not tried again until
    // the target changes.
    std::array<int, kTiles> m_failedTarget{};
    std::array<int, 8> m_owners0{};
    std::array<int, 16> m_owners1{};
    std::array<int, kTiles> m_owners2{};
    int m_loads = 0;
};
