// The forest's per-frame visibility: the ground rectangle of the trees is cut into a grid of
// cells; only the cells under the camera's view are tested, instances only inside near cells,
// and every visible cell gets a billboard buffer (refilled only when needed; far cells keep
// theirs). The cells hold pointers into the forest's instance array.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "Engine/Terrain/TreeBox.h"

class CIdvInterleavedBuffer;
class CTreeInstance;

class CSpeedTreeCullEngine {
public:
    // Floats per billboard vertex and billboard vertices per instance (6 vertical, 6 horizontal).
    static constexpr int kBillboardVertexFloats = 15;
    static constexpr int kBillboardVerticesPerInstance = 12;
    static constexpr int kMaxOverlayPoints = 200000;

    struct SCell {
        int row = -1;
        int column = -1;
        CTreeBox treeBounds;  // the cell's square grown to hold its trees
        CTreeBox gridSquare;  // the cell's own square (y unset)
        float sphere[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // centre x, y, z, radius
        int cullState = 2;  // 0 seen, 2 outside
        int nearFlag = 1;
        std::vector<CTreeInstance*> instances;  // sorted by model index
        std::vector<int> firstPerModel;         // -1 when the cell has none of that model
        int billboardCount = 0;
        CIdvInterleavedBuffer* billboardBuffer = nullptr;
    };

    CSpeedTreeCullEngine();
    ~CSpeedTreeCullEngine();
    CSpeedTreeCullEngine(const CSpeedTreeCullEngine&) = delete;
    CSpeedTreeCullEngine& operator=(const CSpeedTreeCullEngine&) = delete;

    // Frees the grid and the billboard buffers; the engine can be initialised again. 0.
    int Release();
    // Builds the grid over region, or, when region is empty, over the region kept so far grown by
    // every instance's unscaled model box. False (nothing else done) unless rows > 1,
    // columns > 1, count > 0, modelCount > 0 and instances is given.
    bool Init(CTreeInstance* instances, int count, int modelCount, int rows, int columns, const CTreeBox& region);
    // Field of view in degrees.
    void SetProjection(float aspect, float fieldOfView, float nearDistance, float farDistance);
    void SetLodDistances(float nearDistance, float farDistance);
    // Camera position, view and projection matrices (16 floats each, rows; points are row vectors).
    void SetCamera(const float position[3], const float view[16], const float projection[16]);
    // The per-frame pass. In a near cell each tree gets its culled flag and, when in view, its level
    // of detail; the cell's billboards are those of its trees in view whose billboard shows. A far
    // cell shows all its trees as billboards, filled once while it stays in view.
    void Cull();

    // The visible instances of one model drawn in 3D; null at the end.
    CTreeInstance* FirstVisibleInstance(int model);
    CTreeInstance* NextVisibleInstance();
    // The filled billboard buffers in the map's order; count gets the cell's billboard count n (6 n
    // vertical then 6 n horizontal vertices). Null at the end.
    CIdvInterleavedBuffer* GetFirstBillboardBuffer(int& count);
    CIdvInterleavedBuffer* GetNextBillboardBuffer(int& count);
    // The billboards of every mapped buffer in one buffer, so a pass draws them at once: first the
    // vertical ones of each buffer in the buffers' order, then the horizontal ones in the same
    // order; count is the number of billboards. Null when no buffer is mapped.
    CIdvInterleavedBuffer* GetMergedBillboards(int& count);
    // Every near visible cell's buffer refilled with all its instances at full fade.
    void RefillNearBillboards();
    // A buffer from the free list, or a new one.
    CIdvInterleavedBuffer* NextRenderBuffer();

    // The debug picture's points: (-x, z) of the visible 3D instances with colour (lod, 1 - lod,
    // 0) and of the other instances of the visible cells (white); cut to kMaxOverlayPoints with a
    // warning.
    struct SOverlayPoint {
        float x, y;
        float r, g, b;
    };
    std::vector<SOverlayPoint> CollectOverlayPoints();

    // ---- Read access.
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    int GetCellCount() const { return m_cellCount; }
    const SCell* GetCells() const { return m_cells.empty() ? nullptr : m_cells.data(); }
    const CTreeBox& GetRegion() const { return m_region; }
    float GetMargin() const { return m_margin; }
    const CTreeBox& GetFrustumRectangle() const { return m_frustumRect; }
    const std::vector<SCell*>& GetVisibleCells() const { return m_visible; }
    const float* GetPlane(int i) const { return m_planes[i]; }
    int GetLargestCellCount() const { return m_largestCell; }
    float GetLodNear() const { return m_lodNear; }
    float GetLodFar() const { return m_lodFar; }
    std::size_t GetFreeBufferCount() const { return m_freeBuffers.size(); }
    std::size_t GetMappedBufferCount() const { return m_bufferMap.size(); }
    // The cell index of a point (clamped into the grid); -1 without a grid.
    int CellIndexOf(float x, float z) const;
    // Whether a sphere passes every frustum plane.
    bool SphereInFrustum(const float centre[3], float radius) const;
    // The level of detail the engine gives at approximate distance d.
    float LodForDistance(float d) const;

private:
    void FillBillboards(SCell& cell, bool onlyDrawn);
    bool NextFromCell();

    std::vector<SCell> m_cells;
    int m_rows = -1;
    int m_columns = -1;
    int m_cellCount = -1;
    std::vector<SCell*> m_visible;
    CTreeBox m_region;
    int m_modelCount = 0;
    // 3D iteration.
    int m_iterModel = -1;
    std::size_t m_iterInstance = 0;
    std::size_t m_iterCell = 0;
    std::map<CIdvInterleavedBuffer*, SCell*>::iterator m_bufferIter;
    float m_margin = 0.0f;
    // The largest instance sphere radius, by which the view volume is widened for the cell range.
    float m_largestRadius = 0.0f;
    float m_aspect = 1.3333334f;
    float m_fieldOfView = 40.0f;
    float m_near = 1.0f;
    float m_far = 1000.0f;
    float m_lodNear = 300.0f;
    float m_lodFar = 1000.0f;
    float m_cameraPosition[3] = {0.0f, 0.0f, 0.0f};
    float m_axes[3][3] = {};
    float m_planes[6][4] = {};
    CTreeBox m_frustumRect;
    float m_frustumPoints[5][3] = {};
    std::map<CIdvInterleavedBuffer*, SCell*> m_bufferMap;
    std::list<CIdvInterleavedBuffer*> m_freeBuffers;
    int m_largestCell = 0;
    std::vector<float> m_staging;
    std::vector<const CTreeInstance*> m_chosen;
    // Built on first use after each cull.
    CIdvInterleavedBuffer* m_merged = nullptr;
    int m_mergedCount = 0;
    bool m_mergedStale = true;
    std::vector<float> m_mergeStaging;
};
