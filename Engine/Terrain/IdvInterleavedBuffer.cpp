/*
 * Collects vertex attributes in separate float arrays, packs them into one interleaved array and
 * copies that into Direct3D 9 buffers. The position array sets the vertex count, while the normal
 * and each texture layer keep their own fill mark, so an attribute may lag behind and is padded
 * with zeros. A buffer made with a fixed layout bypasses those arrays: SetVertices stores vertices
 * that are already packed and Interleave hands them back. FinishVertices and FinishIndices need
 * the CPU data in place first, and they keep a device buffer for as long as the data fits in it.
 */
#include "Engine/Terrain/IdvInterleavedBuffer.h"

#include <algorithm>
#include <cstring>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/Device.h"
#include "Services/Log.h"

// The layout has to be known from the start, because SetVertices uses GetStride to work out how
// many floats to copy. Sizes 4, no normal and layers 4, 4, 3 give 15 floats, so 60 bytes per
// vertex.
CIdvInterleavedBuffer::CIdvInterleavedBuffer(int positionSize, bool normal, const std::array<int, kLayers>& layerSizes)
    : m_positionSize(positionSize), m_hasNormal(normal), m_fixed(true) {
    for (int i = 0; i < kLayers; ++i) m_layerSize[i] = layerSizes[static_cast<std::size_t>(i)];
}

CIdvInterleavedBuffer::~CIdvInterleavedBuffer() { ReleaseDevice(); }

void CIdvInterleavedBuffer::Reserve(int vertices) {
    if (vertices <= 0) return;
    // Four floats per vertex, because positions are stored four wide even when only three are sent
    // to the device.
    m_positions.reserve(static_cast<std::size_t>(vertices) * 4);
}

void CIdvInterleavedBuffer::Grow(std::vector<float>& v, int perVertex) {
    const std::size_t need = static_cast<std::size_t>(m_vertexCount) * static_cast<std::size_t>(perVertex);
    if (v.size() < need) v.resize(need, 0.0f);
}

void CIdvInterleavedBuffer::AddPosition(float x, float y, float z) {
    // The fourth float is a filler that keeps the array four wide; Interleave leaves it out while
    // the position size is 3.
    m_positions.insert(m_positions.end(), {x, y, z, 0.0f});
    ++m_vertexCount;
    m_dirty = true;
}

void CIdvInterleavedBuffer::AddPosition(float x, float y, float z, float w) {
    m_positions.insert(m_positions.end(), {x, y, z, w});
    // A single four-float position widens the layout of the whole buffer; vertices added earlier
    // with three floats then carry w = 0.
    m_positionSize = 4;
    ++m_vertexCount;
    m_dirty = true;
}

void CIdvInterleavedBuffer::AddNormal(float x, float y, float z) {
    m_hasNormal = true;
    // Vertices given without a normal keep zeros: this one lands on the newest vertex.
    m_normalFill = std::max(m_normalFill, m_vertexCount - 1);
    // The fill mark is the index of the slot to write. With 5 vertices and 2 normals so far it
    // jumps to 4, and the resize leaves normals 2 and 3 at zero. A second call without a new
    // position would write slot 5, ahead of the positions.
    m_normals.resize(static_cast<std::size_t>(m_normalFill + 1) * 3, 0.0f);
    float* n = &m_normals[static_cast<std::size_t>(m_normalFill) * 3];
    n[0] = x;
    n[1] = y;
    n[2] = z;
    ++m_normalFill;
    m_dirty = true;
}

void CIdvInterleavedBuffer::AddTexCoords(int layer, const float* values, int count) {
    if (layer < 0 || layer >= kLayers || count < 1 || count > 4) return;
    // The layer takes the widest size given, for all vertices. If one vertex gives 2 floats and
    // another 4, the first is sent with two trailing zeros, which the four-wide storage already
    // holds.
    m_layerSize[layer] = std::max(m_layerSize[layer], count);
    m_layerFill[layer] = std::max(m_layerFill[layer], m_vertexCount - 1);
    std::vector<float>& v = m_layers[layer];
    v.resize(static_cast<std::size_t>(m_layerFill[layer] + 1) * 4, 0.0f);
    std::memcpy(&v[static_cast<std::size_t>(m_layerFill[layer]) * 4], values, sizeof(float) * static_cast<std::size_t>(count));
    ++m_layerFill[layer];
    m_dirty = true;
}

void CIdvInterleavedBuffer::AddZeroTexCoords(int layer, int vertexCount, int count) {
    if (layer < 0 || layer >= kLayers || count < 1 || count > 4 || vertexCount <= 0) return;
    m_layerSize[layer] = std::max(m_layerSize[layer], count);
    // The last vertexCount vertices (or the next ones, when they are not there yet).
    const int target = std::max(m_layerFill[layer], m_vertexCount - vertexCount) + vertexCount;
    // With 10 vertices, a fill mark of 4 and vertexCount 3, the target is max(4, 7) + 3 = 10, so
    // the gap from 4 to 6 is zeroed as well. With the mark already at 10 the target is 13. The
    // target is not below the mark, so the resize cannot cut off stored values.
    m_layers[layer].resize(static_cast<std::size_t>(target) * 4, 0.0f);
    m_layerFill[layer] = target;
    m_dirty = true;
}

// Sums the floats that precede the layer, then turns them into bytes. With position 3, a normal
// and layer 0 of size 4, layer 1 starts at (3 + 3 + 4) * 4 = 40.
int CIdvInterleavedBuffer::GetLayerOffset(int layer) const {
    if (layer < 0 || layer >= kLayers || m_layerSize[layer] == 0) return -1;
    int offset = m_positionSize + (m_hasNormal ? 3 : 0);
    for (int i = 0; i < layer; ++i) offset += m_layerSize[i];
    return offset * 4;
}

