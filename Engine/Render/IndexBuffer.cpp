/*
 * Hands out regions of shared 16-bit index buffers and copies index lists into them. Each
 * constructed buffer enters a file-wide list, which AllocIndexRegion searches before it builds
 * another, and leaves it on destruction. Writing goes through LockRegion, a copy and UnlockRegion,
 * in that order, with one region locked per buffer at a time. The file overloads of
 * ReadIndexRegion wrap their file in a reader and share one parsing path.
 */
#include "Engine/Render/IndexBuffer.h"

#include <algorithm>
#include <cstring>

#include "Engine/Render/Video.h"
#include "Services/Log.h"

namespace {

// Built on the first call, so it exists even for a buffer constructed during static
// initialisation. The entries are plain pointers and hold no reference.
std::vector<CIndexBuffer*>& IndexPool() {
    static std::vector<CIndexBuffer*> pool;
    return pool;
}

}  // namespace

CIndexBuffer::CIndexBuffer(int capacity, DWORD usage) : CRegionResource(capacity), m_capacity(capacity > 0 ? capacity : 0) {
    // A capacity of zero or less creates no Direct3D buffer, yet the object still joins the pool;
    // LockRegion refuses a null m_buffer.
    if (m_capacity > 0) {
        C_Video* video = C_Video::GetInstancePtr();
        DWORD sent = usage;
        if (!video->IsMixedVertexProcessing()) sent |= D3DUSAGE_SOFTWAREPROCESSING;
        if (!(usage & 1)) sent |= D3DUSAGE_WRITEONLY;
        video->CreateIndexBuffer(static_cast<UINT>(m_capacity) * 2, sent, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_buffer);
        m_usage = sent;
    }
    IndexPool().push_back(this);
}

CIndexBuffer::~CIndexBuffer() {
    auto& pool = IndexPool();
    pool.erase(std::remove(pool.begin(), pool.end(), this), pool.end());
    if (m_buffer) {
        if (GetLockedRegion()) m_buffer->Unlock();
        m_buffer->Release();
    }
}

const std::vector<CIndexBuffer*>& CIndexBuffer::GetPool() { return IndexPool(); }

TRefPtr<CIndexRgn> CIndexBuffer::AllocRegion(int count) {
    T_Region* record = AllocRecord(count);
    if (!record) return nullptr;
    return TRefPtr<CIndexRgn>(new CIndexRgn(record, this));
}

std::uint16_t* CIndexBuffer::LockRegion(T_Region* region) {
    if (!BeginLock(region)) return nullptr;
    void* data = nullptr;
    // Regions count indices while Direct3D counts bytes: a region of 36 indices at offset 300
    // locks 72 bytes from byte 600.
    if (!m_buffer ||
        FAILED(m_buffer->Lock(static_cast<UINT>(region->offset) * 2, static_cast<UINT>(region->size) * 2, &data, 0)) ||
        !data) {
        C_Log::GetInstancePtr()->LogNormal(1, "Fallo IDirect3DIndexBuffer9::Lock(..)");
        // Ends what BeginLock opened; otherwise the buffer would still count as locked and refuse
        // later regions.
        EndLock();
        return nullptr;
    }
    return static_cast<std::uint16_t*>(data);
}

void CIndexBuffer::UnlockRegion() {
    if (!GetLockedRegion()) return;
    if (m_buffer) m_buffer->Unlock();
    EndLock();
}

void CIndexBuffer::AbandonLock() {
    if (m_buffer) m_buffer->Unlock();
}

TRefPtr<CIndexRgn> AllocIndexRegion(int count, DWORD usage) {
    if (count < 1 || count > CIndexBuffer::kPoolCapacity) return nullptr;
    // Walks a copy, because constructing or destroying a buffer edits the pool and would
    // invalidate the iteration.
    const std::vector<CIndexBuffer*> buffers = IndexPool();
    for (CIndexBuffer* buffer : buffers) {
        if (buffer->GetRefCount() == 0) continue;
        if (TRefPtr<CIndexRgn> region = buffer->AllocRegion(count)) return region;
    }
    TRefPtr<CIndexBuffer> fresh(new CIndexBuffer(CIndexBuffer::kPoolCapacity, usage));
    return fresh->AllocRegion(count);
}

TRefPtr<CIndexRgn> AllocAndFillIndexRegion(const std::uint16_t* indices, int count) {
    if (!indices) return nullptr;
    TRefPtr<CIndexRgn> region = AllocIndexRegion(count, 0);
    if (!region) return nullptr;
    CIndexBuffer* buffer = region->GetBuffer();
    std::uint16_t* target = buffer->LockRegion(region->GetRegion());
    if (!target) return nullptr;
    std::memcpy(target, indices, static_cast<size_t>(count) * 2);
    buffer->UnlockRegion();
    return region;
}

TRefPtr<CIndexRgn> ReadIndexRegion(CGeometryReader& reader, std::vector<std::uint16_t>* soft) {
    std::uint32_t count = 0;
    if (!reader.Read(&count, 4)) {
        ZR_LOG(LOG_LEVEL_ERROR, "ReadIndexRegion", "Bloque de indices truncado en %s", reader.GetName());
        return nullptr;
    }
    const std::int64_t bytes = static_cast<std::int64_t>(count) * 2;
    if (count == 0) return nullptr;
    // An oversized count is cut to 30001, which is still out of range, so 70000 is refused.
    // Getting the region first also bounds the vector below to 30000 entries, whatever the file
    // claims.
    TRefPtr<CIndexRgn> region =
        AllocIndexRegion(static_cast<int>(std::min<std::uint32_t>(count, CIndexBuffer::kPoolCapacity + 1)), 0);
    if (!region) {
        // Step over the indices so that what follows is read from its own place.
        ZR_LOG(LOG_LEVEL_ERROR, "ReadIndexRegion", "Sin region para %u indices en %s", count, reader.GetName());
        reader.Skip(bytes);
        return nullptr;
    }
    std::vector<std::uint16_t> indices(count);
    if (!reader.Read(indices.data(), bytes)) {
        ZR_LOG(LOG_LEVEL_ERROR, "ReadIndexRegion", "Bloque de indices truncado en %s", reader.GetName());
        return nullptr;
    }
    CIndexBuffer* buffer = region->GetBuffer();
    std::uint16_t* target = buffer->LockRegion(region->GetRegion());
    if (!target) return nullptr;
    std::memcpy(target, indices.data(), static_cast<size_t>(bytes));
    buffer->UnlockRegion();
    // Comes after the copy because the move empties indices; on a failure soft keeps its old
    // content.
    if (soft) *soft = std::move(indices);
    return region;
}

TRefPtr<CIndexRgn> ReadIndexRegion(CFastFile& file, std::vector<std::uint16_t>* soft) {
    CFastFileReader reader(file);
    return ReadIndexRegion(reader, soft);
}

TRefPtr<CIndexRgn> ReadIndexRegion(CDataFile& file, std::vector<std::uint16_t>* soft) {
    CDataFileReader reader(file);
    return ReadIndexRegion(reader, soft);
}
