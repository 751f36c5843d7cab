// A debug drawing of map squares lying on the terrain: two half-transparent triangles per square,
// kept in vertex buffers of at most kBufferVertices vertices and drawn as triangle lists. The
// influence maps and the precomputed trajectories show themselves this way.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Render/VertexBuffer.h"

class C_Mapa;

namespace AI {

class CDebugCellOverlay {
public:
    struct T_Vertex {
        float x, y, z;
        std::uint32_t colour;
    };
    static constexpr int kBufferVertices = 30000;
    static constexpr int kVerticesPerSquare = 6;
    // Above the ground, so the squares are not lost in it.
    static constexpr float kLift = 0.05f;

    // The square [x, x + size] x [z, z + size] of the map, each corner at its terrain height.
    void AddSquare(const C_Mapa& map, float x, float z, float size, std::uint32_t colour);
    // Buffers for the squares added, filled; false (logged under function, nothing kept) when the
    // device gives none. No squares: no buffers, true.
    bool Build(const char* function);
    // The colour of square k, in the order added; Upload then writes them to the buffers.
    void SetSquareColour(std::size_t k, std::uint32_t colour);
    bool Upload(const char* function);
    // The buffers as triangle lists, with the overlay's own render states.
    void Draw() const;
    void Release();

    std::size_t GetSquareCount() const { return m_vertices.size() / kVerticesPerSquare; }
    int GetVertexCount() const { return static_cast<int>(m_vertices.size()); }
    int GetBufferCount() const { return static_cast<int>(m_regions.size()); }
    const std::vector<T_Vertex>& GetVertices() const { return m_vertices; }

private:
    std::vector<T_Vertex> m_vertices;
    std::vector<TRefPtr<CVertexRgn>> m_regions;
};

}  // namespace AI
