/*
 * Creates the Direct3D buffers behind the index and vertex rings and hands out write pointers into
 * them. Both classes follow one cycle: Create, then Lock and Unlock in pairs with the draw after
 * the Unlock, and Release at the end. NextRegion picks the place and flags of a lock, and a
 * successful Lock moves the position on by n.
 */
#include "Engine/Terrain/TerrainRings.h"

#include "Platform/D3D9/Device.h"
#include "Services/Log.h"

namespace S3D {
namespace {

// Where the next n elements go, and with which flags: from 0 with discard on first use or when
// they no longer fit behind the position, else behind it with no-overwrite.
DWORD NextRegion(std::uint32_t n, std::uint32_t capacity, bool& used, std::uint32_t& position) {
    // With capacity 100 and position 80, n = 20 ends exactly at 100 and is appended, while n = 30
    // would reach 110 and restarts at 0. Both Lock methods refuse n above the capacity first, so a
    // restart has room.
    if (!used || position + n > capacity) {
        used = true;
        position = 0;
        return kRingDiscardFlags;
    }
    return kRingContinueFlags;
}

}  // namespace

bool RingIndexBuffer::Create(IDirect3DDevice9* device, std::uint32_t capacity) {
    // The old buffer goes first, so a failed Create leaves an empty ring whose Lock returns null.
    Release();
    if (!device || capacity == 0) return false;
    if (FAILED(device->CreateIndexBuffer(capacity * 2, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                         D3DPOOL_DEFAULT, &m_buffer, nullptr)) ||
        !m_buffer) {
        m_buffer = nullptr;
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::RingIndexBuffer::Create", "Cannot create a ring of %u indices", capacity);
        return false;
    }
    m_capacity = capacity;
    return true;
}

void RingIndexBuffer::Release() {
    if (m_buffer) {
        if (m_locked) m_buffer->Unlock();
        m_buffer->Release();
    }
    m_buffer = nullptr;
    m_capacity = m_position = 0;
    m_used = m_locked = false;
}

std::uint16_t* RingIndexBuffer::Lock(std::uint32_t n, std::uint32_t* start) {
    // One lock at a time: a second Lock before Unlock gets null and leaves the position alone.
    if (!m_buffer || n == 0 || n > m_capacity || m_locked) return nullptr;
    const DWORD flags = NextRegion(n, m_capacity, m_used, m_position);
    void* data = nullptr;
    // Positions count indices, Direct3D wants bytes: position 80 and n = 20 lock 40 bytes from
    // byte 160.
    if (FAILED(m_buffer->Lock(m_position * 2, n * 2, &data, flags)) || !data) {
        // The next lock starts over with a discard.
        m_used = false;
        return nullptr;
    }
    m_locked = true;
    if (start) *start = m_position;
    m_position += n;
    return static_cast<std::uint16_t*>(data);
}

void RingIndexBuffer::Unlock() {
    if (m_buffer && m_locked) m_buffer->Unlock();
    m_locked = false;
}

bool RingVertexBuffer::Create(IDirect3DDevice9* device, std::uint32_t capacity, std::uint32_t stride, DWORD usage,
                              DWORD fvf, std::uint32_t tail) {
    Release();
    if (!device || capacity == 0 || stride == 0) return false;
    // The tail is not counted in m_capacity, so Lock never hands it out: 100 vertices of 28 bytes
    // with a tail of 8 allocate 2808 bytes.
    if (FAILED(device->CreateVertexBuffer(capacity * stride + tail, usage, fvf, D3DPOOL_DEFAULT, &m_buffer, nullptr)) ||
        !m_buffer) {
        m_buffer = nullptr;
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::RingVertexBuffer::Create", "Cannot create a ring of %u vertices", capacity);
        return false;
    }
    m_capacity = capacity;
    m_stride = stride;
    return true;
}

void RingVertexBuffer::Release() {
    if (m_buffer) {
        if (m_locked) m_buffer->Unlock();
        m_buffer->Release();
    }
    m_buffer = nullptr;
    m_capacity = m_stride = m_position = 0;
    m_used = m_locked = false;
}

void* RingVertexBuffer::Lock(std::uint32_t n, std::uint32_t* start) {
    if (!m_buffer || n == 0 || n > m_capacity || m_locked) return nullptr;
    const DWORD flags = NextRegion(n, m_capacity, m_used, m_position);
    void* data = nullptr;
    if (FAILED(m_buffer->Lock(m_position * m_stride, n * m_stride, &data, flags)) || !data) {
        m_used = false;
        return nullptr;
    }
    m_locked = true;
    if (start) *start = m_position;
    m_position += n;
    return data;
}

void RingVertexBuffer::Unlock() {
    if (m_buffer && m_locked) m_buffer->Unlock();
    m_locked = false;
}

}  // namespace S3D
