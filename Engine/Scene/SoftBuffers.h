// System-memory vertex and index buffers in which geometry is assembled before it is copied into
// the shared device buffers. Both stay within the 16-bit index range.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/ResourceObject.h"
#include "Engine/Render/VertexFormat.h"

class CSoftVertexBuffer : public CMMObject {
public:
    static constexpr std::uint32_t kMaxVertices = 65535;
    static constexpr std::uint32_t kGrowStep = 10000;
    // Welding compares with this many of the most recent vertices.
    static constexpr std::uint32_t kWeldWindow = 24;
    static constexpr std::uint32_t kFull = 0xFFFFFFFFu;

    explicit CSoftVertexBuffer(const T_VertexFlags& format) : m_format(format) {}

    // Appends the vertex (stride bytes), or with weld the index of an equal recent vertex.
    // kFull, nothing added, when the buffer already holds kMaxVertices.
    std::uint32_t AddVertex(const void* vertex, bool weld);
    // count vertices of the format (capacity = count); false, nothing changed, beyond kMaxVertices.
    bool Assign(const void* vertices, std::uint32_t count, const T_VertexFlags& format);
    void CopyFrom(const CSoftVertexBuffer& other);

    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    const T_VertexFlags& GetFormat() const { return m_format; }
    const std::uint8_t* GetData() const { return m_data.data(); }
    // The vertices in use.
    std::vector<std::uint8_t> TakeData() const {
        return {m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(m_count * Stride())};
    }

private:
    std::uint32_t Stride() const { return static_cast<std::uint32_t>(m_format.GetStride()); }

    std::vector<std::uint8_t> m_data;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
    T_VertexFlags m_format;
};

class CSoftIndexBuffer : public CMMObject {
public:
    static constexpr std::uint32_t kMaxIndices = 65535;
    static constexpr std::uint32_t kGrowStep = 3000;

    // Reserves n indices at the end: their first position and address; -1 and null when the total
    // would pass kMaxIndices.
    std::int32_t Append(std::uint32_t n, std::uint16_t** out);
    // False, nothing changed, beyond kMaxIndices.
    bool Assign(const std::uint16_t* indices, std::uint32_t count);

    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    const std::uint16_t* GetData() const { return m_data.data(); }
    std::vector<std::uint16_t> TakeData() const {
        return {m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(m_count)};
    }

private:
    std::vector<std::uint16_t> m_data;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
};

TRefPtr<CSoftVertexBuffer> MakeSoftVertexBuffer(const T_VertexFlags& format);
TRefPtr<CSoftIndexBuffer> MakeSoftIndexBuffer();
