// Counted engine objects. A CMMObject starts with no reference; holders add one when they store a
// pointer and release it when they drop it; the release that drops the last reference deletes the
// object. Counts are plain integers: main thread only.
#pragma once

#include <cstdint>

class CMMObject {
public:
    CMMObject() = default;
    CMMObject(const CMMObject&) = delete;
    CMMObject& operator=(const CMMObject&) = delete;

    void AddRef() { ++m_refCount; }
    // Returns the count left; the object is gone when it returns 0 or less. Releasing an object
    // nobody holds (a fresh one a factory failed to hand out) deletes it too.
    int Release()
    {
        const int left = --m_refCount;
        if (left <= 0)
            delete this;
        return left;
    }
    int GetRefCount() const { return m_refCount; }

protected:
    virtual ~CMMObject() = default;

private:
    std::int32_t m_refCount = 0;
};

// An engine resource the memory reports count: materials, GPU programs, buffers, textures, meshes,
// declarations. Flag bit 0 marks a private material (never shared by lookup).
class CResourceObject : public CMMObject {
public:
    enum : std::uint32_t { FLAG_PRIVATE = 1u };

    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }

    // Bytes of memory the resource occupies (image with its mip chain for textures, two bytes per
    // index for index buffers; 0 for materials, programs, shader objects and vertex buffers).
    virtual std::uint32_t GetMemorySize() const = 0;

protected:
    std::uint32_t m_flags = 0;
};
