// The campaign globe's surface as the campaign world sees it: where a ray meets the globe, where a
// geolocation lies on it, which tiles face the camera and how the tiles are drawn. The surface is
// the high- or low-detail tile model once the models are loaded; without them (tools, tests) it is
// a sphere of radius 12.68 centred at the origin. Any other surface plugs in through IGlobeSurface.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Comun/Primitives.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"

class C_Camera;
class C_ObjGlobe;
class CShader;

// The ray test of a globe surface. direction is normalised; hits farther than maxDistance from
// the origin of the ray miss.
class IGlobeSurface {
public:
    virtual ~IGlobeSurface() = default;
    virtual bool IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* point) const = 0;
};

// The analytic sphere: the nearest hit in front of the ray's origin.
class CGlobeSphereSurface : public IGlobeSurface {
public:
    explicit CGlobeSphereSurface(float radius) : m_radius(radius) {}
    bool IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* point) const override;
    float GetRadius() const { return m_radius; }

private:
    float m_radius;
};

// A tile model as a surface (the model is not owned).
class CGlobeMeshSurface : public IGlobeSurface {
public:
    explicit CGlobeMeshSurface(const C_ObjGlobe* model = nullptr) : m_model(model) {}
    void SetModel(const C_ObjGlobe* model) { m_model = model; }
    const C_ObjGlobe* GetModel() const { return m_model; }
    bool IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* point) const override;

private:
    const C_ObjGlobe* m_model;
};

class GlobeModel {
public:
    static constexpr float kSphereRadius = 12.68f;
    static constexpr float kMaxRayDistance = 500.0f;
    // Projections start this far out along the direction and aim at the centre.
    static constexpr float kProjectionDistance = 100.0f;
    static constexpr int kTiles = 231;
    static constexpr int kTileRows = 11;
    static constexpr int kTileColumns = 21;
    // The models' scale until the globe sets one: the scene's 0.05 times 2.54.
    static constexpr float kDefaultModelScale = 0.127f;
    // The model files and their texture folder.
    static constexpr const char* kHighDetailPath = "MAN\\Models\\Globe\\Globe.e3d";
    static constexpr const char* kLowDetailPath = "MAN\\Models\\Globe\\Globe_low.e3d";
    static constexpr const char* kTextureFolder = "MAN\\Textures\\Globe\\";

    GlobeModel();
    ~GlobeModel();
    GlobeModel(const GlobeModel&) = delete;
    GlobeModel& operator=(const GlobeModel&) = delete;

    // The surface the ray tests use: null goes back to the tile model (when loaded) or the
    // analytic sphere. The model does not own it; whoever sets it clears it before it goes.
    void SetSurface(const IGlobeSurface* surface) { m_surface = surface; }
    const IGlobeSurface* GetSurface() const;

    // ---- The tile models
    // Loads both model files (loose or from the selected pack, through the model reader); a file
    // that cannot be read or is refused leaves that model out (logged). True when the high-detail
    // model loaded. Current = high; boxes, centres and visibility are computed.
    bool LoadModels(const char* highPath = kHighDetailPath, const char* lowPath = kLowDetailPath,
                    const char* textureFolder = kTextureFolder);
    // Takes models built elsewhere (tests, tools); a model without 231 tiles is refused (logged).
    // The low-detail one may be null (the high one stands in).
    bool SetModels(std::unique_ptr<C_ObjGlobe> high, std::unique_ptr<C_ObjGlobe> low);
    // Drops both models: the surface is the sphere again.
    void ReleaseModels();
    bool HasModels() const { return m_high != nullptr; }
    C_ObjGlobe* GetHighDetailModel() const { return m_high.get(); }
    C_ObjGlobe* GetLowDetailModel() const { return m_low ? m_low.get() : m_high.get(); }
    C_ObjGlobe* GetCurrentModel() const { return m_current; }
    // Current = the low-detail model when lowDetail, else the high-detail one.
    void SelectDetail(bool lowDetail);

