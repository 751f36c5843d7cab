// Regions of a large shared buffer: the allocator that keeps the free and used ranges of a
// buffer (counted in its elements: vertices or indices), and the counted handle a mesh holds for
// its range.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Render/ResourceObject.h"

// One range of elements; referred to by pointer while it lives.
struct T_Region {
    std::int32_t offset = 0;
    std::int32_t size = 0;
};

// Best-fit allocation over 0 .. capacity - 1; released ranges merge with every free neighbour.
// While one range is locked for writing nothing is allocated and no second lock is given.
class CRegionResource : public CResourceObject {
public:
    explicit CRegionResource(std::int32_t capacity);

    // The free range whose size is the smallest not below count; the first listed on a tie.
    T_Region* FindBestFit(std::int32_t count) const;
    // Gives a used range back and merges the free list; false for a range not in use here.
    bool ReleaseRegion(T_Region* region);
    // Joins touching free ranges until none touch.
    void MergeFreeRegions();

    bool IsUsed(const T_Region* region) const;
    const T_Region* GetLockedRegion() const { return m_locked; }
    std::int32_t GetCapacity() const { return m_capacity; }
    // In list order (tests and reports).
    std::vector<T_Region> GetFreeRegions() const;
    std::vector<T_Region> GetUsedRegions() const;

protected:
    ~CRegionResource() override;

    // Carves a used range of count elements out of the best free range: null while a range is
    // locked, for a count below 1 and when nothing fits.
    T_Region* AllocRecord(std::int32_t count);
    // Marks a used range as the one being written; false when one is locked or it is not used.
    bool BeginLock(T_Region* region);
    void EndLock() { m_locked = nullptr; }
    // Called when the locked range is given back while still locked: the buffer unlocks its memory.
    virtual void AbandonLock() {}

private:
    std::int32_t m_capacity = 0;
    std::vector<std::unique_ptr<T_Region>> m_free;
    std::vector<std::unique_ptr<T_Region>> m_used;
    T_Region* m_locked = nullptr;
};

// The counted handle of one range. It holds a reference to its buffer and gives the range back
// when it dies. Buffer must derive from CRegionResource.
template <class Buffer>
class CResourceRgn : public CMMObject {
public:
    CResourceRgn(T_Region* region, Buffer* buffer) : m_region(region), m_buffer(buffer) {
        if (m_buffer) m_buffer->AddRef();
    }

    const T_Region* GetRegion() const { return m_region; }
    T_Region* GetRegion() { return m_region; }
    std::int32_t GetOffset() const { return m_region ? m_region->offset : 0; }
    std::int32_t GetSize() const { return m_region ? m_region->size : 0; }
    Buffer* GetBuffer() const { return m_buffer; }

protected:
    ~CResourceRgn() override {
        if (m_buffer) {
            m_buffer->ReleaseRegion(m_region);
            m_region = nullptr;
            Buffer* buffer = m_buffer;
            m_buffer = nullptr;
            buffer->Release();
        }
    }

private:
    T_Region* m_region = nullptr;
    Buffer* m_buffer = nullptr;
};
