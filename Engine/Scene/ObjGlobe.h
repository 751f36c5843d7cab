// The campaign globe's surface object: one mesh per tile of the 11 x 21 latitude/longitude grid,
// stored in tile order (tile = 21 * row + column), each drawn with its own material. Its model file
// holds one object whose class code is modelfile::CLASS_GLOBE (node record, mesh block, meshes).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Comun/Primitives.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Scene/DynamicMeshObject.h"

class CShader;

class C_ObjGlobe : public CDynamicCollisionObject {
public:
    static constexpr int kTileRows = 11;
    static constexpr int kTileColumns = 21;
    static constexpr int kTileCount = kTileRows * kTileColumns;  // 231

    // Called with the tile index just before that tile's mesh is drawn (the caller rewrites the
    // palettes there).
    using TileCallback = std::function<void(int tile)>;

    C_ObjGlobe();
    ~C_ObjGlobe() override;

    int GetObjectType() const override { return OBJ_COLLISION; }

    // The mesh reader: the node record, the 36-byte mesh block (its fifth byte the mesh count),
    // then the meshes. A count other than 231, or a short or bad mesh, is refused (logged): false.
    bool Load(CModelStream& stream, const char* textureFolder) override;
    bool LoadAsChild(CModelStream& stream, const char* textureFolder, CDynamicObject* parent) override;
    // A whole model file holding one globe object, by its game path (loose file) or from bytes;
    // null (logged) when it cannot be read or is refused.
    static std::unique_ptr<C_ObjGlobe> LoadFile(const char* path, const char* textureFolder);
    static std::unique_ptr<C_ObjGlobe> LoadFromBytes(const void* data, std::size_t size, const char* name,
                                                     const char* textureFolder);

    // Builders (the model tool, tests): exactly 231 meshes in tile order, else false and nothing
    // changes. The object box becomes the box of all tiles.
    bool SetTileMeshes(std::vector<TRefPtr<C_Mesh>> meshes);

    int GetTileCount() const { return static_cast<int>(m_meshes.size()); }
    C_Mesh* GetTileMesh(int tile) const;
    // The model-space box of one tile's vertices; false for a tile off the grid.
    bool GetTileBox(int tile, vector3<float>* boxMax, vector3<float>* boxMin) const;
    // Gives one tile's mesh its material (the one every draw argument uses); false off the grid.
    bool SetTileMaterial(int tile, TRefPtr<CShader> material);

    // Draws the tiles whose visible flag (one byte per tile, null: all) is set, with the material
    // slot `argument`; nothing when hidden or outside the camera. beforeTile may be empty.
    virtual void RenderTiles(const std::uint8_t* visible, int argument, const TileCallback& beforeTile);

    // The nearest hit of a world-space ray (normalised direction) with the tile triangles, no
    // farther than maxDistance from its origin; the world-space point into point (may be null).
    bool IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* point) const;
    using CDynamicCollisionObject::IntersectRay;

private:
    // Positions and indices of every tile, for the boxes and the ray test.
    void CacheTileGeometry();
    bool ReadGlobe(CModelStream& stream, const char* textureFolder, CDynamicObject* parent, bool topLevel);

    struct TileGeometry {
        std::vector<vector3<float>> positions;
        std::vector<std::uint16_t> triangles;  // three indices each
        int primitiveType = 0;
        vector3<float> boxMax;
        vector3<float> boxMin;
    };
    std::vector<TileGeometry> m_tiles;
    vector3<float> m_origin{0.0f, 0.0f, 0.0f};
    vector3<float> m_lastHit{0.0f, 0.0f, 0.0f};
};
