// 16-bit index lists live in shared index buffers of 30000 indices each; a user holds a counted
// region of one of them.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/BufferRegion.h"
#include "Engine/Render/ModelVertices.h"
#include "Platform/D3D9/Device.h"

class CIndexBuffer;

// The region's offset is the start index and its size the index count of the draw.
class CIndexRgn : public CResourceRgn<CIndexBuffer> {
public:
    using CResourceRgn<CIndexBuffer>::CResourceRgn;
    int GetStartIndex() const { return GetOffset(); }
    int GetIndexCount() const { return GetSize(); }
};

class CIndexBuffer final : public CRegionResource {
public:
    static constexpr int kPoolCapacity = 30000;

    // usage bit 0 asks for a buffer that may be read back (no write-only usage).
    CIndexBuffer(int capacity, DWORD usage);

    TRefPtr<CIndexRgn> AllocRegion(int count);
    // One region at a time: null when one is locked or the region is not in use here.
    std::uint16_t* LockRegion(T_Region* region);
    void UnlockRegion();

    // Two bytes per index.
    std::uint32_t GetMemorySize() const override { return static_cast<std::uint32_t>(m_capacity) * 2u; }
    IDirect3DIndexBuffer9* GetBuffer() const { return m_buffer; }
    DWORD GetUsage() const { return m_usage; }

    // Every live index buffer, oldest first.
    static const std::vector<CIndexBuffer*>& GetPool();

protected:
    ~CIndexBuffer() override;
    void AbandonLock() override;

private:
    IDirect3DIndexBuffer9* m_buffer = nullptr;
    int m_capacity = 0;
    DWORD m_usage = 0;
};

// A region of count indices from the first pool buffer with room, else from a new buffer. Null for
// a count outside 1..30000.
TRefPtr<CIndexRgn> AllocIndexRegion(int count, DWORD usage);
// A region holding a copy of the indices; null when it cannot be had or written.
TRefPtr<CIndexRgn> AllocAndFillIndexRegion(const std::uint16_t* indices, int count);
// A model file's index block (u32 count, then the indices). soft, when given, receives a copy.
// Null when the block is bad (logged); the stream then stands after the block, or at its end.
TRefPtr<CIndexRgn> ReadIndexRegion(CGeometryReader& reader, std::vector<std::uint16_t>* soft = nullptr);
TRefPtr<CIndexRgn> ReadIndexRegion(CFastFile& file, std::vector<std::uint16_t>* soft = nullptr);
TRefPtr<CIndexRgn> ReadIndexRegion(CDataFile& file, std::vector<std::uint16_t>* soft = nullptr);
