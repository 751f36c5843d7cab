// Static geometry lives in shared vertex buffers of 30000 vertices per format, one device buffer
// per stream of the format; a mesh holds a counted region (a range of vertices) of one of them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/BufferRegion.h"
#include "Engine/Render/ModelVertices.h"
#include "Engine/Render/VertexFormat.h"
#include "Platform/D3D9/Device.h"

// One device vertex buffer.
class CVertexStream {
public:
    CVertexStream(const T_VertexFlags& flags, int vertexCount, DWORD usage);
    ~CVertexStream();
    CVertexStream(const CVertexStream&) = delete;
    CVertexStream& operator=(const CVertexStream&) = delete;

    // count 0 locks to the end. Null without a device buffer, while locked, for a range outside
    // the buffer, or when the device refuses.
    void* Lock(int first, int count, DWORD lockFlags);
    void Unlock();

    IDirect3DVertexBuffer9* GetBuffer() const { return m_buffer; }
    int GetVertexCount() const { return m_vertexCount; }
    const T_VertexFlags& GetFlags() const { return m_flags; }
    int GetStride() const { return m_stride; }
    DWORD GetUsage() const { return m_usage; }
    bool IsLocked() const { return m_locked; }

private:
    IDirect3DVertexBuffer9* m_buffer = nullptr;
    int m_vertexCount = 0;
    T_VertexFlags m_flags;
    std::uint8_t m_stride = 0;
    DWORD m_usage = 0;
    bool m_locked = false;
};

// Up to four streams of one format.
class CVertexBuffer {
public:
    CVertexBuffer(const T_VertexFormat& format, int vertexCount);
    virtual ~CVertexBuffer();
    CVertexBuffer(const CVertexBuffer&) = delete;
    CVertexBuffer& operator=(const CVertexBuffer&) = delete;
    virtual std::uint32_t GetMemorySize() const { return 0; }

    // count 0 means from first to the capacity; null for a stream index outside 0..3 or a missing stream.
    void* LockStream(int stream, int first, int count, DWORD lockFlags);
    void UnlockStream(int stream);
    // A negative stream index unbinds the device stream. A locked or missing stream is not bound.
    HRESULT SetStreamSource(int stream, UINT deviceStream, UINT byteOffset);

    CVertexStream* GetStream(int index) const;
    const T_VertexFormat& GetFormat() const { return m_format; }
    int GetVertexCount() const { return m_vertexCount; }
    const T_VertexFlags& GetCombinedFlags() const { return m_combined; }
    int GetStride() const { return m_stride; }

protected:
    std::array<std::unique_ptr<CVertexStream>, T_VertexFormat::kStreams> m_streams;
    T_VertexFormat m_format;
    int m_vertexCount = 0;
    T_VertexFlags m_combined;
    std::uint8_t m_stride = 0;
};

class CStaticVertexBuffer;

// A counted range of a static buffer; gives the range back and releases the buffer when it dies.
class CVertexRgn : public CResourceRgn<CStaticVertexBuffer> {
public:
    using CResourceRgn<CStaticVertexBuffer>::CResourceRgn;
    int GetFirstVertex() const { return GetOffset(); }
    int GetVertexCount() const { return GetSize(); }
    // Binds stream index stream of the region's buffer to the same device stream at offset 0;
    // draws then pass the first vertex as base vertex.
    HRESULT SetStreamSource(int stream) const;
};

// The system-memory copy of the vertices a vertex block held, for meshes that keep one.
struct T_SoftVertices {
    T_VertexFlags flags;
    int vertexCount = 0;
    std::vector<std::uint8_t> data;
};

class CStaticVertexBuffer final : public CRegionResource, public CVertexBuffer {
public:
    static constexpr int kCapacity = 30000;

    explicit CStaticVertexBuffer(const T_VertexFormat& format);

    // A region of n vertices from the first live buffer of that format that has one, else from a
    // new buffer. Null for n outside 1..30000.
    static TRefPtr<CVertexRgn> AllocRegion(const T_VertexFormat& format, int n);
    // The allocation inside this buffer only.
    TRefPtr<CVertexRgn> AllocRegionHere(int n);

    // One region at a time, over exactly its range.
    void* LockRegion(int stream, T_Region* region);
    bool UnlockRegion(int stream);

    // Interleaved vertices of that layout copied into a new region, split across its streams.
    // Null when no region can be had or a stream cannot be written.
    static TRefPtr<CVertexRgn> CreateRegionFromVertices(int vertexCount, const void* vertices,
                                                        const T_VertexFlags& flags);
    // A model file's vertex block; version picks the head's layout. Null when the block is bad
    // (logged); the stream then stands after the block, or at its end when the block is short.
    static TRefPtr<CVertexRgn> ReadVertexBlock(CGeometryReader& reader, int version, T_SoftVertices* soft = nullptr);
    static TRefPtr<CVertexRgn> ReadVertexBlock(CFastFile& file, int version, T_SoftVertices* soft = nullptr);
    static TRefPtr<CVertexRgn> ReadVertexBlock(CDataFile& file, int version, T_SoftVertices* soft = nullptr);

    // 0: vertex buffers are not counted in the resource memory reports.
    std::uint32_t GetMemorySize() const override;

    // Every live static buffer, oldest first.
    static const std::vector<CStaticVertexBuffer*>& GetList();

protected:
    ~CStaticVertexBuffer() override;
    void AbandonLock() override;

private:
    // De-interleaves vertices of the whole format into the region's streams.
    bool FillRegion(T_Region* region, const std::uint8_t* vertices, int vertexCount);

    int m_lockedStream = -1;
};
