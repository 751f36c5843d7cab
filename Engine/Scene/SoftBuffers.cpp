/*
 * Gathers vertices and 16-bit indices in growing memory arrays, each capped at 65535 entries. The
 * vertex array holds just the bytes in use, while the index array is sized to its full capacity so
 * that callers can write into the slots Append hands out. Requests past the cap are refused with
 * the contents unchanged.
 */
#include "Engine/Scene/SoftBuffers.h"

#include <algorithm>
#include <cstring>

std::uint32_t CSoftVertexBuffer::AddVertex(const void* vertex, bool weld) {
    const std::uint32_t stride = Stride();
    if (weld) {
        // With 30 vertices this compares 6 to 29. The search precedes the full check, so a full
        // buffer can still return a match.
        const std::uint32_t first = m_count > kWeldWindow ? m_count - kWeldWindow : 0;
        for (std::uint32_t i = first; i < m_count; ++i)
            if (m_format.CompareVertices(m_data.data() + std::size_t{i} * stride, vertex)) return i;
    }
    if (m_count >= kMaxVertices) return kFull;
    // Room for the step is reserved, not filled: most meshes use a small part of it.
    if (m_count == m_capacity) {
        // Capacity goes 10000, 20000 and so on to 60000, then 65535.
        m_capacity = std::min(kMaxVertices, m_capacity + kGrowStep);
        m_data.reserve(std::size_t{m_capacity} * stride);
    }
    const auto* bytes = static_cast<const std::uint8_t*>(vertex);
    m_data.insert(m_data.end(), bytes, bytes + stride);
    return m_count++;
}

bool CSoftVertexBuffer::Assign(const void* vertices, std::uint32_t count, const T_VertexFlags& format) {
    if (count > kMaxVertices) return false;
    // Stored first because Stride() below reads it.
    m_format = format;
    m_count = m_capacity = count;
    m_data.assign(static_cast<const std::uint8_t*>(vertices),
                  static_cast<const std::uint8_t*>(vertices) + std::size_t{count} * Stride());
    return true;
}

void CSoftVertexBuffer::CopyFrom(const CSoftVertexBuffer& other) {
    m_format = other.m_format;
    m_count = other.m_count;
    m_capacity = other.m_capacity;
    m_data = other.m_data;
}

std::int32_t CSoftIndexBuffer::Append(std::uint32_t n, std::uint16_t** out) {
    if (out) *out = nullptr;
    // Compared without adding, so that a huge n cannot wrap.
    if (n > kMaxIndices - m_count) return -1;
    if (m_count + n > m_capacity) {
        while (m_capacity < m_count + n) m_capacity = std::min(kMaxIndices, m_capacity + kGrowStep);
        m_data.resize(m_capacity);
    }
    const std::uint32_t first = m_count;
    m_count += n;
    // Valid until a later Append grows the array or Assign replaces it, since either may move the
    // storage.
    if (out) *out = m_data.data() + first;
    return static_cast<std::int32_t>(first);
}

bool CSoftIndexBuffer::Assign(const std::uint16_t* indices, std::uint32_t count) {
    if (count > kMaxIndices) return false;
    m_data.assign(indices, indices + count);
    m_count = m_capacity = count;
    return true;
}

TRefPtr<CSoftVertexBuffer> MakeSoftVertexBuffer(const T_VertexFlags& format) {
    return TRefPtr<CSoftVertexBuffer>(new CSoftVertexBuffer(format));
}

TRefPtr<CSoftIndexBuffer> MakeSoftIndexBuffer() { return TRefPtr<CSoftIndexBuffer>(new CSoftIndexBuffer()); }
