// Counted engine objects. A CMMObject starts with no reference; holders add one when they store a
// pointer and release it when they drop it; the release that drops the last reference deletes the
// object. Counts are plain integers: main thread only.
#pragma once

#include <cstddef>

class CMMObject {
public:
    CMMObject() = default;
    CMMObject(const CMMObject&) = delete;
    CMMObject& operator=(const CMMObject&) = delete;

    void AddRef() { ++m_refCount; }
    // Returns the count left; the object is gone when it returns 0.
    int Release()
    {
        const int left = --m_refCount;
        if (left == 0)
            delete this;
        return left;
    }
    int GetRefCount() const { return m_refCount; }

protected:
    virtual ~CMMObject() = default;

private:
    int m_refCount = 0;
};

// An engine resource the memory reports count: materials, GPU programs, buffers, textures, meshes,
// declarations. Flag bit 0 marks a private material (never shared by lookup).
class CResourceObject : public CMMObject {
public:
    enum : unsigned { FLAG_PRIVATE = 1u };

    unsigned GetFlags() const { return m_flags; }
    void SetFlags(unsigned flags) { m_flags = flags; }

    // Bytes of memory the resource occupies.
    virtual size_t GetMemorySize() const = 0;

protected:
    unsigned m_flags = 0;
};