    // Both models get this scale / position; the tile boxes and centres follow.
    void SetScale(const vector3<float>& scale);
    void SetPosition(const vector3<float>& position);
    // Model boxes from the high-detail meshes, then world boxes and centres.
    void UpdateTileBoxes();

    // Tile boxes: maximum corner, minimum corner. False for a tile off the grid.
    bool GetModelTileBox(int tile, vector3<float>* boxMax, vector3<float>* boxMin) const;
    bool GetWorldTileBox(int tile, vector3<float>* boxMax, vector3<float>* boxMin) const;
    // The midpoint of the tile's world box (the origin off the grid).
    vector3<float> GetTileCentre(int tile) const;

    // ---- Visibility: for the four corners of a tile's cell take c = −(corner direction); the
    // tile stays visible when some 100·c is inside the camera, or else when some c·v > 0 (the
    // corner faces the camera), v the normalised view direction. The cells are the tiles' own
    // (rows of 2π/21 of polar angle, the last one ending at the pole). All tiles are visible until
    // the first update.
    void UpdateVisibility(const C_Camera& camera);
    void SetAllVisible();
    bool IsTileVisible(int tile) const { return tile >= 0 && tile < kTiles && m_visible[tile] != 0; }
    const std::uint8_t* GetVisibleFlags() const { return m_visible.data(); }
    int GetVisibleCount() const { return m_visibleCount; }

    // ---- Drawing
    // Gives that tile's mesh of the current model the material; of the low- or high-detail model
    // with the second form. False when there is no such model or tile.
    bool SetTileMaterial(int tile, TRefPtr<CShader> material);
    bool SetTileMaterial(bool lowDetail, int tile, TRefPtr<CShader> material);
    // The globe pass: point sampling on the id and palette stages (3, 5, 6), linear without mip
    // levels on the cube map (7), clamped stages 1, 2 and 3, pixel register 4 = (view direction,
    // 1), then the visible tiles of the current model with the argument, each after the textures
    // manager rewrote the palettes for it. camera may be null (the scene's camera is used).
    void Render(int argument, const C_Camera* camera = nullptr);

    // ---- Surface queries
    // The surface's ray test with the maximum distance of 500; the hit point into point (which
    // may be null). highDetail picks the mesh's detail; the sphere ignores it.
    bool IntersectRay(const T_Ray& ray, vector3<float>* point, bool highDetail = true) const;

    // With d = (−sin φ·sin θ, cos θ, sin θ·cos φ): the hit of a ray from 100·d towards the centre.
    // False, and point untouched, on a miss.
    bool SurfacePointAtAngles(float heading, float polar, vector3<float>* point) const;
    // The point of a geolocation (longitude, latitude) on the surface; the same direction as
    // SurfacePointAtAngles, so that GeoLocationOfPoint of the result gives the geolocation back.
    bool ProjectGeoLocation(float longitude, float latitude, vector3<float>* point) const;
    // The hit point, or the origin when the ray misses.
    vector3<float> GetSurfacePoint(const T_Ray& ray) const;

private:
    CGlobeSphereSurface m_sphere{kSphereRadius};
    CGlobeMeshSurface m_highSurface;
    CGlobeMeshSurface m_lowSurface;
    const IGlobeSurface* m_surface = nullptr;

    std::unique_ptr<C_ObjGlobe> m_high;
    std::unique_ptr<C_ObjGlobe> m_low;
    C_ObjGlobe* m_current = nullptr;
    float m_eyeW = 1.0f;
    std::array<float, 6 * kTiles> m_modelBoxes{};
    std::array<float, 6 * kTiles> m_worldBoxes{};
    std::array<float, 3 * kTiles> m_centres{};
    std::array<std::uint8_t, kTiles> m_visible{};
    int m_visibleCount = kTiles;
};

// The process's globe model, made on first use.
GlobeModel* GetGlobeModel();
