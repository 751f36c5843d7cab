/*
 * Divides a fixed span of buffer elements into free and used ranges. AllocRecord carves a range
 * out of the free list, and ReleaseRegion moves it back and merges it with its neighbours. Records
 * are held by unique_ptr, so a range's address stays the same while the lists grow and serves as
 * its identity. A locked range blocks allocation and further locks until it is unlocked or
 * released.
 */
#include "Engine/Render/BufferRegion.h"

#include <algorithm>

#include "Services/Log.h"

// A capacity of zero or less leaves the free list empty, so every allocation fails.
CRegionResource::CRegionResource(std::int32_t capacity) : m_capacity(capacity > 0 ? capacity : 0) {
    if (m_capacity > 0) m_free.push_back(std::make_unique<T_Region>(T_Region{0, m_capacity}));
}

CRegionResource::~CRegionResource() {
    if (!m_used.empty()) C_Log::GetInstancePtr()->LogNormal(1, "CRegionResource eliminado aun con regiones usadas!");
    if (m_locked) C_Log::GetInstancePtr()->LogNormal(1, "CRegionResource eliminado con region bloqueada!");
}

T_Region* CRegionResource::FindBestFit(std::int32_t count) const {
    T_Region* best = nullptr;
    for (const auto& region : m_free) {
        if (region->size < count) continue;
        if (!best || region->size < best->size) best = region.get();
        if (best->size == count) break;
    }
    return best;
}

T_Region* CRegionResource::AllocRecord(std::int32_t count) {
    // A zero-length lock means "to the end" to the device, so empty ranges are never handed out.
    if (m_locked || count < 1) return nullptr;
    T_Region* fit = FindBestFit(count);
    if (!fit) return nullptr;
    const auto at = std::find_if(m_free.begin(), m_free.end(), [&](const auto& r) { return r.get() == fit; });
    // Copied because the erase below destroys the record fit points to.
    const T_Region chosen = *fit;
    m_free.erase(at);
    m_used.push_back(std::make_unique<T_Region>(T_Region{chosen.offset, count}));
    T_Region* used = m_used.back().get();
    // The unused tail goes back as a free range: 30 elements out of {0, 100} give used {0, 30} and
    // free {30, 70}.
    if (chosen.size > count)
        m_free.push_back(std::make_unique<T_Region>(T_Region{chosen.offset + count, chosen.size - count}));
    return used;
}

bool CRegionResource::ReleaseRegion(T_Region* region) {
    // The pointer is compared and not followed, so null or a range of another buffer just returns
    // false.
    const auto at = std::find_if(m_used.begin(), m_used.end(), [&](const auto& r) { return r.get() == region; });
    if (at == m_used.end()) return false;
    if (m_locked == region) {
        // The holder died with its range locked: unlock rather than leave a dangling lock behind.
        AbandonLock();
        m_locked = nullptr;
    }
    // The same record moves to the free list, where merging may destroy it; the caller must not
    // use the pointer after this.
    m_free.push_back(std::move(*at));
    m_used.erase(at);
    MergeFreeRegions();
    return true;
}

void CRegionResource::MergeFreeRegions() {
    // Passes repeat until nothing touches, so a range freed between two free ranges joins both.
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < m_free.size(); ++i) {
            T_Region& r = *m_free[i];
            for (std::size_t j = i + 1; j < m_free.size();) {
                const T_Region& s = *m_free[j];
                // Three free ranges {0, 10}, {20, 10}, {10, 10} become {0, 20}, {20, 10} in the
                // first pass and {0, 30} in the second.
                if (s.offset + s.size == r.offset) {
                    r.offset = s.offset;
                    r.size += s.size;
                } else if (r.offset + r.size == s.offset) {
                    r.size += s.size;
                } else {
                    ++j;
                    continue;
                }
                // j is not advanced, because the next range has moved into its place.
                m_free.erase(m_free.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
    }
}

bool CRegionResource::IsUsed(const T_Region* region) const {
    return region && std::any_of(m_used.begin(), m_used.end(), [&](const auto& r) { return r.get() == region; });
}

bool CRegionResource::BeginLock(T_Region* region) {
    if (m_locked || !IsUsed(region)) return false;
    m_locked = region;
    return true;
}

std::vector<T_Region> CRegionResource::GetFreeRegions() const {
    std::vector<T_Region> out;
    for (const auto& r : m_free) out.push_back(*r);
    return out;
}

std::vector<T_Region> CRegionResource::GetUsedRegions() const {
    std::vector<T_Region> out;
    for (const auto& r : m_used) out.push_back(*r);
    return out;
}
