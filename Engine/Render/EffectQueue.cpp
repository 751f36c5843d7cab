/*
 * Holds uncounted effect pointers, each with the squared camera distance measured when it was
 * added, then sorts and draws them. Render leaves the entries in place, so the owner has to call
 * Clear between frames, and a queued object must stay alive until then.
 */
#include "Engine/Render/EffectQueue.h"

#include <algorithm>

#include "Services/Log.h"

CSortedEffectQueue::CSortedEffectQueue() {
    m_entries.reserve(kReservedEntries);
    m_capacity = kCapacity;
}

CSortedEffectQueue::~CSortedEffectQueue() {
    m_count = 0;
    m_entries.clear();
    m_entries.shrink_to_fit();
}

void CSortedEffectQueue::Clear() {
    m_count = 0;
    m_entries.clear();
}

// m_cursor is the slot handed out last. It rests on the last slot when the queue fills, so the
// first overflowing entry wraps to slot 0. Growth past the reserve can move the storage, so the
// reference is good only until the next call.
T_SortedEffectEntry& CSortedEffectQueue::TakeSlot() {
    if (m_count == m_capacity) {
        ++m_cursor;
        if (m_cursor >= m_count) m_cursor = 0;
        return m_entries[m_cursor];
    }
    if (m_count == m_entries.size()) m_entries.push_back(T_SortedEffectEntry{});
    m_cursor = m_count;
    ++m_count;
    return m_entries[m_cursor];
}

bool CSortedEffectQueue::Add(ISortedEffect* object, std::int32_t kind) {
    if (!object) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSortedEffectQueue::Add", "Null effect object");
        return false;
    }
    if (kind != SORTED_EFFECT_KIND_3 && kind != SORTED_EFFECT_KIND_5 && kind != SORTED_EFFECT_KIND_6) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSortedEffectQueue::Add", "Bad effect kind %d", kind);
        return false;
    }
    vector3<float> eye;
    if (!m_host || !m_host->GetViewPosition(eye)) {
        // Without a camera every effect sits at the origin's distance; it is still drawn.
        eye = {};
    }
    T_SortedEffectEntry& entry = TakeSlot();
    entry.kind = kind;
    entry.object = object;
    // Squared distances sort in the same order as real ones and save the square root.
    entry.distanceSquared = (object->GetPosition() - eye).LengthSq();
    return true;
}

void CSortedEffectQueue::Render() {
    if (m_count == 0) return;
    if (m_count > 1) {
        std::sort(m_entries.begin(), m_entries.begin() + m_count,
                  [](const T_SortedEffectEntry& a, const T_SortedEffectEntry& b) {
                      return a.distanceSquared > b.distanceSquared;
                  });
    }
    if (m_host) m_host->BeginParticleBatch(1, m_host->GetWireframe());
    for (std::uint32_t i = 0; i < m_count; ++i) {
        if (m_entries[i].object) m_entries[i].object->Draw(0, 1);
    }
    if (m_host) m_host->EndParticleBatch();
}
