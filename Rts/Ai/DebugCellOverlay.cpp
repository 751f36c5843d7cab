/*
 * Collects coloured terrain squares as triangles in a list in memory and copies that list into
 * static vertex buffers for drawing. Squares are added first, then Build allocates the buffer
 * regions and fills them through Upload, and Draw issues its calls region by region. A later
 * colour change touches only the list until Upload runs again. The regions follow the list in
 * order and without gaps, so one running offset serves them all.
 */
#include "Rts/Ai/DebugCellOverlay.h"

#include <algorithm>
#include <cstring>

#include "Engine/Render/Video.h"
#include "Rts/Mapa.h"
#include "Services/Log.h"

namespace AI {

void CDebugCellOverlay::AddSquare(const C_Mapa& map, float x, float z, float size, std::uint32_t colour) {
    // The triangles share the diagonal from the low to the high corner. For x = 10, z = 20 and
    // size = 2 they are (10,20) (12,20) (12,22) and (10,20) (12,22) (10,22).
    const float corners[kVerticesPerSquare][2] = {{x, z},        {x + size, z},        {x + size, z + size},
                                                  {x, z},        {x + size, z + size}, {x, z + size}};
    for (const auto& c : corners) m_vertices.push_back({c[0], map.GetTerrainHeight(c[0], c[1]) + kLift, c[1], colour});
}

bool CDebugCellOverlay::Build(const char* function) {
    m_regions.clear();
    const T_VertexFormat format(T_VertexFlags(VF_POSITION | VF_DIFFUSE, 0, 0));
    for (std::size_t done = 0; done < m_vertices.size();) {
        // The limit of 30000 is a multiple of 6, so no square is split between buffers: 5001
        // squares make regions of 30000 and 6 vertices.
        const int n = static_cast<int>(std::min<std::size_t>(m_vertices.size() - done, kBufferVertices));
        TRefPtr<CVertexRgn> region = CStaticVertexBuffer::AllocRegion(format, n);
        if (!region) {
            ZR_LOG(LOG_LEVEL_ERROR, function, "No vertex buffer of %d vertices for the debug overlay", n);
            // This drops the squares too, so another attempt has to add them again.
            Release();
            return false;
        }
        m_regions.push_back(region);
        done += static_cast<std::size_t>(n);
    }
    return Upload(function);
}

void CDebugCellOverlay::SetSquareColour(std::size_t k, std::uint32_t colour) {
    const std::size_t first = k * kVerticesPerSquare;
    if (first + kVerticesPerSquare > m_vertices.size()) return;
    for (std::size_t v = first; v < first + kVerticesPerSquare; ++v) m_vertices[v].colour = colour;
}

bool CDebugCellOverlay::Upload(const char* function) {
    std::size_t done = 0;
    for (const TRefPtr<CVertexRgn>& region : m_regions) {
        const std::size_t n = static_cast<std::size_t>(region->GetSize());
        void* out = region->GetBuffer()->LockRegion(0, region->GetRegion());
        if (!out) {
            ZR_LOG(LOG_LEVEL_ERROR, function, "Cannot lock a vertex buffer of the debug overlay");
            return false;
        }
        // A raw copy, so T_Vertex must keep the layout of the buffer's format: three position
        // floats, then the colour.
        std::memcpy(out, m_vertices.data() + done, n * sizeof(T_Vertex));
        region->GetBuffer()->UnlockRegion(0);
        done += n;
    }
    return true;
}

void CDebugCellOverlay::Draw() const {
    if (m_regions.empty()) return;
    C_Video* video = C_Video::GetInstancePtr();
    if (!video->IsCreated()) return;
    static const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    video->ResetRenderStates();
    // The vertices are already in map coordinates.
    video->SetWorldMatrix(&kIdentity);
    // Seen from below as well as from above.
    video->SetCulling(false);
    video->SetColorOp(0, D3DTOP_SELECTARG1);
    video->SetColorArg(0, 0, D3DTA_DIFFUSE);
    video->SetBlendMode(1);
    video->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    for (const TRefPtr<CVertexRgn>& region : m_regions) {
        if (region->GetSize() < 3) continue;
        region->SetStreamSource(0);
        video->DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<UINT>(region->GetFirstVertex()),
                             static_cast<UINT>(region->GetSize() / 3));
    }
}

void CDebugCellOverlay::Release() {
    m_regions.clear();
    m_vertices.clear();
    // Clearing alone would keep the capacity.
    m_vertices.shrink_to_fit();
}

}  // namespace AI
