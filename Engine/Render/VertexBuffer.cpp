/*
 * Moves static vertices into regions of shared device buffers and binds those buffers for drawing.
 * Vertices come from memory or from a model file's block, get a region through AllocRegion and are
 * split by FillRegion, which locks one stream at a time, copies its share and unlocks it. Two
 * levels of locking work together: the static buffer admits one region at a time, and the stream
 * below refuses a second lock while one is open. Constructor and destructor of the static buffer
 * keep the list that AllocRegion searches, so sharing between meshes rests on that list.
 */
#include "Engine/Render/VertexBuffer.h"

#include <algorithm>
#include <cstring>

#include "Comun/DataFile.h"
#include "Comun/FastFile.h"
#include "Engine/Render/Video.h"
#include "Services/Log.h"

namespace {

// Holds plain pointers that keep no buffer alive. The constructor appends and the destructor
// erases, which also gives the oldest-first order that AllocRegion searches in.
std::vector<CStaticVertexBuffer*>& StaticBuffers() {
    static std::vector<CStaticVertexBuffer*> list;
    return list;
}

}  // namespace

// ---- CVertexStream

CVertexStream::CVertexStream(const T_VertexFlags& flags, int vertexCount, DWORD usage)
    : m_vertexCount(vertexCount > 0 ? vertexCount : 0), m_flags(flags),
      m_stride(static_cast<std::uint8_t>(flags.GetStride())), m_usage(usage) {
    // With no vertices or an empty layout the size is 0 and no device buffer is made; m_buffer
    // stays null and Lock then answers null. In the managed pool Direct3D keeps a system-memory
    // copy, so the contents survive a device reset.
    const UINT bytes = static_cast<UINT>(m_vertexCount) * m_stride;
    if (bytes > 0) C_Video::GetInstancePtr()->CreateVertexBuffer(bytes, usage, 0, D3DPOOL_MANAGED, &m_buffer);
}

CVertexStream::~CVertexStream() {
    if (m_buffer) {
        // A buffer that dies while locked is unlocked first, so the device never sees the release
        // of a buffer this class still holds locked.
        if (m_locked) m_buffer->Unlock();
        m_buffer->Release();
    }
}

void* CVertexStream::Lock(int first, int count, DWORD lockFlags) {
    if (!m_buffer || m_locked) return nullptr;
    if (count == 0) count = m_vertexCount - first;
    // Subtracting keeps the test free of the overflow that first + count could give. With 30000
    // vertices, first 29990 and count 20 fail because 29990 > 29980. A count of 0 at first 30000
    // has become 0 vertices and fails too.
    if (first < 0 || count <= 0 || first > m_vertexCount - count) return nullptr;
    void* data = nullptr;
    if (FAILED(m_buffer->Lock(static_cast<UINT>(first) * m_stride, static_cast<UINT>(count) * m_stride, &data,
                              lockFlags)) ||
        !data) {
        C_Log::GetInstancePtr()->LogNormal(1, "Fallo IDirect3DVertexBuffer9::Lock(..)");
        return nullptr;
    }
    m_locked = true;
    return data;
}

void CVertexStream::Unlock() {
    if (!m_locked) return;
    if (m_buffer) m_buffer->Unlock();
    m_locked = false;
}

// ---- CVertexBuffer

CVertexBuffer::CVertexBuffer(const T_VertexFormat& format, int vertexCount)
    : m_format(format), m_vertexCount(vertexCount), m_combined(format.GetCombinedFlags()),
      m_stride(static_cast<std::uint8_t>(format.GetStride())) {
    C_Video* video = C_Video::GetInstancePtr();
    const bool hardware = video->IsMixedVertexProcessing();
    const int blendLimit = static_cast<int>(video->GetAdapter().maxVertexBlendMatrices);
    for (int s = 0; s < T_VertexFormat::kStreams; ++s) {
        const T_VertexFlags* flags = format.GetStream(s);
        if (!flags) continue;
        DWORD usage = D3DUSAGE_WRITEONLY;
        // Blending n weights takes n + 1 matrices, since the last weight is implied as the rest up
        // to 1. With a limit of 4, a stream of 3 weights stays with the hardware and one of 4 goes
        // to software processing. The choice is made per stream, so one buffer can mix both
        // usages.
        if (!hardware || flags->blendWeights + 1 > blendLimit) usage |= D3DUSAGE_SOFTWAREPROCESSING;
        m_streams[s] = std::make_unique<CVertexStream>(*flags, vertexCount, usage);
    }
}

CVertexBuffer::~CVertexBuffer() = default;

CVertexStream* CVertexBuffer::GetStream(int index) const {
    if (index < 0 || index >= T_VertexFormat::kStreams) return nullptr;
    return m_streams[index].get();
}

