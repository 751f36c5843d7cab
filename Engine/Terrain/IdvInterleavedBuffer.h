// The tree kit's geometry buffer: vertices are built attribute by attribute on the CPU (position
// of 3 or 4 floats, normal, up to 8 texture-coordinate layers of 1 to 4 floats, a layer's size
// being the largest ever given), plus one index list; the finish steps interleave them into a
// write-only device vertex buffer (position, normal, then the used layers in order) and a 32-bit
// index buffer. The billboard buffers of the cull engine are filled whole with SetVertices in a
// fixed layout.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class IDirect3DDevice9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

class CIdvInterleavedBuffer {
public:
    static constexpr int kLayers = 8;

    CIdvInterleavedBuffer() = default;
    // A buffer with a fixed layout: position floats (3 or 4), whether a normal is there and the
    // size of each texture layer (0 for an unused layer).
    CIdvInterleavedBuffer(int positionSize, bool normal, const std::array<int, kLayers>& layerSizes);
    ~CIdvInterleavedBuffer();
    CIdvInterleavedBuffer(const CIdvInterleavedBuffer&) = delete;
    CIdvInterleavedBuffer& operator=(const CIdvInterleavedBuffer&) = delete;

    // Room for this many vertices (a hint).
    void Reserve(int vertices);

    // ---- Building vertex by vertex: the position first, then the other parts of that vertex. The
    // vertex count is the number of positions given; a part a vertex did not get reads 0.
    void AddPosition(float x, float y, float z);
    void AddPosition(float x, float y, float z, float w);
    void AddNormal(float x, float y, float z);
    // count floats (1..4) of the layer for the newest vertex (or the next one lacking the layer).
    void AddTexCoords(int layer, const float* values, int count);
    void AddTexCoords(int layer, float a, float b, float c, float d) {
        const float v[4] = {a, b, c, d};
        AddTexCoords(layer, v, 4);
    }
    void AddTexCoords(int layer, float a, float b, float c) {
        const float v[3] = {a, b, c};
        AddTexCoords(layer, v, 3);
    }
    // vertexCount vertices of count zeros each, from the layer's current end.
    void AddZeroTexCoords(int layer, int vertexCount, int count);
    void AddIndex(std::uint32_t index) { m_indices.push_back(index); }

    int GetVertexCount() const { return m_vertexCount; }
    int GetIndexCount() const { return static_cast<int>(m_indices.size()); }
    const std::vector<std::uint32_t>& GetIndices() const { return m_indices; }
    int GetPositionSize() const { return m_positionSize; }
    bool HasNormals() const { return m_hasNormal; }
    int GetLayerSize(int layer) const { return layer >= 0 && layer < kLayers ? m_layerSize[layer] : 0; }
    // One vertex's attribute (missing values read 0).
    const float* GetPosition(int vertex) const { return &m_positions[static_cast<std::size_t>(vertex) * 4]; }
    const float* GetNormal(int vertex) const { return &m_normals[static_cast<std::size_t>(vertex) * 3]; }
    const float* GetTexCoords(int layer, int vertex) const {
        return &m_layers[layer][static_cast<std::size_t>(vertex) * 4];
    }

    // ---- Whole vertices in the interleaved layout (the fixed-layout buffers).
    // Replaces every vertex by count interleaved vertices (GetStride() bytes each).
    void SetVertices(const float* interleaved, int count);

    // Bytes per interleaved vertex and each part's offset (-1 when absent).
    int GetStride() const;
    int GetNormalOffset() const { return m_hasNormal ? m_positionSize * 4 : -1; }
    int GetLayerOffset(int layer) const;
    // The vertices interleaved.
    std::vector<float> Interleave() const;

    // ---- Device side. The finish steps (re)create the device buffers from what is built; false
    // without a device, without data or when the device refuses. Billboard buffers are uploaded
    // again when SetVertices changed them.
    bool FinishVertices(IDirect3DDevice9* device);
    bool FinishIndices(IDirect3DDevice9* device);
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_vertexBuffer; }
    IDirect3DIndexBuffer9* GetIndexBuffer() const { return m_indexBuffer; }
    // Whether the vertices changed since the last FinishVertices.
    bool IsDirty() const { return m_dirty; }
    void ReleaseDevice();

private:
    void Grow(std::vector<float>& v, int perVertex);

    int m_positionSize = 3;
    bool m_hasNormal = false;
    int m_layerSize[kLayers] = {};
    bool m_fixed = false;
    int m_vertexCount = 0;
    // Per attribute, 4 (normals 3) floats per vertex whatever the size given.
    std::vector<float> m_positions;
    std::vector<float> m_normals;
    std::vector<float> m_layers[kLayers];
    int m_layerFill[kLayers] = {};
    int m_normalFill = 0;
    std::vector<std::uint32_t> m_indices;
    std::vector<float> m_fixedVertices;
    bool m_dirty = true;
    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_indexBuffer = nullptr;
    std::uint32_t m_vertexBytes = 0;
    std::uint32_t m_indexBytes = 0;
};