// The result grows when a later vertex brings a normal, a w or a wider layer, so read it once
// building is done.
int CIdvInterleavedBuffer::GetStride() const {
    int floats = m_positionSize + (m_hasNormal ? 3 : 0);
    for (int s : m_layerSize) floats += s;
    return floats * 4;
}

void CIdvInterleavedBuffer::SetVertices(const float* interleaved, int count) {
    // The source must hold GetStride() / 4 floats for each vertex. A negative count is taken as 0
    // and empties the buffer.
    const std::size_t floats = static_cast<std::size_t>(GetStride() / 4) * static_cast<std::size_t>(std::max(count, 0));
    m_fixedVertices.assign(interleaved, interleaved + floats);
    m_vertexCount = std::max(count, 0);
    m_dirty = true;
}

std::vector<float> CIdvInterleavedBuffer::Interleave() const {
    if (m_fixed) return m_fixedVertices;
    const int stride = GetStride() / 4;
    std::vector<float> out(static_cast<std::size_t>(stride) * static_cast<std::size_t>(m_vertexCount), 0.0f);
    // Reading past an array's end yields 0, which is what lets normals and layers be shorter than
    // the vertex count.
    auto read = [](const std::vector<float>& v, std::size_t at) { return at < v.size() ? v[at] : 0.0f; };
    for (int i = 0; i < m_vertexCount; ++i) {
        float* o = &out[static_cast<std::size_t>(i) * static_cast<std::size_t>(stride)];
        const std::size_t vi = static_cast<std::size_t>(i);
        // The source step is four floats per vertex whatever the packed size; only the first
        // m_positionSize of them are written.
        for (int k = 0; k < m_positionSize; ++k) *o++ = read(m_positions, vi * 4 + static_cast<std::size_t>(k));
        if (m_hasNormal)
            for (int k = 0; k < 3; ++k) *o++ = read(m_normals, vi * 3 + static_cast<std::size_t>(k));
        for (int l = 0; l < kLayers; ++l)
            for (int k = 0; k < m_layerSize[l]; ++k) *o++ = read(m_layers[l], vi * 4 + static_cast<std::size_t>(k));
    }
    return out;
}

bool CIdvInterleavedBuffer::FinishVertices(IDirect3DDevice9* device) {
    if (!device || m_vertexCount == 0) return false;
    const std::vector<float> data = Interleave();
    const std::uint32_t bytes = static_cast<std::uint32_t>(data.size() * sizeof(float));
    // A device buffer that is large enough is reused, so it may be larger than the current data;
    // draw by the vertex count, not by the buffer's size.
    if (!m_vertexBuffer || bytes > m_vertexBytes) {
        if (m_vertexBuffer) m_vertexBuffer->Release();
        m_vertexBuffer = nullptr;
        // Buffers in the default pool do not survive a device reset and must be released before
        // it, which ReleaseDevice does.
        if (FAILED(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &m_vertexBuffer, nullptr)) ||
            !m_vertexBuffer) {
            m_vertexBuffer = nullptr;
            ZR_LOG(LOG_LEVEL_ERROR, "CIdvInterleavedBuffer::FinishVertices", "No se pudo crear un buffer de %u bytes",
                   bytes);
            return false;
        }
        m_vertexBytes = bytes;
    }
    void* out = nullptr;
    // Leaving here keeps the dirty mark set, so a caller that tests IsDirty will try the upload
    // again.
    if (FAILED(m_vertexBuffer->Lock(0, bytes, &out, 0)) || !out) return false;
    std::memcpy(out, data.data(), bytes);
    m_vertexBuffer->Unlock();
    m_dirty = false;
    return true;
}

// Same reuse scheme as the vertices, at four bytes per index. The dirty mark follows the vertices
// only and is not touched here.
bool CIdvInterleavedBuffer::FinishIndices(IDirect3DDevice9* device) {
    if (!device || m_indices.empty()) return false;
    const std::uint32_t bytes = static_cast<std::uint32_t>(m_indices.size() * sizeof(std::uint32_t));
    if (!m_indexBuffer || bytes > m_indexBytes) {
        if (m_indexBuffer) m_indexBuffer->Release();
        m_indexBuffer = nullptr;
        if (FAILED(device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &m_indexBuffer,
                                             nullptr)) ||
            !m_indexBuffer) {
            m_indexBuffer = nullptr;
            ZR_LOG(LOG_LEVEL_ERROR, "CIdvInterleavedBuffer::FinishIndices", "No se pudo crear un buffer de %u indices",
                   static_cast<unsigned>(m_indices.size()));
            return false;
        }
        m_indexBytes = bytes;
    }
    void* out = nullptr;
    if (FAILED(m_indexBuffer->Lock(0, bytes, &out, 0)) || !out) return false;
    std::memcpy(out, m_indices.data(), bytes);
    m_indexBuffer->Unlock();
    return true;
}

// Drops only the device copies; the CPU arrays stay, so the finish steps can rebuild both buffers.
// Zeroed sizes and the dirty mark make the next upload start afresh. Calling it twice does no
// harm, since the pointers are cleared.
void CIdvInterleavedBuffer::ReleaseDevice() {
    if (m_vertexBuffer) m_vertexBuffer->Release();
    if (m_indexBuffer) m_indexBuffer->Release();
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
    m_vertexBytes = m_indexBytes = 0;
    m_dirty = true;
}
