/*
 * Decides which texture level each globe tile shows and asks the loader for the copies that change
 * it. An update measures and sorts the tiles, turns rank and distance into a target level, frees
 * the slots that no longer match and then loads into the free ones. The sorted records, the
 * targets, the assignments and the slot owners carry the state from one pass to the next and from
 * one frame to the next, so the passes depend on their order.
 */
#include "Manager/Scene/GlobeStreaming.h"

#include <algorithm>

// The records start with one entry for each tile, and sorting only reorders them, so a walk over
// m_records meets each tile exactly once. The other tables are indexed by tile or by slot.
void CGlobeStreaming::Reset() {
    for (int t = 0; t < kTiles; ++t) {
        m_assignment[t] = {-1, -1};
        m_records[t] = {0.0f, t};
        m_target[t] = -1;
        m_failedTarget[t] = -1;
    }
    m_owners0.fill(-1);
    m_owners1.fill(-1);
    m_owners2.fill(-1);
    m_loads = 0;
}

int CGlobeStreaming::GetSlotOwner(int level, int slot) const {
    switch (level) {
        case 0: return slot >= 0 && slot < 8 ? m_owners0[slot] : -1;
        case 1: return slot >= 0 && slot < 16 ? m_owners1[slot] : -1;
        case 2: return slot >= 0 && slot < kTiles ? m_owners2[slot] : -1;
        default: return -1;
    }
}

int CGlobeStreaming::CountOwnedSlots(int level) const {
    auto count = [](const auto& owners) {
        return static_cast<int>(std::count_if(owners.begin(), owners.end(), [](int o) { return o >= 0; }));
    };
    if (level == 0) return count(m_owners0);
    if (level == 1) return count(m_owners1);
    if (level == 2) return count(m_owners2);
    return 0;
}

// Expects m_records sorted nearest first, since the index i is the tile's rank. The limits are
// squared because the keys are squared distances: with maxDistance 40, level 2 starts beyond a key
// of 400 and level 0 ends beyond a key of 100.
void CGlobeStreaming::ComputeTargets(const std::uint8_t* visible, float maxDistance) {
    const float half = 0.5f * maxDistance;
    const float quarter = 0.25f * maxDistance;
    const float halfSq = half * half;
    const float quarterSq = quarter * quarter;
    const int p0 = kPoolSizes[0];
    const int p1 = kPoolSizes[1];
    int levelOneCount = 0;
    for (int i = 0; i < kTiles; ++i) {
        const T_GlobeDistanceRecord& record = m_records[i];
        const int tile = record.tile;
        if (!visible[tile]) {
            m_target[tile] = -1;
        } else {
            // Rank gives the first guess: 0 to 7 level 0, 8 to 23 level 1, the rest level 2.
            int level = i < p0 ? 0 : (i < p0 + p1 ? 1 : 2);
            if (record.key > halfSq) {
                level = 2;
            } else if ((level == 0 && record.key > quarterSq) || level == 1) {
                // Near ranks pushed out of level 0 by distance use up level-1 places too. If 5 of
                // the first 8 are demoted, ranks 8 to 18 take the 11 places left and ranks 19 to
                // 23 go to level 2, so no more than 16 tiles are aimed at level 1.
                ++levelOneCount;
                level = levelOneCount <= p1 ? 1 : 2;
            }
            m_target[tile] = level;
        }
        // A new target gives a tile whose copy was skipped another try.
        if (m_failedTarget[tile] != m_target[tile]) m_failedTarget[tile] = -1;
    }
}

// Clears the owner only and leaves the tile's assignment to the caller. Level 2 is ignored because
// there the slot number is the tile number and no other tile competes for it.
void CGlobeStreaming::FreeSlot(int tile, int level, int slot) {
    // Only a slot the tile still holds: another tile may have taken it since.
    if (level == 0 && slot >= 0 && slot < 8 && m_owners0[slot] == tile) m_owners0[slot] = -1;
    if (level == 1 && slot >= 0 && slot < 16 && m_owners1[slot] == tile) m_owners1[slot] = -1;
}

