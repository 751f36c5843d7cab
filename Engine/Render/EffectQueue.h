// The depth-sorted queue of transparent particle effects: filled while the scene is traversed,
// drawn farthest first inside one particle batch, emptied every frame. Storage is reserved once,
// so a normal frame allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Vector.h"

// An effect group that draws through the queue.
class ISortedEffect {
public:
    virtual ~ISortedEffect() = default;
    virtual vector3<float> GetPosition() const = 0;
    virtual void Draw(int a, int b) = 0;
};

// What the owning scene manager lends its queue: the eye of the camera it renders with, its
// wireframe flag and the particle batch of the effects layer.
class IEffectQueueHost {
public:
    virtual ~IEffectQueueHost() = default;
    // False when the scene has no camera.
    virtual bool GetViewPosition(vector3<float>& position) const = 0;
    virtual bool GetWireframe() const = 0;
    virtual void BeginParticleBatch(int mode, bool wireframe) = 0;
    virtual void EndParticleBatch() = 0;
};

// Kinds recorded by Add; the drawing does not read them.
enum : std::int32_t {
    SORTED_EFFECT_KIND_3 = 3,
    SORTED_EFFECT_KIND_5 = 5,
    SORTED_EFFECT_KIND_6 = 6,
};

struct T_SortedEffectEntry {
    ISortedEffect* object = nullptr;  // not counted
    std::int32_t kind = 0;
    float distanceSquared = 0.0f;
};

class CSortedEffectQueue {
public:
    static constexpr std::uint32_t kReservedEntries = 1500;
    static constexpr std::uint32_t kCapacity = 30000;

    CSortedEffectQueue();
    ~CSortedEffectQueue();
    CSortedEffectQueue(const CSortedEffectQueue&) = delete;
    CSortedEffectQueue& operator=(const CSortedEffectQueue&) = delete;

    void SetHost(IEffectQueueHost* host) { m_host = host; }

    // Keeps the storage.
    void Clear();
    // Queues the object at its squared distance from the host's eye. Once capacity entries are
    // queued in a frame, each new one overwrites the oldest in turn. False for a null object or a
    // kind other than 3, 5 or 6.
    bool Add(ISortedEffect* object, std::int32_t kind);
    // Sorts farthest first and draws every queued object inside one particle batch (mode 1).
    void Render();

    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetCursor() const { return m_cursor; }
    const T_SortedEffectEntry& GetEntry(std::uint32_t index) const { return m_entries[index]; }
    std::size_t GetReservedEntries() const { return m_entries.capacity(); }

private:
    T_SortedEffectEntry& TakeSlot();

    std::vector<T_SortedEffectEntry> m_entries;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_cursor = 0;
    IEffectQueueHost* m_host = nullptr;
};