void* CVertexBuffer::LockStream(int stream, int first, int count, DWORD lockFlags) {
    CVertexStream* s = GetStream(stream);
    if (!s) return nullptr;
    if (count == 0) count = m_vertexCount - first;
    return s->Lock(first, count, lockFlags);
}

void CVertexBuffer::UnlockStream(int stream) {
    if (CVertexStream* s = GetStream(stream)) s->Unlock();
}

HRESULT CVertexBuffer::SetStreamSource(int stream, UINT deviceStream, UINT byteOffset) {
    C_Video* video = C_Video::GetInstancePtr();
    if (stream < 0) return video->SetStreamSource(deviceStream, nullptr, 0, 0);
    CVertexStream* s = GetStream(stream);
    if (!s || s->IsLocked()) return D3DERR_INVALIDCALL;
    return video->SetStreamSource(deviceStream, s->GetBuffer(), s->GetStride(), byteOffset);
}

// ---- CVertexRgn

HRESULT CVertexRgn::SetStreamSource(int stream) const {
    CStaticVertexBuffer* buffer = GetBuffer();
    if (!buffer) return D3DERR_INVALIDCALL;
    return buffer->SetStreamSource(stream, static_cast<UINT>(stream), 0);
}

// ---- CStaticVertexBuffer

CStaticVertexBuffer::CStaticVertexBuffer(const T_VertexFormat& format)
    : CRegionResource(kCapacity), CVertexBuffer(format, kCapacity) {
    StaticBuffers().push_back(this);
}

CStaticVertexBuffer::~CStaticVertexBuffer() {
    auto& list = StaticBuffers();
    // Once off the list, the buffer can no longer be picked by AllocRegion while it is being taken
    // apart.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The streams go first, then the allocator reports what was still in use.
    for (auto& stream : m_streams) stream.reset();
}

const std::vector<CStaticVertexBuffer*>& CStaticVertexBuffer::GetList() { return StaticBuffers(); }

// Vertex buffers are not counted in the resource memory reports.
std::uint32_t CStaticVertexBuffer::GetMemorySize() const { return 0; }

TRefPtr<CVertexRgn> CStaticVertexBuffer::AllocRegionHere(int n) {
    T_Region* record = AllocRecord(n);
    if (!record) return nullptr;
    return TRefPtr<CVertexRgn>(new CVertexRgn(record, this));
}

TRefPtr<CVertexRgn> CStaticVertexBuffer::AllocRegion(const T_VertexFormat& format, int n) {
    if (n < 1 || n > kCapacity) return nullptr;
    // A copy: a region's death may destroy a buffer while we walk.
    const std::vector<CStaticVertexBuffer*> buffers = StaticBuffers();
    for (CStaticVertexBuffer* buffer : buffers) {
        // A count of 0 marks a buffer nobody holds, so no new region may be cut from it. The
        // formats must be equal because a region inherits the stream split and strides of its
        // buffer.
        if (buffer->GetRefCount() == 0 || !(buffer->GetFormat() == format)) continue;
        if (TRefPtr<CVertexRgn> region = buffer->AllocRegionHere(n)) return region;
    }
    // The local pointer holds the new buffer only until this function returns; after that the
    // region's own hold keeps it alive. If no region comes out of it, the buffer goes with the
    // local pointer.
    TRefPtr<CStaticVertexBuffer> fresh(new CStaticVertexBuffer(format));
    return fresh->AllocRegionHere(n);
}

void* CStaticVertexBuffer::LockRegion(int stream, T_Region* region) {
    // The stream is looked up before BeginLock, so a wrong index claims nothing that would have to
    // be given back.
    if (!GetStream(stream) || !BeginLock(region)) return nullptr;
    void* data = LockStream(stream, region->offset, region->size, 0);
    if (!data) {
        // BeginLock has already claimed the buffer; without this call a refused device lock would
        // block later region locks.
        EndLock();
        return nullptr;
    }
    m_lockedStream = stream;
    return data;
}

bool CStaticVertexBuffer::UnlockRegion(int /*stream*/) {
    if (!GetLockedRegion()) return false;
    // The stream that was locked, whatever the caller names: a wrong index must not leave it locked.
    UnlockStream(m_lockedStream);
    m_lockedStream = -1;
    EndLock();
    return true;
}

// Undoes the stream side of a lock only and leaves the region bookkeeping alone. With no lock open
// the index is -1, GetStream finds nothing and the call has no effect.
void CStaticVertexBuffer::AbandonLock() {
    UnlockStream(m_lockedStream);
    m_lockedStream = -1;
}

