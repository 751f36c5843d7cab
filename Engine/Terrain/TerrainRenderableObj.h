// The base of everything registered on the terrain's patches: decals, grass chunks and scene
// objects. The terrain finds objects by patch through it; the kind tells grass chunks apart.
#pragma once

#include <cstdint>

namespace S3D {

class Terrain;

class ITerrainRenderableObj {
public:
    enum : std::int32_t { KIND_DECAL = 0, KIND_GRASS_CHUNK = 1, KIND_SCENE_OBJECT = 2 };

    // box: max x, max y, max z, min x, min y, min z (maximum corner first).
    ITerrainRenderableObj(std::int32_t kind, const float box[6]);
    virtual ~ITerrainRenderableObj();
    ITerrainRenderableObj(const ITerrainRenderableObj&) = delete;
    ITerrainRenderableObj& operator=(const ITerrainRenderableObj&) = delete;

    virtual void SetVisible(std::uint8_t visible);
    // Base: true; derived classes give it their own meaning.
    virtual bool Prepare(std::int32_t value);
    // Base: nothing.
    virtual void Draw();
    // Clears the second flag; the value is ignored.
    virtual void ClearSecondFlag(std::int32_t value);
    // Base: nothing.
    virtual void Notify(std::int32_t value);

    std::int32_t GetKind() const { return m_kind; }
    const float* GetBox() const { return m_box; }
    float GetMaxX() const { return m_box[0]; }
    float GetMaxY() const { return m_box[1]; }
    float GetMaxZ() const { return m_box[2]; }
    float GetMinX() const { return m_box[3]; }
    float GetMinY() const { return m_box[4]; }
    float GetMinZ() const { return m_box[5]; }
    // A new box, for derived objects that move; the owner re-registers them on the terrain.
    void SetBox(const float box[6]);
    std::uint8_t IsVisible() const { return m_visible; }
    std::uint8_t GetSecondFlag() const { return m_secondFlag; }
    void SetSecondFlag(std::uint8_t value) { m_secondFlag = value; }
    std::uint8_t IsRegistered() const { return m_registered; }
    void SetRegistered(std::uint8_t value) { m_registered = value; }

protected:
    std::int32_t m_kind = 0;
    float m_box[6] = {};
    std::uint8_t m_visible = 1;
    std::uint8_t m_secondFlag = 0;
    std::uint8_t m_registered = 1;
};

// The terrain created last (null after its Release): decals and grass read it.
void SetCurrentTerrain(Terrain* terrain);
Terrain* GetCurrentTerrain();
// Always false: scene objects and decals skip their render when it answers true.
bool IsTerrainObjectRenderSuppressed();

}  // namespace S3D