int CGlobeStreaming::FirstFreeSlot(int level) const {
    if (level == 0) {
        for (int s = 0; s < 8; ++s)
            if (m_owners0[s] < 0) return s;
    } else if (level == 1) {
        for (int s = 0; s < 16; ++s)
            if (m_owners1[s] < 0) return s;
    }
    return -1;
}

// Owner and assignment are written after the loader has answered, so a refused slot stays free for
// the next tile. The failed target is remembered, and Update skips the tile until its target
// changes.
void CGlobeStreaming::Load(int tile, int level, int slot, IGlobeStreamingLoader& loader) {
    ++m_loads;
    if (!loader.LoadTile(tile, level, slot)) {
        m_failedTarget[tile] = m_target[tile];
        if (level == 2) {
            // Nothing coarser to fall back on: the tile keeps whatever it shows.
            m_assignment[tile] = {2, tile};
            return;
        }
        // The tile shows its level-2 copy rather than a slot it was never given.
        ++m_loads;
        loader.LoadTile(tile, 2, tile);
        m_owners2[tile] = tile;
        m_assignment[tile] = {2, tile};
        return;
    }
    if (level == 0) m_owners0[slot] = tile;
    else if (level == 1) m_owners1[slot] = tile;
    else m_owners2[slot] = tile;
    m_assignment[tile] = {level, slot};
}

void CGlobeStreaming::Update(const vector3<float>& eye, const vector3<float>* centres, const std::uint8_t* visible,
                             float maxDistance, IGlobeStreamingLoader& loader) {
    // Cleared before the argument check, so an update without data reports no loads.
    m_loads = 0;
    if (!centres || !visible) return;
    for (T_GlobeDistanceRecord& record : m_records) {
        const int tile = record.tile;
        if (visible[tile]) {
            const vector3<float> d = centres[tile] - eye;
            record.key = d.x * d.x + d.y * d.y + d.z * d.z;
        } else {
            // Hidden tiles get one large key, which puts them behind the visible ones at ordinary
            // distances, so they do not use up the near ranks.
            record.key = kHiddenKey;
        }
    }
    // Ties go by tile number so that every run streams the same way.
    std::sort(m_records.begin(), m_records.end(), [](const T_GlobeDistanceRecord& a, const T_GlobeDistanceRecord& b) {
        return a.key < b.key || (a.key == b.key && a.tile < b.tile);
    });
    ComputeTargets(visible, maxDistance);

    // Freeing pass.
    for (const T_GlobeDistanceRecord& record : m_records) {
        // All freeing is done before any loading, so a slot given up by a far tile can go to a
        // nearer one in the same update. A hidden tile loses its level-2 assignment as well, and
        // is therefore loaded again when it comes back into view.
        const int tile = record.tile;
        T_GlobeTileAssignment& a = m_assignment[tile];
        if (visible[tile]) {
            if ((a.level == 0 || a.level == 1) && a.level != m_target[tile]) FreeSlot(tile, a.level, a.slot);
        } else if (a.level != -1) {
            if (a.level == 0 || a.level == 1) FreeSlot(tile, a.level, a.slot);
            a = {-1, -1};
        }
    }

    // Loading pass.
    for (const T_GlobeDistanceRecord& record : m_records) {
        const int tile = record.tile;
        if (!visible[tile]) continue;
        const int target = m_target[tile];
        T_GlobeTileAssignment& a = m_assignment[tile];
        if (target == a.level || target < 0) continue;
        if (m_failedTarget[tile] == target) continue;
        if (target == 2) {
            Load(tile, 2, tile, loader);
            continue;
        }
        const int slot = FirstFreeSlot(target);
        if (slot < 0) {
            // The pool is full: wait for a later frame, showing the level-2 copy when the slot the
            // tile had is gone.
            const bool holdsSlot = (a.level == 0 || a.level == 1) && GetSlotOwner(a.level, a.slot) == tile;
            if (!holdsSlot && a.level != 2) {
                ++m_loads;
                loader.LoadTile(tile, 2, tile);
                m_owners2[tile] = tile;
                a = {2, tile};
            }
            continue;
        }
        Load(tile, target, slot, loader);
    }
}