// Expects at least vertexCount * stride bytes in vertices and a region of at least vertexCount
// vertices; both callers allocate the region with that same count. On false, earlier streams may
// already be written, and the callers drop the region.
bool CStaticVertexBuffer::FillRegion(T_Region* region, const std::uint8_t* vertices, int vertexCount) {
    const int stride = GetStride();
    int streamStart = 0;
    for (int s = 0; s < T_VertexFormat::kStreams; ++s) {
        const CVertexStream* stream = GetStream(s);
        if (!stream) continue;
        const int streamStride = stream->GetStride();
        // Each stream's share of the vertices goes straight into its locked region.
        auto* target = static_cast<std::uint8_t*>(LockRegion(s, region));
        if (!target) return false;
        // With streams of 24 and 8 bytes the full stride is 32: vertex 2 of the second stream is
        // read at 2 * 32 + 24 = 88 and written at 2 * 8 = 16. The interleaved source must
        // therefore hold the streams' parts in stream order.
        for (int v = 0; v < vertexCount; ++v)
            std::memcpy(target + static_cast<size_t>(v) * streamStride,
                        vertices + static_cast<size_t>(v) * stride + streamStart, streamStride);
        UnlockRegion(s);
        streamStart += streamStride;
    }
    return true;
}

TRefPtr<CVertexRgn> CStaticVertexBuffer::CreateRegionFromVertices(int vertexCount, const void* vertices,
                                                                  const T_VertexFlags& flags) {
    if (!vertices || flags.GetStride() == 0) return nullptr;
    // Layouts beyond the model formats would not fit the buffers' byte-wide strides.
    if (flags.blendWeights > kMaxBlendWeights || flags.texCoords > kMaxTexCoordSets || flags.GetStride() > 255) {
        ZR_LOG(LOG_LEVEL_ERROR, "CStaticVertexBuffer::CreateRegionFromVertices",
               "Formato de vertices no soportado: %u pesos, %u coordenadas", unsigned(flags.blendWeights),
               unsigned(flags.texCoords));
        return nullptr;
    }
    const T_VertexFormat format(flags);
    TRefPtr<CVertexRgn> region = AllocRegion(format, vertexCount);
    if (!region) return nullptr;
    if (!region->GetBuffer()->FillRegion(region->GetRegion(), static_cast<const std::uint8_t*>(vertices), vertexCount))
        return nullptr;
    return region;
}

TRefPtr<CVertexRgn> CStaticVertexBuffer::ReadVertexBlock(CGeometryReader& reader, int version, T_SoftVertices* soft) {
    T_VertexBlockHeader header;
    if (!ReadVertexBlockHeader(reader, version, header)) return nullptr;
    const int stride = header.flags.GetStride();
    const std::int64_t bytes = static_cast<std::int64_t>(header.vertexCount) * stride;
    if (stride == 0 && header.vertexCount > 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "CStaticVertexBuffer::ReadVertexBlock", "Vertices sin atributos en %s",
               reader.GetName());
        return nullptr;
    }
    // An empty block has no vertex bytes to step over, so the reader already stands behind it.
    if (header.vertexCount == 0) return nullptr;
    const T_VertexFormat format(header.flags);
    // The clamp keeps the unsigned file count meaningful as an int: 70000 becomes 30001, which
    // AllocRegion turns down, and the block is then skipped by its true size in bytes.
    TRefPtr<CVertexRgn> region = AllocRegion(format, static_cast<int>(std::min<std::uint32_t>(header.vertexCount, kCapacity + 1)));
    if (!region) {
        // Step over the vertices so that what follows is read from its own place.
        ZR_LOG(LOG_LEVEL_ERROR, "CStaticVertexBuffer::ReadVertexBlock", "Sin region para %u vertices en %s",
               header.vertexCount, reader.GetName());
        reader.Skip(bytes);
        return nullptr;
    }
    // The block is read whole into memory before any device lock, so a truncated file never leaves
    // a region partly written. The same bytes can then serve as the soft copy.
    std::vector<std::uint8_t> data(static_cast<size_t>(bytes));
    if (!reader.Read(data.data(), bytes)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CStaticVertexBuffer::ReadVertexBlock", "Bloque de vertices truncado en %s",
               reader.GetName());
        return nullptr;
    }
    if (!region->GetBuffer()->FillRegion(region->GetRegion(), data.data(), static_cast<int>(header.vertexCount)))
        return nullptr;
    // The soft copy is filled only once the region is complete; on the earlier returns the
    // caller's struct is untouched. The move comes last because FillRegion still reads from data.
    if (soft) {
        soft->flags = header.flags;
        soft->vertexCount = static_cast<int>(header.vertexCount);
        soft->data = std::move(data);
    }
    return region;
}

TRefPtr<CVertexRgn> CStaticVertexBuffer::ReadVertexBlock(CFastFile& file, int version, T_SoftVertices* soft) {
    CFastFileReader reader(file);
    return ReadVertexBlock(reader, version, soft);
}

TRefPtr<CVertexRgn> CStaticVertexBuffer::ReadVertexBlock(CDataFile& file, int version, T_SoftVertices* soft) {
    CDataFileReader reader(file);
    return ReadVertexBlock(reader, version, soft);
}
