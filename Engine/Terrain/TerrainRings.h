// Dynamic write-only buffers used as rings: every lock takes the next n elements behind the last
// lock with no-overwrite, and the buffer is discarded only when n no longer fit (or on first use),
// so the device never waits for a region a queued draw still reads.
#pragma once

#include <cstdint>

#include "Platform/D3D9/Device.h"

namespace S3D {

class RingIndexBuffer {
public:
    RingIndexBuffer() = default;
    ~RingIndexBuffer() { Release(); }
    RingIndexBuffer(const RingIndexBuffer&) = delete;
    RingIndexBuffer& operator=(const RingIndexBuffer&) = delete;

    // capacity 16-bit indices, dynamic and write-only in the default pool. False (logged) on failure.
    bool Create(IDirect3DDevice9* device, std::uint32_t capacity);
    void Release();
    // n indices or null (n above the capacity, no buffer, the device refused); start receives the
    // first index's position in the buffer.
    std::uint16_t* Lock(std::uint32_t n, std::uint32_t* start);
    void Unlock();
    // The next lock starts over at element 0 with a discard.
    void ForceDiscard() { m_used = false; }

    IDirect3DIndexBuffer9* Get() const { return m_buffer; }
    std::uint32_t Capacity() const { return m_capacity; }
    std::uint32_t Position() const { return m_position; }

private:
    IDirect3DIndexBuffer9* m_buffer = nullptr;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_position = 0;
    bool m_used = false;
    bool m_locked = false;
};

class RingVertexBuffer {
public:
    RingVertexBuffer() = default;
    ~RingVertexBuffer() { Release(); }
    RingVertexBuffer(const RingVertexBuffer&) = delete;
    RingVertexBuffer& operator=(const RingVertexBuffer&) = delete;

    // capacity vertices of stride bytes with the usage and FVF code given, default pool. The
    // buffer carries spare bytes behind the last vertex (tail): a declaration may read past a
    // vertex's own bytes.
    bool Create(IDirect3DDevice9* device, std::uint32_t capacity, std::uint32_t stride, DWORD usage, DWORD fvf,
                std::uint32_t tail = 0);
    void Release();
    void* Lock(std::uint32_t n, std::uint32_t* start);
    void Unlock();
    // The next lock starts over at element 0 with a discard.
    void ForceDiscard() { m_used = false; }

    IDirect3DVertexBuffer9* Get() const { return m_buffer; }
    std::uint32_t Capacity() const { return m_capacity; }
    std::uint32_t Stride() const { return m_stride; }
    std::uint32_t Position() const { return m_position; }

private:
    IDirect3DVertexBuffer9* m_buffer = nullptr;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_stride = 0;
    std::uint32_t m_position = 0;
    bool m_used = false;
    bool m_locked = false;
};

// Lock flags of the rings.
constexpr DWORD kRingDiscardFlags = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;        // 0x2800
constexpr DWORD kRingContinueFlags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;   // 0x1800

}  // namespace S3D
